// Tick marks set one by one on a slider: they are counted with the two ends, read back by index, drawn
// where they stand, and cleared.

#include "platform/owl/TSlider.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QImage>
#include <QWidget>

#include <vector>

namespace {
class SliderTicksTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.W = 300;
        frame.Attr.H = 100;
        ASSERT_TRUE(frame.Create());
        slider->SetRange(0, 1000);
    }
    // The dark pixels along the bottom edge, where the ticks of a horizontal slider are drawn.
    int TickPixels()
    {
        QImage picture = slider->GetWidget()->grab().toImage();
        return DarkPixels(picture, QRect(0, picture.height() - 4, picture.width(), 4));
    }

    TWindow frame;
    TSlider *slider = new TSlider(&frame, 10, 10, 10, 280, 40, TBS_HORZ);
};
} // namespace

TEST_F(SliderTicksTest, TicksAreCountedWithTheEndsAndReadBackByIndex)
{
    EXPECT_EQ(slider->GetNumTics(), 2) << "the ends";
    const int endsOnly = TickPixels();
    for (int position : {100, 250, 900})
        EXPECT_TRUE(slider->SetTic(position));
    EXPECT_EQ(slider->GetNumTics(), 5);
    const std::vector<int> read{slider->GetTic(0), slider->GetTic(1), slider->GetTic(2), slider->GetTic(3)};
    EXPECT_EQ(read, (std::vector<int>{100, 250, 900, -1}));
    EXPECT_GT(TickPixels(), endsOnly) << "the three ticks are drawn";
    slider->ClearTics();
    EXPECT_EQ(slider->GetNumTics(), 2);
    EXPECT_EQ(slider->GetTic(0), -1);
}

TEST_F(SliderTicksTest, ASliderWithoutTicksCountsNone)
{
    auto *plain = new TSlider(&frame, 11, 10, 60, 280, 30, TBS_HORZ | TBS_NOTICKS);
    ASSERT_TRUE(plain->Create());
    plain->SetTic(5);
    EXPECT_EQ(plain->GetNumTics(), 0);
}
