// The main frame's Window menu on the X server alone: another client's close of a window reaches the program
// only through a server, so this test is not among the frame tests that also run offscreen.

#include "platform/owl/TMDIChild.h"
#include "tests/host/frame/FrameTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

using namespace frametest;

namespace {

// A view in a frame of its own closed by another client (a script, a session manager) while the Window menu
// is open: the Window commands are made again, and the closed window's entry id goes to the next window's.
// That entry, chosen from the menu still open, does nothing: the window in front stays in front.
TEST_F(MainWindowTest, TheWindowMenuEntryOfAWindowClosedWhileTheMenuIsOpenDoesNothing)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "another client's close comes through the X server";
    MakeFrame();
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    viewClass->flags = ViewClassFlag::DefaultView | ViewClassFlag::SiteFlag;
    ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    viewClass->flags = ViewClassFlag::DefaultView;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(PressKeys(QKeySequence(Qt::CTRL | Qt::Key_N)));
    ASSERT_EQ(client->GetMDIChildren().size(), 3u);
    QWidget *site = TopLevelTitled(QStringLiteral("Untitled 2: Numbers"));
    ASSERT_NE(site, nullptr);
    // Out of the way of the main frame's menu bar.
    site->move(frame->GetWidget()->frameGeometry().right() + 10, frame->GetWidget()->y());
    ASSERT_TRUE(ActivateWindow(frame->GetWidget()));
    TWindow *front = client->GetActiveMDIChild();
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->GetCaption().narrow(), "Untitled 4: Numbers");

    QMenuBar &bar = *frame->GetMenuBar();
    ASSERT_TRUE(Menu("Window"));
    const QPoint at = bar.actionGeometry(Menu("Window")->menuAction()).center();
    ASSERT_TRUE(ClickThroughServer(&bar, at));
    // The press on the bar may bring the bar a new menu before the menu under it opens.
    QPointer<QMenu> windows;
    ASSERT_TRUE(RunUntil(
        [&] {
            windows = Menu("Window");
            return windows && windows->isVisible();
        },
        20000));
    QAction *entry = Entry("Window", "&2 Untitled 2: Numbers");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(CloseThroughServer(site));
    ASSERT_TRUE(RunUntil([] { return !TopLevelTitled(QStringLiteral("Untitled 2: Numbers")); }, 20000));
    ASSERT_TRUE(windows && windows->isVisible());

    ASSERT_TRUE(ClickThroughServer(windows, windows->actionGeometry(entry).center()));
    ASSERT_TRUE(RunUntil([&] { return !windows || !windows->isVisible(); }, 20000));
    Settle();
    EXPECT_EQ(client->GetActiveMDIChild(), front);
    EXPECT_EQ(OpenDocuments().size(), 3u);
}

} // namespace
