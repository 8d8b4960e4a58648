/*
 * Tests which object answers a command or a request for its state. The fixture builds a frame
 * holding a client window with two children, the view and a plain sibling, and moves the focus
 * between them to put the view on the route or take it off. Commands enter at the frame and go to
 * the focus window first, then the frame, then the application; handlers write to a shared log
 * that shows who answered and in what order.
 */
#include "platform/owl/TApplication.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TFrameWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {
constexpr UINT CM_VIEW_ONLY = 301;
// View, frame and application all handle this one, so the log entry shows which of them was asked
// first.
constexpr UINT CM_SHARED = 302;
constexpr UINT CM_APP_ONLY = 303;
constexpr UINT CM_FRAME_ONLY = 304;
constexpr UINT CM_NOBODY = 305;

// Shared by the handlers of all three classes; SetUp empties it so that no test sees another's
// entries.
std::vector<std::string> gLog;

class ViewWindow : public TWindow
{
public:
    using TWindow::TWindow;
    void CmViewOnly() { gLog.push_back("view only"); }
    void CmShared() { gLog.push_back("view shared"); }
    void CeShared(TCommandEnabler &ce)
    {
        // Sets state, check mark and text together, so a test can see that the view's answer came
        // back whole.
        ce.Enable(sharedEnabled);
        ce.SetCheck(TCommandEnabler::Checked);
        ce.SetText("Shared from view");
    }
    // Starts false because a command with a handler counts as enabled by default; a disabled
    // result can then only come from CeShared.
    bool sharedEnabled = false;
    DECLARE_RESPONSE_TABLE(ViewWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(ViewWindow, TWindow)
    EV_COMMAND(CM_VIEW_ONLY, CmViewOnly),
    EV_COMMAND(CM_SHARED, CmShared),
    EV_COMMAND_ENABLE(CM_SHARED, CeShared),
END_RESPONSE_TABLE;
// clang-format on

class MainFrame : public TFrameWindow
{
public:
    using TFrameWindow::TFrameWindow;
    void CmShared() { gLog.push_back("frame shared"); }
    void CmFrameOnly() { gLog.push_back("frame only"); }
    DECLARE_RESPONSE_TABLE(MainFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(MainFrame, TFrameWindow)
    EV_COMMAND(CM_SHARED, CmShared),
    EV_COMMAND(CM_FRAME_ONLY, CmFrameOnly),
END_RESPONSE_TABLE;
// clang-format on

class RoutingApplication : public TApplication
{
public:
    using TApplication::TApplication;
    void CmAppOnly() { gLog.push_back("app only"); }
    void CmShared() { gLog.push_back("app shared"); }
    void CeAppOnly(TCommandEnabler &ce) { ce.Enable(true); }
    DECLARE_RESPONSE_TABLE(RoutingApplication);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(RoutingApplication, TApplication)
    EV_COMMAND(CM_APP_ONLY, CmAppOnly),
    EV_COMMAND(CM_SHARED, CmShared),
    EV_COMMAND_ENABLE(CM_APP_ONLY, CeAppOnly),
END_RESPONSE_TABLE;
// clang-format on

class CommandRoutingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gLog.clear();
        frame = new MainFrame(nullptr, "Kestrane");
        client = new TWindow(frame);
        // The view and its sibling share a parent, so focus in the sibling leaves the view off the
        // route.
        view = new ViewWindow(client);
        other = new TWindow(client);
        frame->SetClientWindow(client);
        // The window tree is complete and handed over before Start.
        application.SetMainWindow(frame);
        ASSERT_EQ(application.Start(), 0);
    }

    // Sends the command to the frame, whichever window has the focus, so the routing under test
    // begins there.
    void Command(UINT id) { frame->HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0); }

    RoutingApplication application{"routing"};
    MainFrame *frame = nullptr;
    TWindow *client = nullptr;
    ViewWindow *view = nullptr;
    TWindow *other = nullptr;
};
} // namespace

TEST_F(CommandRoutingTest, ACommandGoesToTheFocusWindowFirst)
{
    view->SetFocus();
    Command(CM_SHARED);
    Command(CM_VIEW_ONLY);
    EXPECT_EQ(gLog, (std::vector<std::string>{"view shared", "view only"}));
}

TEST_F(CommandRoutingTest, WithoutTheFocusInTheViewTheFrameAndThenTheApplicationAnswer)
{
    other->SetFocus();
    Command(CM_SHARED);
    Command(CM_VIEW_ONLY);
    Command(CM_APP_ONLY);
    Command(CM_FRAME_ONLY);
    Command(CM_NOBODY);
    // CM_VIEW_ONLY and CM_NOBODY leave no entry: the view is off the route, and the other has no
    // handler. CM_SHARED stops at the frame although the application handles it too.
    EXPECT_EQ(gLog, (std::vector<std::string>{"frame shared", "app only", "frame only"}));
}

TEST_F(CommandRoutingTest, EnablingAsksTheSameChainAndStopsAtTheFirstAnswer)
{
    view->SetFocus();
    TCommandStatus shared(CM_SHARED);
    // The status object travels by pointer in the message and is filled in by the handler that
    // answers.
    frame->HandleMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&shared));
    EXPECT_TRUE(shared.GetHandled());
    EXPECT_FALSE(shared.IsEnabled());
    EXPECT_EQ(shared.GetCheck(), TCommandEnabler::Checked);
    EXPECT_EQ(shared.GetText(), "Shared from view");

    view->sharedEnabled = true;
    TCommandStatus again(CM_SHARED);
    // Calls the handler directly, without the message, and expects the same route.
    frame->EvCommandEnable(again);
    EXPECT_TRUE(again.IsEnabled());
}

TEST_F(CommandRoutingTest, ACommandWithAHandlerAndNoEnablerIsEnabledAndOneWithNeitherIsNotHandled)
{
    other->SetFocus();
    TCommandStatus frameOnly(CM_FRAME_ONLY);
    TCommandStatus appOnly(CM_APP_ONLY);
    TCommandStatus nobody(CM_NOBODY);
    // Its handler exists, but in the view, which is not asked while its sibling has the focus.
    TCommandStatus viewOnly(CM_VIEW_ONLY);
    frame->EvCommandEnable(frameOnly);
    frame->EvCommandEnable(appOnly);
    frame->EvCommandEnable(nobody);
    frame->EvCommandEnable(viewOnly);
    // The frame has no enabler for this command; having a handler is enough for it to count as
    // handled and enabled.
    EXPECT_TRUE(frameOnly.GetHandled());
    EXPECT_TRUE(frameOnly.IsEnabled());
    // The application's own enabler answers here, reached after the frame has nothing to say.
    EXPECT_TRUE(appOnly.IsEnabled());
    EXPECT_FALSE(nobody.GetHandled());
    EXPECT_FALSE(nobody.IsEnabled());
    EXPECT_FALSE(viewOnly.GetHandled());
    EXPECT_FALSE(viewOnly.HasText());
}

TEST_F(CommandRoutingTest, TheClientWindowFillsTheFrame)
{
    // The client window is not moved itself; it has to follow the frame's new size.
    frame->MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(client->GetClientRect(), frame->GetClientRect());
}
