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
constexpr TColor kPaper{10, 20, 30};
constexpr TColor kInk{200, 40, 90};

QImage Canvas(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(kPaper.Red(), kPaper.Green(), kPaper.Blue()));
    return image;
}

TColor At(const QImage &image, int x, int y)
{
    QRgb pixel = image.pixel(x, y);
    return TColor(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                  static_cast<BYTE>(qBlue(pixel)));
}

std::string Describe(const TColor &colour)
{
    std::ostringstream text;
    text << "RGB(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
    return text.str();
}

// The pixels that differ from what the test expects, the first few described; empty when all match.
std::string Mismatches(const QImage &image, const std::function<TColor(int x, int y)> &expected)
{
    std::ostringstream text;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            TColor want = expected(x, y);
            TColor got = At(image, x, y);
            if (got == want)
                continue;
            if (++count <= 5)
                text << "(" << x << ", " << y << ") is " << Describe(got) << ", expected " << Describe(want)
                     << "; ";
        }
    }
    if (count > 5)
        text << count << " pixels differ";
    return text.str();
}

std::string OnlyInside(const QImage &image, const TRect &rect, const TColor &colour)
{
    return Mismatches(image, [&](int x, int y) { return rect.Contains({x, y}) ? colour : kPaper; });
}

std::set<std::pair<int, int>> PixelsOf(const QImage &image, const TColor &colour)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (At(image, x, y) == colour)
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
        QImage image = Canvas();
        {
            TDC dc(image);
            dc.SetBkColor(kInk);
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
        dc.SelectObject(TFont("DejaVu Sans", -30, FW_BOLD));
        dc.SetBkColor(TColor::White);
        dc.SetTextColor(TColor::Black);
        dc.ExtTextOut(rect.left, rect.top - 5, ETO_OPAQUE | ETO_CLIPPED, &rect, "WWWW");
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            TColor got = At(image, x, y);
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
        TSize cell;
        {
            TDC dc(image);
            dc.SetBkMode(c.mode);
            dc.SetBkColor(kInk);
            // A space has a cell and no ink.
            cell = dc.GetTextExtent("  ");
            EXPECT_TRUE(dc.TextOut(4, 5, "  "));
        }
        ASSERT_GT(cell.cx, 0);
        ASSERT_GT(cell.cy, 0);
        EXPECT_EQ(OnlyInside(image, c.filled ? TRect(TPoint(4, 5), cell) : TRect(), kInk), "") << c.mode;
    }
}

TEST_F(DCTest, TextIsWrittenInTheTextColourBelowAndRightOfItsPoint)
{
    QImage image = Canvas(80, 60);
    TSize cell;
    {
        TDC dc(image);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kInk);
        dc.SelectObject(TFont("DejaVu Sans", -40, FW_BOLD));
        cell = dc.GetTextExtent("H");
        dc.TextOut(20, 10, "H");
    }
    std::set<std::pair<int, int>> inked = PixelsOf(image, kInk);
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
            EXPECT_EQ(dc.GetCurrentPosition(), c.to) << c.name;
        }
        std::set<std::pair<int, int>> expected(c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(PixelsOf(image, kInk), expected) << c.name;
        EXPECT_EQ(PixelsOf(image, kPaper).size(), 100 - expected.size()) << c.name;
    }
}

TEST_F(DCTest, ConnectedLinesCloseTheOutline)
{
    QImage image = Canvas(10, 10);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk));
        dc.MoveTo(1, 1);
        dc.LineTo(5, 1);
        dc.LineTo(5, 4);
        dc.LineTo(1, 4);
        dc.LineTo(1, 1);
    }
    EXPECT_EQ(Mismatches(image,
                         [](int x, int y) {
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
    for (int y : {9, 10, 11})
        EXPECT_EQ(At(image, 10, y), kInk) << y;
    for (int y : {7, 13})
        EXPECT_EQ(At(image, 10, y), kPaper) << y;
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
        TRect filled;
        bool outlined;
    };
    const Case cases[] = {
        {"pen and brush", TPen(kInk), TBrush(kFill), {2, 3, 9, 8}, {3, 4, 8, 7}, true},
        {"inverted corners", TPen(kInk), TBrush(kFill), {9, 8, 2, 3}, {3, 4, 8, 7}, true},
        {"hollow brush", TPen(kInk), TBrush::Hollow(), {2, 3, 9, 8}, {}, true},
        {"null pen", TPen(kInk, 1, PS_NULL), TBrush(kFill), {2, 3, 9, 8}, {2, 3, 8, 7}, false},
    };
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
    const Case row[] = {{3, kPaper}, {4, kInk},  {5, kInk},  {6, kInk},  {7, kFill},
                        {12, kFill}, {13, kInk}, {14, kInk}, {15, kInk}, {16, kPaper}};
    for (const Case &c : row)
    {
        EXPECT_EQ(At(image, c.x, 10), c.colour) << "x " << c.x;
        EXPECT_EQ(At(image, 10, c.x), c.colour) << "y " << c.x;
    }
}

TEST_F(DCTest, ColourSettersAnswerThePreviousColour)
{
    QImage image = Canvas();
    TDC dc(image);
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
    ASSERT_EQ(dc.SaveDC(), 1);
    dc.SetBkColor(TColor::LtCyan);
    dc.SetTextColor(TColor::LtRed);
    dc.SelectObject(TPen(TColor::LtGreen));
    dc.MoveTo(7, 7);
    ASSERT_EQ(dc.SaveDC(), 2);
    dc.SetBkColor(TColor::LtYellow);
    ASSERT_EQ(dc.SaveDC(), 3);

    EXPECT_TRUE(dc.RestoreDC(2));
    EXPECT_EQ(dc.GetBkColor(), TColor::LtCyan);
    EXPECT_FALSE(dc.RestoreDC(2)) << "a restored level is gone";
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetBkColor(), kInk);
    EXPECT_EQ(dc.GetTextColor(), TColor::Black);
    EXPECT_EQ(dc.GetCurrentPosition(), TPoint(2, 2));
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing saved any more";
    dc.LineTo(2, 5);
    EXPECT_EQ(At(image, 2, 3), TColor::Black) << "the pen selected before the save";
}

TEST_F(DCTest, RestoredObjectsAreTheContextsFirstOnes)
{
    QImage image = Canvas(10, 10);
    {
        TDC dc(image);
        dc.SelectObject(TPen(kInk));
        dc.SelectObject(TBrush(kInk));
        dc.RestoreObjects();
        dc.Rectangle(1, 1, 6, 6);
    }
    EXPECT_EQ(At(image, 1, 1), TColor::Black);
    EXPECT_EQ(At(image, 3, 3), TColor::White);
}

TEST_F(DCTest, SystemColoursComeFromTheApplicationPalette)
{
    QPalette palette = QApplication::palette();
    struct Case
    {
        int index;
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
    for (const Case &c : cases)
        palette.setColor(c.group, c.role, QColor(c.colour.Red(), c.colour.Green(), c.colour.Blue()));
    QApplication::setPalette(palette);
    for (const Case &c : cases)
        EXPECT_EQ(TColor(GetSysColor(c.index)), c.colour) << c.index;
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(1000), 0u) << "an index without a colour";
}

TEST(DCWithoutApplication, SystemColoursAreTheStandardOnesBeforeTheApplicationExists)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(ColourValue, HoldsRedInTheLowByte)
{
    constexpr TColor colour(0x12, 0x34, 0x56);
    static_assert(colour.GetValue() == 0x563412);
    static_assert(colour.Red() == 0x12 && colour.Green() == 0x34 && colour.Blue() == 0x56);
    static_assert(TColor(RGB(1, 2, 3)) == TColor(1, 2, 3));
    static_assert(TColor::LtCyan == RGB(0, 255, 255) && TColor::Gray == RGB(128, 128, 128));
    EXPECT_EQ(GetBValue(colour), 0x56);
}

namespace {
// Paints its client area in the ink colour with a frame of the paper colour, from its WM_PAINT.
class PaintedWindow : public TWindow
{
public:
    using TWindow::TWindow;

    void EvPaint()
    {
        TPaintDC dc(*this);
        valid = dc.IsValid();
        paintRect = dc.GetPaintRect();
        TRect client = GetClientRect();
        dc.FillRect(client, TBrush(kPaper));
        dc.FillRect({1, 1, client.right - 1, client.bottom - 1}, TBrush(kInk));
    }

    bool valid = false;
    TRect paintRect;

    DECLARE_RESPONSE_TABLE(PaintedWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(PaintedWindow, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on
} // namespace

TEST_F(DCTest, PaintDCDrawsTheWindowInItsPaintMessage)
{
    PaintedWindow window(nullptr, "painted");
    window.Attr.W = 30;
    window.Attr.H = 20;
    window.Attr.Style &= ~WS_VISIBLE;
    ASSERT_TRUE(window.Create());
    QImage image = window.GetWidget()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(30, 20));
    EXPECT_TRUE(window.valid);
    EXPECT_EQ(window.paintRect, TRect(0, 0, 30, 20));
    EXPECT_EQ(OnlyInside(image, {1, 1, 29, 19}, kInk), "");
}

TEST_F(DCTest, PaintDCOutsideAPaintMessageDrawsNothing)
{
    PaintedWindow window(nullptr, "painted");
    window.Attr.W = 30;
    window.Attr.H = 20;
    ASSERT_TRUE(window.Create());
    TPaintDC dc(window);
    EXPECT_FALSE(dc.IsValid());
    EXPECT_EQ(dc.GetPaintRect(), TRect());
    EXPECT_FALSE(dc.FillRect({0, 0, 5, 5}, TBrush(kInk)));
    EXPECT_FALSE(dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, "x"));
    EXPECT_EQ(dc.SaveDC(), 0);
}
