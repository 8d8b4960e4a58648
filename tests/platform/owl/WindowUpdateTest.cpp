// Painting what is invalid at once, and scrolling a window's pixels so that only the uncovered part is
// painted again; a paint tells which rectangles meet the part it is for.

#include "platform/owl/WindowUpdate.h"

#include "platform/owl/TClientDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// Paints its client area in bands of 10 pixels, each band's colour from its place in the content, and
// records each paint's rectangle.
class BandWindow : public TWindow
{
public:
    BandWindow() : TWindow(nullptr, "bands") {}
    std::vector<TRect> paints;
    int offset = 0;
    // Asked of every paint: whether each lies in the part painted.
    std::vector<TRect> probes;
    std::vector<bool> visible;

    void EvPaint()
    {
        TPaintDC dc(*this);
        paints.push_back(dc.GetPaintRect());
        visible.clear();
        for (const TRect &probe : probes)
            visible.push_back(dc.RectVisible(probe));
        const TRect area = dc.GetPaintRect();
        for (int y = area.top; y < area.bottom; ++y)
        {
            const BYTE shade = static_cast<BYTE>(((y + offset) / 10) * 20);
            dc.FillRect(TRect(area.left, y, area.right, y + 1), TBrush(TColor(shade, shade, shade)));
        }
    }

    DECLARE_RESPONSE_TABLE(BandWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(BandWindow, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

class WindowUpdateTest : public OwlTest
{
protected:
    void SetUp() override
    {
        window.Attr.W = 100;
        window.Attr.H = 100;
        ASSERT_TRUE(window.Create());
        window.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return !window.paints.empty(); }));
        UpdateWindow(window);
        window.paints.clear();
    }
    BandWindow window;
};

TEST_F(WindowUpdateTest, UpdateWindowPaintsTheInvalidPartBeforeItReturns)
{
    window.InvalidateRect(TRect(10, 20, 30, 40));
    EXPECT_TRUE(window.paints.empty());
    EXPECT_TRUE(UpdateWindow(window));
    ASSERT_EQ(window.paints.size(), 1u);
    EXPECT_EQ(window.paints[0], TRect(10, 20, 30, 40));

    window.paints.clear();
    UpdateWindow(window);
    EXPECT_TRUE(window.paints.empty());
}

TEST_F(WindowUpdateTest, ScrollingPaintsOnlyTheUncoveredStrip)
{
    window.offset = 30;
    EXPECT_EQ(ScrollWindowEx(window, 0, -30, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE), SIMPLEREGION);
    UpdateWindow(window);
    ASSERT_FALSE(window.paints.empty());
    for (const TRect &paint : window.paints)
        EXPECT_GE(paint.top, 70);
}

TEST_F(WindowUpdateTest, WithoutAWidgetNothingHappens)
{
    BandWindow closed;
    EXPECT_FALSE(UpdateWindow(closed));
    EXPECT_EQ(ScrollWindowEx(closed, 0, 10, 0), 0);
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
}

} // namespace

TEST_F(WindowUpdateTest, APaintTellsWhichRectanglesMeetThePartItIsFor)
{
    struct Probe
    {
        const char *name;
        TRect rect;
        bool visible;
    };
    const Probe probes[] = {
        {"inside the first", TRect(12, 12, 15, 15), true},
        {"over the second's edge", TRect(75, 65, 90, 90), true},
        {"between them, inside their bounds", TRect(30, 30, 50, 50), false},
        {"beside the first, touching it", TRect(20, 10, 30, 20), false},
        {"across both", TRect(0, 0, 100, 100), true},
        {"empty, inside the first", TRect(15, 15, 15, 15), false},
    };
    for (const Probe &probe : probes)
        window.probes.push_back(probe.rect);
    // On the widget, and into the image the window keeps once a client DC has drawn on it.
    for (const char *where : {"on the widget", "into the kept image"})
    {
        if (std::string(where) == "into the kept image")
        {
            TClientDC dc(window);
            dc.FillRect(TRect(0, 0, 5, 5), TBrush(TColor::Black));
        }
        window.paints.clear();
        window.InvalidateRect(TRect(10, 10, 20, 20));
        window.InvalidateRect(TRect(60, 60, 80, 70));
        ASSERT_TRUE(UpdateWindow(window)) << where;
        ASSERT_EQ(window.paints.size(), 1u) << where;
        EXPECT_EQ(window.paints[0], TRect(10, 10, 80, 70)) << where;
        ASSERT_EQ(window.visible.size(), std::size(probes)) << where;
        for (std::size_t k = 0; k < std::size(probes); ++k)
            EXPECT_EQ(window.visible[k], probes[k].visible) << where << ": " << probes[k].name;
    }
}
