// The geometry of the preview's pages and of the page layout's rubber band.

#include "host/printing/PageLayout.h"
#include "platform/owl/TWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Rectangles are compared as text so that a failed expectation prints all four edges, in the order
// left, top, right, bottom.
std::string RectText(const TRect &r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}
} // namespace

// Each case gives a client area and a page size, and expects two equally large pages side by side,
// the second starting 30 to the right of the first one's right edge. The second page may reach
// past the client, as in the tall window, where it ends at 845 in a client 430 wide.
TEST(PageLayoutTest, PreviewPagesFillTheClientInThePagesProportions)
{
    struct Case
    {
        const char *name;
        TRect client;
        TSize page;
        TRect first;
        TRect second;
    };
    // The percentage is 95 x short side / long side, cut to a whole number. Landscape: 430 - 30 =
    // 400 wide, 400 x 70 / 100 = 280 high, so the bottom is 15 + 280 = 295. Portrait: 95 x 7000 /
    // 10000 = 66.5 becomes 66, and 600 x 66 / 100 = 396 gives the right edge 411.
    const Case cases[] = {
        // Landscape page, tall window: the width less 15 on each side; height 70 percent of it (95 x
        // 7000 / 9500 = 70).
        {"landscape in a tall window",
         {0, 0, 430, 800},
         {9500, 7000},
         {15, 15, 415, 295},
         {445, 15, 845, 295}},
        // Portrait page, wide window: the height less 15 above and below; width 66 percent of it.
        {"portrait in a wide window",
         {0, 0, 1000, 630},
         {7000, 10000},
         {15, 15, 411, 615},
         {441, 15, 837, 615}},
        {"offset client", {100, 50, 530, 850}, {9500, 7000}, {115, 65, 515, 345}, {545, 65, 945, 345}},
    };
    for (const Case &c : cases)
    {
        PreviewPageRects rects = LayoutPreviewPages(c.client, c.page);
        EXPECT_EQ(RectText(rects.first), RectText(c.first)) << c.name;
        EXPECT_EQ(RectText(rects.second), RectText(c.second)) << c.name;
    }
}

// A hit code of 0 moves the band by the offset and keeps its size; any other code sets the named
// edges from the point and leaves the offset unused.
TEST(PageLayoutTest, RubberBandDragsMoveAndResizeWithinThePaper)
{
    const TSize paper(200, 300);
    const TRect band(40, 60, 140, 160);
    struct Case
    {
        const char *name;
        unsigned hit;
        TPoint point;  // in paper coordinates
        TPoint offset; // from the drag's start
        bool keepAspect;
        TRect expected;
    };
    // Moving by -70 would put the left edge at -30, so the whole band stops at 0 and stays 100
    // wide. A dragged edge keeps 20 from its opposite: 135 becomes 140 - 20 = 120. With kept
    // proportions the other dimension follows: the right edge at 190 makes the width 150, so the
    // bottom goes to 60 + 150 = 210.
    const Case cases[] = {
        {"move", 0, {0, 0}, {10, 5}, false, {50, 65, 150, 165}},
        {"move beyond the left edge stops at 0", 0, {0, 0}, {-70, 0}, false, {0, 60, 100, 160}},
        {"move beyond the bottom stops there", 0, {0, 0}, {0, 200}, false, {40, 200, 140, 300}},
        {"left edge beyond the paper is clipped", kHitLeft, {-30, 80}, {}, false, {0, 60, 140, 160}},
        {"right edge", kHitRight, {170, 80}, {}, false, {40, 60, 170, 160}},
        {"left edge stops 20 from the right", kHitLeft, {135, 80}, {}, false, {120, 60, 140, 160}},
        {"bottom edge stops 20 below the top", kHitBottom, {50, 61}, {}, false, {40, 60, 140, 80}},
        {"top-left corner", kHitLeft | kHitTop, {20, 30}, {}, false, {20, 30, 140, 160}},
        {"right edge keeps the proportions by the bottom",
         kHitRight,
         {190, 80},
         {},
         true,
         {40, 60, 190, 210}},
        {"top edge keeps the proportions by the right", kHitTop, {80, 10}, {}, true, {40, 10, 190, 160}},
        {"kept proportions still stop at the paper", kHitRight, {200, 80}, {}, true, {40, 60, 200, 220}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RectText(DragRubberBand(band, c.hit, c.point, c.offset, c.keepAspect, 1.0f, paper)),
                  RectText(c.expected))
            << c.name;
}

// The rows sit on both sides of each limit: in a client 100 wide, x = 4 still hits the left edge
// and 5 does not, while 96 hits the right edge and 95 does not. Corners combine two edge bits, and
// opposite corners share a diagonal cursor.
TEST(PageLayoutTest, EdgesWithinFivePixelsGiveTheirHitCodeAndCursor)
{
    const TSize client(100, 60);
    struct Case
    {
        TPoint point;
        unsigned hit;
        int cursor;
    };
    const Case cases[] = {
        {{50, 30}, 0, IDC_SIZEALL},
        {{0, 30}, kHitLeft, IDC_SIZEWE},
        {{4, 30}, kHitLeft, IDC_SIZEWE},
        {{5, 30}, 0, IDC_SIZEALL},
        {{96, 30}, kHitRight, IDC_SIZEWE},
        {{95, 30}, 0, IDC_SIZEALL},
        {{50, 0}, kHitTop, IDC_SIZENS},
        {{50, 59}, kHitBottom, IDC_SIZENS},
        {{2, 2}, kHitLeft | kHitTop, IDC_SIZENWSE},
        {{98, 58}, kHitRight | kHitBottom, IDC_SIZENWSE},
        {{98, 2}, kHitRight | kHitTop, IDC_SIZENESW},
        {{2, 58}, kHitLeft | kHitBottom, IDC_SIZENESW},
    };
    // The cursor is looked up from the expected hit code, not the computed one, so a wrong hit
    // test does not also fail the cursor check.
    for (const Case &c : cases)
    {
        std::string at = std::to_string(c.point.x) + "," + std::to_string(c.point.y);
        EXPECT_EQ(RubberBandHitCode(client, c.point), c.hit) << at;
        EXPECT_EQ(RubberBandCursor(c.hit), c.cursor) << at;
    }
}

// The ratio is width to height, and the paper keeps the placeholder's top-left corner. In a 400 x
// 300 placeholder, 0.5 uses the full height and a width of 150, while 2.0 uses the full width and
// a height of 200.
TEST(PageLayoutTest, PaperFitsThePlaceholderAndMapsToThePage)
{
    EXPECT_EQ(RectText(FitPaper(TRect(10, 20, 410, 320), 0.5f)), RectText(TRect(10, 20, 160, 320)));
    EXPECT_EQ(RectText(FitPaper(TRect(10, 20, 410, 320), 2.0f)), RectText(TRect(10, 20, 410, 220)));
    // The left half of the paper from the top is the left half of the page.
    EXPECT_EQ(RectText(PaperToPageArea(TRect(0, 0, 100, 300), TSize(200, 300), TSize(4800, 6600))),
              RectText(TRect(0, 0, 2400, 6600)));
    // Each axis has its own scale, 4800 / 200 = 24 across and 6600 / 300 = 22 down, so left 20
    // becomes 480 and top 30 becomes 660.
    EXPECT_EQ(RectText(PaperToPageArea(TRect(20, 30, 180, 270), TSize(200, 300), TSize(4800, 6600))),
              RectText(TRect(480, 660, 4320, 5940)));
}
