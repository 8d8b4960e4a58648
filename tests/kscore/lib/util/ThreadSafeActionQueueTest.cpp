/*
 * Checks that posted messages run on the GUI thread in posting order and once each, also when a
 * message opens a nested event loop, posts again or deletes its queue. A test posts Msg objects
 * and then turns the event loop with RunUntil, since waiting messages run only from that loop.
 * Each Msg notes its start, finish and deletion in a Journal, which the test compares afterwards.
 * The Journal must outlive the queue, because even a message dropped unrun writes to it from its
 * destructor.
 */
#include "kscore/lib/util/ThreadSafeActionQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// The program's application (QT_APPLICATION Core), whose thread is the GUI thread of these tests.
QCoreApplication &App()
{
    // The application object must exist before a test calls this, as the pointer is used
    // unchecked.
    return *QCoreApplication::instance();
}

// Runs the GUI thread's event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    QTimer ticker; // wakes the loop so the condition is seen
    ticker.start(5);
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        // The limit is looked at only between event passes, so it cannot cut short a message that
        // blocks inside Run.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Sleeps until an event arrives; without the ticker an idle loop would check neither the
        // condition nor the deadline again.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// What the messages of one test saw. Written on the GUI thread only (checked by each message).
struct Journal
{
    // Noted before the body runs, while finished is noted after it, so the two orders differ once
    // messages nest.
    std::vector<std::pair<int, int>> started; // producer, sequence number
    std::vector<int> finished;
    std::atomic<int> deleted{0};
    std::atomic<int> offGuiThread{0};
    // Number of message bodies now on the call stack; above zero, a starting message is nested in
    // another one.
    int depth = 0;
    int startedNested = 0;
};

class Msg : public ThreadMsg
{
public:
    Msg(Journal &journal, int producer, int seq, std::function<void()> body = {})
        : mJournal(journal), mProducer(producer), mSeq(seq), mBody(std::move(body))
    {
    }
    // Counts messages that ran as well as those dropped unrun, so it shows leaks and double
    // deletes.
    ~Msg() override { mJournal.deleted++; }

    void Run() override
    {
        if (QThread::currentThread() != App().thread())
            mJournal.offGuiThread++;
        mJournal.started.emplace_back(mProducer, mSeq);
        // Tested before this message raises the depth itself, so only an outer message's body
        // counts.
        if (mJournal.depth > 0)
            mJournal.startedNested++;
        if (mBody)
        {
            mJournal.depth++;
            mBody();
            mJournal.depth--;
        }
        // Uses the message's own members after the body, even if the body deleted the queue. The
        // queue's destructor must therefore leave a running message alive.
        mJournal.finished.push_back(mSeq);
    }

private:
    Journal &mJournal;
    int mProducer;
    int mSeq;
    std::function<void()> mBody;
};

// Runs a nested event loop until the condition holds (or a deadline passes), as a dialog would.
void RunNestedLoopUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    // With the loop as context object, the connection ends with it, so the lambda cannot run on a
    // loop that is gone.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    // Ends the loop after ten seconds if the condition stays false, so the test fails on its
    // checks and does not hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<int> SequenceOf(const Journal &journal, int producer)
{
    std::vector<int> seqs;
    for (auto [p, s] : journal.started)
        if (p == producer)
            seqs.push_back(s);
    return seqs;
}

std::vector<int> Iota(int n)
{
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = i;
    return v;
}

TEST(ThreadSafeActionQueue, MessagesFromThreeThreadsRunInOrderOnTheGuiThreadEachOnce)
{
    Journal journal;
    {
        ThreadSafeActionQueue queue;
        constexpr int kProducers = 3, kEach = 1000;
        std::vector<std::thread> producers;
        // The producer number is captured by value because the loop changes it while the threads
        // already run.
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back([&, p] {
                for (int i = 0; i < kEach; ++i)
                    queue.Post(new Msg(journal, p, i));
            });
        // EXPECT and not ASSERT: returning here with unjoined threads would end the program
        // through std::terminate. The journal needs no lock, as this condition and the messages
        // run on the same thread.
        EXPECT_TRUE(RunUntil([&] { return journal.started.size() == kProducers * kEach; }));
        for (std::thread &t : producers)
            t.join();
        // One more pass, so that a message run a second time would show up in the counts below.
        QCoreApplication::processEvents();
        ASSERT_EQ(journal.started.size(), std::size_t(kProducers * kEach));
        for (int p = 0; p < kProducers; ++p)
            EXPECT_EQ(SequenceOf(journal, p), Iota(kEach)) << "producer " << p;
        EXPECT_EQ(journal.offGuiThread, 0);
        EXPECT_EQ(journal.deleted, kProducers * kEach);
    }
    // The total is unchanged after the queue's destructor, so it deleted no message again.
    EXPECT_EQ(journal.deleted, 3000);
}

TEST(ThreadSafeActionQueue, NestedEventLoopsInsideMessagesRunEveryMessageOnceInOrder)
{
    Journal journal;
    constexpr int kProducers = 3, kEach = 1000, kTotal = kProducers * kEach;
    int nestedMessages = 0;
    {
        ThreadSafeActionQueue queue;
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back([&, p] {
                for (int i = 0; i < kEach; ++i)
                {
                    std::function<void()> body;
                    // Picks messages 50, 150 up to 950, which makes 10 dialogs per producer and 30
                    // in all.
                    if (i % 100 == 50)
                        // A dialog: its loop runs until some later message has started in it, or
                        // until every message has started.
                        body = [&journal] {
                            // This message's own start is already counted here, so only a later
                            // message can push the size above it.
                            std::size_t before = journal.started.size();
                            RunNestedLoopUntil([&] {
                                return journal.started.size() > before || journal.started.size() == kTotal;
                            });
                        };
                    queue.Post(new Msg(journal, p, i, std::move(body)));
                }
            });
        // Waits for finishes, not starts: an outer dialog finishes only after the messages nested
        // in it.
        EXPECT_TRUE(RunUntil([&] { return journal.finished.size() == kTotal; }));
        for (std::thread &t : producers)
            t.join();
        QCoreApplication::processEvents();
        ASSERT_EQ(journal.started.size(), std::size_t(kTotal));
        EXPECT_EQ(journal.finished.size(), std::size_t(kTotal));
        for (int p = 0; p < kProducers; ++p)
            EXPECT_EQ(SequenceOf(journal, p), Iota(kEach)) << "producer " << p;
        EXPECT_EQ(journal.offGuiThread, 0);
        EXPECT_EQ(journal.deleted, kTotal);
        // With 30 dialogs, the check below asks for at least 3 * 1000 / 100 - 1 = 29 nested
        // starts.
        nestedMessages = journal.startedNested;
    }
    // Every dialog but perhaps the very last message ran later messages in its own loop.
    EXPECT_GE(nestedMessages, kProducers * kEach / 100 - 1);
}

TEST(ThreadSafeActionQueue, MessagesRunInsideADialogOfAnEarlierMessageAndNeverAgain)
{
    Journal journal;
    ThreadSafeActionQueue queue;
    // Message 0 holds its loop open until 1 and 2 have finished inside it. Starts are then 0, 1, 2
    // but finishes 1, 2, 0, with two nested starts.
    queue.Post(
        new Msg(journal, 0, 0, [&] { RunNestedLoopUntil([&] { return journal.finished.size() == 2; }); }));
    queue.Post(new Msg(journal, 0, 1));
    queue.Post(new Msg(journal, 0, 2));
    ASSERT_TRUE(RunUntil([&] { return journal.finished.size() == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(SequenceOf(journal, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(journal.finished, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(journal.startedNested, 2);
    EXPECT_EQ(journal.deleted, 3);
}

TEST(ThreadSafeActionQueue, AMessageMayWaitForAThreadThatPostsToTheSameQueue)
{
    Journal journal;
    ThreadSafeActionQueue queue;
    bool posted = false;
    queue.Post(new Msg(journal, 0, 0, [&] {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread worker([&] {
            queue.Post(new Msg(journal, 1, 0)); // must not wait for the running message
            std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        });
        {
            // The inner scope frees the mutex before the join; after a timeout the worker may
            // still need it to finish.
            std::unique_lock<std::mutex> lock(m);
            posted = cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
        }
        worker.join();
    }));
    ASSERT_TRUE(RunUntil([&] { return journal.finished.size() == 2; }));
    EXPECT_TRUE(posted);
    // The body runs no event loop, so the worker's message starts only after it returns.
    EXPECT_EQ(journal.started, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
}

TEST(ThreadSafeActionQueue, AMessagePostedFromRunRunsAfterThoseAlreadyWaiting)
{
    Journal journal;
    ThreadSafeActionQueue queue;
    // Message 3 is posted during the run of 0, when 1 and 2 already wait, so it comes last.
    queue.Post(new Msg(journal, 0, 0, [&] { queue.Post(new Msg(journal, 0, 3)); }));
    queue.Post(new Msg(journal, 0, 1));
    queue.Post(new Msg(journal, 0, 2));
    ASSERT_TRUE(RunUntil([&] { return journal.finished.size() == 4; }));
    EXPECT_EQ(SequenceOf(journal, 0), (std::vector<int>{0, 1, 2, 3}));
}

// Counts the queue's events as they are delivered.
class EventCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Qt's own events, such as the ticker's timer events, have types below User and are not
        // counted. Returning false lets the event go on to its receiver.
        if (e->type() >= QEvent::User && e->type() <= QEvent::MaxUser)
            ++count;
        return false;
    }
    int count = 0;
};

TEST(ThreadSafeActionQueue, TheFirstEventRunsEveryWaitingMessageTheOthersNothing)
{
    EventCounter counter;
    App().installEventFilter(&counter);
    Journal journal;
    std::vector<int> eventsSeenAtRun;
    {
        ThreadSafeActionQueue queue;
        // The filter sees an event before its receiver does, so a message run by the first event
        // reads a count of 1.
        for (int i = 0; i < 10; ++i)
            queue.Post(new Msg(journal, 0, i, [&] { eventsSeenAtRun.push_back(counter.count); }));
        ASSERT_TRUE(RunUntil([&] { return journal.finished.size() == 10; }));
        // Lets the remaining events arrive while the filter is still installed, or the total would
        // come out short.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    App().removeEventFilter(&counter);
    // Round brackets matter here: they make ten ones, where braces would make the two values 10
    // and 1.
    EXPECT_EQ(eventsSeenAtRun, std::vector<int>(10, 1));
    // The ten posted events, and the one fresh event the first pass posts for nested loops.
    EXPECT_EQ(counter.count, 11);
    EXPECT_EQ(journal.deleted, 10);
}

TEST(ThreadSafeActionQueue, DestroyingTheQueueDropsPendingMessagesWithoutRunningThem)
{
    Journal journal;
    {
        // The event loop does not turn inside this block, so all three messages are still waiting
        // when the queue goes.
        ThreadSafeActionQueue queue;
        for (int i = 0; i < 3; ++i)
            queue.Post(new Msg(journal, 0, i));
    }
    // Events left over from the destroyed queue must do nothing now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal.started.empty());
    EXPECT_EQ(journal.deleted, 3);
}

TEST(ThreadSafeActionQueue, AMessageMayDestroyItsQueue)
{
    Journal journal;
    auto *queue = new ThreadSafeActionQueue;
    queue->Post(new Msg(journal, 0, 0, [&] { delete queue; }));
    queue->Post(new Msg(journal, 0, 1));
    // Waits for deletions, as message 1 is dropped with the queue and will not finish.
    ASSERT_TRUE(RunUntil([&] { return journal.deleted == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(SequenceOf(journal, 0), (std::vector<int>{0}));
}

TEST(ThreadSafeActionQueue, ExecuteCanBeOverridden)
{
    struct CountingQueue : ThreadSafeActionQueue
    {
        void Execute(ThreadMsg *msg) override
        {
            ++executed;
            ThreadSafeActionQueue::Execute(msg);
        }
        int executed = 0;
    };
    Journal journal;
    CountingQueue queue;
    queue.Post(new Msg(journal, 0, 0));
    // A null message does not reach Execute, so three posts give a count of 2.
    queue.Post(nullptr);
    queue.Post(new Msg(journal, 0, 1));
    ASSERT_TRUE(RunUntil([&] { return journal.finished.size() == 2; }));
    EXPECT_EQ(queue.executed, 2);
}

TEST(ThreadSafeActionQueue, AQueueMadeOnAnotherThreadServesTheGuiThread)
{
    Journal journal;
    ThreadSafeActionQueue *queue = nullptr;
    std::thread maker([&] { queue = new ThreadSafeActionQueue; });
    // The join makes the pointer safe to read here and shows that the queue works on after its
    // maker thread has ended.
    maker.join();
    queue->Post(new Msg(journal, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return journal.finished.size() == 1; }));
    EXPECT_EQ(journal.offGuiThread, 0);
    delete queue;
}
} // namespace
