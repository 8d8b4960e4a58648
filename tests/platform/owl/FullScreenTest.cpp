// A frame window over its whole screen without frame or caption, and back to where it was.

#include "platform/owl/FullScreen.h"
#include "platform/owl/TFrameWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QScreen>
#include <QWidget>

namespace fullscreentest {

using FullScreenTest = OwlTest;

// The whole way in and out on one visible window: EnterFullScreen hands back the rectangle that
// LeaveFullScreen needs, so the two calls go in this order and share saved.
TEST_F(FullScreenTest, AWindowCoversItsScreenWithoutFrameAndComesBackExactly)
{
    TFrameWindow frame(nullptr, "Stage");
    frame.Attr.Style |= WS_VISIBLE;
    ASSERT_TRUE(frame.Create());
    frame.MoveWindow(30, 40, 300, 200);
    QWidget *widget = frame.GetWidget();
    const QRect inside = widget->geometry();

    const TRect saved = EnterFullScreen(frame.GetHandle());
    // TRect takes edges, so right is left plus width; QRect::right() would be one less, 329
    // instead of 330 for a left of 30 and a width of 300.
    EXPECT_EQ(saved, TRect(inside.left(), inside.top(), inside.left() + inside.width(),
                           inside.top() + inside.height()));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(widget->geometry(), widget->screen()->geometry());
    EXPECT_TRUE(widget->isVisible());

    LeaveFullScreen(frame.GetHandle(), saved);
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(widget->geometry(), inside);
    EXPECT_TRUE(widget->isVisible());
}

TEST_F(FullScreenTest, AStaleHandleIsLeftAlone)
{
    TFrameWindow frame(nullptr, "Gone");
    ASSERT_TRUE(frame.Create());
    // Copied while the window exists, so that after Destroy it names a window that is gone.
    const HWND handle = frame.GetHandle();
    frame.Destroy();
    EXPECT_EQ(EnterFullScreen(handle), TRect());
    LeaveFullScreen(handle, TRect(0, 0, 10, 10));
    EXPECT_EQ(frame.GetWidget(), nullptr);
}

} // namespace fullscreentest
