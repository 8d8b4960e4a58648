/*
 * Each constructor sets range and step first, then a starting value inside that range.
 */
#include "kscore/model/AngleAdjuster.h"

AngleAdjuster::AngleAdjuster() : ADJ::Double(StaticLifetime, 0, 0)
{
    SetRange(0.0, 90.0, 0.1);
    SetDouble(10.0, true);
}

TiltPanAngleAdjuster::TiltPanAngleAdjuster() : ADJ::Double(StaticLifetime, 0, 0)
{
    SetRange(0.0, 1000.0, 0.1);
    SetDouble(360.0, true);
}
