#pragma once
// A stored set of pan and tilt values for moving lights (Location). The interface only names the object;
// the engine and the mimic use the class itself.

#include "platform/Unknown.h"

struct ILocation : IUnknown
{
    static constexpr IID iid = MakeGuid("{9A262E3D-6471-475C-93B7-20B36894A096}");
};
