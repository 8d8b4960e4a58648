#pragma once
// A rigging position (a bar, a boom, a truss) that fixtures hang on. The model only moves fixtures
// between positions and reaches a position's adjusters through its IAdjusterSite; the positions' own
// operations belong to the plan that draws them.

#include "platform/Unknown.h"

struct IPosition : IUnknown
{
    static constexpr IID iid = MakeGuid("{C4D92E17-BDF4-4F01-BD4F-EE0FBA351887}");
};
