#pragma once
// The floating-point adjusters of a fixture type's angles: beam and field angles of 0 to 90 degrees
// and pan and tilt ranges of 0 to 1000 degrees, both in steps of 0.1. They only fix range, step and
// initial value; the owner gives the ids afterwards.

#include "kscore/lib/adjust/DoubleAdjuster.h"

class AngleAdjuster : public ADJ::Double
{
public:
    AngleAdjuster();
    AngleAdjuster(const AngleAdjuster &) = default;
};

class TiltPanAngleAdjuster : public ADJ::Double
{
public:
    TiltPanAngleAdjuster();
    TiltPanAngleAdjuster(const TiltPanAngleAdjuster &) = default;
};
