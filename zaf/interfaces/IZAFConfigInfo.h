#pragma once
// One page of the configuration dialog: its tab text and the text it shows.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

struct IZAFConfigInfo : IUnknown
{
    static constexpr IID iid = MakeGuid("{A9C67E3D-4C1E-4F8C-9E15-B2AED740FA44}");
    // The page's name, the text of its tab.
    virtual HRESULT GetName(ORX::String *name) = 0;
    // Mode 0 asks for the text shown in the dialog, mode 1 for the text put on the clipboard.
    virtual HRESULT GetText(ORX::String *text, DWORD mode) = 0;
};
