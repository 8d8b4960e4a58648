#pragma once
// A named colour of a colour library (a gel, say). Colours pass this face as Windows COLORREF values,
// 0x00BBGGRR. Slots in the order below after IUnknown's.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

struct IKSColour : IUnknown
{
    static constexpr IID iid = MakeGuid("{E2096D97-8DA1-4996-9DC9-F37121A2D691}");
    // 0x00BBGGRR.
    virtual DWORD GetColour() = 0;
    // Takes red, green and blue of the 0x00BBGGRR value; the top byte is ignored.
    virtual void SetColour(DWORD colourRef) = 0;
    // "<name>: (<red>, <green>, <blue>)".
    virtual ORX::String GetDescription() = 0;
};
