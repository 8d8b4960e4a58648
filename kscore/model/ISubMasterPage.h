#pragma once
// What the model's edits need of the engine's submaster pages: a page's name and its entries, a container
// of exactly one item per submaster, each a scene cue or empty.

#include "kscore/model/ISceneCue.h"
#include "platform/OrxString.h"
#include "zaf/interfaces/IContainer.h"

struct ISubMasterPage : IUnknown
{
    static constexpr IID iid = MakeGuid("{05ADFFD3-727F-4F97-B0C8-500B211105CD}");
    virtual HRESULT GetName(ORX::String *out) = 0;
    // The entries, with one reference.
    virtual HRESULT GetEntries(IContainer **out) = 0;
};
