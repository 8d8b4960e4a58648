/*
 * Checks what a text cell draws by painting it into an off-screen image and reading the pixels
 * back. PaintText returns a red image with the cell in its top-left corner, so a pixel that is
 * still red was not painted over. The test then splits the pixels into the text area and the rest,
 * which has to stay red.
 */
#include "latticor/LatticorClass.h"

#include "latticor/StandardCells.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using namespace NKGrid;

constexpr QRgb kRed = 0xffff0000;

class LatticorClassTest : public testing::Test
{
protected:
    TApplication application{"latticortests"};
};

// Paints the text into a 40 x 16 cell of a red 80 x 24 image, white on black colours set as the grid's
// renderer sets them.
QImage PaintText(LatticorClass &cellClass, const char *text)
{
    QImage image(80, 24, QImage::Format_ARGB32);
    image.fill(kRed);
    {
        TDC dc(image);
        dc.SetBkColor(TColor::White);
        dc.SetTextColor(TColor::Black);
        auto *value = new ReadOnlyString(text);
        value->AddRef();
        cellClass.PaintCell(nullptr, *value, dc, TRect(0, 0, 40, 16));
        value->Release();
    }
    return image;
}

TEST_F(LatticorClassTest, TextFillsTheCellBelowItsTopBandAndStaysInside)
{
    GridStaticText cellClass;
    for (const char *text : {"", "Cue", "A text far wider than the cell it is written in"})
    {
        const QImage image = PaintText(cellClass, text);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                // The cell's rows 0 and 1 count as outside: they must stay red although they lie
                // in the cell's rectangle.
                const bool inText = x < 40 && y >= 2 && y < 16;
                if (!inText)
                    ASSERT_EQ(image.pixel(x, y), kRed) << text << " at " << x << "," << y;
                else if (image.pixel(x, y) != 0xffffffff)
                    ++inked;
            }
        // The corner stays white even under the text that is too wide.
        EXPECT_EQ(image.pixel(39, 15), 0xffffffffu) << text;
        EXPECT_EQ(inked > 0, *text != '\0') << text;
    }
}

TEST_F(LatticorClassTest, StaticTextHasNoEditor)
{
    GridStaticText cellClass;
    ReadOnlyString value("x");
    EXPECT_EQ(cellClass.GetControl(nullptr, value), nullptr);
}

} // namespace
