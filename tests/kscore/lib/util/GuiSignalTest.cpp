// A signal raised on other threads and answered by the GUI thread's event loop: once for the raises that
// came before the answer, never for a signal deleted meanwhile.

#include "kscore/lib/util/GuiSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Runs the GUI thread's event loop until the condition holds, for at most ten seconds.
template <typename Condition> bool LoopUntil(Condition condition)
{
    const QDeadlineTimer deadline(10'000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

TEST(GuiSignalTest, RaisesOfAnotherThreadAreAnsweredOnceOnTheGuiThreadByItsEventLoop)
{
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<int> answers{0};
    std::atomic<bool> onGuiThread{true};
    GuiSignal signal([&] {
        onGuiThread = onGuiThread && std::this_thread::get_id() == gui;
        ++answers;
    });
    std::thread other([&] {
        for (int i = 0; i < 100; ++i)
            signal.Raise();
    });
    other.join();
    EXPECT_EQ(answers, 0) << "answered only when the GUI thread runs its events";
    ASSERT_TRUE(LoopUntil([&] { return answers > 0; }));
    EXPECT_EQ(answers, 1) << "the raises before the answer are answered once";
    EXPECT_TRUE(onGuiThread);

    signal.Raise();
    ASSERT_TRUE(LoopUntil([&] { return answers == 2; }));
    signal.Answer();
    GuiSignal::AnswerAll();
    EXPECT_EQ(answers, 2) << "nothing raised since";
}

TEST(GuiSignalTest, ASignalDeletedBeforeTheAnswerIsNotAnswered)
{
    int answered = 0;
    int kept = 0;
    auto doomed = std::make_unique<GuiSignal>([&] { ++answered; });
    GuiSignal other([&] { ++kept; });
    std::thread raiser([&] {
        doomed->Raise();
        other.Raise();
    });
    raiser.join();
    doomed.reset();
    ASSERT_TRUE(LoopUntil([&] { return kept == 1; }));
    EXPECT_EQ(answered, 0);
}

} // namespace
