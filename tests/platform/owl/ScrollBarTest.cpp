// Scroll bars as Windows has them: a window's own bars and scroll-bar controls report the user's clicks
// and drags as WM_HSCROLL and WM_VSCROLL and move only when the program sets the position; a dragged
// thumb's position reaches the handler in full 32 bits.

#include "platform/owl/TScrollBar.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QScrollBar>
#include <QWidget>

#include <string>
#include <vector>

namespace {
class ScrolledWindow : public TWindow
{
public:
    ScrolledWindow()
    {
        // The styles have to be in place before Create, as a window without them gets no bars.
        Attr.Style |= WS_VSCROLL | WS_HSCROLL;
        Attr.X = Attr.Y = 0;
        Attr.W = 300;
        Attr.H = 200;
    }

    std::vector<std::string> log;
    // Whether the handler moves the bar to where the user asked, as a window that scrolls does.
    bool follow = false;

    // The handle is null when the window's own bar reports and set when a scroll-bar control does.
    void EvVScroll(UINT code, int position, HWND control) { Heard("v", code, position, control); }
    void EvHScroll(UINT code, int position, HWND control) { Heard("h", code, position, control); }

    DECLARE_RESPONSE_TABLE(ScrolledWindow);

private:
    // Writes one line per report, as bar letter, code and position, so "v 1 0" is a line-down on a
    // vertical bar. With follow on, it moves the bar for a line step and for a released thumb, but
    // not for SB_THUMBTRACK, so a drag under way leaves the position alone.
    void Heard(const char *bar, UINT code, int position, HWND control)
    {
        log.push_back(std::string(bar) + " " + std::to_string(code) + " " + std::to_string(position) +
                      (control ? " control" : ""));
        int which = bar[0] == 'v' ? SB_VERT : SB_HORZ;
        if (follow && code == SB_LINEDOWN)
            SetScrollPos(which, GetScrollPos(which) + 1);
        if (follow && code == SB_THUMBPOSITION)
            SetScrollPos(which, position);
    }
};

// clang-format off
DEFINE_RESPONSE_TABLE1(ScrolledWindow, TWindow)
    EV_WM_VSCROLL,
    EV_WM_HSCROLL,
END_RESPONSE_TABLE;
// clang-format on

QScrollBar *BarOf(TWindow &window, Qt::Orientation orientation)
{
    // Needs a created window. The search covers all descendants and returns the first match, so a
    // scroll-bar control inside the window could be found as well as the window's own bar.
    for (QScrollBar *bar : window.GetWidget()->findChildren<QScrollBar *>())
    {
        if (bar->orientation() == orientation)
            return bar;
    }
    return nullptr;
}

using ScrollBarTest = OwlTest;
} // namespace

TEST_F(ScrollBarTest, AWindowsOwnBarsTakeTheirStripsFromTheClientArea)
{
    ScrolledWindow window;
    ASSERT_TRUE(window.Create());
    QScrollBar *vertical = BarOf(window, Qt::Vertical);
    QScrollBar *horizontal = BarOf(window, Qt::Horizontal);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    const TRect client = window.GetClientRect();
    // The bars' thickness depends on the style in use, so the expected size is worked out from
    // their size hints instead of fixed numbers.
    EXPECT_EQ(client, TRect(0, 0, 300 - vertical->sizeHint().width(), 200 - horizontal->sizeHint().height()));
    EXPECT_EQ(vertical->geometry().left(), client.right);
    EXPECT_EQ(horizontal->geometry().top(), client.bottom);

    TWindow plain;
    ASSERT_TRUE(plain.Create());
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(plain.GetScrollInfo(SB_VERT, info)) << "a window without WS_VSCROLL has no bar";
}

TEST_F(ScrollBarTest, ThePositionStaysInsideTheRangeLessThePage)
{
    ScrolledWindow window;
    ASSERT_TRUE(window.Create());
    struct Case
    {
        int position;
        int expected;
    };
    // Range 0..999 with a page of 100: the last position is 900.
    window.SetScrollInfo(SB_VERT, {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 999, 100, 0, 0});
    // The last position is nMax - nPage + 1, here 999 - 100 + 1 = 900, so 950 comes back as 900
    // and -5 as 0. The 950 case runs last and leaves the 900 that GetScrollInfo is expected to
    // give below.
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{450, 450}, Case{900, 900}, Case{950, 900}})
    {
        window.SetScrollPos(SB_VERT, c.position);
        EXPECT_EQ(window.GetScrollPos(SB_VERT), c.expected) << c.position;
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(window.GetScrollInfo(SB_VERT, info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 999);
    EXPECT_EQ(info.nPage, 100u);
    EXPECT_EQ(info.nPos, 900);
}

TEST_F(ScrollBarTest, ClicksAreReportedAndMoveOnlyWhenTheProgramMovesTheBar)
{
    for (bool follow : {false, true})
    {
        ScrolledWindow window;
        window.follow = follow;
        ASSERT_TRUE(window.Create());
        window.SetScrollRange(SB_VERT, 0, 100);
        window.SetScrollPos(SB_VERT, 10);
        QScrollBar *bar = BarOf(window, Qt::Vertical);
        // Stands in for a click on the bar's arrow.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The position is 0 because a line step carries none. A single entry also shows that the
        // program's own SetScrollPos calls, before the click and inside the handler, are not
        // reported back.
        EXPECT_EQ(window.log, std::vector<std::string>{"v 1 0"}) << follow;
        EXPECT_EQ(window.GetScrollPos(SB_VERT), follow ? 11 : 10);
        EXPECT_EQ(bar->value(), follow ? 11 : 10) << "the thumb shows the program's position";
    }
}

TEST_F(ScrollBarTest, ADraggedThumbReportsItsFull32BitPosition)
{
    ScrolledWindow window;
    window.follow = true;
    ASSERT_TRUE(window.Create());
    // Beyond 16 bits, where the message's wParam cannot hold the position.
    window.SetScrollInfo(SB_HORZ, {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 200000, 1000, 0, 0});
    QScrollBar *bar = BarOf(window, Qt::Horizontal);
    // Holding the slider down makes the following position changes count as a drag, reported as
    // SB_THUMBTRACK (5).
    bar->setSliderDown(true);
    bar->setSliderPosition(70000);
    // Has to be read before the release: the thumb is then at 70000 while the position is still 0,
    // since the handler ignores tracking.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    window.GetScrollInfo(SB_HORZ, info);
    EXPECT_EQ(info.nTrackPos, 70000);
    EXPECT_EQ(info.nPos, 0) << "dragging alone moves nothing";
    bar->setSliderPosition(123456);
    bar->setSliderDown(false);
    // The release sends SB_THUMBPOSITION (4) with the final position, then SB_ENDSCROLL (8) with
    // 0. Cut to 16 bits, 70000 would arrive as 4464 and 123456 as 57920.
    const std::vector<std::string> expected{"h 5 70000", "h 5 123456", "h 4 123456", "h 8 0"};
    EXPECT_EQ(window.log, expected);
    EXPECT_EQ(window.GetScrollPos(SB_HORZ), 123456);
    EXPECT_EQ(bar->value(), 123456);
}

TEST_F(ScrollBarTest, AScrollBarControlReportsWithItsHandle)
{
    ScrolledWindow window;
    ASSERT_TRUE(window.Create());
    // The final false gives a vertical bar, which is why its reports arrive through EvVScroll with
    // the letter "v".
    auto *control = new TScrollBar(&window, 7, 10, 10, 20, 150, false);
    ASSERT_TRUE(control->Create());
    control->SetRange(0, 100000);
    // SetPosition answers with the position before the call, and 99999 is past 16 bits too.
    EXPECT_EQ(control->SetPosition(99999), 0);
    EXPECT_EQ(control->GetPosition(), 99999);
    int low = -1, high = -1;
    control->GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100000);
    auto *bar = static_cast<QScrollBar *>(control->GetWidget());
    bar->setSliderDown(true);
    // 65537 is 65536 + 1, so a position cut to 16 bits would show up as 1.
    bar->setSliderPosition(65537);
    EXPECT_EQ(control->GetTrackPosition(), 65537);
    bar->setSliderDown(false);
    const std::vector<std::string> expected{"v 5 65537 control", "v 4 65537 control", "v 8 0 control"};
    // The log holds the drag alone, so the SetRange and SetPosition calls above reported nothing.
    // As follow is off, the release leaves the control at 99999.
    EXPECT_EQ(window.log, expected);
    EXPECT_EQ(control->GetPosition(), 99999) << "the program did not move it";
}
