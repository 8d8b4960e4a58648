// The core's 3-D frames drawn into an image, pixel by pixel, and the module's system colour table read
// from the application's palette.

#include "zaf/client/windows/Draw3d.h"
#include "platform/owl/TApplication.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {
// The colours all differ, so the colour of a pixel tells which part of a frame painted it, or that
// it is still untouched paper.
constexpr TColor kPaper{1, 2, 3};
constexpr TColor kTopLeft{200, 0, 0};
constexpr TColor kBottomRight{0, 0, 200};
constexpr TColor kDark{10, 10, 10};
constexpr TColor kShadow{90, 90, 90};
constexpr TColor kFace{170, 170, 170};
constexpr TColor kHighlight{250, 250, 250};

class Draw3dTest : public ::testing::Test
{
protected:
    TColor At(int x, int y) const
    {
        QRgb pixel = image.pixel(x, y);
        return TColor(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                      static_cast<BYTE>(qBlue(pixel)));
    }

    // Takes the colours in the order of the system colour table, leaving out the fifth entry,
    // which the tests expect to be white. It starts from the current palette, so roles not named
    // here keep their colours. The change applies to the whole application, so each test that
    // reads the table sets its own palette first.
    void SetPaletteColours(const TColor &text, const TColor &shadow, const TColor &face,
                           const TColor &highlight, const TColor &window)
    {
        QPalette palette = QApplication::palette();
        auto set = [&](QPalette::ColorRole role, const TColor &colour) {
            palette.setColor(QPalette::Active, role, QColor(colour.Red(), colour.Green(), colour.Blue()));
        };
        set(QPalette::ButtonText, text);
        set(QPalette::Dark, shadow);
        set(QPalette::Button, face);
        set(QPalette::Light, highlight);
        set(QPalette::Base, window);
        QApplication::setPalette(palette);
    }

    TApplication application{"draw3d"};
    QImage image = [] {
        QImage canvas(32, 32, QImage::Format_RGB32);
        canvas.fill(QColor(kPaper.Red(), kPaper.Green(), kPaper.Blue()));
        return canvas;
    }();
};
} // namespace

// The table is the module's and read once, so only a process that has not read it yet shows the first
// reading: the threadsafe style runs the check in a new run of this program.
TEST_F(Draw3dTest, TheTableReadBeforeItsInitialisationIsFilledFromThePalette)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child process and must end it on both paths, since EXPECT_EXIT judges the exit
    // code: 0 for a match, 1 for a mismatch. InitSystemColours is not called here, because
    // SystemColours has to fill the table by itself.
    auto firstReading = [this] {
        SetPaletteColours(kDark, kShadow, kFace, kHighlight, kTopLeft);
        const SystemColourTable expected = {kDark, kShadow, kFace, kHighlight, TColor::White, kTopLeft};
        if (SystemColours() != expected)
        {
            std::cerr << "the first reading is not the palette's";
            std::exit(1);
        }
        std::exit(0);
    };
    EXPECT_EXIT(firstReading(), testing::ExitedWithCode(0), "");
}

TEST_F(Draw3dTest, InitSystemColoursReadsTheSixColoursInTableOrder)
{
    SetPaletteColours(kDark, kShadow, kFace, kHighlight, kBottomRight);
    InitSystemColours();
    SystemColourTable expected = {kDark, kShadow, kFace, kHighlight, TColor::White, kBottomRight};
    EXPECT_EQ(SystemColours(), expected);

    // Every role set here gets a different colour than before, so an entry that was not read again
    // would show. White in the fifth place stays the same.
    SetPaletteColours(kHighlight, kFace, kShadow, kDark, kTopLeft);
    InitSystemColours();
    expected = {kHighlight, kFace, kShadow, kDark, TColor::White, kTopLeft};
    EXPECT_EQ(SystemColours(), expected) << "read again after a change of the palette";
}

TEST_F(Draw3dTest, Draw3dRectPaintsTheEdgesJustInsideTheRectangle)
{
    constexpr TColor kBackground{7, 8, 9};
    {
        // The inner scope ends the device context before the pixels of the image are read.
        TDC dc(image);
        dc.SetBkColor(kBackground);
        Draw3dRect(dc, {10, 10, 20, 20}, kTopLeft, kBottomRight);
        EXPECT_EQ(dc.GetBkColor(), kBackground) << "the background colour is restored";
    }
    // Right and bottom are exclusive, so the rectangle 10 to 20 has its last column and row at 19.
    // The two corners where the colours meet, (19, 10) and (10, 19), belong to the bottom-right
    // colour.
    EXPECT_EQ(At(19, 10), kBottomRight);
    EXPECT_EQ(At(10, 19), kBottomRight);
    EXPECT_EQ(At(10, 10), kTopLeft);
    EXPECT_EQ(At(19, 19), kBottomRight);
    EXPECT_EQ(At(20, 20), kPaper);
    // Collects the places of all wrong pixels, so a failure prints one list instead of up to 1024
    // separate messages for the 32 by 32 image.
    std::ostringstream wrong;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            TColor expected = kPaper;
            // Tested before the top-left edge because both conditions hold at the shared corners.
            // At (19, 10), x == 19 and y == 10 are both true, and bottom-right has to win.
            if (inside && (x == 19 || y == 19))
                expected = kBottomRight;
            else if (inside && (x == 10 || y == 10))
                expected = kTopLeft;
            if (At(x, y) != expected)
                wrong << "(" << x << ", " << y << ") ";
        }
    }
    EXPECT_EQ(wrong.str(), "");
}

TEST_F(Draw3dTest, Draw3dFrameDrawsTheInnerAndOuterFramesInTheirColours)
{
    struct Case
    {
        bool sunken;
        TColor innerTopLeft;
        TColor innerBottomRight;
        TColor outerTopLeft;
        TColor outerBottomRight;
    };
    // Raised swaps the two colours within each frame: the inner one goes from shadow and face to
    // face and shadow, the outer one from dark and highlight to highlight and dark.
    const Case cases[] = {
        {true, kShadow, kFace, kDark, kHighlight},
        {false, kFace, kShadow, kHighlight, kDark},
    };
    for (const Case &c : cases)
    {
        // Wipes the frame of the previous case, so that each case is judged on plain paper.
        image.fill(QColor(kPaper.Red(), kPaper.Green(), kPaper.Blue()));
        {
            TDC dc(image);
            Draw3dFrame(dc, {10, 10, 20, 20}, kDark, kShadow, kFace, kHighlight, c.sunken);
            EXPECT_EQ(dc.GetBkColor(), TColor::White) << c.sunken;
        }
        struct Pixel
        {
            int x;
            int y;
            TColor colour;
        };
        // The inner frame lies on the rectangle's own edge pixels, 10 and 19, and the outer one a
        // pixel further out, at 9 and 20. The paper expected at 8, 11, 18 and 21 shows that each
        // frame is one pixel thick at those corners. In both frames the shared corners take the
        // bottom-right colour.
        const Pixel pixels[] = {
            {10, 10, c.innerTopLeft},
            {15, 10, c.innerTopLeft},
            {10, 15, c.innerTopLeft},
            {19, 19, c.innerBottomRight},
            {19, 10, c.innerBottomRight},
            {10, 19, c.innerBottomRight},
            {15, 19, c.innerBottomRight},
            {9, 9, c.outerTopLeft},
            {15, 9, c.outerTopLeft},
            {9, 15, c.outerTopLeft},
            {20, 20, c.outerBottomRight},
            {20, 9, c.outerBottomRight},
            {9, 20, c.outerBottomRight},
            {20, 15, c.outerBottomRight},
            {11, 11, kPaper},
            {18, 18, kPaper},
            {8, 8, kPaper},
            {21, 21, kPaper},
        };
        for (const Pixel &p : pixels)
            EXPECT_EQ(At(p.x, p.y), p.colour)
                << (c.sunken ? "sunken" : "raised") << " at (" << p.x << ", " << p.y << ")";
    }
}
