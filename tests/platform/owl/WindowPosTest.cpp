// SetWindowPos: a window sized where it stands keeps its place, one moved keeps its size.

#include "platform/owl/WindowPos.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

using WindowPosTest = OwlTest;

TEST_F(WindowPosTest, SizingAndMovingApart)
{
    TWindow frame;
    frame.Attr.W = frame.Attr.H = 300;
    ASSERT_TRUE(frame.Create());
    TWindow child(&frame);
    ASSERT_TRUE(child.Create());
    ASSERT_TRUE(child.MoveWindow(10, 20, 30, 40));
    // The child's rectangle in its parent's client area after each call, one after the other.
    struct Case
    {
        const char *name;
        int x, y, cx, cy;
        UINT flags;
        TRect expected;
    };
    const Case cases[] = {
        {"sized where it stands", 99, 99, 100, 50, SWP_NOMOVE | SWP_NOZORDER, {10, 20, 110, 70}},
        {"moved with its size", 5, 6, 99, 99, SWP_NOSIZE | SWP_NOZORDER, {5, 6, 105, 56}},
        {"moved and sized", 7, 8, 5, 5, SWP_NOZORDER | SWP_NOACTIVATE, {7, 8, 12, 13}},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(SetWindowPos(child.GetHandle(), nullptr, c.x, c.y, c.cx, c.cy, c.flags)) << c.name;
        const TRect screen = child.GetWindowRect();
        const TPoint origin = ClientToScreen(frame.GetHandle(), {0, 0});
        const TRect inParent(screen.left - origin.x, screen.top - origin.y, screen.right - origin.x,
                             screen.bottom - origin.y);
        EXPECT_EQ(inParent, c.expected) << c.name;
    }
    EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 1, 1, 0));
}
