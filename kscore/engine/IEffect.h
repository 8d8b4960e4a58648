#pragma once
// An effect: a light source that lives in the show's effect container and is hung under scenes and cues.
// Slots after IUnknown's in the order below.

#include "platform/Types.h"
#include "platform/Unknown.h"

struct IEffect : IUnknown
{
    static constexpr IID iid = MakeGuid("{2F03101F-FC57-4BC3-86AC-4B016C401A2F}");
    // Opens the effect's editing window for the show (its show document) over the parent; an effect
    // without one does nothing.
    virtual HRESULT ShowView(HWND parent, IUnknown *show) = 0;
    // Whether a composite holding the effect keeps it apart from its children.
    virtual bool IsSeparateEffect() = 0;
    // How many composites and other observers hold the effect's light source now: an effect in use cannot
    // be deleted.
    virtual LONG GetUseCount() = 0;
};
