// A top-level window that the window system moves or sizes (what the user's dragging does) hears of it
// between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, once for all the moves of one turn of the event loop; the
// program's own moves are not bracketed, nor are the window system's late answers to them. The window system
// is played by the widget's QWindow, whose geometry changes come back to the widget as the window system's
// events.

#include "platform/owl/FrameMessages.h"
#include "platform/owl/MessageHook.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowPlacement.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// Notes the window's moves, sizes and brackets, and its rectangle when a bracket opens.
class SizeMoveLog : public TMessageHook
{
public:
    LRESULT HookMessage(HWND window, UINT message, WPARAM, LPARAM, TMessageChain &next) override
    {
        switch (message)
        {
        case WM_ENTERSIZEMOVE:
            mMessages.push_back("enter");
            mRectAtEnter = GetWindowPtr(window)->GetWindowRect();
            break;
        case WM_EXITSIZEMOVE:
            mMessages.push_back("exit");
            break;
        case WM_MOVE:
            mMessages.push_back("move");
            break;
        case WM_SIZE:
            mMessages.push_back("size");
            break;
        default:
            break;
        }
        return next();
    }

    std::vector<std::string> mMessages;
    TRect mRectAtEnter;
};

class UserSizeMoveTest : public OwlTest
{
protected:
    void SetUp() override
    {
        mWindow = std::make_unique<TWindow>(nullptr, "top");
        mWindow->Attr.X = 40;
        mWindow->Attr.Y = 50;
        mWindow->Attr.W = 300;
        mWindow->Attr.H = 200;
        mWindow->Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(mWindow->Create());
        ASSERT_TRUE(AddMessageHook(mWindow->GetHandle(), mLog));
        mLog->mMessages.clear();
    }

    // Lets the event loop turn twice, so that an end put off to the next turn has come.
    static void LetTheLoopTurn()
    {
        bool turned = false;
        QTimer::singleShot(0, [&turned] { QTimer::singleShot(0, [&turned] { turned = true; }); });
        ASSERT_TRUE(RunUntil([&turned] { return turned; }));
    }

    void WaitForBrackets(std::size_t count)
    {
        ASSERT_TRUE(RunUntil([&] {
            return static_cast<std::size_t>(std::count(Messages().begin(), Messages().end(), "exit")) >=
                   count;
        }));
        LetTheLoopTurn();
    }

    QWindow &WindowSystem() { return *mWindow->GetWidget()->windowHandle(); }
    const std::vector<std::string> &Messages() const { return mLog->mMessages; }

    std::unique_ptr<TWindow> mWindow;
    std::shared_ptr<SizeMoveLog> mLog = std::make_shared<SizeMoveLog>();
};

TEST_F(UserSizeMoveTest, WindowSystemMovesAndSizesAreBracketedOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(QWindow &)> change;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"move", [](QWindow &window) { window.setPosition(120, 130); }, {"enter", "move", "exit"}},
        {"size", [](QWindow &window) { window.resize(360, 240); }, {"enter", "size", "exit"}},
        {"move and size",
         [](QWindow &window) { window.setGeometry(150, 160, 320, 220); },
         {"enter", "size", "move", "exit"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        mLog->mMessages.clear();
        const TRect before = mWindow->GetWindowRect();
        c.change(WindowSystem());
        WaitForBrackets(1);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(mLog->mRectAtEnter, before);
        EXPECT_NE(mWindow->GetWindowRect(), before);
    }
}

TEST_F(UserSizeMoveTest, MovesInSeparateTurnsAreBracketedEach)
{
    WindowSystem().setPosition(100, 110);
    WaitForBrackets(1);
    const TRect between = mWindow->GetWindowRect();
    WindowSystem().setPosition(140, 150);
    WaitForBrackets(2);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"enter", "move", "exit", "enter", "move", "exit"}));
    EXPECT_EQ(mLog->mRectAtEnter, between);
}

TEST_F(UserSizeMoveTest, ProgramMovesAreNotBracketed)
{
    struct Case
    {
        const char *name;
        std::function<void(TWindow &)> change;
    };
    const std::vector<Case> cases = {
        {"MoveWindow", [](TWindow &window) { window.MoveWindow(70, 80, 310, 210); }},
        {"SetWindowPlacement",
         [](TWindow &window) {
             WINDOWPLACEMENT placement;
             placement.rcNormalPosition = {90, 100, 400, 300};
             SetWindowPlacement(window.GetHandle(), &placement);
         }},
        {"widget", [](TWindow &window) { window.GetWidget()->setGeometry(60, 70, 280, 190); }},
        {"maximise", [](TWindow &window) { window.Show(SW_SHOWMAXIMIZED); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        mLog->mMessages.clear();
        c.change(*mWindow);
        LetTheLoopTurn();
        EXPECT_FALSE(Messages().empty());
        EXPECT_EQ(std::count(Messages().begin(), Messages().end(), "enter"), 0);
        EXPECT_EQ(std::count(Messages().begin(), Messages().end(), "exit"), 0);
    }
}

TEST_F(UserSizeMoveTest, TheWindowSystemsLateStepsTowardsTheProgramsOwnChangeAreNotBracketed)
{
    // A loaded window system may answer the program's move and size in steps a turn of the loop apart:
    // first the new corner with the old size, then the whole new rectangle.
    const QSize oldSize = mWindow->GetWidget()->size();
    mWindow->MoveWindow(70, 80, 310, 210);
    const QRect asked = mWindow->GetWidget()->geometry();
    WindowSystem().resize(oldSize);
    LetTheLoopTurn();
    EXPECT_EQ(mWindow->GetWidget()->geometry(), QRect(asked.topLeft(), oldSize));
    WindowSystem().resize(asked.size());
    LetTheLoopTurn();
    EXPECT_EQ(mWindow->GetWidget()->geometry(), asked);
    EXPECT_EQ(std::count(Messages().begin(), Messages().end(), "enter"), 0);

    // Once the change is answered, the window system's moves are the user's again; so is one elsewhere
    // while a change of the program's is unanswered.
    WindowSystem().setPosition(150, 160);
    WaitForBrackets(1);
    mWindow->MoveWindow(20, 30, 310, 210);
    WindowSystem().setPosition(200, 210);
    WaitForBrackets(2);
    EXPECT_EQ(std::count(Messages().begin(), Messages().end(), "enter"), 2);
    EXPECT_EQ(mWindow->GetWidget()->geometry().topLeft(), QPoint(200, 210));
}

TEST_F(UserSizeMoveTest, OwnedTopLevelWindowsAreBracketed)
{
    auto *owned = new TWindow(mWindow.get(), "owned");
    owned->Attr = {WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 60, 70, 200, 100, 0};
    ASSERT_TRUE(owned->Create());
    ASSERT_TRUE(owned->GetWidget()->isWindow());
    auto log = std::make_shared<SizeMoveLog>();
    ASSERT_TRUE(AddMessageHook(owned->GetHandle(), log));
    owned->GetWidget()->windowHandle()->setPosition(90, 100);
    ASSERT_TRUE(RunUntil([&] { return !log->mMessages.empty() && log->mMessages.back() == "exit"; }));
    EXPECT_EQ(log->mMessages, (std::vector<std::string>{"enter", "move", "exit"}));
}

TEST_F(UserSizeMoveTest, ChildWindowsAreNotBracketed)
{
    auto *child = new TWindow(mWindow.get(), "child");
    child->Attr.W = 50;
    child->Attr.H = 40;
    ASSERT_TRUE(child->Create());
    auto log = std::make_shared<SizeMoveLog>();
    ASSERT_TRUE(AddMessageHook(child->GetHandle(), log));
    WindowSystem().setPosition(100, 110);
    WaitForBrackets(1);
    child->MoveWindow(5, 6, 60, 50);
    LetTheLoopTurn();
    EXPECT_EQ(log->mMessages, (std::vector<std::string>{"move", "size"}));
}
} // namespace
