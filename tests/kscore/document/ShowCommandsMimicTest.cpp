// Typed and posted lines on the real engine: channel expressions reach the mimic's "Set selected mimic
// levels" through the show's default levels action, fade the driver's slots over one second, undo
// through the undo history, and rejected lines leave the show as it was and answer the parser's text.

#include "kscore/document/ShowCommands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelExpression.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Channels 6 and up join the cue show's six, each on dimmer 10 + its index.
constexpr DWORD kChannels = 12;
constexpr DWORD kFirstDimmer = 10;

// The type is registered on the first call and its id kept in a function static, because SetUp
// asks for it once per test and a single registration serves the whole process.
DWORD ExtraDimmerType()
{
    static const DWORD type =
        RegisterPatchType("Typed line dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Any answer other than S_OK becomes the empty string, so a history with no name to give shows up
// as a plain mismatch against the expected text.
std::string UndoName(IUndoHistory *undo)
{
    ORX::String name;
    return undo->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
}

class ShowCommandsMimicTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        // Index 6 goes to dimmer 16 and index 11 to dimmer 21. The compartments are patched by raw
        // pointer while lights owns them, so lights must keep them as long as the engine uses the
        // patch.
        for (DWORD c = 6; c < kChannels; ++c)
        {
            lights.emplace_back(new PatchedCompartment(ExtraDimmerType(), kFirstDimmer + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.RebuildChannelLayout();
        ASSERT_EQ(engine.Channels().GetChannelCount(), kChannels);
        ASSERT_TRUE(CreateContainer(recorded.put()) && recorded);
        ShowCommandServices services;
        services.cues = manager.get();
        services.map = &engine.Channels();
        services.executor = static_cast<IUndoHistory *>(undo.get());
        services.history = recorded.get();
        services.makeLevelsAction = MimicLevelsActions(engine.GetMimic());
        commands = std::make_unique<ShowCommands>(services);
        engine.RunPass();
    }
    void TearDown() override
    {
        // The commands hold raw pointers to the cue manager, the channel map and the recorded
        // lines, so they go before the base class takes the show down. Clearing the history drops
        // the mimic's undo steps while the engine is still there.
        commands.reset();
        undo->Clear();
        CueShow::TearDown();
    }
    IUndoHistory *History() { return static_cast<IUndoHistory *>(undo.get()); }
    DWORD RecordedCount()
    {
        DWORD count = 0;
        recorded->GetCount(&count);
        return count;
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
            if (engine.GetMimic().IsAttributeSelected(c, kAttributeIntensity))
                selected.insert(c);
        return selected;
    }
    // The set holds zero-based channel indices, which must stay below kChannels because they index
    // the vector directly.
    static std::vector<BYTE> LevelsOf(const std::set<DWORD> &lit, BYTE level)
    {
        std::vector<BYTE> levels(kChannels, 0);
        for (DWORD c : lit)
            levels[c] = level;
        return levels;
    }
    // Runs the line typed or posted; a posted one waits for the GUI thread's event loop.
    std::string Run(const char *line, bool posted)
    {
        if (!posted)
            return commands->ExecuteCommand(ORX::String(line), true);
        // A posted line has no parser text to hand back, so the empty string returned below says
        // nothing about acceptance. For posted lines the proof is in the selection, the undo name
        // and the levels that the caller checks.
        EXPECT_TRUE(commands->PostCommand(ORX::String(line), true)) << line;
        EXPECT_TRUE(Selected().empty()) << line << " ran before the event loop";
        QCoreApplication::sendPostedEvents();
        return {};
    }

    COMPtr<ZAFExecutor> undo{new ZAFExecutor};
    COMPtr<IContainer> recorded;
    std::unique_ptr<ShowCommands> commands;
};

TEST_F(ShowCommandsMimicTest, ChannelLinesFadeTheirIntensitiesOverOneSecondTypedOrPosted)
{
    // Lines count channels from 1, the expected set from 0: "1/10-5+12*50" is 1 to 10 without 5
    // and with 12, so indices 0 to 9 without 4, plus 11. Percentages round to the nearest step of
    // 255, so 50 gives 128 and 25 gives 64, while 150 is held at 255. "12/9" shows that a range
    // may run downwards.
    struct Case
    {
        const char *line;
        bool posted;
        std::set<DWORD> channels; // indices
        BYTE level;
    };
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
        // Each case starts dark, with nothing selected and no undo step. The empty selection also
        // matters to Run, which takes a selection seen before the event loop as a line that ran
        // too early. The recorded lines are not cleared, hence the count taken below.
        engine.GetMimic().ReleaseAll();
        engine.GetMimic().SetSelection(AttributeSelection(&engine.Channels()));
        undo->Clear();
        Pass();
        ASSERT_EQ(Levels(), LevelsOf({}, 0)) << c.line;
        const DWORD recordedBefore = RecordedCount();

        EXPECT_EQ(Run(c.line, c.posted), "") << c.line;
        EXPECT_EQ(Selected(), c.channels) << c.line;
        EXPECT_EQ(UndoName(History()), "Set selected mimic levels") << c.line;
        EXPECT_EQ(RecordedCount(), recordedBefore + 1) << c.line;

        // Fifty passes stop inside the fade, where a level must lie strictly between 0 and its
        // target; 51 more carry it past the end.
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

TEST_F(ShowCommandsMimicTest, CueLinesDriveTheCueListAndLeaveTheMimicAndTheUndoHistoryAlone)
{
    AddAll({100, 200, 1200, 1300});
    struct Case
    {
        const char *line;
        std::pair<LONG, LONG> liveAndLoaded;
    };
    // The cases build on one another. The second Go follows a Hold and leaves the pair at {0, 1}
    // instead of moving on to {1, 2}. "Q12 Go" finds number 1200 at index 2 and loads index 3
    // behind it.
    const Case cases[] = {
        {"Go", {0, 1}}, {"Hold", {0, 1}}, {"Go", {0, 1}}, {"Q12 Go", {2, 3}}, {"Back", {1, 2}},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(commands->ExecuteCommand(ORX::String(c.line), true), "") << c.line;
        EXPECT_EQ(LiveAndLoaded(), c.liveAndLoaded) << c.line;
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.line;
        EXPECT_TRUE(Selected().empty()) << c.line;
        Passes(5);
    }
    EXPECT_EQ(RecordedCount(), 0u);
}

TEST_F(ShowCommandsMimicTest, UndoOfATypedLineReturnsTheOldLookAtOnceAndRedoFadesAgain)
{
    EXPECT_EQ(commands->ExecuteCommand(ORX::String("1/4*100"), true), "");
    Passes(101);
    const std::vector<BYTE> first = LevelsOf({0, 1, 2, 3}, 255);
    ASSERT_EQ(Levels(), first);
    EXPECT_EQ(commands->ExecuteCommand(ORX::String("2+6*50"), true), "");
    Passes(101);
    // "2+6*50" touches indices 1 and 5 alone: index 1 falls from 255 to 128, index 5 rises from 0,
    // and the rest of the first line's look stays.
    std::vector<BYTE> second = LevelsOf({0, 2, 3}, 255);
    second[1] = second[5] = 128;
    ASSERT_EQ(Levels(), second);
    ASSERT_EQ(Selected(), (std::set<DWORD>{1, 5}));

    ASSERT_EQ(History()->Undo(), S_OK);
    // One pass is enough here because undo does not fade; the redo further down needs the full 101
    // again.
    Pass();
    EXPECT_EQ(Levels(), first);
    EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2, 3}));
    ASSERT_EQ(History()->Undo(), S_OK);
    Pass();
    EXPECT_EQ(Levels(), LevelsOf({}, 0));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(History()->CanUndo(), S_FALSE);

    ASSERT_EQ(History()->Redo(), S_OK);
    Passes(50);
    EXPECT_GT(driver.Level(kFirstDimmer), 0);
    EXPECT_LT(driver.Level(kFirstDimmer), 255);
    Passes(51);
    EXPECT_EQ(Levels(), first);
    EXPECT_EQ(RecordedCount(), 2u) << "undo and redo leave the recorded lines as they are";
}

TEST_F(ShowCommandsMimicTest, ARejectedLineChangesNothingAndAnswersTheParsersText)
{
    EXPECT_EQ(commands->ExecuteCommand(ORX::String("1/3*100"), true), "");
    Passes(101);
    const std::vector<BYTE> lit = Levels();
    ASSERT_EQ(lit, LevelsOf({0, 1, 2}, 255));
    struct Case
    {
        const char *line;
        std::string error;
    };
    const Case cases[] = {
        {"A", ChannelExpression::kSyntaxError},
        {"99999", ChannelExpression::kSyntaxError},
        {"13*50", ChannelExpression::kSyntaxError},
        {"1/*50", ChannelExpression::kExpectedDigitError},
        {"1 *50", ChannelExpression::kSyntaxError},
        {"4/6A*50", ChannelExpression::kSyntaxError},
        {"Q", ChannelExpression::kSyntaxError},
        {" Go", ChannelExpression::kSyntaxError},
        // Accepted but without a level: nothing to do, nothing to report.
        {"4/6", ""},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(commands->ExecuteCommand(ORX::String(c.line), true), c.error) << c.line;
        // A fade started by mistake would be finished by now and show in the levels, not just in
        // the selection.
        Passes(101);
        EXPECT_EQ(Levels(), lit) << c.line;
        EXPECT_EQ(Selected(), (std::set<DWORD>{0, 1, 2})) << c.line;
        EXPECT_EQ(RecordedCount(), 1u) << c.line;
        // The typed line is still the only undoable action.
        ASSERT_EQ(History()->Undo(), S_OK) << c.line;
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.line;
        ASSERT_EQ(History()->Redo(), S_OK) << c.line;
        // Redo fades the first line in again, so it must finish before the next case compares the
        // levels with lit.
        Passes(101);
    }
}

} // namespace
