/*
 * Sets angle adjusters to numbers inside and outside their ranges and checks that they keep the
 * nearest tenth within the limits, and that a copy has the same limits but a value of its own.
 */
#include "kscore/model/AngleAdjuster.h"

#include "tests/kscore/model/ModelTestSupport.h"

namespace {

using AngleAdjusterTest = ModelTest;

struct AngleCase
{
    double set;
    double stored;
};

TEST_F(AngleAdjusterTest, BeamAnglesStartAtTenAndStayWithinNinetyInTenths)
{
    AngleAdjuster angle;
    EXPECT_DOUBLE_EQ(angle.Value(), 10.0);
    EXPECT_EQ(angle.GetId(), 0u);
    // 95 and -3 stop at the limits 90 and 0; 12.34 goes down to 12.3 and 45.06 up to 45.1.
    const AngleCase cases[] = {{95, 90}, {12.34, 12.3}, {-3, 0}, {45.06, 45.1}, {0, 0}};
    for (const AngleCase &c : cases)
    {
        angle.SetDouble(c.set, true);
        EXPECT_NEAR(angle.Value(), c.stored, 1e-9) << c.set;
    }
}

TEST_F(AngleAdjusterTest, PanAndTiltRangesStartAt360AndReach1000)
{
    TiltPanAngleAdjuster range;
    EXPECT_DOUBLE_EQ(range.Value(), 360.0);
    const AngleCase cases[] = {{540, 540}, {1200, 1000}, {270.04, 270.0}};
    for (const AngleCase &c : cases)
    {
        range.SetDouble(c.set, true);
        EXPECT_NEAR(range.Value(), c.stored, 1e-9) << c.set;
    }
}

TEST_F(AngleAdjusterTest, ACopyKeepsValueAndRange)
{
    AngleAdjuster angle;
    angle.SetDouble(33.3, true);
    AngleAdjuster copy(angle);
    EXPECT_NEAR(copy.Value(), 33.3, 1e-9);
    // Held to 90, so the limit was copied too.
    copy.SetDouble(200, true);
    EXPECT_DOUBLE_EQ(copy.Value(), 90.0);
    EXPECT_NEAR(angle.Value(), 33.3, 1e-9);
}

} // namespace
