// Headings drawn in the application's style: the style is asked for the part the caller describes, and
// its drawing stays inside the rectangle.

#include "platform/owl/ThemedDrawing.h"

#include "platform/owl/TDC.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/RecordingStyle.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Opaque magenta, filled in before drawing, so that a pixel of another colour must have been
// painted.
constexpr QRgb kBackdrop = 0xffff00ff;

class ThemedDrawingTest : public OwlTest
{
};

// Each case draws one heading into an image, then checks both what the style was asked for and
// which pixels changed.
TEST_F(ThemedDrawingTest, AHeadingIsTheStylesSectionWithItsTextStateAndSortIndicator)
{
    struct Case
    {
        const char *name;
        bool pushed;
        THeadingSort sort;
        // Qt's names run opposite to what one may expect: its own header views use SortDown for
        // ascending order.
        QStyleOptionHeader::SortIndicator indicator;
    } cases[] = {
        {"plain", false, THeadingSort::None, QStyleOptionHeader::None},
        {"pushed", true, THeadingSort::None, QStyleOptionHeader::None},
        {"ascending", false, THeadingSort::Ascending, QStyleOptionHeader::SortDown},
        {"descending", false, THeadingSort::Descending, QStyleOptionHeader::SortUp},
    };
    for (const Case &c : cases)
    {
        // Made anew for each case, so the single header expected below is this case's own.
        owltest::ScopedRecordingStyle style;
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(kBackdrop);
        {
            // The inner block ends the device context before the image's pixels are read.
            TDC dc(image);
            DrawThemedHeading(dc, TRect(10, 5, 90, 25), "Cue", c.pushed, c.sort);
        }
        const auto headers = style.Of(QStyle::CE_Header);
        ASSERT_EQ(headers.size(), 1u) << c.name;
        // TRect takes edges while QRect takes a size: 90 - 10 = 80 wide and 25 - 5 = 20 high.
        EXPECT_EQ(headers[0].rect, QRect(10, 5, 80, 20)) << c.name;
        EXPECT_EQ(headers[0].text, "Cue") << c.name;
        EXPECT_EQ(bool(headers[0].state & QStyle::State_Sunken), c.pushed) << c.name;
        EXPECT_EQ(headers[0].sort, c.indicator) << c.name;

        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                // Right and bottom edges are exclusive, so x runs from 10 to 89 and y from 5 to
                // 24.
                const bool within = x >= 10 && x < 90 && y >= 5 && y < 25;
                if (within)
                    inside += image.pixel(x, y) != kBackdrop;
                else
                    ASSERT_EQ(image.pixel(x, y), kBackdrop) << c.name << " at " << x << "," << y;
            }
        // More than 800 of the 1600 pixels inside must differ from the backdrop.
        EXPECT_GT(inside, 80 * 20 / 2) << c.name << ": the section face fills the rectangle";
    }
}

} // namespace
