// The engine's command lines with the show's undo history as the executor: typed and posted channel
// lines fade their intensities over one second, join the command history once and undo through the
// history; a line rejected or acting on nothing changes nothing and says why; lines posted from four
// threads each run once on the GUI thread in their poster's order, one beyond the queue's bound is refused
// and none runs on a show that shut down; without an executor an action runs once.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelExpression.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The show, the driver and the helper functions come from CommandShowTest; this class only gives
// the tests their suite name.
class EngineCommandsTest : public CommandShowTest
{
};

// A line picks channels by number, counted from 1, while the expected sets hold indices counted
// from 0. Typed and posted lines are held to the same results: selection, undo name, recorded text
// and fade.
TEST_F(EngineCommandsTest, ChannelLinesFadeTheirIntensitiesOverOneSecondTypedOrPosted)
{
    struct Case
    {
        const char *line;
        bool posted;
        std::set<DWORD> channels; // indices
        BYTE level;
    };
    // In 1/10-5+12 channel 5 is taken out and 12 added, which leaves indices 0 to 3, 5 to 8, 9 and
    // 11. A range may run backwards, as 12/9 does. 50 % of 255 is 127.5 and gives 128, 25 % is
    // 63.75 and gives 64, and 150 % is held at 255.
    const Case cases[] = {
        {"1/10*50", false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 128},
        {"1/10-5+12*50", false, {0, 1, 2, 3, 5, 6, 7, 8, 9, 11}, 128},
        {"1/10-5+12*50", true, {0, 1, 2, 3, 5, 6, 7, 8, 9, 11}, 128},
        {"1/5-3*100", true, {0, 1, 3, 4}, 255},
        {"12/9*25", false, {8, 9, 10, 11}, 64},
        {"3+7*150", false, {2, 6}, 255},
    };
    for (const Case &c : cases)
    {
        Clean();
        ASSERT_EQ(Levels(), LevelsOf({}, 0)) << c.line;
        // The count is compared with its value before the line, so lines recorded by earlier cases
        // do not matter.
        const DWORD recordedBefore = RecordedCount();

        EXPECT_EQ(Run(c.line, c.posted), S_OK) << c.line;
        EXPECT_EQ(Selected(), c.channels) << c.line;
        EXPECT_EQ(UndoName(History()), "Set selected mimic levels") << c.line;
        ASSERT_EQ(RecordedCount(), recordedBefore + 1) << c.line;
        EXPECT_EQ(RecordedLine(recordedBefore), c.line);

        // After 50 passes the fade must be under way, strictly between 0 and its target; 51 more,
        // 101 in all, take it past its end.
        Passes(50);
        for (DWORD channel : c.channels)
        {
            EXPECT_GT(driver.Level(kFirstDimmer + channel), 0) << c.line << ", channel " << channel;
            EXPECT_LT(driver.Level(kFirstDimmer + channel), c.level) << c.line << ", channel " << channel;
        }
        Passes(51);
        EXPECT_EQ(Levels(), LevelsOf(c.channels, c.level)) << c.line;
    }
}

// The second line lowers channel 2 from 255 to 128 and raises channel 6 from 0, so its undo has to
// restore levels in both directions, along with the selection.
TEST_F(EngineCommandsTest, UndoOfATypedLineReturnsTheOldLookAtOnceAndRedoFadesAgain)
{
    ORX::String first("1/4*100"), second("2+6*50");
    EXPECT_EQ(Face().ExecuteCommand(&first, 1), S_OK);
    Passes(101);
    const std::vector<BYTE> firstLook = LevelsOf({0, 1, 2, 3}, 255);
    ASSERT_EQ(Levels(), firstLook);
    EXPECT_EQ(MimicFace().ExecuteCommand(&second, 1), S_OK) << "the mimic face runs the engine's line";
    Passes(101);
    std::vector<BYTE> secondLook = LevelsOf({0, 2, 3}, 255);
    secondLook[1] = secondLook[5] = 128;
    ASSERT_EQ(Levels(), secondLook);
    ASSERT_EQ(Selected(), (std::set<DWORD>{1, 5}));

    // A single pass is enough here because undo sets the old levels without a fade, whereas the
    // redo further down needs the full 101 passes.
    ASSERT_EQ(History()->Undo(), S_OK);
    Pass();
    EXPECT_EQ(Levels(), firstLook);
    EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2, 3}));
    ASSERT_EQ(History()->Undo(), S_OK);
    Pass();
    EXPECT_EQ(Levels(), LevelsOf({}, 0));
    EXPECT_TRUE(Selected().empty());
    // Two undos empty the history, so each line made exactly one action.
    EXPECT_EQ(History()->CanUndo(), S_FALSE);

    ASSERT_EQ(History()->Redo(), S_OK);
    Passes(50);
    EXPECT_GT(driver.Level(kFirstDimmer), 0);
    EXPECT_LT(driver.Level(kFirstDimmer), 255);
    Passes(51);
    EXPECT_EQ(Levels(), firstLook);
    EXPECT_EQ(RecordedCount(), 2u) << "undo and redo leave the recorded lines as they are";
}

TEST_F(EngineCommandsTest, ALineRejectedOrActingOnNothingChangesNothingAndSaysWhy)
{
    // The show starts lit and with channels selected, so a bad line that clears or changes
    // something is noticed; on a dark show it could pass.
    ORX::String lit("1/3*100");
    EXPECT_EQ(Face().ExecuteCommand(&lit, 1), S_OK);
    Passes(101);
    const std::vector<BYTE> look = Levels();
    ASSERT_EQ(look, LevelsOf({0, 1, 2}, 255));
    struct Case
    {
        std::string line;
        HRESULT result;
        std::string error;
    };
    // The line with a NUL is given with its length, 4 + 1 + 4 = 9, because the string would
    // otherwise end at the NUL. Its literal is split in two since \0 followed by 4 would be read
    // as one octal escape.
    const Case cases[] = {
        {"A", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {"99999", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {"1/*50", E_INVALIDARG, ChannelExpression::kExpectedDigitError},
        {"1 *50", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {"4/6A*50", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {"Q", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {std::string("1*50\0"
                     "4*50",
                     9),
         E_INVALIDARG, TextCommands::kNulText},
        // Accepted but acting on nothing: nothing to do, and the reason.
        {"4/6", S_FALSE, TextCommands::kNoLevelText},
        {"*50", S_FALSE, TextCommands::kNoChannelText},
        {"0/0*50", S_FALSE, TextCommands::kNoChannelText},
        // A channel past the show's twelve is skipped, and it was the line's only one.
        {"13*50", S_FALSE, TextCommands::kNoChannelText},
        {" Go", S_FALSE, TextCommands::kNoCueListText},
    };
    for (const Case &c : cases)
    {
        const ORX::String line(c.line);
        ORX::String typed(line);
        // Every line runs twice, first through the face, which returns the result alone, then
        // through the text commands, which also give the reason. Neither run may leave a trace.
        EXPECT_EQ(Face().ExecuteCommand(&typed, 1), c.result) << c.line;
        std::string error;
        EXPECT_EQ(engine.Commands().Text().ExecuteCommand(line, true, &error), c.result) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        // These passes last as long as a whole fade, so a fade started by mistake would have
        // reached its levels.
        Passes(101);
        EXPECT_EQ(Levels(), look) << c.line;
        EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2})) << c.line;
        EXPECT_EQ(RecordedCount(), 1u) << c.line;
        // The first line is still the only undoable action.
        ASSERT_EQ(History()->Undo(), S_OK) << c.line;
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.line;
        ASSERT_EQ(History()->Redo(), S_OK) << c.line;
        Passes(101);
    }
}

TEST_F(EngineCommandsTest, LinesPostedFromFourThreadsRunOnceEachOnTheGuiThreadInEachThreadsOrder)
{
    // Thread t sets channel t + 1; its line i the level i % 101, so each thread's recorded levels show
    // its order. All of them together fit the queue's bound (PostedLines::kDefaultCapacity), so none is
    // dropped however late the event loop comes.
    constexpr int kThreads = 4;
    constexpr int kLines = 250;
    static_assert(kThreads * kLines <= PostedLines::kDefaultCapacity);
    const auto lineOf = [](int thread, int i) {
        return std::to_string(thread + 1) + "*" + std::to_string(i % 101);
    };
    std::vector<std::thread> posters;
    std::atomic<int> refused{0};
    // t is captured by value because the loop changes it while the threads are already running.
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
            {
                ORX::String line(lineOf(t, i));
                if (Face().PostCommand(&line, 1) != S_OK)
                    ++refused;
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Posted lines run when this thread handles its events, so the test has to drive the event
    // loop itself. The deadline keeps a lost line from hanging it.
    while (RecordedCount() < DWORD(kThreads * kLines) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (std::thread &poster : posters)
        poster.join();
    // With all posters joined nothing new can arrive, and a line delivered twice would still run
    // here and push the count past the expected 1000.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(engine.Commands().Text().DroppedLines(), 0u);
    ASSERT_EQ(RecordedCount(), DWORD(kThreads * kLines));
    // next holds the index each thread's following line must have, starting at 0. Lines of
    // different threads may mix freely; only the order within one thread is checked.
    std::map<int, int> next;
    for (DWORD r = 0; r < RecordedCount(); ++r)
    {
        const std::string line = RecordedLine(r);
        const int thread = std::stoi(line.substr(0, line.find('*'))) - 1;
        EXPECT_EQ(line, lineOf(thread, next[thread])) << "entry " << r;
        ++next[thread];
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kLines) << "thread " << t;
}

TEST_F(EngineCommandsTest, ALinePostedBeyondTheQueuesBoundIsRefusedAndTheOthersRun)
{
    ORX::String line("1*100");
    // No events are handled during this loop, so the lines stay queued and fill the queue exactly
    // to its bound.
    for (std::size_t i = 0; i < PostedLines::kDefaultCapacity; ++i)
        ASSERT_EQ(Face().PostCommand(&line, 1), S_OK) << "line " << i;
    ORX::String beyond("2*100");
    EXPECT_EQ(Face().PostCommand(&beyond, 1), E_FAIL);
    EXPECT_EQ(engine.Commands().Text().DroppedLines(), 1u);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(RecordedCount(), DWORD(PostedLines::kDefaultCapacity));
    EXPECT_EQ(Selected(), std::set<DWORD>{0}) << "the refused line never ran";
    EXPECT_EQ(Face().PostCommand(&beyond, 1), S_OK) << "the run lines made room";
}

// Two lines are covered: one already queued when the show shuts down, which must be dropped, and
// one posted afterwards, which must be refused at once. Sending the events gives both a chance to
// run.
TEST_F(EngineCommandsTest, LinesPostedToAShowThatShutDownNeverRun)
{
    ORX::String waiting("1*100");
    ASSERT_EQ(Face().PostCommand(&waiting, 1), S_OK);
    engine.Shutdown();
    ORX::String late("2*100");
    EXPECT_EQ(Face().PostCommand(&late, 1), E_FAIL);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(RecordedCount(), 0u);
    EXPECT_TRUE(Selected().empty());
}

// The typed line still acts and is recorded, and selecting all channels returns its own result,
// but neither enters the undo history. The selection is not a typed line, so one recorded line is
// expected.
TEST_F(EngineCommandsTest, WithoutAnExecutorAnActionRunsOnceAndCannotBeUndone)
{
    engine.Commands().SetExecutor(nullptr);
    ORX::String line("2*100");
    EXPECT_EQ(Face().ExecuteCommand(&line, 1), S_OK);
    EXPECT_EQ(MimicFace().SelectAll(), S_OK) << "the action's own result";
    Passes(101);
    EXPECT_EQ(Levels(), LevelsOf({1}, 255));
    EXPECT_EQ(Selected().size(), kChannels);
    EXPECT_EQ(RecordedCount(), 1u);
    EXPECT_EQ(History()->CanUndo(), S_FALSE);
}

} // namespace
