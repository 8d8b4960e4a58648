/*
 * Checks the conversion of page setup values from thousandths of an inch to hundredths of a
 * millimetre, from single points through rectangles to a whole page setup. The point test fixes
 * the rounding and the limits, and the later tests reuse its values, such as 8499 to 21587, to
 * show that the same rule reaches every edge. The last test also covers the choice between
 * converting and plain copying, which depends on one flag bit.
 */
#include "host/printing/PageSetupMetric.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

std::string Text(const RECT &r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "}";
}

// The label tells which rectangle of which case failed, since one case compares several.
void ExpectRect(const RECT &actual, const RECT &expected, const std::string &what)
{
    EXPECT_EQ(Text(actual), Text(expected)) << what;
}

// One thousandth of an inch is 2.54 hundredths of a millimetre. Negative values mirror the
// positive ones, so -25 gives -64 and not -63.
TEST(PageSetupMetricTest, InchCoordinatesRoundToNearestHundredthOfMillimetre)
{
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    struct Case
    {
        LONG thousandthsOfInch;
        LONG hundredthsOfMm;
    };
    const Case cases[] = {
        {0, 0},         {1, 3},                         // 2.54
        {2, 5},                                         // 5.08
        {25, 64},                                       // 63.5: a half goes away from zero
        {-25, -64},     {1000, 2540},    {8499, 21587}, // 21587.46
        {8500, 21590},  {8501, 21593},                  // 21592.54
        {11000, 27940}, {11693, 29700},                 // A4 height: 29700.22
        {-1000, -2540}, {-8499, -21587}, {kMax, kMax},  // beyond the 32-bit range: stops at its end
        {kMin, kMin},
    };
    for (const Case &c : cases)
    {
        // The same value goes into both coordinates, so each row checks x and y alike.
        const POINT metric = InchPointToMetric(POINT{c.thousandthsOfInch, c.thousandthsOfInch});
        EXPECT_EQ(metric.x, c.hundredthsOfMm) << "x of " << c.thousandthsOfInch;
        EXPECT_EQ(metric.y, c.hundredthsOfMm) << "y of " << c.thousandthsOfInch;
    }
}

// Edges are converted as positions, not as a left edge plus a converted width: 250 gives 635 and
// 1000 gives 2540, whatever the other edges are.
TEST(PageSetupMetricTest, RectangleConvertsEachEdgeOnItsOwn)
{
    ExpectRect(InchRectToMetric(RECT{250, 500, 1000, 8499}), RECT{635, 1270, 2540, 21587}, "edges");
    ExpectRect(InchRectToMetric(RECT{}), RECT{}, "empty");
}

TEST(PageSetupMetricTest, PageSetupInInchesComesOutInHundredthsOfMillimetre)
{
    struct Case
    {
        const char *name;
        PrintDialogPageSetup data;
        PageSetupMetric expected;
    };
    // The inch flag must be tested as a bit, because other flags may be set beside it. Without it
    // the values pass through unchanged, even the largest LONG and a negative margin.
    const Case cases[] = {
        {"US Letter in inches",
         {PSD_INTHOUSANDTHSOFINCHES, {8500, 11000}, {250, 250, 250, 500}, {1000, 1000, 1000, 1000}},
         {{21590, 27940}, {635, 635, 635, 1270}, {2540, 2540, 2540, 2540}}},
        {"inches with other flags beside",
         {PSD_INTHOUSANDTHSOFINCHES | 0x2, {8499, 11693}, {0, 0, 0, 0}, {1, 2, 25, -25}},
         {{21587, 29700}, {0, 0, 0, 0}, {3, 5, 64, -64}}},
        {"A4 in hundredths of a millimetre is copied",
         {0, {21000, 29700}, {635, 635, 635, 1270}, {2000, 2000, 2000, 2000}},
         {{21000, 29700}, {635, 635, 635, 1270}, {2000, 2000, 2000, 2000}}},
        {"other flags alone copy as well, whatever the size",
         {0x2 | 0x8, {8499, std::numeric_limits<LONG>::max()}, {-7, 1, 2, 3}, {4, 5, 6, 7}},
         {{8499, std::numeric_limits<LONG>::max()}, {-7, 1, 2, 3}, {4, 5, 6, 7}}},
    };
    for (const Case &c : cases)
    {
        // Every field starts at -1, a value that no case expects, so a field that the copy leaves
        // unwritten fails, even where 0 is expected.
        PageSetupMetric metric{{-1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
        CopyPageSetupMetric(c.data, metric);
        EXPECT_EQ(metric.paperSize.x, c.expected.paperSize.x) << c.name;
        EXPECT_EQ(metric.paperSize.y, c.expected.paperSize.y) << c.name;
        ExpectRect(metric.minMargins, c.expected.minMargins, std::string(c.name) + ": minimum margins");
        ExpectRect(metric.margins, c.expected.margins, std::string(c.name) + ": margins");
    }
}

} // namespace
