// Cutting geometry to the view in drawing metres: a segment whose ends lie 10^20 or 10^300 m away crosses
// the view where the line through its ends does, to far below a pixel of any zoom; one that passes by the
// view is left out; a polygon with far corners covering the view is cut to the view.

#include "kscore/plan/ViewClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// Runs segment clipping, line crossings and polygon clipping through tables of cases, with the
// case's name in the message when a check fails. The first two tests compare coordinates with
// expected ones; the polygon test measures the area left after the cut. They share kFar, which is
// so large that the product of two such coordinates overflows a double, while 3 * kFar and the
// 6e300 between the farthest ends still fit.
constexpr double kFar = 1e300;
// The case with this end lies on y = 0, which runs through the view, so false is expected there
// because the end is not finite, not because of where the segment lies.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ViewClip, ASegmentBetweenFarEndsCrossesTheViewWhereItsLineDoes)
{
    struct Case
    {
        const char *name;
        Point a;
        Point b;
        WorldRect rect;
        bool shows;
        Point from;
        Point to;
    };
    const WorldRect unit{-1.0, 1.0, 1.0, -1.0};
    // The expected ends keep the direction from a to b: the case starting at (1e15, 1e15) expects
    // (1, 1) first. Near 1e15 doubles are 0.125 apart, so the 2.1 of the corner case is stored as
    // 2.125; the line x + y = 2.125 still misses the corner (1, 1), where the sum is 2.
    const Case cases[] = {
        {"through the origin, ends 10^300 m out", {-kFar, -kFar}, {kFar, kFar}, unit, true, {-1, -1}, {1, 1}},
        {"through the origin, ends 10^20 m out", {-1e20, -1e20}, {1e20, 1e20}, unit, true, {-1, -1}, {1, 1}},
        {"through the origin, ends 10^15 m out", {1e15, 1e15}, {-1e15, -1e15}, unit, true, {1, 1}, {-1, -1}},
        {"through the origin, one end three times as far",
         {-kFar, -kFar},
         {3 * kFar, 3 * kFar},
         unit,
         true,
         {-1, -1},
         {1, 1}},
        {"a third of a turn's slope",
         {-3 * kFar, -kFar},
         {3 * kFar, kFar},
         unit,
         true,
         {-1, -1.0 / 3},
         {1, 1.0 / 3}},
        {"level half a metre up", {-kFar, 0.5}, {kFar, 0.5}, unit, true, {-1, 0.5}, {1, 0.5}},
        {"level just inside the top", {-1e20, 0.999}, {1e20, 0.999}, unit, true, {-1, 0.999}, {1, 0.999}},
        {"upright a quarter metre left", {-0.25, kFar}, {-0.25, -kFar}, unit, true, {-0.25, 1}, {-0.25, -1}},
        {"from the middle out", {0, 0}, {kFar, kFar}, unit, true, {0, 0}, {1, 1}},
        {"a view a kilometre out",
         {-kFar, 1000.5},
         {kFar, 1000.5},
         {1000, 1001, 1001, 1000},
         true,
         {1000, 1000.5},
         {1001, 1000.5}},
        {"level above the view", {-kFar, 2}, {kFar, 2}, unit, false, {}, {}},
        {"just past a corner", {-1e15, 1e15 + 2.1}, {1e15, -1e15 + 2.1}, unit, false, {}, {}},
        {"an end that is no number", {-kInfinity, 0}, {kFar, 0}, unit, false, {}, {}},
        {"short and beside the view", {2, 2}, {3, 3}, unit, false, {}, {}},
    };
    for (const Case &c : cases)
    {
        // ClipSegment moves the ends it is given, so it gets copies and the table stays unchanged.
        Point a = c.a;
        Point b = c.b;
        // A wrong answer ends the test here, since the ends compared below have a meaning only for
        // a segment that shows.
        ASSERT_EQ(view_clip::ClipSegment(a, b, c.rect), c.shows) << c.name;
        if (!c.shows)
            continue;
        EXPECT_NEAR(a.x, c.from.x, 1e-12) << c.name;
        EXPECT_NEAR(a.y, c.from.y, 1e-12) << c.name;
        EXPECT_NEAR(b.x, c.to.x, 1e-12) << c.name;
        EXPECT_NEAR(b.y, c.to.y, 1e-12) << c.name;
    }
}

TEST(ViewClip, CrossingsOfFarLinesAreExactToTheirLastDigits)
{
    struct Case
    {
        const char *name;
        Point a;
        Point b;
        double x;
        double y;
    };
    const Case cases[] = {
        {"the diagonal at 0.3", {-kFar, -kFar}, {kFar, kFar}, 0.3, 0.3},
        {"the diagonal at 10^-9", {-kFar, -kFar}, {kFar, kFar}, 1e-9, 1e-9},
        {"the diagonal at 10^9", {-1e20, -1e20}, {1e20, 1e20}, 1e9, 1e9},
        {"level at 10^-12", {-kFar, 1e-12}, {kFar, 1e-12}, 5.0, 1e-12},
        {"twice as steep", {-kFar, -2 * kFar}, {kFar, 2 * kFar}, 0.125, 0.25},
    };
    for (const Case &c : cases)
    {
        // The tolerance is four units in the last place, so it scales with the value; a fixed one
        // such as 1e-12 would accept 0 for the level line at 1e-12.
        EXPECT_DOUBLE_EQ(view_clip::CrossingAtX(c.a, c.b, c.x), c.y) << c.name;
        // Swapping x and y mirrors the line, so the same numbers must come back: twice as steep
        // gives 0.25 at 0.125 both ways.
        EXPECT_DOUBLE_EQ(view_clip::CrossingAtY({c.a.y, c.a.x}, {c.b.y, c.b.x}, c.x), c.y) << c.name;
    }
}

TEST(ViewClip, APolygonWithFarCornersOverTheViewIsCutToIt)
{
    struct Case
    {
        const char *name;
        std::vector<Point> polygon;
        double area;
    };
    const Case cases[] = {
        {"a triangle 10^300 m across", {{-kFar, -kFar}, {kFar, -kFar}, {0, kFar}}, 4.0},
        {"a rectangle 10^20 m across", {{-1e20, 1e20}, {1e20, 1e20}, {1e20, -1e20}, {-1e20, -1e20}}, 4.0},
        {"a far half plane's upper half", {{-kFar, 0}, {kFar, 0}, {kFar, kFar}, {-kFar, kFar}}, 2.0},
        {"a triangle beside the view", {{2, 2}, {3, 2}, {2, 3}}, 0.0},
    };
    for (const Case &c : cases)
    {
        const std::vector<Point> cut = view_clip::ClipPolygon(c.polygon, {-1.0, 1.0, 1.0, -1.0});
        // Twice the signed area, summed edge by edge: the view's four corners give four terms of 2
        // with the same sign, so 8 and an area of 4. An empty cut skips the loop and leaves 0.
        double twice = 0.0;
        for (std::size_t i = 0; i < cut.size(); ++i)
        {
            const Point &p = cut[i];
            const Point &q = cut[(i + 1) % cut.size()];
            twice += p.x * q.y - q.x * p.y;
            EXPECT_LE(std::abs(p.x), 1.0) << c.name;
            EXPECT_LE(std::abs(p.y), 1.0) << c.name;
        }
        // The sign depends on which way round the corners run, so the absolute value accepts
        // either order.
        EXPECT_NEAR(std::abs(twice) / 2, c.area, 1e-9) << c.name;
    }
}
} // namespace
