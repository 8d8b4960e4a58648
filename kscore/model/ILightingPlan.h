#pragma once
// The lighting plan of a show: the plan's object over the show's drawing, which the plan's windows and
// tools work through. The lighting plan answers it.

#include "platform/Guid.h"
#include "platform/Unknown.h"

struct ILightingPlan : IUnknown
{
    static constexpr IID iid = MakeGuid("{3C1A8E57-6B2D-4F90-A1C4-7E5D92B0F318}");
};
