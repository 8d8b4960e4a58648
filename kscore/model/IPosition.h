#pragma once
// A rigging position (a bar, a boom, a truss) that fixtures hang on. The model moves fixtures between
// positions and reaches a position's adjusters through its IAdjusterSite.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

struct IPosition : IUnknown
{
    static constexpr IID iid = MakeGuid("{C4D92E17-BDF4-4F01-BD4F-EE0FBA351887}");
    // The position's name.
    virtual HRESULT GetName(IAutoORXString *out) = 0;
};
