// Hover tracking: a window that asks for it hears WM_MOUSEHOVER once the mouse has rested on it for the
// hover time, once per request; leaving the window or cancelling ends a request unanswered.

#include "platform/owl/MouseHover.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {
class HoverWindow : public TWindow
{
public:
    explicit HoverWindow(TWindow *parent) : TWindow(parent)
    {
        Attr.X = Attr.Y = 10;
        Attr.W = Attr.H = 80;
    }

    std::vector<std::string> heard;
    DWORD hoverTime = 1;

    // Asks again at every move, as a link that underlines under the mouse does.
    void EvMouseMove(UINT, const TPoint &)
    {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, GetHandle(), hoverTime};
        TrackMouseEvent(&track);
    }
    void EvMouseHover(UINT, const TPoint &point)
    {
        heard.push_back("hover " + std::to_string(point.x) + " " + std::to_string(point.y));
    }
    void EvMouseLeave() { heard.push_back("leave"); }

    DECLARE_RESPONSE_TABLE(HoverWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(HoverWindow, TWindow)
    EV_WM_MOUSEMOVE,
    EV_WM_MOUSEHOVER,
    EV_WM_MOUSELEAVE,
END_RESPONSE_TABLE;
// clang-format on

class MouseHoverTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.W = frame.Attr.H = 200;
        ASSERT_TRUE(frame.Create());
        frame.Show(SW_SHOW);
    }
    void Move(QPoint where)
    {
        QWidget *widget = window.GetWidget();
        QMouseEvent event(QEvent::MouseMove, where, widget->mapToGlobal(where), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window.GetWidget(), &leave);
    }

    TWindow frame;
    HoverWindow window{&frame};
};
} // namespace

TEST_F(MouseHoverTest, ARestingMouseIsReportedOncePerRequestWhereItRests)
{
    Move({20, 30});
    ASSERT_TRUE(owl_detail::IsTrackingHover(window));
    ASSERT_TRUE(RunUntil([&] { return !window.heard.empty(); }));
    EXPECT_EQ(window.heard, std::vector<std::string>{"hover 20 30"});
    EXPECT_FALSE(owl_detail::IsTrackingHover(window)) << "the request is answered";
    // A move asks again, and a move within the hover rectangle still counts as resting there.
    Move({40, 40});
    Move({41, 41});
    ASSERT_TRUE(RunUntil([&] { return window.heard.size() == 2; }));
    EXPECT_EQ(window.heard.back(), "hover 41 41");
}

TEST_F(MouseHoverTest, LeavingOrCancellingEndsARequestUnanswered)
{
    struct Case
    {
        const char *name;
        bool cancel;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"leaving", false, {"leave"}},
        {"cancelling", true, {}},
    };
    for (const Case &c : cases)
    {
        window.heard.clear();
        window.hoverTime = 60000;
        Move({20, 30});
        ASSERT_TRUE(owl_detail::IsTrackingHover(window)) << c.name;
        if (c.cancel)
        {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE | TME_CANCEL,
                                  window.GetHandle(), 0};
            ASSERT_TRUE(TrackMouseEvent(&track));
            Leave();
        }
        else
            Leave();
        EXPECT_FALSE(owl_detail::IsTrackingHover(window)) << c.name;
        EXPECT_EQ(window.heard, c.heard) << c.name;
    }
}
