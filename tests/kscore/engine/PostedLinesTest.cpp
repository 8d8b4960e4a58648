// Lines posted from any thread run once each on the GUI thread, each poster's in order; a queue full by
// count or by bytes, or a line longer than the interpreter takes, drops and counts.

#include "kscore/engine/PostedLines.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// One call of the runner: the text and record flag it was handed, and whether the call came on the
// thread that built the fixture.
struct RunLine
{
    std::string line;
    bool record;
    bool onGuiThread;
};

class PostedLinesTest : public ::testing::Test
{
protected:
    // The runner appends to ran without a lock, which holds only while the queue calls it on the
    // thread that reads ran. It captures the fixture, so each test keeps its queue in a local that
    // dies before the fixture does.
    PostedLines::Runner Recorder()
    {
        return [this](const ORX::String &line, bool record) {
            ran.push_back({line.narrow(), record, std::this_thread::get_id() == guiThread});
        };
    }

    std::thread::id guiThread = std::this_thread::get_id();
    std::vector<RunLine> ran;
};

TEST_F(PostedLinesTest, LinesOfFourThreadsRunOnceEachOnTheGuiThreadInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 1000;
    // Room for all 4000 lines, so none is dropped even if every poster finishes before the first
    // line runs.
    PostedLines lines(Recorder(), kThreads * kLines);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&lines, t] {
            // Each text carries its poster and position, such as "2:17", so order can be checked
            // per thread afterwards. Even positions ask for recording, odd ones don't.
            for (int i = 0; i < kLines; ++i)
                lines.Post(ORX::String(std::to_string(t) + ":" + std::to_string(i)), i % 2 == 0);
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Events are pumped while the posters are still posting, so posting and running overlap. The
    // deadline turns a lost line into a failed size check instead of a hang.
    while (ran.size() < kThreads * kLines && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (std::thread &poster : posters)
        poster.join();
    // With the posters joined nothing new can arrive; this last delivery lets a line that runs
    // twice show up in the count.
    QCoreApplication::sendPostedEvents();

    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(lines.Dropped(), 0u);
    EXPECT_EQ(lines.Waiting(), 0u);
    // A missing key starts at 0, so each thread must begin at index 0 and rise by one. A gap,
    // repeat or swap within a thread fails, while interleaving between threads is allowed.
    std::map<int, int> next;
    for (const RunLine &run : ran)
    {
        const std::size_t colon = run.line.find(':');
        const int thread = std::stoi(run.line.substr(0, colon));
        const int index = std::stoi(run.line.substr(colon + 1));
        EXPECT_EQ(index, next[thread]) << "thread " << thread;
        next[thread] = index + 1;
        EXPECT_EQ(run.record, index % 2 == 0) << run.line;
        EXPECT_TRUE(run.onGuiThread) << run.line;
    }
}

TEST_F(PostedLinesTest, AFullQueueDropsAndCountsTheLinesBeyondItsCapacity)
{
    PostedLines lines(Recorder(), 2);
    EXPECT_TRUE(lines.Post(ORX::String("1"), false));
    EXPECT_TRUE(lines.Post(ORX::String("2"), true));
    EXPECT_FALSE(lines.Post(ORX::String("3"), false));
    EXPECT_EQ(lines.Dropped(), 1u);
    EXPECT_TRUE(ran.empty()) << "posted lines wait for the event loop";

    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].line, "1");
    EXPECT_EQ(ran[1].line, "2");
    EXPECT_TRUE(lines.Post(ORX::String("4"), false)) << "run lines make room";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran.back().line, "4");
}

TEST_F(PostedLinesTest, AFloodLosesLinesBeyondTheBytesTheQueueHoldsNeverMemory)
{
    // One UTF-16 unit but two bytes in UTF-8: 2048 of them make 4096 bytes, 2049 make 4098.
    const std::u16string twoByteCharacter = u"\u00e9";
    struct Case
    {
        const char *name;
        std::u16string unit;
        std::size_t units;
        std::size_t lines;
        // Lines expected to be accepted. It must not exceed the number posted, or the unsigned
        // subtraction for the expected drops wraps.
        std::size_t waiting;
    };
    const Case cases[] = {
        {"short lines", u"1", 10, 1000, 1000},
        {"lines at the interpreter's 4 KiB", u"1", 4096, 1000, PostedLines::kDefaultByteCapacity / 4096},
        {"lines of two-byte characters at 4 KiB", twoByteCharacter, 2048, 10, 10},
        {"lines one byte past 4 KiB", u"1", 4097, 10, 0},
        {"lines of two-byte characters past 4 KiB", twoByteCharacter, 2049, 10, 0},
        {"lines of 256 KiB", u"1", 256 * 1024, 64, 0},
    };
    for (const Case &c : cases)
    {
        ran.clear();
        std::u16string text;
        for (std::size_t i = 0; i < c.units; ++i)
            text += c.unit;
        const ORX::String line(text);
        const std::size_t bytes = PostedLines::LineBytes(line);
        // A new queue with default limits for each case, so the counters start from zero.
        PostedLines lines(Recorder());
        std::size_t accepted = 0;
        // Post's bool adds 1 for an accepted line and 0 for a refused one.
        for (std::size_t i = 0; i < c.lines; ++i)
            accepted += lines.Post(line, false);
        EXPECT_EQ(accepted, c.waiting) << c.name;
        EXPECT_EQ(lines.Waiting(), c.waiting) << c.name;
        EXPECT_EQ(lines.WaitingBytes(), c.waiting * bytes) << c.name;
        EXPECT_LE(lines.WaitingBytes(), PostedLines::kDefaultByteCapacity) << c.name;
        EXPECT_EQ(lines.Dropped(), c.lines - c.waiting) << c.name;

        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(ran.size(), c.waiting) << c.name;
        // Cases that accept nothing leave ran empty, where back() would be undefined.
        if (!ran.empty())
        {
            EXPECT_EQ(ran.back().line, line.narrow()) << c.name << ": a line runs whole";
        }
        EXPECT_EQ(lines.Waiting(), 0u) << c.name;
        EXPECT_EQ(lines.WaitingBytes(), 0u) << c.name;
    }
}

TEST_F(PostedLinesTest, LinesStillWaitingWhenTheQueueGoesAreDroppedUnrun)
{
    {
        // The inner scope destroys the queue before any event is delivered, with both lines still
        // waiting.
        PostedLines lines(Recorder(), 8);
        lines.Post(ORX::String("1"), false);
        lines.Post(ORX::String("2"), false);
        EXPECT_EQ(lines.Waiting(), 2u);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ran.empty());
}

TEST_F(PostedLinesTest, AfterClosingWaitingLinesNeverRunAndNewOnesAreRefused)
{
    PostedLines lines(Recorder(), 8);
    EXPECT_TRUE(lines.Post(ORX::String("1"), false));
    lines.Close();
    EXPECT_FALSE(lines.Post(ORX::String("2"), false));
    // Only the refused "2" counts as dropped here; "1" was accepted before the close.
    EXPECT_EQ(lines.Dropped(), 1u);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(lines.Waiting(), 0u) << "the waiting line left the queue unrun";
}

} // namespace
