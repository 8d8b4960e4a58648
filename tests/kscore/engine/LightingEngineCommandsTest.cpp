// The engine's command line and its mimic face on the real engine, its fake clock and a driver in memory,
// with the show's undo history as its executor: typed and posted channel lines fade their intensities over
// one second, join the command history once and undo through the history; rejected lines change nothing;
// lines posted from four threads each run once on the GUI thread in their poster's order, and one beyond
// the queue's bound is refused; the mimic face's operations that make an action run it through the
// executor, and the history undoes them.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelExpression.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines number channels from one while the tests index them from zero, so valid numbers run 1 to
// 12 and the indices 0 to 11. Several expectations rest on this size: "13*50" is rejected,
// "12/9*25" reaches index 11, and stepping back from index 0 wraps to 11.
constexpr DWORD kChannels = 12;
// Channel c drives dimmer kFirstDimmer + c of the first universe.
constexpr DWORD kFirstDimmer = 10;

// Yields an empty string unless the history answers S_OK, so a missing undo entry shows up as a
// failed name comparison in the caller.
std::string UndoName(IUndoHistory *undo)
{
    ORX::String name;
    return undo->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
}

class LightingEngineCommandsTest : public ModelTest
{
protected:
    static void SetUpTestSuite() { BeginSuiteApplication(); }
    static void TearDownTestSuite() { EndSuiteApplication(); }
    void SetUp() override
    {
        ModelTest::SetUp();
        // The function-local static registers the type during the first SetUp only; later tests in
        // the process reuse the number it returned.
        static const DWORD dimmer =
            RegisterPatchType("Command line dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        for (DWORD c = 0; c < kChannels; ++c)
        {
            // The fixture keeps its own reference to each compartment in lights. Asking for index
            // c explicitly fixes the relation the helpers rely on: channel index c is dimmer
            // kFirstDimmer + c, so index 5 is read at dimmer 15.
            lights.emplace_back(new PatchedCompartment(dimmer, kFirstDimmer + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        ASSERT_EQ(engine.Channels().GetChannelCount(), kChannels);
        DriverList drivers;
        // The entry points at the driver member, so the tests read the levels a pass wrote
        // straight from that object.
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        // Installs the same object that History() returns, so whatever the engine runs through its
        // executor can be seen, undone and redone by the tests.
        engine.Commands().SetExecutor(History());
        ASSERT_TRUE(engine.Commands().GetCommandHistory());
        // One pass on the starting clock value, so a test body begins with an engine that has
        // already produced output once.
        engine.Pass().RunPass();
    }
    void TearDown() override
    {
        // Undo entries go first, while the engine they were made on is still up. The engine shuts
        // down before the posted events are delivered, so a line a test left in the queue is
        // flushed without running.
        undo->Clear();
        engine.Shutdown();
        QCoreApplication::sendPostedEvents();
        ModelTest::TearDown();
    }
    IUndoHistory *History() { return static_cast<IUndoHistory *>(undo.get()); }
    IKSLightEngine &Face() { return engine.Face(); }
    IChannelMimic &MimicFace() { return engine.ChannelMimic(); }
    void Pass()
    {
        // The clock moves before the pass, so each pass sees a time one period later than the
        // last. No real time is involved: a fade advances only as far as the tests step it.
        clock.Advance(EnginePass::kPassPeriodMicros);
        engine.Pass().RunPass();
    }
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            Pass();
    }
    DWORD RecordedCount()
    {
        // Starts at zero, so a GetCount that leaves it untouched reads as an empty record.
        DWORD count = 0;
        engine.Commands().GetCommandHistory()->GetCount(&count);
        return count;
    }
    std::string RecordedLine(DWORD index)
    {
        // An entry is read back through its INameableObject interface, whose name is the text of
        // the line. A failed lookup gives an empty string, which matches none of the lines the
        // tests send.
        COMPtr<INameableObject> entry;
        if (FAILED(engine.Commands().GetCommandHistory()->GetItemAs(index, INameableObject::iid,
                                                                    entry.putVoid())))
            return {};
        return entry->GetName()->narrow();
    }
    // Every channel's dimmer as the driver has it, and which intensities the mimic has selected.
    std::vector<BYTE> Levels()
    {
        std::vector<BYTE> levels;
        for (DWORD c = 0; c < kChannels; ++c)
            levels.push_back(driver.Level(kFirstDimmer + c));
        return levels;
    }
    std::set<DWORD> Selected()
    {
        std::set<DWORD> selected;
        for (DWORD c = 0; c < kChannels; ++c)
            if (engine.Tree().GetMimic().IsAttributeSelected(c, kAttributeIntensity))
                selected.insert(c);
        return selected;
    }
    // Builds the expected counterpart of Levels(): position is channel index, unlisted channels
    // are 0, and an empty set means a dark stage. The indices are not checked, so each must be
    // below kChannels.
    static std::vector<BYTE> LevelsOf(const std::set<DWORD> &lit, BYTE level)
    {
        std::vector<BYTE> levels(kChannels, 0);
        for (DWORD c : lit)
            levels[c] = level;
        return levels;
    }
    // Runs the line typed or posted; a posted one waits for the GUI thread's event loop.
    HRESULT Run(const char *line, bool posted)
    {
        ORX::String text(line);
        if (!posted)
            return Face().ExecuteCommand(&text, 1);
        // Posting must only queue the line. The empty selection checked next proves it has not run
        // yet, which works only if the caller cleared the selection beforehand, as Clean() does.
        EXPECT_EQ(Face().PostCommand(&text, 1), S_OK) << line;
        EXPECT_TRUE(Selected().empty()) << line << " ran before the event loop";
        QCoreApplication::sendPostedEvents();
        // A posted line's own result does not come back to the poster, so this is a fixed S_OK;
        // callers judge the line by selection, history and levels.
        return S_OK;
    }
    // Nothing selected, nothing held, an empty undo history, a dark stage.
    void Clean()
    {
        // These calls go straight to the mimic and not through the executor, so they add no undo
        // entries. Clearing the history then drops what the previous case left, and the pass
        // carries the dark look to the driver. The command record is not cleared here, so it keeps
        // growing from case to case.
        engine.Tree().GetMimic().GetEffectScene()->ClearChildren();
        engine.Tree().GetMimic().ReleaseAll();
        engine.Tree().GetMimic().SetSelection(AttributeSelection(&engine.Channels()));
        undo->Clear();
        Pass();
    }

    // Members are built in this order and destroyed in reverse. The clock and the driver come
    // before the engine, which uses both, and therefore outlive it.
    FakeClock clock{1'000'000};
    // Runs TestFramework() as part of construction, ahead of the engine member below.
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    std::vector<COMPtr<PatchedCompartment>> lights;
    // Declared after the engine, so the history and any actions left in it are released before the
    // engine is destroyed.
    COMPtr<ZAFExecutor> undo{new ZAFExecutor};
};

TEST_F(LightingEngineCommandsTest, ChannelLinesFadeTheirIntensitiesOverOneSecondTypedOrPosted)
{
    struct Case
    {
        const char *line;
        bool posted;
        std::set<DWORD> channels; // indices
        BYTE level;
    };
    // Ranges are one-based and inclusive and may run backwards: "12/9" is indices 8 to 11. A minus
    // takes a channel out and a plus adds one, so "1/10-5+12" drops index 4 and gains index 11.
    // Percent becomes a byte rounded to nearest: 50 gives 127.5 and so 128, 25 gives 63.75 and so
    // 64. Anything above 100 is held at full, so 150 gives 255.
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
        // Earlier cases stay in the record, so the new line is looked for at this offset and not
        // at index 0.
        const DWORD recordedBefore = RecordedCount();

        EXPECT_EQ(Run(c.line, c.posted), S_OK) << c.line;
        EXPECT_EQ(Selected(), c.channels) << c.line;
        EXPECT_EQ(UndoName(History()), "Set selected mimic levels") << c.line;
        ASSERT_EQ(RecordedCount(), recordedBefore + 1) << c.line;
        EXPECT_EQ(RecordedLine(recordedBefore), c.line);

        // Partway through the fade each named channel must be strictly between dark and its
        // target; a jump at either end would fail one of the two checks.
        Passes(50);
        for (DWORD channel : c.channels)
        {
            EXPECT_GT(driver.Level(kFirstDimmer + channel), 0) << c.line << ", channel " << channel;
            EXPECT_LT(driver.Level(kFirstDimmer + channel), c.level) << c.line << ", channel " << channel;
        }
        // Together with the 50 above this makes 101 passes, the count these tests use to see a
        // one-second fade through to its end.
        Passes(51);
        EXPECT_EQ(Levels(), LevelsOf(c.channels, c.level)) << c.line;
    }
}

TEST_F(LightingEngineCommandsTest, UndoOfATypedLineReturnsTheOldLookAtOnceAndRedoFadesAgain)
{
    ORX::String first("1/4*100"), second("2+6*50");
    EXPECT_EQ(Face().ExecuteCommand(&first, 1), S_OK);
    Passes(101);
    const std::vector<BYTE> firstLook = LevelsOf({0, 1, 2, 3}, 255);
    ASSERT_EQ(Levels(), firstLook);
    EXPECT_EQ(MimicFace().ExecuteCommand(&second, 1), S_OK) << "the mimic face runs the engine's line";
    Passes(101);
    // The second line touches only the channels it names: index 1 falls from 255 to 128 and index
    // 5 rises from 0 to 128, while 0, 2 and 3 keep the first line's full level.
    std::vector<BYTE> secondLook = LevelsOf({0, 2, 3}, 255);
    secondLook[1] = secondLook[5] = 128;
    ASSERT_EQ(Levels(), secondLook);
    ASSERT_EQ(Selected(), (std::set<DWORD>{1, 5}));

    // A single pass follows each undo, so the old levels must come back without a fade. The
    // selection returns with them, being part of the same undo step.
    ASSERT_EQ(History()->Undo(), S_OK);
    Pass();
    EXPECT_EQ(Levels(), firstLook);
    EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2, 3}));
    ASSERT_EQ(History()->Undo(), S_OK);
    Pass();
    EXPECT_EQ(Levels(), LevelsOf({}, 0));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(History()->CanUndo(), S_FALSE);

    // Redo runs the first line's fade anew from dark, so halfway through the level must again lie
    // between the two ends.
    ASSERT_EQ(History()->Redo(), S_OK);
    Passes(50);
    EXPECT_GT(driver.Level(kFirstDimmer), 0);
    EXPECT_LT(driver.Level(kFirstDimmer), 255);
    Passes(51);
    EXPECT_EQ(Levels(), firstLook);
    EXPECT_EQ(RecordedCount(), 2u) << "undo and redo leave the recorded lines as they are";
}

TEST_F(LightingEngineCommandsTest, ALineRejectedOrActingOnNothingChangesNothingAndSaysWhy)
{
    ORX::String lit("1/3*100");
    EXPECT_EQ(Face().ExecuteCommand(&lit, 1), S_OK);
    Passes(101);
    // The look and the selection {0, 1, 2} are deliberately not empty, so a rejected line that
    // cleared or altered anything would be noticed.
    const std::vector<BYTE> look = Levels();
    ASSERT_EQ(look, LevelsOf({0, 1, 2}, 255));
    struct Case
    {
        std::string line;
        HRESULT result;
        std::string error;
    };
    // The line with a NUL needs its explicit length: four characters, the NUL and four more make
    // 9, and without it the string would end at a valid "1*50". The literal is split because "\04"
    // would be read as one octal escape. "*50" names no channel and does not fall back on the
    // current selection, which is {0, 1, 2} here.
    const Case cases[] = {
        {"A", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {"99999", E_INVALIDARG, ChannelExpression::kSyntaxError},
        {"13*50", E_INVALIDARG, ChannelExpression::kSyntaxError},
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
        {" Go", S_FALSE, TextCommands::kNoCueListText},
    };
    for (const Case &c : cases)
    {
        // Each line runs twice: through the face, which returns only the result code, and through
        // the text commands, which also hand back the reason. The face gets a copy of its own
        // because it takes a pointer to a non-const string.
        const ORX::String line(c.line);
        ORX::String typed(line);
        EXPECT_EQ(Face().ExecuteCommand(&typed, 1), c.result) << c.line;
        std::string error;
        EXPECT_EQ(engine.Commands().Text().ExecuteCommand(line, true, &error), c.result) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        Passes(101);
        EXPECT_EQ(Levels(), look) << c.line;
        EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2})) << c.line;
        // Still the one good line after both attempts, so neither a rejected line nor one with
        // nothing to do is recorded.
        EXPECT_EQ(RecordedCount(), 1u) << c.line;
        // The first line is still the only undoable action.
        ASSERT_EQ(History()->Undo(), S_OK) << c.line;
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.line;
        ASSERT_EQ(History()->Redo(), S_OK) << c.line;
        Passes(101);
    }
}

TEST_F(LightingEngineCommandsTest, LinesPostedFromFourThreadsRunOnceEachOnTheGuiThreadInEachThreadsOrder)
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
    // Counted across threads and checked once they have joined, so the posters make no test
    // assertions themselves.
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            // The thread number t is captured by value because the loop variable changes while the
            // threads run; the rest is captured by reference and outlives them, as they are joined
            // below.
            for (int i = 0; i < kLines; ++i)
            {
                ORX::String line(lineOf(t, i));
                if (Face().PostCommand(&line, 1) != S_OK)
                    ++refused;
            }
        });
    // Real time, since the posters are real threads and the fake clock does not move here. The
    // limit turns a lost line into a failed count instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The test's own thread pumps events while the posters are still posting, so queueing and
    // running overlap. Each round handles events for at most about 50 ms before the count and the
    // deadline are looked at again.
    while (RecordedCount() < DWORD(kThreads * kLines) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (std::thread &poster : posters)
        poster.join();
    // After the joins nothing more can be posted, so this delivers whatever was still waiting if
    // the loop ended at its deadline.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(engine.Commands().Text().DroppedLines(), 0u);
    ASSERT_EQ(RecordedCount(), DWORD(kThreads * kLines));
    // Holds, per thread, the number of the line expected next. Entries of different threads may
    // interleave freely, but a line that is missing, repeated or out of order within its thread no
    // longer matches.
    std::map<int, int> next;
    for (DWORD r = 0; r < RecordedCount(); ++r)
    {
        const std::string line = RecordedLine(r);
        // The number before the star is the one-based channel, so "3*17" belongs to thread 2.
        const int thread = std::stoi(line.substr(0, line.find('*'))) - 1;
        EXPECT_EQ(line, lineOf(thread, next[thread])) << "entry " << r;
        ++next[thread];
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kLines) << "thread " << t;
}

TEST_F(LightingEngineCommandsTest, ALinePostedBeyondTheQueuesBoundIsRefusedAndTheOthersRun)
{
    ORX::String line("1*100");
    // No events are processed inside this loop, so nothing leaves the queue and it fills exactly
    // to its bound.
    for (std::size_t i = 0; i < PostedLines::kDefaultCapacity; ++i)
        ASSERT_EQ(Face().PostCommand(&line, 1), S_OK) << "line " << i;
    ORX::String beyond("2*100");
    // The refusal is reported to the poster at once and counted as dropped; the lines already
    // queued are untouched.
    EXPECT_EQ(Face().PostCommand(&beyond, 1), E_FAIL);
    EXPECT_EQ(engine.Commands().Text().DroppedLines(), 1u);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(RecordedCount(), DWORD(PostedLines::kDefaultCapacity));
    // The refused line named another channel, so had it run, index 1 would be selected here.
    EXPECT_EQ(Selected(), std::set<DWORD>{0}) << "the refused line never ran";
    // This line is accepted but not run by the test; it is still queued when TearDown shuts the
    // engine down.
    EXPECT_EQ(Face().PostCommand(&beyond, 1), S_OK) << "the run lines made room";
}

TEST_F(LightingEngineCommandsTest, LinesPostedToAShowThatShutDownNeverRun)
{
    ORX::String waiting("1*100");
    ASSERT_EQ(Face().PostCommand(&waiting, 1), S_OK);
    // Covers both sides of the shutdown: a line accepted before it must not run when the events
    // arrive, and one posted after it is refused. TearDown calls Shutdown again, so a repeated
    // call has to be harmless.
    engine.Shutdown();
    ORX::String late("2*100");
    EXPECT_EQ(Face().PostCommand(&late, 1), E_FAIL);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(RecordedCount(), 0u);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(LightingEngineCommandsTest, TheMimicFacesActionsRunThroughTheExecutorAndTheHistoryUndoesThem)
{
    Mimic &mimic = engine.Tree().GetMimic();
    // Replaces the mimic's selection directly, without an undo entry. A key holds the channel
    // index in its upper 16 bits and the attribute in the lower ones.
    const auto select = [&](std::set<DWORD> channels) {
        AttributeSelection selection(&engine.Channels());
        for (DWORD c : channels)
            SelectKey(&selection, (c << 16) | kAttributeIntensity);
        mimic.SetSelection(selection);
    };
    // Channels 0 and 1 held at full, channel 1 and 4 selected.
    const auto heldAndSelected = [&] {
        // SetToValue acts on the selection, so 0 and 1 are selected first and the selection moves
        // on afterwards. The result has one channel held but not selected (0), one both (1) and
        // one selected but not held (4), which tells apart operations on held, selected or all
        // channels.
        select({0, 1});
        mimic.SetToValue(100, false);
        select({1, 4});
    };
    // Levels of the map for SetLevels.
    const auto view = [&](std::map<DWORD, BYTE> levels) {
        // Levels here are raw bytes written at each channel's intensity offset, not percentages,
        // so 77 is expected back as 77.
        SceneDataPtr data(SceneData::Create(&engine.Channels()));
        for (const auto &[channel, level] : levels)
            data->Values()[engine.Channels().GetChannelEntries()[channel].intensityOffset] = level;
        return data;
    };
    const auto with = [](std::map<DWORD, BYTE> levels) {
        std::vector<BYTE> all(kChannels, 0);
        for (const auto &[channel, level] : levels)
            all[channel] = level;
        return all;
    };
    // An effect lighting channel 9.
    COMPtr<Scene> effect(CreateScene(&engine.Channels()));
    // A raw level for channel index 9, which neither the selections nor the held levels set up
    // below use, so its light can only come from the effect.
    effect->SetLevelByIndex(9, 60);
    ILightSource *effectSource = static_cast<ILightSource *>(effect.get());
    struct Case
    {
        const char *name;
        std::function<void()> before;
        std::function<HRESULT()> operation;
        const char *undoName;
        std::set<DWORD> selectedAfter;
        std::vector<BYTE> levelsAfter;
    };
    // SelectRange leaves out its upper bounds: 5 to 8 adds 5, 6 and 7 to the selected 3.
    // AdjustFixed takes 50 percent of full away and AdjustRelative halves the level, so both bring
    // channel 1 from 255 to 128 and leave channel 4 at 0. AdjustGroup moves in raw steps, 255 - 10
    // = 245. RemDim leaves only channel 5 lit and selected. ReleaseAll and ReleaseSelected keep
    // the selection, and the latter leaves unselected channel 0 at full.
    const Case cases[] = {
        {"SelectRange",
         [&] { select({3}); },
         [&] { return MimicFace().SelectRange(5, 8, kAttributeIntensity, kAttributeIntensity + 1, true); },
         "Change Mimic Selection",
         {3, 5, 6, 7},
         LevelsOf({}, 0)},
        {"SelectAttribute",
         [&] { select({3}); },
         [&] { return MimicFace().SelectAttribute(6 << 16 | kAttributeIntensity, true, false); },
         "Change Mimic Selection",
         {6},
         LevelsOf({}, 0)},
        {"SelectNonZero",
         heldAndSelected,
         [&] { return MimicFace().SelectNonZero(); },
         "Change Mimic Selection",
         {0, 1},
         LevelsOf({0, 1}, 255)},
        {"UnselectAll",
         heldAndSelected,
         [&] { return MimicFace().UnselectAll(); },
         "Change Mimic Selection",
         {},
         LevelsOf({0, 1}, 255)},
        {"AdjustFixed",
         heldAndSelected,
         [&] { return MimicFace().AdjustFixed(-50, false); },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 128}})},
        {"AdjustRelative",
         heldAndSelected,
         [&] { return MimicFace().AdjustRelative(50); },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 128}})},
        {"SetLevels",
         heldAndSelected,
         [&] {
             // Only selected channels take their level from the map: 1 drops to 77 and 4 rises
             // from dark to 33, while 5 is not selected and its 99 is ignored.
             return MimicFace().SetLevels(*view({{1, 77}, {4, 33}, {5, 99}}));
         },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 77}, {4, 33}})},
        {"AdjustGroup",
         heldAndSelected,
         [&] { return MimicFace().AdjustGroup(-10, true); },
         "Adjust Mimic",
         {1, 4},
         with({{0, 255}, {1, 245}})},
        {"RemDim",
         heldAndSelected,
         [&] { return MimicFace().RemDim(5, 200, false); },
         "Rem Dim",
         {5},
         with({{5, 200}})},
        {"CopyAttributes",
         heldAndSelected,
         [&] {
             // The source, channel 0, is held at full but not selected. Its level goes to 6 and 7,
             // and these join the selection {1, 4} instead of replacing it.
             return MimicFace().CopyAttributes(0, {6, 7}, {kAttributeIntensity});
         },
         "Copy attributes",
         {1, 4, 6, 7},
         LevelsOf({0, 1, 6, 7}, 255)},
        {"ShowEffect",
         [&] { select({3}); },
         [&] { return MimicFace().ShowEffect(effectSource); },
         "Show Effect",
         {3},
         with({{9, 60}})},
        {"HideEffect",
         [&] {
             select({3});
             // Added straight to the composite, so the effect is already showing while the history
             // is still empty. The undo check then expects its light back on channel 9.
             mimic.EffectComposite()->AddChild(effectSource, 255);
         },
         [&] { return MimicFace().HideEffect(effectSource); },
         "Hide Effect",
         {3},
         LevelsOf({}, 0)},
        {"SelectAll",
         [&] { select({3}); },
         [&] { return MimicFace().SelectAll(); },
         "Change Mimic Selection",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         LevelsOf({}, 0)},
        {"SelectNext",
         [&] { select({3}); },
         [&] { return MimicFace().SelectNext(); },
         "Change Mimic Selection",
         {4},
         LevelsOf({}, 0)},
        {"SelectPrevious",
         [&] { select({0}); },
         [&] { return MimicFace().SelectPrevious(); },
         "Change Mimic Selection",
         {11},
         LevelsOf({}, 0)},
        {"ReleaseAll",
         heldAndSelected,
         [&] { return MimicFace().ReleaseAll(); },
         "Revert",
         {1, 4},
         LevelsOf({}, 0)},
        {"ReleaseSelected",
         heldAndSelected,
         [&] { return MimicFace().ReleaseSelected(); },
         "Revert Selected",
         {1, 4},
         LevelsOf({0}, 255)},
        {"SetToValue",
         heldAndSelected,
         [&] { return MimicFace().SetToValue(50, false); },
         "Adjust Mimic",
         {1, 4},
         [] {
             // Channel 0 is not selected and keeps 255. Both selected channels go to the same 128,
             // one from full and one from dark.
             std::vector<BYTE> levels = LevelsOf({0}, 255);
             levels[1] = levels[4] = 128;
             return levels;
         }()},
    };
    for (const Case &c : cases)
    {
        Clean();
        c.before();
        // Lets the look set up by before() reach the driver, so that the two snapshots below are
        // what an undo has to bring back.
        Passes(2);
        const std::set<DWORD> selectedBefore = Selected();
        const std::vector<BYTE> levelsBefore = Levels();
        // The setup must leave no undo entry of its own, or the single undo below would not be
        // known to belong to the operation.
        ASSERT_EQ(History()->CanUndo(), S_FALSE) << c.name;

        // S_FALSE is what comes back through the executor even though the action ran; without an
        // executor the same call returns the action's own S_OK.
        EXPECT_EQ(c.operation(), S_FALSE) << c.name << " answers the executor's result";
        EXPECT_EQ(UndoName(History()), c.undoName) << c.name;
        Passes(101);
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name;
        EXPECT_EQ(Levels(), c.levelsAfter) << c.name;

        // Undo gets one pass and no time to fade, while the redo below gets the full 101 passes
        // again.
        ASSERT_EQ(History()->Undo(), S_OK) << c.name;
        Pass();
        EXPECT_EQ(Selected(), selectedBefore) << c.name << " undone";
        EXPECT_EQ(Levels(), levelsBefore) << c.name << " undone";

        ASSERT_EQ(History()->Redo(), S_OK) << c.name;
        Passes(101);
        EXPECT_EQ(Selected(), c.selectedAfter) << c.name << " redone";
        EXPECT_EQ(Levels(), c.levelsAfter) << c.name << " redone";
    }
}

TEST_F(LightingEngineCommandsTest, AMimicOperationWithNothingToActOnLeavesTheHistoryAlone)
{
    // No channels are patched into this second engine, so there is no next or previous one to
    // select. It has a history of its own, apart from the fixture's.
    LightingEngine empty(clock, false);
    COMPtr<ZAFExecutor> history(new ZAFExecutor);
    empty.Commands().SetExecutor(static_cast<IUndoHistory *>(history.get()));
    IChannelMimic &face = empty.ChannelMimic();
    EXPECT_EQ(face.SelectNext(), S_FALSE);
    EXPECT_EQ(face.SelectPrevious(), S_FALSE);
    // The result code alone proves nothing here, because an action run through the executor also
    // answers S_FALSE; the empty history is what shows that none was made.
    EXPECT_EQ(static_cast<IUndoHistory *>(history.get())->CanUndo(), S_FALSE);
    // TearDown shuts down only the fixture's engine, so this one is shut down by hand.
    empty.Shutdown();
}

TEST_F(LightingEngineCommandsTest, WithoutAnExecutorAnActionRunsOnceAndCannotBeUndone)
{
    // The fixture's history object still exists but no longer receives actions, which is why it
    // can be asked at the end and must be empty.
    engine.Commands().SetExecutor(nullptr);
    ORX::String line("2*100");
    EXPECT_EQ(Face().ExecuteCommand(&line, 1), S_OK);
    EXPECT_EQ(MimicFace().SelectAll(), S_OK) << "the action's own result";
    Passes(101);
    // The line lights index 1 alone; selecting all channels afterwards changes the selection and
    // raises no level.
    EXPECT_EQ(Levels(), LevelsOf({1}, 255));
    EXPECT_EQ(Selected().size(), kChannels);
    // The command record is kept by the engine's commands and not by the executor, so the typed
    // line is recorded all the same.
    EXPECT_EQ(RecordedCount(), 1u);
    EXPECT_EQ(History()->CanUndo(), S_FALSE);
}

// The face's operations that make no action: saved states, what is selected, the effect scene, copies of
// the output and of the mimic's values, profiles and the presets, which refuse a look of another map.
TEST_F(LightingEngineCommandsTest, TheMimicFacesQueriesStatesAndPresetsActAtOnce)
{
    Mimic &mimic = engine.Tree().GetMimic();
    // Pairs an attribute's index with a 32-bit level; 0x80808080 reaches the output as the byte
    // 0x80 after one pass, so there is no fade. The call also selects what it sets, which the
    // checks on channels 2 and 5 rely on.
    mimic.SetLevelsFromPairs({{engine.Channels().AttributeIndex(2 << 16 | kAttributeIntensity), 0xFFFFFFFF},
                              {engine.Channels().AttributeIndex(5 << 16 | kAttributeIntensity), 0x80808080}},
                             false);
    Pass();
    EXPECT_TRUE(MimicFace().IsSelectedById(5 << 16 | kAttributeIntensity));
    EXPECT_FALSE(MimicFace().IsSelectedById(4 << 16 | kAttributeIntensity));
    std::vector<DWORD> channels;
    ASSERT_EQ(MimicFace().GetSelectedChannels(&channels), S_OK);
    EXPECT_EQ(channels, (std::vector<DWORD>{2, 5}));
    std::vector<DWORD> attributes;
    ASSERT_EQ(MimicFace().GetSelectedAttributes(&attributes), S_OK);
    EXPECT_EQ(attributes, (std::vector<DWORD>{2 << 16 | kAttributeIntensity, 5 << 16 | kAttributeIntensity}));

    SceneDataPtr output(SceneData::Create(&engine.Channels()));
    SceneDataPtr values(SceneData::Create(&engine.Channels()));
    ASSERT_EQ(MimicFace().GetOutputData(*output), S_OK);
    ASSERT_EQ(MimicFace().GetMimicData(*values), S_OK);
    const DWORD at5 = engine.Channels().GetChannelEntries()[5].intensityOffset;
    EXPECT_EQ(output->Values()[at5], 0x80);
    EXPECT_EQ(values->Values()[at5], 0x80);
    // Data created for a different channel map has to be refused, and for a call taking two looks
    // one foreign look is enough.
    COMPtr<FakeChannelMap> otherMap(new FakeChannelMap);
    SceneDataPtr foreign(SceneData::Create(otherMap.get()));
    EXPECT_EQ(MimicFace().GetOutputData(*foreign), E_INVALIDARG);
    EXPECT_EQ(MimicFace().PresetDarkChannels(*foreign), E_INVALIDARG);
    EXPECT_EQ(MimicFace().PresetChannelsGoingDark(*output, *foreign), E_INVALIDARG);

    COMPtr<IMimicState> state;
    ASSERT_EQ(MimicFace().SaveState(state.put()), S_OK);
    // Changes both levels and selection after the save, so the restore has to bring back each of
    // them to pass.
    mimic.ReleaseAll();
    mimic.SelectChannel(7);
    Pass();
    EXPECT_EQ(Levels(), LevelsOf({}, 0));
    ASSERT_EQ(MimicFace().RestoreState(state.get()), S_OK);
    Pass();
    EXPECT_EQ(Selected(), (std::set<DWORD>{2, 5}));
    EXPECT_EQ(driver.Level(kFirstDimmer + 5), 0x80);
    EXPECT_EQ(History()->CanUndo(), S_FALSE) << "states are not undoable";

    COMPtr<ILightSource> effects;
    ASSERT_EQ(MimicFace().GetEffectScene(effects.put()), S_OK);
    EXPECT_EQ(effects.get(), mimic.GetEffectScene());

    COMPtr<IProfile> profile;
    // Having no profile is not an error: the call succeeds and leaves the pointer null.
    ASSERT_EQ(MimicFace().GetAttributeProfile(2, kAttributeIntensity, profile.put()), S_OK);
    EXPECT_FALSE(profile);
    Mimic::ProfileMap profiles;
    COMPtr<Profile> half(new Profile(50));
    // The key is built from the channel's id, not its index, while the attribute sits in the lower
    // 16 bits as elsewhere.
    profiles[engine.Channels().GetChannel(2)->GetId() << 16 | kAttributeIntensity] =
        COMPtr<IProfile>(half.get());
    mimic.SetProfiles(profiles);
    ASSERT_EQ(MimicFace().GetAttributeProfile(2, kAttributeIntensity, profile.put()), S_OK);
    EXPECT_EQ(profile.get(), static_cast<IProfile *>(half.get()));
    mimic.SetProfiles({});
}

// A plot group recalled by name: its channels join the selection or become it, and one that keeps levels
// fades them in; the history undoes either. A name no group has changes nothing.
TEST_F(LightingEngineCommandsTest, APlotGroupIsRecalledByNameThroughTheExecutor)
{
    AttributeSelection channels(&engine.Channels());
    SelectKey(&channels, 1 << 16 | kAttributeIntensity);
    SelectKey(&channels, 4 << 16 | kAttributeIntensity);
    SceneDataPtr levels(SceneData::Create(&engine.Channels()));
    // Writes through to the scene data above, giving channel 1 full and channel 4 half as raw
    // values.
    AttributeValues view(nullptr, levels.get());
    view.GetAttributeRef(1, kAttributeIntensity).SetRaw(255);
    view.GetAttributeRef(4, kAttributeIntensity).SetRaw(128);
    IContainer *groups = engine.Containers().Get(EngineContainers::kPlotGroups);
    // Both groups get the same channels and the same levels and differ only in the flag, so "Cool"
    // must leave the stage dark although levels were handed to it.
    for (bool withLevels : {true, false})
    {
        COMPtr<PlotGroup> group(new PlotGroup(channels, view, withLevels ? "Warm" : "Cool", withLevels));
        ASSERT_EQ(groups->Append(static_cast<INameableObject *>(group.get())), S_OK);
    }
    struct Case
    {
        const char *name;
        bool keep;
        const char *undoName;
        std::set<DWORD> selectedAfter;
        std::vector<BYTE> levelsAfter;
    };
    // With keep the group joins the already selected channel 3, otherwise it replaces it; the
    // levels are the same either way. The undo name shows which action ran: a group with levels
    // uses the one typed lines use, a group without them a plain selection change.
    const Case cases[] = {
        {"Warm",
         true,
         "Set selected mimic levels",
         {1, 3, 4},
         [] {
             std::vector<BYTE> levels(kChannels, 0);
             levels[1] = 255;
             levels[4] = 128;
             return levels;
         }()},
        {"Warm",
         false,
         "Set selected mimic levels",
         {1, 4},
         [] {
             std::vector<BYTE> levels(kChannels, 0);
             levels[1] = 255;
             levels[4] = 128;
             return levels;
         }()},
        {"Cool", true, "Change Mimic Selection", {1, 3, 4}, LevelsOf({}, 0)},
        {"Cool", false, "Change Mimic Selection", {1, 4}, LevelsOf({}, 0)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.keep ? " kept" : " alone"));
        Clean();
        // Selected directly on the mimic, so it adds no undo entry and is the state each undo
        // below must return to.
        engine.Tree().GetMimic().SelectChannel(3);
        ASSERT_EQ(engine.ChannelMimic().SelectPlotGroup(ORX::String(c.name), c.keep), S_FALSE)
            << "the executor's result";
        EXPECT_EQ(UndoName(History()), c.undoName);
        Passes(101);
        EXPECT_EQ(Selected(), c.selectedAfter);
        EXPECT_EQ(Levels(), c.levelsAfter);
        // One undo step takes back selection and levels together, again without a fade.
        ASSERT_EQ(History()->Undo(), S_OK);
        Pass();
        EXPECT_EQ(Selected(), (std::set<DWORD>{3}));
        EXPECT_EQ(Levels(), LevelsOf({}, 0));
    }
    Clean();
    // S_FALSE is also the answer when a group is recalled through the executor, so only the empty
    // history shows that the unknown name made no action.
    EXPECT_EQ(engine.ChannelMimic().SelectPlotGroup(ORX::String("Amber"), true), S_FALSE);
    EXPECT_EQ(History()->CanUndo(), S_FALSE);
    groups->Clear();
}

} // namespace
