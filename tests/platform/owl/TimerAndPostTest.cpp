/*
 * Checks how timers and messages reach a window through the event loop. A window class notes each
 * timer id and each message's parameters through its response table, and the tests compare those
 * notes with what was set, posted or sent. Timers and posted messages show up only once RunUntil
 * lets the loop turn, whereas a sent message is noted before the call returns. Several tests
 * destroy the window first, to see that its timers and messages end with it.
 */
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <thread>
#include <vector>

namespace {
constexpr UINT kPostedNote = WM_USER + 10;

class Recorder : public TWindow
{
public:
    using TWindow::TWindow;
    std::vector<UINT_PTR> timers;
    std::vector<std::pair<WPARAM, LPARAM>> notes;

    void EvTimer(UINT_PTR id) { timers.push_back(id); }
    LRESULT Note(WPARAM wParam, LPARAM lParam)
    {
        notes.emplace_back(wParam, lParam);
        return 0;
    }

    DECLARE_RESPONSE_TABLE(Recorder);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(Recorder, TWindow)
    EV_WM_TIMER,
    EV_MESSAGE(kPostedNote, Note),
END_RESPONSE_TABLE;
// clang-format on

class TimerAndPostTest : public OwlTest
{
protected:
    void SetUp() override { ASSERT_TRUE(window.Create()); }
    Recorder window;
};
} // namespace

TEST_F(TimerAndPostTest, ATimerSendsWmTimerWithItsIdUntilKilled)
{
    EXPECT_EQ(window.SetTimer(7, 10), 7u);
    // Two ticks from one SetTimer call show that the timer repeats.
    ASSERT_TRUE(RunUntil([&] { return window.timers.size() >= 2; }));
    EXPECT_EQ(window.timers[0], 7u);
    EXPECT_EQ(window.timers[1], 7u);

    // The first call finds the timer and ends it; the second has nothing left to end and returns
    // false.
    EXPECT_TRUE(window.KillTimer(7));
    EXPECT_FALSE(window.KillTimer(7));
    window.timers.clear();
    // A second timer that still runs shows the loop went on without the killed one.
    window.SetTimer(8, 10);
    ASSERT_TRUE(RunUntil([&] { return window.timers.size() >= 3; }));
    EXPECT_EQ(std::count(window.timers.begin(), window.timers.end(), 7u), 0);
}

TEST_F(TimerAndPostTest, AWindowWithoutWidgetHasNoTimers)
{
    // Never created, so it has no widget and SetTimer returns 0 instead of the id.
    Recorder other;
    EXPECT_EQ(other.SetTimer(1, 10), 0u);
    window.SetTimer(3, 10);
    window.Destroy();
    EXPECT_FALSE(window.KillTimer(3));
}

TEST_F(TimerAndPostTest, PostedMessagesArriveLaterInPostingOrder)
{
    Recorder second;
    ASSERT_TRUE(second.Create());
    EXPECT_TRUE(window.PostMessage(kPostedNote, 1, 10));
    // Posted between the window's own two messages, to another window; only the order within one
    // window is checked.
    EXPECT_TRUE(PostMessage(second.GetHandle(), kPostedNote, 2, 20));
    EXPECT_TRUE(window.PostMessage(kPostedNote, 3, 30));
    // Posting merely queues: nothing is handled until the loop turns.
    EXPECT_TRUE(window.notes.empty());

    ASSERT_TRUE(RunUntil([&] { return window.notes.size() == 2 && second.notes.size() == 1; }));
    EXPECT_EQ(window.notes[0], (std::pair<WPARAM, LPARAM>{1, 10}));
    EXPECT_EQ(window.notes[1], (std::pair<WPARAM, LPARAM>{3, 30}));
    EXPECT_EQ(second.notes[0], (std::pair<WPARAM, LPARAM>{2, 20}));
}

TEST_F(TimerAndPostTest, MessagesPostedFromAnotherThreadAreHandledOnTheGuiThread)
{
    HWND handle = window.GetHandle();
    std::thread poster([handle] {
        for (WPARAM i = 0; i < 100; ++i)
            PostMessage(handle, kPostedNote, i, 0);
    });
    // The GUI thread waits here without turning its loop, so all 100 messages are queued before
    // the first is handled.
    poster.join();
    ASSERT_TRUE(RunUntil([&] { return window.notes.size() == 100; }));
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(window.notes[i].first, i);
}

TEST_F(TimerAndPostTest, AMessageForAWindowGoneBeforeItsTurnIsDropped)
{
    Recorder marker;
    ASSERT_TRUE(marker.Create());
    // Taken while the window exists, to have its old handle to post to after Destroy.
    HWND stale = window.GetHandle();
    // Succeeds because the window still exists at this moment, though the message is never
    // delivered.
    EXPECT_TRUE(window.PostMessage(kPostedNote, 1, 0));
    window.Destroy();
    EXPECT_FALSE(PostMessage(stale, kPostedNote, 2, 0));
    EXPECT_FALSE(window.PostMessage(kPostedNote, 3, 0));
    // A message posted after the dropped one shows that its turn has passed.
    marker.PostMessage(kPostedNote, 4, 0);
    ASSERT_TRUE(RunUntil([&] { return marker.notes.size() == 1; }));
    EXPECT_TRUE(window.notes.empty());
}

TEST_F(TimerAndPostTest, SendMessageByHandleRunsAtOnceAndIgnoresStaleHandles)
{
    HWND handle = window.GetHandle();
    SendMessage(handle, kPostedNote, 5, 6);
    // No RunUntil comes before this check, so the handler must have run inside SendMessage.
    ASSERT_EQ(window.notes.size(), 1u);
    EXPECT_EQ(window.notes[0], (std::pair<WPARAM, LPARAM>{5, 6}));
    window.Destroy();
    EXPECT_EQ(SendMessage(handle, kPostedNote, 7, 8), 0);
    // Note returns 0 as well, so the result above cannot tell whether it ran; the unchanged count
    // does.
    EXPECT_EQ(window.notes.size(), 1u);
}
