// Device contexts over images and in a window's paint event: exact pixels of fills, lines, rectangles and
// opaque text, the context's colours and saved states, and the system colours from the palette.

#include "platform/owl/TDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// The three channels differ from each other and from those of the ink, so swapped channels show up
// as a mismatch as surely as an unpainted pixel.
constexpr TColor kPaper{10, 20, 30};
constexpr TColor kInk{200, 40, 90};

// A new QImage has undefined pixels, so the fill is what gives each test a known background. RGB32
// has no transparency, so a pixel reads back as the plain colour that was written.
QImage Canvas(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(kPaper.Red(), kPaper.Green(), kPaper.Blue()));
    return image;
}

// The position must lie inside the image, because QImage::pixel gives no usable answer beyond it.
// The loops below keep to the image's own width and height.
TColor PixelAt(const QImage &image, int x, int y)
{
    QRgb pixel = image.pixel(x, y);
    return TColor(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                  static_cast<BYTE>(qBlue(pixel)));
}

std::string Describe(const TColor &colour)
{
    // The channels are cast to int because a BYTE is a character type and would be streamed as a
    // character instead of a number.
    std::ostringstream text;
    text << "RGB(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
    return text.str();
}

// The pixels that differ from what the test expects, the first few described; empty when all match.
std::string Mismatches(const QImage &image, const std::function<TColor(int x, int y)> &expected)
{
    // The text stays empty exactly when no pixel differs, which is why callers compare the result
    // with "". With seven differences it holds five descriptions and then "7 pixels differ"; with
    // five or fewer the total is left off.
    std::ostringstream text;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            TColor want = expected(x, y);
            TColor got = PixelAt(image, x, y);
            if (got == want)
                continue;
            // Counting goes on after the fifth difference so that the total at the end is right,
            // while the message stays short.
            if (++count <= 5)
                text << "(" << x << ", " << y << ") is " << Describe(got) << ", expected " << Describe(want)
                     << "; ";
        }
    }
    if (count > 5)
        text << count << " pixels differ";
    return text.str();
}

// Checks both directions at once: pixels in the rectangle must have the colour, and pixels outside
// it must still be paper. The right and bottom edges do not belong to a rectangle, so {3, 4, 4, 5}
// is one pixel. An empty rectangle contains nothing and so demands an untouched image.
std::string OnlyInside(const QImage &image, const TRect &rect, const TColor &colour)
{
    return Mismatches(image, [&](int x, int y) { return rect.Contains({x, y}) ? colour : kPaper; });
}

// Counts exact matches only, so a pixel blended from the colour and the paper, as at the edge of a
// smoothed glyph, is left out. Being a set, the result compares equal whatever order the pixels
// were painted in.
std::set<std::pair<int, int>> PixelsOf(const QImage &image, const TColor &colour)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (PixelAt(image, x, y) == colour)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

using DCTest = OwlTest;
} // namespace

TEST_F(DCTest, OpaqueEmptyTextFillsExactlyItsRectangle)
{
    struct Case
    {
        const char *name;
        TRect rect;
    };
    const Case cases[] = {
        {"block", {5, 6, 15, 11}},
        {"one pixel", {3, 4, 4, 5}},
        {"one-pixel column", {20, 2, 21, 12}},
        {"one-pixel row", {2, 20, 30, 21}},
        {"corner of the image", {0, 0, 2, 2}},
        {"empty", {8, 8, 8, 12}},
        {"inverted", {12, 12, 8, 8}},
    };
    for (const Case &c : cases)
    {
        // Each case gets a fresh canvas, and the inner scope ends the context before the pixels
        // are compared, so anything it does on destruction has happened by then.
        QImage image = Canvas();
        {
            TDC dc(image);
            dc.SetBkColor(kInk);
            // With an empty string there are no glyphs, so whatever changes comes from ETO_OPAQUE
            // filling the rectangle with the background colour. The call answers true for the
            // empty and inverted rectangles too, although nothing may be painted for them.
            EXPECT_TRUE(dc.ExtTextOut(c.rect.left, c.rect.top, ETO_OPAQUE, &c.rect, ""));
        }
        EXPECT_EQ(OnlyInside(image, c.rect, kInk), "") << c.name;
    }
}

TEST_F(DCTest, ClippedOpaqueTextStaysInsideItsRectangle)
{
    QImage image = Canvas(60, 40);
    const TRect rect(10, 10, 30, 25);
    {
        TDC dc(image);
        // A negative height asks for the character height and a positive one for the height of the
        // whole cell, as in the Windows font functions. At 30 pixels in bold, four W's are far
        // wider than the 20-pixel rectangle.
        dc.SelectObject(TFont("DejaVu Sans", -30, FW_BOLD));
        dc.SetBkColor(TColor::White);
        dc.SetTextColor(TColor::Black);
        // The text starts five pixels above the rectangle and is too large for it, so glyphs cross
        // its edges and the clipping has something to cut off.
        dc.ExtTextOut(rect.left, rect.top - 5, ETO_OPAQUE | ETO_CLIPPED, &rect, "WWWW");
    }
    // Counts the pixels in the rectangle that are not pure background, smoothed glyph edges
    // included. Without this count a context that clipped away all the text would pass.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            TColor got = PixelAt(image, x, y);
            if (!rect.Contains({x, y}))
                EXPECT_EQ(got, kPaper) << "(" << x << ", " << y << ") outside the rectangle";
            else if (got != TColor::White)
                ++inked;
        }
    }
    EXPECT_GT(inked, 0) << "no text inside the rectangle";
}

TEST_F(DCTest, OpaqueModeFillsTheTextCellAndTransparentModeLeavesIt)
{
    struct Case
    {
        int mode;
        bool filled;
    };
    for (const Case c : {Case{OPAQUE, true}, Case{TRANSPARENT, false}})
    {
        QImage image = Canvas();
        // Declared outside the inner scope because the size is measured with the context but
        // needed after the context has gone.
        TSize cell;
        {
            TDC dc(image);
            dc.SetBkMode(c.mode);
            dc.SetBkColor(kInk);
            // A space has a cell and no ink.
            cell = dc.GetTextExtent("  ");
            EXPECT_TRUE(dc.TextOut(4, 5, "  "));
        }
        // If the cell were empty, the expected rectangle would be empty too and the opaque case
        // would pass without anything being filled.
        ASSERT_GT(cell.cx, 0);
        ASSERT_GT(cell.cy, 0);
        // The opaque case expects the fill to be exactly the measured cell placed at the text's
        // point. The transparent case passes an empty rectangle, so the whole image must still be
        // paper.
        EXPECT_EQ(OnlyInside(image, c.filled ? TRect(TPoint(4, 5), cell) : TRect(), kInk), "") << c.mode;
    }
}

TEST_F(DCTest, TextIsWrittenInTheTextColourBelowAndRightOfItsPoint)
{
    QImage image = Canvas(80, 60);
    TSize cell;
    {
        TDC dc(image);
        // With the background left alone, pixels of the exact ink colour can come from the glyph
        // alone.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kInk);
        dc.SelectObject(TFont("DejaVu Sans", -40, FW_BOLD));
        cell = dc.GetTextExtent("H");
        dc.TextOut(20, 10, "H");
    }
    std::set<std::pair<int, int>> inked = PixelsOf(image, kInk);
    // The loop below checks nothing when the set is empty, so missing text has to fail here.
    ASSERT_FALSE(inked.empty());
    const TRect cellRect(TPoint(20, 10), cell);
    for (auto [x, y] : inked)
        EXPECT_TRUE(cellRect.Contains({x, y})) << "(" << x << ", " << y << ") outside the text cell";
}

TEST_F(DCTest, CellHeightFontsComeOutAtAboutThatHeight)
{
    QImage image = Canvas();
    TDC dc(image);
    for (int height : {12, 20, 32})
    {
        dc.SelectObject(TFont("DejaVu Sans", height));
        // A positive height asks for the cell height, which is what GetTextExtent reports as cy.
        // The two pixels of leeway allow for a font whose metrics cannot match the request
        // exactly.
        EXPECT_NEAR(dc.GetTextExtent("Ag").cy, height, 2) << height;
    }
}

TEST_F(DCTest, FillRectFillsExactlyTheRectangleWithTheBrush)
{
    struct Case
    {
        const char *name;
        TRect rect;
        TBrush brush;
        // What should end up in the ink colour, kept apart from the rectangle asked for. {30, 25,
        // 60, 50} on the 40 x 30 canvas leaves {30, 25, 40, 30}, and the hollow brush leaves
        // nothing.
        TRect painted;
    };
    const Case cases[] = {
        {"block", {2, 3, 12, 9}, TBrush(kInk), {2, 3, 12, 9}},
        {"whole image", {0, 0, 40, 30}, TBrush(kInk), {0, 0, 40, 30}},
        {"beyond the image", {30, 25, 60, 50}, TBrush(kInk), {30, 25, 40, 30}},
        {"empty", {5, 5, 5, 5}, TBrush(kInk), {}},
        {"hollow brush", {2, 3, 12, 9}, TBrush::Hollow(), {}},
    };
    for (const Case &c : cases)
    {
        QImage image = Canvas();
        {
            TDC dc(image);
            // Filling answers true even when no pixel changes, as with the empty rectangle and the
            // hollow brush.
            EXPECT_TRUE(dc.FillRect(c.rect, c.brush));
        }
        EXPECT_EQ(OnlyInside(image, c.painted, kInk), "") << c.name;
    }
}

TEST_F(DCTest, OnePixelLinesLeaveTheirEndPointUnpainted)
{
    struct Case
    {
        const char *name;
        TPoint from;
        TPoint to;
        // The expected pixels run from the start point up to, but not including, the end point.
        // The longer axis moves one pixel at a time and the other is rounded: from (0, 0) to (6,
        // 2), x = 1 gives 0.33 and so row 0, x = 2 gives 0.67 and so row 1, and x = 5 gives 1.67
        // and so row 2.
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {"rightwards", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"leftwards", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {"downwards", {4, 1}, {4, 5}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {"upwards", {4, 5}, {4, 1}, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
        {"diagonal", {1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"anti-diagonal", {5, 1}, {1, 5}, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
        {"shallow", {0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {"steep backwards", {8, 8}, {6, 2}, {{8, 8}, {8, 7}, {7, 6}, {7, 5}, {7, 4}, {6, 3}}},
        {"to itself", {7, 7}, {7, 7}, {}},
    };
    for (const Case &c : cases)
    {
        QImage image = Canvas(10, 10);
        {
            TDC dc(image);
            dc.SelectObject(TPen(kInk));
            dc.MoveTo(c.from);
            EXPECT_TRUE(dc.LineTo(c.to));
            // The current position moves onto the end point although that pixel is not painted, so
            // a following line starts by painting it.
            EXPECT_EQ(dc.GetCurrentPosition(), c.to) << c.name;
        }
        std::set<std::pair<int, int>> expected(c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(PixelsOf(image, kInk), expected) << c.name;
        // The canvas has 100 pixels, so all those not on the line must still be exact paper. This
        // catches smoothed pixels, which the comparison of ink pixels would miss.
        EXPECT_EQ(PixelsOf(image, kPaper).size(), 100 - expected.size()) << c.name;
    }
}

TEST_F(DCTest, OnePixelLinesStayInsideTheClipAndTheImage)
{
    // The pixels of each line as an unclipped 20 x 20 image shows them, kept where the clip allows.
    struct Case
    {
        const char *name;
        TPoint from;
        TPoint to;
        // The clip is set up by a function because the cases use different calls for it, while
        // allowed states separately which pixels should survive.
        std::function<void(TDC &)> clip;
        std::function<bool(int x, int y)> allowed;
    };
    const auto inRect = [](const TRect &rect) {
        // The rectangle is captured by value because the returned function is used after the
        // parameter of the outer one has gone.
        return [rect](int x, int y) { return rect.Contains({x, y}); };
    };
    // The diagonal from (0, 0) to (19, 19) keeps (5, 5) to (10, 10) here, since row 11 is already
    // outside. The line in rows 2 and 3 passes above the box and must leave nothing.
    const TRect box{5, 5, 12, 11};
    const TRegion twoBoxes{{2, 2, 6, 6}, {12, 12, 18, 18}};
    const Case cases[] = {
        {"across a clip rectangle",
         {0, 8},
         {20, 8},
         [box](TDC &dc) { dc.IntersectClipRect(box); },
         inRect(box)},
        {"diagonally through it",
         {0, 0},
         {19, 19},
         [box](TDC &dc) { dc.IntersectClipRect(box); },
         inRect(box)},
        {"beside it", {0, 2}, {19, 3}, [box](TDC &dc) { dc.IntersectClipRect(box); }, inRect(box)},
        {"through two clip rectangles",
         {0, 0},
         {19, 19},
         [&twoBoxes](TDC &dc) { dc.SelectClipRgn(&twoBoxes); },
         [](int x, int y) {
             return TRect{2, 2, 6, 6}.Contains({x, y}) || TRect{12, 12, 18, 18}.Contains({x, y});
         }},
        {"a clip rectangle left out",
         {0, 8},
         {20, 8},
         [box](TDC &dc) { dc.ExcludeClipRect(box); },
         [&](int x, int y) {
             return !box.Contains({x, y});
         }},
        {"in from beyond the top left", {-30, -30}, {6, 6}, [](TDC &) {}, [](int, int) { return true; }},
        {"out beyond the bottom right", {14, 10}, {60, 33}, [](TDC &) {}, [](int, int) { return true; }},
        {"wholly outside", {-10, 25}, {30, 40}, [](TDC &) {}, [](int, int) { return true; }},
    };
    for (const Case &c : cases)
    {
        // The whole line on a canvas that holds it, then the same line clipped on the 20 x 20 canvas.
        QImage whole = Canvas(100, 100);
        {
            TDC dc(whole);
            // Moving the origin to (40, 40) makes room for negative coordinates: the start at
            // (-30, -30) lands on (10, 10). The largest end, x = 60, maps to 100 just past the
            // canvas, but it lies far outside the 20 x 20 area being compared.
            dc.SetViewportOrg(40, 40);
            dc.SelectObject(TPen(kInk));
            dc.MoveTo(c.from);
            dc.LineTo(c.to);
        }
        std::set<std::pair<int, int>> expected;
        for (const auto &[x, y] : PixelsOf(whole, kInk))
        {
            // Shifts the pixels back by the origin and keeps those on the small canvas that the
            // clip allows, so (45, 48) becomes (5, 8). Taking them from the whole line means that
            // clipping may remove pixels but not shift the ones that remain, as restarting the
            // line at the clip's edge could do.
            if (x - 40 >= 0 && x - 40 < 20 && y - 40 >= 0 && y - 40 < 20 && c.allowed(x - 40, y - 40))
                expected.emplace(x - 40, y - 40);
        }
        QImage image = Canvas(20, 20);
        {
            TDC dc(image);
            c.clip(dc);
            dc.SelectObject(TPen(kInk));
            dc.MoveTo(c.from);
            EXPECT_TRUE(dc.LineTo(c.to)) << c.name;
        }
        EXPECT_EQ(PixelsOf(image, kInk), expected) << c.name;
    }
}

TEST_F(DCTest, ConnectedLinesCloseTheOutline)
{
    QImage image = Canvas(10, 10);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk));
        // Each side leaves out its end point and the next side paints it as its start. The last
        // side stops short of (1, 1), which the first one has already painted, so no corner is
        // missing.
        dc.MoveTo(1, 1);
        dc.LineTo(5, 1);
        dc.LineTo(5, 4);
        dc.LineTo(1, 4);
        dc.LineTo(1, 1);
    }
    EXPECT_EQ(Mismatches(image,
                         [](int x, int y) {
                             // Rows 1 and 4 are inked from x = 1 to 5; in rows 2 and 3 only
                             // columns 1 and 5 are.
                             bool edge =
                                 (y == 1 || y == 4) ? x >= 1 && x <= 5 : (x == 1 || x == 5) && y > 1 && y < 4;
                             return edge ? kInk : kPaper;
                         }),
              "");
}

TEST_F(DCTest, NullPenMovesWithoutPainting)
{
    QImage image = Canvas(10, 10);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk, 1, PS_NULL));
        dc.MoveTo(1, 1);
        EXPECT_TRUE(dc.LineTo(8, 8));
        EXPECT_EQ(dc.GetCurrentPosition(), TPoint(8, 8));
    }
    // An empty rectangle expects no ink anywhere, so moving the position is the line's only
    // effect.
    EXPECT_EQ(OnlyInside(image, {}, kInk), "");
}

TEST_F(DCTest, WidePenIsCentredOnTheLine)
{
    QImage image = Canvas(20, 20);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk, 3));
        dc.MoveTo(4, 10);
        dc.LineTo(16, 10);
    }
    // Three pixels centred on row 10 are rows 9 to 11. The check is made at x = 10, well away from
    // the ends, so the shape of the line's caps does not matter.
    for (int y : {9, 10, 11})
        EXPECT_EQ(PixelAt(image, 10, y), kInk) << y;
    for (int y : {7, 13})
        EXPECT_EQ(PixelAt(image, 10, y), kPaper) << y;
}

TEST_F(DCTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    constexpr TColor kFill{30, 160, 60};
    struct Case
    {
        const char *name;
        TPen pen;
        TBrush brush;
        TRect rect;
        // The area expected in the fill colour. With a one-pixel pen the outline takes the
        // outermost pixels and the fill starts one pixel further in, so {2, 3, 9, 8} leaves {3, 4,
        // 8, 7}. With the null pen the fill starts at the corner itself but stops one column and
        // one row earlier on the right and bottom.
        TRect filled;
        bool outlined;
    };
    const Case cases[] = {
        {"pen and brush", TPen(kInk), TBrush(kFill), {2, 3, 9, 8}, {3, 4, 8, 7}, true},
        {"inverted corners", TPen(kInk), TBrush(kFill), {9, 8, 2, 3}, {3, 4, 8, 7}, true},
        {"hollow brush", TPen(kInk), TBrush::Hollow(), {2, 3, 9, 8}, {}, true},
        {"null pen", TPen(kInk, 1, PS_NULL), TBrush(kFill), {2, 3, 9, 8}, {2, 3, 8, 7}, false},
    };
    // The cases share one outline, since the inverted corners name the same rectangle as the
    // others.
    const TRect outline(2, 3, 9, 8);
    for (const Case &c : cases)
    {
        QImage image = Canvas(12, 12);
        {
            TDC dc(image);
            dc.SelectObject(c.pen);
            dc.SelectObject(c.brush);
            EXPECT_TRUE(dc.Rectangle(c.rect));
        }
        EXPECT_EQ(Mismatches(image,
                             [&](int x, int y) {
                                 // The fill is tested before the edge because with the null pen it
                                 // reaches the left and top edges. That case's right column 8 and
                                 // bottom row 7 then fall through and must be paper.
                                 if (c.filled.Contains({x, y}))
                                     return kFill;
                                 bool onEdge = outline.Contains({x, y}) &&
                                               (x == outline.left || x == outline.right - 1 ||
                                                y == outline.top || y == outline.bottom - 1);
                                 return c.outlined && onEdge ? kInk : kPaper;
                             }),
                  "")
            << c.name;
    }
}

TEST_F(DCTest, WideRectangleOutlineIsCentredOnTheOuterPixels)
{
    constexpr TColor kFill{30, 160, 60};
    QImage image = Canvas(20, 20);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk, 3));
        dc.SelectObject(TBrush(kFill));
        dc.Rectangle(5, 5, 15, 15);
    }
    struct Case
    {
        int x;
        TColor colour;
    };
    // The outer pixels of the rectangle are 5 and 14, the right edge itself being excluded. A
    // three-pixel pen centred on them covers 4 to 6 and 13 to 15, which leaves 7 to 12 for the
    // fill.
    const Case row[] = {{3, kPaper}, {4, kInk},  {5, kInk},  {6, kInk},  {7, kFill},
                        {12, kFill}, {13, kInk}, {14, kInk}, {15, kInk}, {16, kPaper}};
    for (const Case &c : row)
    {
        EXPECT_EQ(PixelAt(image, c.x, 10), c.colour) << "x " << c.x;
        // The rectangle is a square placed alike on both axes, so the same table serves for a
        // column as for a row.
        EXPECT_EQ(PixelAt(image, 10, c.x), c.colour) << "y " << c.x;
    }
}

TEST_F(DCTest, ColourSettersAnswerThePreviousColour)
{
    QImage image = Canvas();
    TDC dc(image);
    // A new context starts with a white opaque background and black text. These checks have to
    // come before the setters, which change that state.
    EXPECT_EQ(dc.GetBkColor(), TColor::White);
    EXPECT_EQ(dc.GetTextColor(), TColor::Black);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.SetBkColor(kInk), TColor::White);
    EXPECT_EQ(dc.SetBkColor(TColor::White), kInk);
    EXPECT_EQ(dc.SetTextColor(kInk), TColor::Black);
    EXPECT_EQ(dc.GetTextColor(), kInk);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
}

TEST_F(DCTest, RestoreDCBringsBackColoursObjectsAndPosition)
{
    QImage image = Canvas(10, 10);
    TDC dc(image);
    dc.SetBkColor(kInk);
    dc.MoveTo(2, 2);
    // SaveDC answers the number of the saved level, counting from 1. Level 1 holds the ink
    // background, the position (2, 2) and the pen the context started with.
    ASSERT_EQ(dc.SaveDC(), 1);
    dc.SetBkColor(TColor::LtCyan);
    dc.SetTextColor(TColor::LtRed);
    dc.SelectObject(TPen(TColor::LtGreen));
    dc.MoveTo(7, 7);
    ASSERT_EQ(dc.SaveDC(), 2);
    dc.SetBkColor(TColor::LtYellow);
    ASSERT_EQ(dc.SaveDC(), 3);

    // A positive number names a level: going back to 2 restores what was saved there and drops
    // levels 2 and 3 together, so the light yellow set after that save is gone and a second
    // request for level 2 fails.
    EXPECT_TRUE(dc.RestoreDC(2));
    EXPECT_EQ(dc.GetBkColor(), TColor::LtCyan);
    EXPECT_FALSE(dc.RestoreDC(2)) << "a restored level is gone";
    // A negative number counts back from the latest save, and level 1 is the only one left at this
    // point.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetBkColor(), kInk);
    EXPECT_EQ(dc.GetTextColor(), TColor::Black);
    EXPECT_EQ(dc.GetCurrentPosition(), TPoint(2, 2));
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing saved any more";
    // The line depends on two restored things at once: it starts at (2, 2), and it is black
    // because the light green pen went away with the later state.
    dc.LineTo(2, 5);
    EXPECT_EQ(PixelAt(image, 2, 3), TColor::Black) << "the pen selected before the save";
}

TEST_F(DCTest, RestoredObjectsAreTheContextsFirstOnes)
{
    QImage image = Canvas(10, 10);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk));
        dc.SelectObject(TBrush(kInk));
        // Puts back the pen and brush the context had before anything was selected, black and
        // white. Pixel (1, 1) then shows the pen and (3, 3) the brush.
        dc.RestoreObjects();
        dc.Rectangle(1, 1, 6, 6);
    }
    EXPECT_EQ(PixelAt(image, 1, 1), TColor::Black);
    EXPECT_EQ(PixelAt(image, 3, 3), TColor::White);
}

TEST_F(DCTest, SystemColoursComeFromTheApplicationPalette)
{
    QPalette palette = QApplication::palette();
    struct Case
    {
        int index;
        // The palette group matters as well as the role: grey text and window text both use the
        // Text role, grey text from the disabled group and window text from the active one.
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        TColor colour;
    };
    const Case cases[] = {
        {COLOR_BTNFACE, QPalette::Active, QPalette::Button, {11, 12, 13}},
        {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark, {21, 22, 23}},
        {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText, {31, 32, 33}},
        {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light, {41, 42, 43}},
        {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow, {51, 52, 53}},
        {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight, {61, 62, 63}},
        {COLOR_WINDOW, QPalette::Active, QPalette::Base, {71, 72, 73}},
        {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text, {81, 82, 83}},
        {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight, {91, 92, 93}},
        {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText, {101, 102, 103}},
        {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text, {111, 112, 113}},
        {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase, {121, 122, 123}},
    };
    // Each role gets numbers of its own, so an index mapped to the wrong role answers another
    // case's colour and fails.
    for (const Case &c : cases)
        palette.setColor(c.group, c.role, QColor(c.colour.Red(), c.colour.Green(), c.colour.Blue()));
    QApplication::setPalette(palette);
    for (const Case &c : cases)
        EXPECT_EQ(TColor(GetSysColor(c.index)), c.colour) << c.index;
    // The two names stand for the same system colour, so setting the Button role changes both.
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(1000), 0u) << "an index without a colour";
}

TEST(DCWithoutApplication, SystemColoursAreTheStandardOnesBeforeTheApplicationExists)
{
    // This test does without the fixture because it needs a process in which no application object
    // exists yet. The assertion stops it if one does, since the colours could then come from a
    // palette.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // Asking for a colour must not create an application object as a side effect.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(ColourValue, HoldsRedInTheLowByte)
{
    constexpr TColor colour(0x12, 0x34, 0x56);
    // Red sits in the lowest byte, green in the next and blue in the third, so 0x12, 0x34, 0x56
    // becomes 0x563412. Being static assertions, these also require the colour's operations to be
    // usable in constant expressions.
    static_assert(colour.GetValue() == 0x563412);
    static_assert(colour.Red() == 0x12 && colour.Green() == 0x34 && colour.Blue() == 0x56);
    static_assert(TColor(RGB(1, 2, 3)) == TColor(1, 2, 3));
    static_assert(TColor::LtCyan == RGB(0, 255, 255) && TColor::Gray == RGB(128, 128, 128));
    EXPECT_EQ(GetBValue(colour), 0x56);
}

namespace {
// Paints its client area in the ink colour with a frame of the paper colour, from its WM_PAINT.
class DCPaintedWindow : public TWindow
{
public:
    using TWindow::TWindow;

    // Reached through the response table when the window gets WM_PAINT. It copies what the context
    // reports into members, because the context itself ends with the handler.
    void EvPaint()
    {
        TPaintDC dc(*this);
        valid = dc.IsValid();
        paintRect = dc.GetPaintRect();
        TRect client = GetClientRect();
        // The whole client area is filled first and the inset rectangle painted over it, which
        // leaves a frame one pixel wide. The reverse order would cover the ink.
        dc.FillRect(client, TBrush(kPaper));
        dc.FillRect({1, 1, client.right - 1, client.bottom - 1}, TBrush(kInk));
    }

    // Starts as false so that the test also fails when the handler has not run at all.
    bool valid = false;
    TRect paintRect;

    DECLARE_RESPONSE_TABLE(DCPaintedWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(DCPaintedWindow, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on
} // namespace

TEST_F(DCTest, PaintDCDrawsTheWindowInItsPaintMessage)
{
    DCPaintedWindow window(nullptr, "painted");
    window.Attr.W = 30;
    window.Attr.H = 20;
    // The window is created without being shown, so the painting that the test looks at is the one
    // requested by grab().
    window.Attr.Style &= ~WS_VISIBLE;
    ASSERT_TRUE(window.Create());
    // QWidget::grab renders the widget into a pixmap even while it is hidden, and that drives the
    // paint handler.
    QImage image = window.GetWidget()->grab().toImage();
    // The comparison below counts in image pixels, so the grabbed picture must be exactly as large
    // as the client area.
    ASSERT_EQ(image.size(), QSize(30, 20));
    EXPECT_TRUE(window.valid);
    EXPECT_EQ(window.paintRect, TRect(0, 0, 30, 20));
    EXPECT_EQ(OnlyInside(image, {1, 1, 29, 19}, kInk), "");
}

TEST_F(DCTest, PaintDCOutsideAPaintMessageDrawsNothing)
{
    DCPaintedWindow window(nullptr, "painted");
    window.Attr.W = 30;
    window.Attr.H = 20;
    ASSERT_TRUE(window.Create());
    // Built directly in the test and not inside a paint handler, so there is nothing for it to
    // draw on. Its calls then report failure by their results: false from drawing, 0 from SaveDC,
    // and an empty paint rectangle.
    TPaintDC dc(window);
    EXPECT_FALSE(dc.IsValid());
    EXPECT_EQ(dc.GetPaintRect(), TRect());
    EXPECT_FALSE(dc.FillRect({0, 0, 5, 5}, TBrush(kInk)));
    EXPECT_FALSE(dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, "x"));
    EXPECT_EQ(dc.SaveDC(), 0);
}

namespace {
// The bounding box of the pixels that are not the paper; empty when there are none.
TRect InkBox(const QImage &image)
{
    // The box starts inside out, with left and top at the far edges and right and bottom at 0, so
    // the first inked pixel sets all four sides. Right and bottom are one past the pixel: a single
    // one at (3, 4) gives {3, 4, 4, 5}. With no ink the box stays inside out and counts as empty.
    TRect box(image.width(), image.height(), 0, 0);
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (PixelAt(image, x, y) == kPaper)
                continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box.IsEmpty() ? TRect() : box;
}

std::string Describe(const TRect &rect)
{
    std::ostringstream text;
    text << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
    return text.str();
}
} // namespace

TEST_F(DCTest, EllipseReachesTheRectanglesOuterPixelsAndNoFurther)
{
    constexpr TColor kFill{30, 160, 60};
    const TRect cases[] = {{2, 3, 21, 14}, {5, 5, 15, 15}, {0, 0, 30, 8}, {10, 2, 14, 25}, {3, 3, 8, 8}};
    for (const TRect &rect : cases)
    {
        QImage image = Canvas(32, 28);
        {
            TDC dc(image);
            dc.SelectObject(TPen(kInk));
            dc.SelectObject(TBrush(kFill));
            EXPECT_TRUE(dc.Ellipse(rect));
        }
        std::string name = Describe(rect);
        EXPECT_EQ(Describe(InkBox(image)), name) << "the ellipse's extent";
        // The ends of the axes lie on the outline.
        const int midX = (rect.left + rect.right - 1) / 2;
        // For an even extent this picks the first of the two middle pixels: 5 to 15 covers pixels
        // 5 to 14 and gives 9. The end points tested next therefore lie on the flat part of the
        // curve.
        const int midY = (rect.top + rect.bottom - 1) / 2;
        for (auto [x, y] : {std::pair{rect.left, midY}, std::pair{rect.right - 1, midY},
                            std::pair{midX, rect.top}, std::pair{midX, rect.bottom - 1}})
        {
            EXPECT_EQ(PixelAt(image, x, y), kInk) << name << " end point (" << x << ", " << y << ")";
        }
        // In an ellipse only four pixels wide the outline may take up the middle, so the fill is
        // checked for the larger ones alone.
        if (rect.Width() > 4 && rect.Height() > 4)
        {
            EXPECT_EQ(PixelAt(image, midX, midY), kFill) << name << " inside";
        }
        // The corners of the rectangle lie outside the ellipse.
        EXPECT_EQ(PixelAt(image, rect.left, rect.top), kPaper) << name;
        EXPECT_EQ(PixelAt(image, rect.right - 1, rect.bottom - 1), kPaper) << name;
    }
}

TEST_F(DCTest, PolygonFillModeDecidesWhetherTheOverlapIsInside)
{
    constexpr TColor kFill{30, 160, 60};
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    const TPoint star[] = {{20, 2}, {31, 36}, {2, 15}, {38, 15}, {9, 36}};
    struct Case
    {
        int mode;
        // The lines around the centre enclose it twice in the same direction. Alternate mode
        // counts crossings, finds an even number and leaves it out; winding mode fills wherever
        // the number of turns is not zero.
        TColor centre;
    };
    for (const Case c : {Case{ALTERNATE, kPaper}, Case{WINDING, kFill}})
    {
        QImage image = Canvas(40, 40);
        {
            TDC dc(image);
            dc.SelectObject(TPen(kInk));
            dc.SelectObject(TBrush(kFill));
            // The setter answers the previous mode, so this also checks that a new context starts
            // in alternate mode.
            EXPECT_EQ(dc.SetPolyFillMode(c.mode), ALTERNATE);
            EXPECT_TRUE(dc.Polygon(star));
        }
        EXPECT_EQ(PixelAt(image, 20, 22), c.centre) << "centre, mode " << c.mode;
        // The tips are enclosed once, which counts as inside in both modes.
        EXPECT_EQ(PixelAt(image, 20, 8), kFill) << "a point of the star, mode " << c.mode;
        for (const TPoint &corner : star)
            EXPECT_EQ(PixelAt(image, corner.x, corner.y), kInk) << "corner, mode " << c.mode;
        EXPECT_EQ(PixelAt(image, 3, 30), kPaper) << "outside, mode " << c.mode;
    }
}

TEST_F(DCTest, XorDrawingTwiceRestoresThePicture)
{
    // A picture under the rubber band with more than one colour.
    QImage original = Canvas(30, 30);
    {
        TDC dc(original);
        dc.FillRect({0, 0, 15, 30}, TBrush(TColor(240, 200, 10)));
        dc.FillRect({5, 20, 30, 25}, TBrush(TColor(0, 90, 255)));
    }
    using Draw = std::function<void(TDC &)>;
    struct Case
    {
        const char *name;
        int rop;
        Draw draw;
    };
    // Each mode undoes itself when repeated with the same pen and brush: XOR gives d ^ p ^ p = d,
    // NOTXOR cancels its inversion along with the pen, and NOT inverts twice. The drawing must
    // therefore touch the same pixels in both passes.
    const Case cases[] = {
        {"rectangle outline", R2_XORPEN,
         [](TDC &dc) {
             dc.SelectObject(TBrush::Hollow());
             dc.Rectangle(3, 4, 25, 22);
         }},
        {"filled rectangle", R2_XORPEN, [](TDC &dc) { dc.Rectangle(3, 4, 25, 22); }},
        {"line", R2_XORPEN,
         [](TDC &dc) {
             dc.MoveTo(1, 28);
             dc.LineTo(27, 2);
         }},
        {"ellipse", R2_NOTXORPEN, [](TDC &dc) { dc.Ellipse(4, 4, 26, 20); }},
        {"inverted rectangle", R2_NOT, [](TDC &dc) { dc.Rectangle(3, 4, 25, 22); }},
    };
    for (const Case &c : cases)
    {
        QImage image = original.copy();
        // Keeps the picture after the first pass, so that a mode which drew nothing cannot pass as
        // having restored the original.
        QImage once;
        for (int pass = 0; pass < 2; ++pass)
        {
            {
                // Each pass uses a new context with the same pen and brush, as the second pass can
                // cancel the first only with equal colours. The mode also starts again at
                // R2_COPYPEN, which the setter's answer confirms.
                TDC dc(image);
                dc.SelectObject(TPen(kInk));
                dc.SelectObject(TBrush(TColor(17, 34, 51)));
                EXPECT_EQ(dc.SetROP2(c.rop), R2_COPYPEN);
                c.draw(dc);
            }
            if (pass == 0)
                once = image.copy();
        }
        EXPECT_NE(Mismatches(once, [&](int x, int y) { return PixelAt(original, x, y); }), "")
            << c.name << " drew";
        EXPECT_EQ(Mismatches(image, [&](int x, int y) { return PixelAt(original, x, y); }), "") << c.name;
    }
    // One XOR pass combines the pen with each pixel.
    QImage image = Canvas(10, 10);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk));
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(1, 1);
        dc.LineTo(5, 1);
    }
    // The channels combine separately: 10 ^ 200 = 194, 20 ^ 40 = 60 and 30 ^ 90 = 68.
    EXPECT_EQ(PixelAt(image, 2, 1),
              TColor(kPaper.Red() ^ kInk.Red(), kPaper.Green() ^ kInk.Green(), kPaper.Blue() ^ kInk.Blue()));
}

TEST_F(DCTest, TextIsClippedToTheClipRegion)
{
    QImage image = Canvas(80, 40);
    const TRegion region{{5, 5, 20, 35}, {40, 5, 60, 35}};
    {
        TDC dc(image);
        EXPECT_EQ(dc.SelectClipRgn(&region), COMPLEXREGION);
        // The clip box is the smallest rectangle around the whole region, so it includes the gap
        // from 20 to 40 in which nothing may be painted.
        EXPECT_EQ(dc.GetClipBox(), TRect(5, 5, 60, 35));
        dc.SelectObject(TFont("DejaVu Sans", -30, FW_BOLD));
        dc.SetBkColor(TColor::White);
        dc.SetTextColor(TColor::Black);
        dc.TextOut(0, 2, "WWWWWWW");
        // A null region removes the clip, and the box becomes the full image again.
        EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
        EXPECT_EQ(dc.GetClipBox(), TRect(0, 0, 80, 40));
    }
    int inside = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            // Both the white cell and the black glyphs differ from paper, so the count covers
            // every painted pixel in the region. It must reach 450 + 600 = 1050, the area of the
            // two rectangles, while the gap between them stays paper.
            if (region.Contains({x, y}))
                inside += PixelAt(image, x, y) != kPaper;
            else
                EXPECT_EQ(PixelAt(image, x, y), kPaper) << "(" << x << ", " << y << ") outside the region";
        }
    }
    EXPECT_EQ(inside, 15 * 30 + 20 * 30) << "the opaque cell fills both rectangles";
}

TEST_F(DCTest, ExcludedRectangleIsLeftAlone)
{
    QImage image = Canvas(20, 20);
    {
        TDC dc(image);
        dc.IntersectClipRect({2, 2, 18, 18});
        // Cutting a hole out of the clip leaves an area that is no longer one rectangle, hence the
        // complex result.
        EXPECT_EQ(dc.ExcludeClipRect({6, 6, 10, 10}), COMPLEXREGION);
        // The fill covers the whole canvas, so what it leaves unpainted shows the shape of the
        // clip.
        dc.FillRect({0, 0, 20, 20}, TBrush(kInk));
    }
    EXPECT_EQ(Mismatches(
                  image,
                  [](int x, int y) {
                      bool in = TRect(2, 2, 18, 18).Contains({x, y}) && !TRect(6, 6, 10, 10).Contains({x, y});
                      return in ? kInk : kPaper;
                  }),
              "");
}

TEST_F(DCTest, DrawTextPlacesASingleLineByItsFormat)
{
    const TRect box(10, 10, 190, 70);
    struct Case
    {
        const char *name;
        UINT format;
        int horizontal; // -1 at the left edge, 0 centred, 1 at the right edge
        int vertical;   // the same from top to bottom
    };
    const Case cases[] = {
        {"top left", DT_SINGLELINE, -1, -1},
        {"centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {"bottom right", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
        {"several lines ignore vertical placement", DT_CENTER | DT_VCENTER, 0, -1},
    };
    for (const Case &c : cases)
    {
        QImage image = Canvas(200, 80);
        TSize cell;
        int height = 0;
        {
            TDC dc(image);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(kInk);
            dc.SelectObject(TFont("DejaVu Sans", -20, FW_BOLD));
            cell = dc.GetTextExtent("HH");
            // DrawText takes a rectangle it can change, as the measuring test below relies on, so
            // it is given a copy and the box stays the same for all cases.
            TRect rect = box;
            height = dc.DrawText("HH", rect, c.format);
        }
        // The answer is the height of the text itself, wherever in the box the text was placed.
        EXPECT_EQ(height, cell.cy) << c.name;
        TRect ink = InkBox(image);
        ASSERT_FALSE(ink.IsEmpty()) << c.name;
        // Glyphs do not fill their cell from side to side, so the ink may begin and end up to four
        // pixels inside it. Vertically the ink need only stay within the cell, as capitals leave
        // room above and below.
        const int slack = 4;
        // The expected cell follows from the box and the measured size. A cell 40 wide, centred
        // between 10 and 190, would start at (10 + 190 - 40) / 2 = 80.
        int cellLeft = c.horizontal < 0   ? box.left
                       : c.horizontal > 0 ? box.right - cell.cx
                                          : (box.left + box.right - cell.cx) / 2;
        int cellTop = c.vertical < 0   ? box.top
                      : c.vertical > 0 ? box.bottom - cell.cy
                                       : (box.top + box.bottom - cell.cy) / 2;
        EXPECT_GE(ink.left, cellLeft) << c.name;
        EXPECT_LE(ink.left, cellLeft + slack) << c.name;
        EXPECT_LE(ink.right, cellLeft + cell.cx) << c.name;
        EXPECT_GE(ink.right, cellLeft + cell.cx - slack) << c.name;
        EXPECT_GE(ink.top, cellTop) << c.name;
        EXPECT_LE(ink.bottom, cellTop + cell.cy) << c.name;
    }
}

TEST_F(DCTest, DrawTextClipsToItsRectangleUnlessToldNot)
{
    struct Case
    {
        UINT format;
        bool spills;
    };
    for (const Case c : {Case{DT_SINGLELINE, false}, Case{DT_SINGLELINE | DT_NOCLIP, true}})
    {
        QImage image = Canvas(120, 40);
        TRect rect(10, 5, 40, 35);
        {
            TDC dc(image);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(kInk);
            dc.SelectObject(TFont("DejaVu Sans", -20));
            dc.DrawText("WWWWWW", rect, c.format);
        }
        TRect ink = InkBox(image);
        // The right side of the ink box is one past the last inked pixel, so 40 still means inside
        // the rectangle and anything larger has spilled over.
        EXPECT_EQ(ink.right > 40, c.spills) << Describe(ink) << " format " << c.format;
        EXPECT_GE(ink.left, 10);
    }
}

TEST_F(DCTest, DrawTextCalcRectMeasuresWithoutDrawing)
{
    QImage image = Canvas(200, 100);
    TDC dc(image);
    dc.SelectObject(TFont("DejaVu Sans", -14));
    const TSize line = dc.GetTextExtent("one two");
    // Starts with no width and no height, so the size checked below can only have come from the
    // measurement.
    TRect rect(5, 6, 5, 6);
    EXPECT_EQ(dc.DrawText("one two", rect, DT_SINGLELINE | DT_CALCRECT), line.cy);
    EXPECT_EQ(rect, TRect(TPoint(5, 6), line));
    TRect lines(5, 6, 5 + line.cx, 6);
    // Without DT_WORDBREAK only the newline starts a new line. The second line is wider than the
    // given rectangle but is not broken, so the height is that of two lines.
    EXPECT_EQ(dc.DrawText("one two\nthree four five", lines, DT_CALCRECT), 2 * line.cy);
    // Broken at the width of "one two": "three" and "four" do not fit on one line.
    TRect broken(5, 6, 5 + line.cx, 6);
    // The three lines are "one two", "three" and "four". The right edge may shrink to the widest
    // of them but not pass the width that was given.
    EXPECT_EQ(dc.DrawText("one two three four", broken, DT_WORDBREAK | DT_CALCRECT), 3 * line.cy);
    EXPECT_LE(broken.right, 5 + line.cx);
    // The context is still open, yet nothing may have been painted by any of the three calls.
    EXPECT_EQ(Describe(InkBox(image)), Describe(TRect()));
}

TEST_F(DCTest, ArcRunsCounterClockwiseFromStartToEnd)
{
    constexpr TColor kFill{30, 160, 60};
    const TRect rect(4, 4, 37, 37);
    // The ellipse covers pixels 4 to 36 on both axes, so its centre is (20, 20). These points lie
    // beyond its outline: only their direction from the centre decides where an arc starts and
    // ends.
    const TPoint east{40, 20}, north{20, 0}, west{0, 20}, south{20, 40};
    struct Case
    {
        const char *name;
        TPoint start;
        TPoint end;
        // Which quadrants (x right of centre, y above centre) hold ink.
        bool ne, nw, sw, se;
    };
    // Going counter-clockwise, east to north is one quadrant, while swapping the two points gives
    // the other three. Equal start and end points give the whole ellipse and not an empty arc.
    const Case cases[] = {
        {"east to north", east, north, true, false, false, false},
        {"north to east", north, east, false, true, true, true},
        {"west to east", west, east, false, false, true, true},
        {"whole", east, east, true, true, true, true},
    };
    for (const Case &c : cases)
    {
        QImage image = Canvas(41, 41);
        {
            TDC dc(image);
            dc.SelectObject(TPen(kInk));
            EXPECT_TRUE(dc.Arc(rect, c.start, c.end));
        }
        // The first index is 1 above the centre and the second is 1 to its right, so [1][0] is the
        // north-west. Rows grow downwards, which is why above means y < 20.
        bool quadrant[2][2] = {};
        for (auto [x, y] : PixelsOf(image, kInk))
        {
            // Away from the axes, where the ends of the arc lie.
            if (std::abs(x - 20) > 2 && std::abs(y - 20) > 2)
                quadrant[y < 20][x > 20] = true;
        }
        EXPECT_EQ(quadrant[1][1], c.ne) << c.name << " north-east";
        EXPECT_EQ(quadrant[1][0], c.nw) << c.name << " north-west";
        EXPECT_EQ(quadrant[0][0], c.sw) << c.name << " south-west";
        EXPECT_EQ(quadrant[0][1], c.se) << c.name << " south-east";
    }
    QImage image = Canvas(41, 41);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk));
        dc.SelectObject(TBrush(kFill));
        dc.Pie(rect, east, north);
    }
    // Eight pixels right of and above the centre lies in the quarter from east to north; the
    // opposite point is outside it.
    EXPECT_EQ(PixelAt(image, 28, 12), kFill) << "the pie's inside";
    EXPECT_EQ(PixelAt(image, 12, 28), kPaper) << "outside the pie";
}

TEST_F(DCTest, MappingScalesShapesButKeepsOnePixelPens)
{
    constexpr TColor kFill{30, 160, 60};
    QImage image = Canvas(40, 40);
    {
        TDC dc(image);
        EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(300, 200);
        dc.SetViewportOrg(4, 2);
        // The scale is 300 / 100 = 3 across and 200 / 100 = 2 down, and the origin is added after
        // scaling: 10 * 3 + 4 = 34 and 10 * 2 + 2 = 22. DPtoLP reverses the same steps.
        EXPECT_EQ(dc.LPtoDP({10, 10}), TPoint(34, 22));
        EXPECT_EQ(dc.DPtoLP({34, 22}), TPoint(10, 10));
        dc.SelectObject(TPen(kInk));
        dc.SelectObject(TBrush(kFill));
        dc.Rectangle(0, 0, 10, 10);
    }
    // Device rectangle (4, 2) to (34, 22): a one-pixel outline around the fill.
    EXPECT_EQ(Mismatches(image,
                         [](int x, int y) {
                             TRect outer(4, 2, 34, 22);
                             if (!outer.Contains({x, y}))
                                 return kPaper;
                             // The outline is one device pixel wide on all sides although the
                             // mapping triples widths and doubles heights.
                             bool edge = x == 4 || x == 33 || y == 2 || y == 21;
                             return edge ? kInk : kFill;
                         }),
              "");

    QImage iso = Canvas(10, 10);
    TDC dc(iso);
    dc.SetMapMode(MM_ISOTROPIC);
    // The window extent is set first because the isotropic mode fits the viewport extent to it
    // when that is set. The request for 30 x 20 means scales of 3 and 2; the smaller wins, so the
    // extent becomes 20 x 20 and (5, 5) maps to (10, 10).
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(30, 20);
    EXPECT_EQ(dc.GetViewportExt(), TSize(20, 20)) << "both axes take the smaller scale";
    EXPECT_EQ(dc.LPtoDP({5, 5}), TPoint(10, 10));
    // Going back to MM_TEXT drops the scaling, so one logical unit is one device pixel again.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.LPtoDP({5, 5}), TPoint(5, 5));
}

TEST_F(DCTest, FontsScaleWithTheMapping)
{
    QImage image = Canvas(10, 10);
    TDC dc(image);
    dc.SelectObject(TFont("DejaVu Sans", -20));
    // The width without any scaling, in device pixels that are also logical units; it serves as
    // the yardstick for the scaled measurement.
    const int plain = dc.GetTextExtent("Wide text").cx;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    // One logical unit now covers two device pixels. If the font kept its old device size, the
    // extent in logical units would be about half of plain, far outside the tenth allowed for
    // rounding of glyph widths.
    dc.SetViewportExt(2, 2);
    // Twice as large on the device, so about the same in logical units.
    EXPECT_NEAR(dc.GetTextExtent("Wide text").cx, plain, plain / 10);
}
