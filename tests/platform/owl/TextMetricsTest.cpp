// Text metrics of fonts and windows: a larger font is taller and wider, and a window's metrics are those
// of the font it draws its text in.

#include "platform/owl/TextMetrics.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

using TextMetricsTest = OwlTest;

TEST_F(TextMetricsTest, AWindowMeasuresByItsOwnFont)
{
    const TFont small("", -10);
    const TFont large("", -30);
    const TEXTMETRIC smallMetrics = GetFontTextMetrics(&small);
    const TEXTMETRIC largeMetrics = GetFontTextMetrics(&large);
    EXPECT_GT(smallMetrics.tmAveCharWidth, 0);
    EXPECT_GT(largeMetrics.tmAveCharWidth, smallMetrics.tmAveCharWidth);
    EXPECT_GT(largeMetrics.tmHeight, smallMetrics.tmHeight);
    EXPECT_EQ(largeMetrics.tmHeight, largeMetrics.tmAscent + largeMetrics.tmDescent);
    EXPECT_GE(largeMetrics.tmMaxCharWidth, largeMetrics.tmAveCharWidth);

    TWindow window;
    ASSERT_TRUE(window.Create());
    window.SetWindowFont(large);
    const TEXTMETRIC windowMetrics = GetWindowTextMetrics(window);
    EXPECT_EQ(windowMetrics.tmHeight, largeMetrics.tmHeight);
    EXPECT_EQ(windowMetrics.tmAveCharWidth, largeMetrics.tmAveCharWidth);
}
