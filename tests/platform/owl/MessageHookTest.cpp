// Message hooks: what a hook on a window sees and in which order, what it keeps from the window, and
// how hooks come off: by themselves, by each other and with their window, also in the middle of a
// message.

#include "platform/owl/MessageHook.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIFrame.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Shared by the window and its hooks, so one list shows the order between them. It outlives each
// test, and tests clear it again after their preparations so that expected lists start with the
// message under test.
std::vector<std::string> gHookLog;

constexpr UINT kPing = WM_USER + 7;
// Not 0, so that an answer from the window can be told from the 0 that a chain gives once its
// window is gone.
constexpr LRESULT kWindowAnswer = 17;

// A window that notes the messages its table handles.
class LoggingWindow : public TWindow
{
public:
    using TWindow::TWindow;

    // Answers directly without default processing, unlike the size and destroy handlers, which
    // must let the base handling run as well.
    LRESULT EvPing(WPARAM wParam, LPARAM)
    {
        gHookLog.push_back("window ping " + std::to_string(wParam));
        return kWindowAnswer;
    }
    void EvSize(UINT, const TSize &size)
    {
        gHookLog.push_back("window size " + std::to_string(size.cx));
        DefaultProcessing();
    }
    void EvDestroy()
    {
        gHookLog.push_back("window destroy");
        DefaultProcessing();
    }

    DECLARE_RESPONSE_TABLE(LoggingWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(LoggingWindow, TWindow)
    EV_MESSAGE(kPing, EvPing),
    EV_WM_SIZE,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

// A hook whose behaviour each test gives; by default it notes the message and passes it on.
class TestHook final : public TMessageHook
{
public:
    using Behaviour = std::function<LRESULT(HWND, UINT, WPARAM, TMessageChain &)>;

    // An empty behaviour means the hook just logs and passes the message on.
    TestHook(std::string name, Behaviour behaviour = {})
        : mName(std::move(name)), mBehaviour(std::move(behaviour))
    {
    }

    // Logs before the behaviour runs, so a message appears under the hook's name even when the
    // hook then keeps it from the window. For WM_SIZE the low word of lParam is the new width.
    LRESULT HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next) override
    {
        if (message == kPing)
            gHookLog.push_back(mName + " ping " + std::to_string(wParam));
        else if (message == WM_SIZE)
            gHookLog.push_back(mName + " size " + std::to_string(LOWORD(lParam)));
        else if (message == WM_DESTROY)
            gHookLog.push_back(mName + " destroy message");
        return mBehaviour ? mBehaviour(window, message, wParam, next) : next();
    }
    void WindowDestroyed(HWND window) override
    {
        // The text depends on whether the handle still names a window at the time of the call. The
        // tests expect "told destroyed", so this notice has to come after the handle has become
        // invalid.
        gHookLog.push_back(mName + (IsWindow(window) ? " told of a live window" : " told destroyed"));
    }

private:
    std::string mName;
    Behaviour mBehaviour;
};

// Notes around the rest of the chain: before, then after it.
TestHook::Behaviour Around(std::string name)
{
    // The name is captured by value because the returned function outlives this call. Messages
    // other than the ping pass through unlogged, which keeps the expected lists short.
    return [name](HWND, UINT message, WPARAM, TMessageChain &next) {
        if (message != kPing)
            return next();
        gHookLog.push_back(name + " before");
        const LRESULT result = next();
        gHookLog.push_back(name + " after " + std::to_string(result));
        return result;
    };
}

class MessageHookTest : public OwlTest
{
protected:
    // The log is global and would otherwise still hold lines from the previous test.
    void SetUp() override
    {
        gHookLog.clear();
        window = std::make_unique<LoggingWindow>(nullptr, "hooked");
        window->Attr.X = window->Attr.Y = 10;
        window->Attr.W = window->Attr.H = 100;
        ASSERT_TRUE(window->Create());
        handle = window->GetHandle();
    }

    // The test's window, made again where a case destroyed or deleted it; its handle.
    HWND LiveWindow()
    {
        // Destroy leaves the object in place, so Create alone revives it; only a deleted object
        // has to be built anew. Create is also called on a window that already exists, as in a
        // test's first case, and must then succeed as well.
        if (!window)
            window = std::make_unique<LoggingWindow>(nullptr, "hooked");
        return window->Create() ? window->GetHandle() : nullptr;
    }

    std::unique_ptr<LoggingWindow> window;
    // Taken once in SetUp and not updated, so after the window is destroyed it serves as a stale
    // handle.
    HWND handle = nullptr;
};

TEST_F(MessageHookTest, TheNewestHookSeesAMessageFirstAndTheWindowLast)
{
    ASSERT_TRUE(AddMessageHook(handle, std::make_shared<TestHook>("first", Around("first"))));
    ASSERT_TRUE(AddMessageHook(handle, std::make_shared<TestHook>("second", Around("second"))));
    gHookLog.clear();
    EXPECT_EQ(window->SendMessage(kPing, 1), kWindowAnswer);
    // The calls nest: the second hook wraps the first, which wraps the window. Each hook's own
    // ping line comes before its "before" line, and the "after" lines unwind in reverse, carrying
    // the window's 17 outwards.
    EXPECT_EQ(gHookLog,
              (std::vector<std::string>{"second ping 1", "second before", "first ping 1", "first before",
                                        "window ping 1", "first after 17", "second after 17"}));
}

TEST_F(MessageHookTest, SentPostedAndQtMessagesAllPassTheHook)
{
    window->GetWidget()->show();
    ASSERT_TRUE(RunUntil([this] { return window->GetWidget()->isVisible(); }));
    ASSERT_TRUE(AddMessageHook(handle, std::make_shared<TestHook>("hook")));
    gHookLog.clear();
    ::SendMessage(handle, kPing, 1);
    // A posted message is handled only when the event loop runs, so the test must wait for it,
    // whereas the sent one is already in the log.
    ASSERT_TRUE(window->PostMessage(kPing, 2));
    ASSERT_TRUE(RunUntil([] { return gHookLog.size() >= 4; }));
    // Only the first four entries are compared, because other messages may be logged while the
    // loop runs.
    EXPECT_EQ(std::vector<std::string>(gHookLog.begin(), gHookLog.begin() + 4),
              (std::vector<std::string>{"hook ping 1", "window ping 1", "hook ping 2", "window ping 2"}));
    window->GetWidget()->resize(160, 100);
    // Searches afresh on each call, since a growing vector can invalidate an iterator kept from
    // earlier.
    const auto sized = [] { return std::find(gHookLog.begin(), gHookLog.end(), "window size 160"); };
    ASSERT_TRUE(RunUntil([&sized] { return sized() != gHookLog.end(); }));
    // The entry directly before the window's own must be the hook's. Stepping back is valid
    // because the log already holds the four ping lines.
    EXPECT_EQ(*std::prev(sized()), "hook size 160");
}

TEST_F(MessageHookTest, AMessageTheHookKeepsReachesNeitherTheWindowNorQt)
{
    ASSERT_TRUE(AddMessageHook(
        handle, std::make_shared<TestHook>("keeper", [](HWND, UINT message, WPARAM, TMessageChain &next) {
            // The value 99 is not what the window would answer, so getting it back shows that the
            // hook's result reaches the sender.
            if (message == kPing || message == WM_CLOSE)
                return LRESULT{99};
            return next();
        })));
    gHookLog.clear();
    EXPECT_EQ(window->SendMessage(kPing, 1), 99);
    EXPECT_EQ(gHookLog, std::vector<std::string>{"keeper ping 1"});
    // Closing from Qt would destroy the window; kept, it stays.
    window->GetWidget()->show();
    window->GetWidget()->close();
    EXPECT_TRUE(window->IsCreated());
    EXPECT_TRUE(window->GetWidget()->isVisible());
}

TEST_F(MessageHookTest, PassingAMessageOnTwiceHandlesItOnceAndAnswersTheSameResult)
{
    std::vector<LRESULT> answers;
    ASSERT_TRUE(AddMessageHook(
        handle,
        std::make_shared<TestHook>("twice", [&answers](HWND, UINT message, WPARAM, TMessageChain &next) {
            const LRESULT first = next();
            // Passed() reports that the rest of the chain has already run, which is why the second
            // next() below can repeat the stored result instead of handling the message again.
            EXPECT_TRUE(next.Passed());
            if (message == kPing)
                answers = {first, next()};
            return first;
        })));
    gHookLog.clear();
    EXPECT_EQ(window->SendMessage(kPing, 3), kWindowAnswer);
    EXPECT_EQ(gHookLog, (std::vector<std::string>{"twice ping 3", "window ping 3"}));
    EXPECT_EQ(answers, (std::vector<LRESULT>{kWindowAnswer, kWindowAnswer}));
}

TEST_F(MessageHookTest, AHookThatRemovesItselfAndAnOtherLivesToTheEndOfTheMessageAndSeesNoMore)
{
    auto older = std::make_shared<TestHook>("older");
    // Ownership moves to the window's hooks in the next statement, leaving the test with only a
    // weak reference. Its expiry then shows when the last owner let go.
    std::weak_ptr<TestHook> olderWatch = older;
    ASSERT_TRUE(AddMessageHook(handle, std::move(older)));
    // The hook needs its own address to remove itself. Capturing a shared pointer to itself would
    // form a cycle and keep it alive for good, so it goes through a weak one, filled in below
    // before the first message.
    std::weak_ptr<TestHook> removerWatch;
    auto remover =
        std::make_shared<TestHook>("remover", [&](HWND window, UINT message, WPARAM, TMessageChain &next) {
            if (message != kPing)
                return next();
            // The pointer from lock() lasts only for this statement, so it does not prolong the
            // hook's life and spoil the check that follows.
            EXPECT_TRUE(RemoveMessageHook(window, removerWatch.lock().get()));
            EXPECT_TRUE(RemoveMessageHook(window, olderWatch.lock().get()));
            // Off the window, both are still there until the message is done.
            EXPECT_FALSE(removerWatch.expired() || olderWatch.expired());
            gHookLog.push_back("remover removed both");
            // The rest of the chain still runs after the removals: the older hook, not yet
            // reached, is skipped, and the window gets the message.
            return next();
        });
    removerWatch = remover;
    ASSERT_TRUE(AddMessageHook(handle, std::move(remover)));
    gHookLog.clear();
    EXPECT_EQ(window->SendMessage(kPing, 1), kWindowAnswer);
    // The hooks are released by the time SendMessage returns, not at some later turn of the event
    // loop.
    EXPECT_TRUE(removerWatch.expired());
    EXPECT_TRUE(olderWatch.expired());
    window->SendMessage(kPing, 2);
    EXPECT_EQ(gHookLog, (std::vector<std::string>{"remover ping 1", "remover removed both", "window ping 1",
                                                  "window ping 2"}));
    EXPECT_EQ(MessageHookCount(handle), 0u);
}

TEST_F(MessageHookTest, AHookAddedDuringAMessageSeesTheNextOne)
{
    // Keeps the second ping from adding another hook.
    bool added = false;
    ASSERT_TRUE(AddMessageHook(
        handle,
        std::make_shared<TestHook>("adder", [&added](HWND window, UINT message, WPARAM, TMessageChain &next) {
            if (message == kPing && !added)
                added = AddMessageHook(window, std::make_shared<TestHook>("late"));
            return next();
        })));
    gHookLog.clear();
    window->SendMessage(kPing, 1);
    window->SendMessage(kPing, 2);
    // There is no "late ping 1", because the running message keeps to the hooks it started with.
    // On the second ping the late hook comes first, being the newest.
    EXPECT_EQ(gHookLog, (std::vector<std::string>{"adder ping 1", "window ping 1", "late ping 2",
                                                  "adder ping 2", "window ping 2"}));
}

TEST_F(MessageHookTest, HooksSeeTheDestroyMessageAreToldOnceTheWindowIsGoneAndAreDroppedWithIt)
{
    struct Case
    {
        const char *name;
        // Takes the owning pointer by reference, so that a case can delete the window object
        // itself and leave the fixture's pointer empty.
        std::function<void(std::unique_ptr<LoggingWindow> &)> end;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"destroyed",
         [](std::unique_ptr<LoggingWindow> &w) { w->Destroy(); },
         {"hook destroy message", "window destroy", "hook told destroyed"}},
        {"closed",
         [](std::unique_ptr<LoggingWindow> &w) { w->SendMessage(WM_CLOSE); },
         {"hook destroy message", "window destroy", "hook told destroyed"}},
        // The derived window's table is gone by the time the window layer destroys the window.
        {"deleted",
         [](std::unique_ptr<LoggingWindow> &w) { w.reset(); },
         {"hook destroy message", "hook told destroyed"}},
        // Qt deleting the widget under its window sends no WM_DESTROY; the hooks still hear of it.
        {"widget deleted",
         [](std::unique_ptr<LoggingWindow> &w) { delete w->GetWidget(); },
         {"hook told destroyed"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const HWND hooked = LiveWindow();
        ASSERT_NE(hooked, nullptr);
        std::weak_ptr<TestHook> watch;
        {
            auto hook = std::make_shared<TestHook>("hook");
            watch = hook;
            ASSERT_TRUE(AddMessageHook(hooked, std::move(hook)));
        }
        gHookLog.clear();
        c.end(window);
        EXPECT_EQ(gHookLog, c.expected);
        // The window held the last reference, so dropping the hooks also destroys them.
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(MessageHookCount(hooked), 0u);
        // A window made again has a new handle and no hooks.
        if (window)
        {
            // Three of the four cases leave the window object in place with its window gone; after
            // the deleted case this part is skipped and LiveWindow builds a new object.
            ASSERT_TRUE(window->Create());
            EXPECT_NE(window->GetHandle(), hooked);
            EXPECT_EQ(MessageHookCount(window->GetHandle()), 0u);
            window->Destroy();
        }
    }
}

TEST_F(MessageHookTest, AWindowDestroyedInsideAHookTakesNoMoreOfTheMessage)
{
    struct Case
    {
        const char *name;
        bool deleteWindow;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"destroyed",
         false,
         {"ender ping 1", "ender destroy message", "older destroy message", "window destroy",
          "ender told destroyed", "older told destroyed"}},
        {"deleted",
         true,
         {"ender ping 1", "ender destroy message", "older destroy message", "ender told destroyed",
          "older told destroyed"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const HWND hooked = LiveWindow();
        ASSERT_NE(hooked, nullptr);
        auto older = std::make_shared<TestHook>("older");
        std::weak_ptr<TestHook> olderWatch = older;
        ASSERT_TRUE(AddMessageHook(hooked, std::move(older)));
        // Starts at a value the chain does not give here, so that the 0 checked below proves
        // next() returned after the window was gone.
        LRESULT passedOn = -1;
        ASSERT_TRUE(AddMessageHook(
            hooked, std::make_shared<TestHook>("ender", [&](HWND, UINT message, WPARAM, TMessageChain &next) {
                // Ending the window sends WM_DESTROY through this same hook while it is still busy
                // with the ping. That nested call must be passed on, or the older hook and the
                // window would not see it.
                if (message != kPing)
                    return next();
                if (c.deleteWindow)
                    window.reset();
                else
                    window->Destroy();
                // Asks the chain to continue after its window is gone. The expected lists hold no
                // ping for the older hook or the window, so this reaches neither and answers 0.
                passedOn = next();
                return passedOn;
            })));
        gHookLog.clear();
        // Sent by handle and not through the window object, which one of the cases deletes during
        // the call.
        EXPECT_EQ(::SendMessage(hooked, kPing, 1), 0);
        EXPECT_EQ(passedOn, 0);
        EXPECT_EQ(gHookLog, c.expected);
        EXPECT_TRUE(olderWatch.expired());
    }
}

TEST_F(MessageHookTest, OnlyAWindowTakesAHookAndOnlyOnce)
{
    // The test keeps its own reference, so the pointer stays valid for the second removal and for
    // the attempt on the destroyed window.
    auto hook = std::make_shared<TestHook>("hook");
    EXPECT_FALSE(AddMessageHook(nullptr, hook));
    EXPECT_FALSE(AddMessageHook(handle, nullptr));
    // A control's handle names a widget but no window of the layer. Its parent owns it.
    auto *control = new QWidget(window->GetWidget());
    EXPECT_FALSE(AddMessageHook(HandleFromWidget(control), hook));
    EXPECT_TRUE(AddMessageHook(handle, hook));
    EXPECT_FALSE(AddMessageHook(handle, hook));
    EXPECT_EQ(MessageHookCount(handle), 1u);
    EXPECT_TRUE(RemoveMessageHook(handle, hook.get()));
    // Removing a hook that is no longer there reports failure and changes nothing the test can
    // see.
    EXPECT_FALSE(RemoveMessageHook(handle, hook.get()));
    window->Destroy();
    EXPECT_FALSE(AddMessageHook(handle, hook));
    EXPECT_EQ(MessageHookCount(handle), 0u);
}

TEST_F(MessageHookTest, TheCaptionOfAnMdiChildReachesTheHookAsMovesAndSystemCommands)
{
    auto *client = new TMDIClient;
    TDecoratedMDIFrame frame("Main", 0, *client, true);
    frame.Attr.X = frame.Attr.Y = 0;
    frame.Attr.W = 900;
    frame.Attr.H = 700;
    frame.Attr.Style |= WS_VISIBLE;
    ASSERT_TRUE(frame.Create());
    auto *child = new TMDIChild(*client, "child");
    ASSERT_TRUE(child->Create());
    child->MoveWindow(0, 0, 300, 200);
    std::vector<std::pair<UINT, WPARAM>> seen;
    ASSERT_TRUE(AddMessageHook(
        child->GetHandle(),
        std::make_shared<TestHook>("hook", [&seen](HWND, UINT message, WPARAM wParam, TMessageChain &next) {
            // Only these three are recorded, so other messages that the mouse events cause do not
            // disturb the exact list below.
            if (message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE || message == WM_SYSCOMMAND)
                seen.emplace_back(message, wParam);
            return next();
        })));
    auto *sub = qobject_cast<QMdiSubWindow *>(child->GetWidget());
    ASSERT_NE(sub, nullptr);
    // The contents start below the title bar, so half of their top offset lies within the caption:
    // a top of 24 would give y = 12.
    const QPointF caption(40, sub->contentsRect().top() / 2);
    const auto mouse = [sub, caption](QEvent::Type type) {
        // The second button argument is the state after the event, so a release reports no button
        // held. sendEvent delivers at once, which lets the event live on the stack.
        QMouseEvent event(type, caption, sub->mapToGlobal(caption), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sub, &event);
    };
    mouse(QEvent::MouseButtonPress);
    mouse(QEvent::MouseButtonRelease);
    mouse(QEvent::MouseButtonDblClick);
    // A press and release without movement still count as entering and leaving a move. The system
    // command carries the hit position in its low bits, so code that compares it with SC_MAXIMIZE
    // has to mask those off first.
    EXPECT_EQ(seen,
              (std::vector<std::pair<UINT, WPARAM>>{
                  {WM_ENTERSIZEMOVE, 0}, {WM_EXITSIZEMOVE, 0}, {WM_SYSCOMMAND, SC_MAXIMIZE | HTCAPTION}}));
    // Passed on, the double click maximised the child.
    EXPECT_TRUE(child->IsMaximized());
}
} // namespace

TEST_F(MessageHookTest, AScopedHookSeesTheWindowWhileItsOwnerKeepsItAndTellsWhenTheOwnerLetGo)
{
    // Held by pointer so that the handler can destroy the scoped hook in the middle of a message.
    auto owner = std::make_unique<ScopedMessageHook>();
    std::vector<std::string> seen;
    ScopedMessageHook *const ownerAddress = owner.get();
    // The held flag is read after next(), when the owner may already be destroyed, so it must not
    // live inside the owner. The handler too has to last until the message is done.
    ASSERT_TRUE(owner->Attach(
        handle, [&](UINT message, WPARAM wParam, LPARAM, TMessageChain &next, const bool &held) {
            if (message != kPing)
                return next();
            // Ping 2: the owner lets go of the hook while the window handles the message.
            if (wParam == 2)
                owner.reset();
            const LRESULT result = next();
            seen.push_back("ping " + std::to_string(wParam) + (held ? " held" : " let go"));
            return result;
        }));
    // This address is good only until ping 2, when the handler deletes the object.
    EXPECT_EQ(ownerAddress->Window(), handle);
    EXPECT_EQ(window->SendMessage(kPing, 1), kWindowAnswer);
    EXPECT_EQ(window->SendMessage(kPing, 2), kWindowAnswer);
    EXPECT_EQ(window->SendMessage(kPing, 3), kWindowAnswer);
    // Ping 3 is missing because the hook left the window with its owner, yet ping 2 was still
    // answered by the window.
    EXPECT_EQ(seen, (std::vector<std::string>{"ping 1 held", "ping 2 let go"}));
    EXPECT_EQ(MessageHookCount(handle), 0u);

    // Detached, or with its window gone, a scoped hook sees nothing and names no window.
    ScopedMessageHook other;
    int heard = 0;
    ASSERT_TRUE(other.Attach(handle, [&heard](UINT, WPARAM, LPARAM, TMessageChain &next, const bool &) {
        ++heard;
        return next();
    }));
    other.Detach();
    window->SendMessage(kPing, 4);
    EXPECT_EQ(heard, 0);
    // The same object can be attached again after Detach. This time the window's end, not a call
    // to Detach, lets it go.
    ASSERT_TRUE(other.Attach(handle, [&heard](UINT, WPARAM, LPARAM, TMessageChain &next, const bool &) {
        ++heard;
        return next();
    }));
    window->Destroy();
    EXPECT_EQ(other.Window(), nullptr);
    // The handle is stale by now, so attaching to it must fail.
    EXPECT_FALSE(
        other.Attach(handle, [](UINT, WPARAM, LPARAM, TMessageChain &next, const bool &) { return next(); }));
}
