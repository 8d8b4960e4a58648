// The window that a window's widget sits in, whose client origin places the window: a child's parent
// window, an MDI child's client area, a dialog's owner; none for a top-level window or a stale handle.

#include "platform/owl/Screen.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIFrame.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QMdiArea>
#include <QWidget>

namespace windowparenttest {

using WindowParentTest = OwlTest;

TEST_F(WindowParentTest, AWindowSitsInItsParentsClientArea)
{
    auto *client = new TMDIClient;
    TMDIFrame frame("Parents", 0, *client);
    ASSERT_TRUE(frame.Create());
    auto *pane = new TWindow(&frame);
    pane->Attr.Style = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(pane->Create());
    auto *child = new TMDIChild(*client, "Child");
    ASSERT_TRUE(child->Create());
    TWindow owned(&frame);
    ASSERT_TRUE(owned.Create());
    TFrameWindow gone(nullptr, "Gone");
    ASSERT_TRUE(gone.Create());
    const HWND stale = gone.GetHandle();
    gone.Destroy();

    struct Case
    {
        const char *name;
        HWND window;
        QWidget *parent;
    };
    const Case cases[] = {
        {"a child", pane->GetHandle(), frame.GetWidget()},
        {"an MDI child", child->GetHandle(), client->GetMdiArea()->viewport()},
        {"an owned top-level window", owned.GetHandle(), frame.GetWidget()},
        {"a top-level window", frame.GetHandle(), nullptr},
        {"a stale handle", stale, nullptr},
        {"no handle", nullptr, nullptr},
    };
    for (const Case &c : cases)
    {
        const HWND parent = GetParent(c.window);
        EXPECT_EQ(WidgetFromHandle(parent), c.parent) << c.name;
        if (c.parent)
        {
            const QPoint origin = c.parent->mapToGlobal(QPoint(0, 0));
            EXPECT_EQ(ClientToScreen(parent, TPoint(0, 0)), TPoint(origin.x(), origin.y())) << c.name;
        }
    }
}

} // namespace windowparenttest
