#pragma once
// The choices of a button's type: "Momentary" (0) and "Toggle" (1), in that order. One list serves the
// type adjuster of every button.

#include "kscore/lib/adjust/DiscreteData.h"

class ButtonTypeData final : public ADJ::DiscreteData
{
public:
    enum : DWORD
    {
        kMomentary = 0,
        kToggle = 1,
    };
    ButtonTypeData();
};
