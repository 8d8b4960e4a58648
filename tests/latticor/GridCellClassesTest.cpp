/*
 * Paints single cells into an image and judges the cell classes by the pixels they leave. Paint
 * starts from a red backdrop, so a pixel that is still red was not touched, and CountNot counts
 * the pixels that differ from a given colour. The button test also records what is asked of the Qt
 * style.
 */
#include "latticor/GridCellClasses.h"

#include "latticor/StandardCells.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "tests/platform/owl/RecordingStyle.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using namespace NKGrid;

// Opaque red, apart from the white and black set on the device context, so that untouched pixels
// can be told from painted ones.
constexpr QRgb kBackdrop = 0xffff0000;

class Index : public RefCounted<CellUint32Data>
{
public:
    explicit Index(std::uint32_t value) : mValue(value) {}
    std::uint32_t GetValue() override { return mValue; }
    void SetValue(std::uint32_t value) override { mValue = value; }

private:
    std::uint32_t mValue;
};

// The pixels of the cell painted on a red image, white on black as the renderer sets them up.
QImage Paint(LatticorClass &cellClass, CellData &value)
{
    QImage image(60, 20, QImage::Format_ARGB32);
    image.fill(kBackdrop);
    TDC dc(image);
    dc.SetBkColor(TColor::White);
    dc.SetTextColor(TColor::Black);
    // Released again below, so a caller with a cell on the stack must hold a reference of its own.
    // Otherwise this Release would be the last and would delete an object that new never made.
    value.AddRef();
    cellClass.PaintCell(nullptr, value, dc, TRect(0, 0, 60, 20));
    value.Release();
    return image;
}

int CountNot(const QImage &image, QRgb colour, int top = 0)
{
    int count = 0;
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != colour;
    return count;
}

class GridCellClassesTest : public testing::Test
{
protected:
    // A new fixture is built for each test, so the application exists before the first painting
    // and outlasts the last.
    TApplication application{"cellclasstests"};
};

TEST_F(GridCellClassesTest, StringListPaintsItsTextOrAnEmptyCellPastTheEnd)
{
    GridStringList list;
    list.AddString("Red");
    list.AddString("Green");
    // The list has entries 0 and 1, so 2 is the first index past the end.
    Index inside(1), outside(2);
    outside.AddRef();
    inside.AddRef();
    const QImage shown = Paint(list, inside);
    const QImage empty = Paint(list, outside);
    EXPECT_GT(CountNot(shown, 0xffffffff, 2), 0);
    // Fully white from row 0 down: the empty cell still covers the backdrop and doesn't just skip
    // painting.
    EXPECT_EQ(CountNot(empty, 0xffffffff, 0), 0);
    EXPECT_EQ(list.GetStrings().size(), 2u);
}

// A string cell that reads "On" is still no boolean cell, so the box leaves all pixels red.
TEST_F(GridCellClassesTest, CheckBoxPaintsOnlyBooleanValues)
{
    GridCheckBox box;
    ReadOnlyString text("On");
    text.AddRef();
    EXPECT_EQ(CountNot(Paint(box, text), kBackdrop), 0);
}

TEST_F(GridCellClassesTest, ButtonFacesAreTheStylesPushButtonFillingTheCell)
{
    owltest::ScopedRecordingStyle style;
    GridButton button;
    ReadOnlyString text("Go");
    text.AddRef();
    const QImage image = Paint(button, text);
    EXPECT_EQ(CountNot(image, kBackdrop), 60 * 20);
    const auto buttons = style.Of(QStyle::CE_PushButton);
    // Has to be ASSERT, since the lines below index the first entry.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].rect, QRect(0, 0, 60, 20));
    EXPECT_EQ(buttons[0].text, "Go");
    EXPECT_FALSE(buttons[0].state & QStyle::State_Sunken);
}

} // namespace
