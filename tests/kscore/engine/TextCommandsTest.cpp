// The engine's text commands: cue words reach the cue list, channel expressions make the mimic's levels
// action for the allocated intensities, a recorded line joins the history once, a rejected line answers
// the parser's text, and posted lines run on the GUI thread.

#include "kscore/engine/TextCommands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelExpression.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/FrameworkServices.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Stands for the mimic's levels action: it notes the list it was made with when it runs.
class LevelsAction final : public ActionBase
{
public:
    LevelsAction(AttributeLevelList levels, std::vector<AttributeLevelList> &done)
        : ActionBase(ORX::String(u"Set selected mimic levels")), mLevels(std::move(levels)), mDone(done)
    {
    }

protected:
    bool DoIt() override
    {
        // Noted when the action runs, not when it is made, so an action that is created but not
        // executed leaves the list empty.
        mDone.push_back(mLevels);
        return true;
    }
    void UndoIt() override {}

private:
    AttributeLevelList mLevels;
    std::vector<AttributeLevelList> &mDone;
};

// A cue list of the given numbers (hundredths, ascending) that notes what the cue words asked of it.
class CueTrail final : public ComObject<ICueCommands>
{
public:
    explicit CueTrail(std::vector<LONG> numbers) : mNumbers(std::move(numbers)) {}
    LONG FindInsertIndex(LONG number) override
    {
        calls.push_back("find " + std::to_string(number));
        // The index of the first cue whose number is not below the one asked for: 1200 finds its
        // own cue at 2, 1250 lies in a gap and gives 3, and 9900 gives 4, one past the last cue.
        return LONG(std::lower_bound(mNumbers.begin(), mNumbers.end(), number) - mNumbers.begin());
    }
    HRESULT GoToCue(LONG index, bool cut) override
    {
        // A cut leaves its mark in the text, so an expected "go to 2" also checks that no cut was
        // asked for.
        calls.push_back("go to " + std::to_string(index) + (cut ? " cut" : ""));
        return S_OK;
    }
    HRESULT Go() override { return note("go"); }
    HRESULT Hold() override { return note("hold"); }
    HRESULT Back() override { return note("back"); }

    std::vector<std::string> calls;

private:
    HRESULT note(const char *call)
    {
        calls.emplace_back(call);
        return S_OK;
    }
    std::vector<LONG> mNumbers;
};

// Gives the commands a map, a cue trail, a history and callbacks that lead back into the fixture.
// A test runs a line and then reads separate records: executed for the executor, done for the
// actions that ran, and the history count.
class TextCommandsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_TRUE(CreateContainer(history.put()) && history);
        TextCommandServices services;
        services.map = map.get();
        // Counts the call and then runs the action. An action run past this callback would still
        // show in done but leave executed at 0, so the two counts together prove the route.
        services.execute = [this](IAction *action) {
            ++executed;
            SHORT flags = 0;
            return action->Execute(&flags);
        };
        services.history = history.get();
        services.makeLevelsAction = [this](const AttributeLevelList &levels) {
            return COMPtr<IAction>(new LevelsAction(levels, done));
        };
        commands = std::make_unique<TextCommands>(services);
        commands->SetCueCommands(cues.get());
    }
    void TearDown() override
    {
        // The commands work with members of this fixture, so they go before the base class takes
        // its part down.
        commands.reset();
        ModelTest::TearDown();
    }
    DWORD HistoryCount()
    {
        DWORD count = 0;
        history->GetCount(&count);
        return count;
    }
    // The pairs a channel command sets: each channel's intensity id with the level in all four bytes.
    AttributeLevelList Expected(const std::set<DWORD> &channels, DWORD level)
    {
        AttributeLevelList list;
        for (DWORD channel : channels)
        {
            // A channel number is not an attribute id: it leads to the channel's key, the key and
            // the intensity type to an attribute index, and the index to the id.
            const DWORD index =
                map->AttributeIndexOfChannel(map->GetChannelKey(channel), kAttributeIntensity);
            // An 8-bit level fills the 32-bit value by repetition, so 128 becomes 0x80808080 and
            // 255 becomes 0xFFFFFFFF.
            list.Append(map->GetUniqueAttributeId(index), level * 0x01010101u);
        }
        return list;
    }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(6);
    // In hundredths these are cues 1, 2, 12 and 13; the gap after 12 lets a test ask for a cue
    // that does not exist.
    COMPtr<CueTrail> cues{new CueTrail({100, 200, 1200, 1300})};
    COMPtr<IContainer> history;
    std::vector<AttributeLevelList> done;
    int executed = 0;
    std::unique_ptr<TextCommands> commands;
};

TEST_F(TextCommandsTest, ChannelExpressionsSetTheAllocatedIntensitiesAtTheirLevel)
{
    struct Case
    {
        const char *line;
        HRESULT result;
        std::set<DWORD> channels;
        DWORD level;
        std::string error;
    };
    // Typed channels count from 1, the expected ones from 0. The level is a percentage of 255: 50
    // gives 127.5, rounded to 128, and 20 gives 51. A range may run backwards, 4/9 stops at the
    // sixth and last channel, and a star without digits means level 0. A blank inside the
    // expression is a syntax error.
    const Case cases[] = {
        {"1/5*50", S_OK, {0, 1, 2, 3, 4}, 128, ""},
        {"1/5-3*100", S_OK, {0, 1, 3, 4}, 255, ""},
        {"5/1*0", S_OK, {0, 1, 2, 3, 4}, 0, ""},
        {"1*", S_OK, {0}, 0, ""},
        {"4/9*20", S_OK, {3, 4, 5}, 51, ""},
        {"1/5", S_FALSE, {}, 0, TextCommands::kNoLevelText},
        {"1/*50", E_INVALIDARG, {}, 0, ChannelExpression::kExpectedDigitError},
        {"1 *50", E_INVALIDARG, {}, 0, ChannelExpression::kSyntaxError},
        {"x", E_INVALIDARG, {}, 0, ChannelExpression::kSyntaxError},
        {"Q", E_INVALIDARG, {}, 0, ChannelExpression::kSyntaxError},
        {"4/6A*50", E_INVALIDARG, {}, 0, ChannelExpression::kSyntaxError},
    };
    for (const Case &c : cases)
    {
        done.clear();
        executed = 0;
        const DWORD before = HistoryCount();
        // A text no command gives, so a refused line that leaves it alone fails the comparison.
        std::string error = "untouched";
        EXPECT_EQ(commands->ExecuteCommand(ORX::String(c.line), true, &error), c.result) << c.line;
        if (c.result != S_OK)
        {
            EXPECT_EQ(error, c.error) << c.line;
            EXPECT_EQ(executed, 0) << c.line;
            EXPECT_TRUE(done.empty()) << c.line;
            EXPECT_EQ(HistoryCount(), before) << c.line;
            continue;
        }
        EXPECT_EQ(executed, 1) << c.line << " runs through the executor";
        ASSERT_EQ(done.size(), 1u) << c.line;
        EXPECT_EQ(done[0], Expected(c.channels, c.level)) << c.line;
        EXPECT_EQ(HistoryCount(), before + 1) << c.line;
    }
    EXPECT_TRUE(cues->calls.empty());
}

TEST_F(TextCommandsTest, ARecordedLineJoinsTheHistoryOnceAndAnUnrecordedOneNever)
{
    commands->ExecuteCommand(ORX::String("2*40"), false);
    EXPECT_EQ(HistoryCount(), 0u);
    commands->ExecuteCommand(ORX::String("2*40"), true);
    ASSERT_EQ(HistoryCount(), 1u);
    COMPtr<INameableObject> entry;
    ASSERT_EQ(history->GetItemAs(0, INameableObject::iid, entry.putVoid()), S_OK);
    // The entry carries the line as it was given, not the name the action was made with.
    EXPECT_EQ(*entry->GetName(), ORX::String("2*40"));
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(TextCommandsTest, CueWordsDriveTheCueListAndAreNeverRecorded)
{
    struct Case
    {
        const char *line;
        std::vector<std::string> calls;
    };
    // Q12.5 becomes 1250 and moves to the next cue, 1300 at index 3. Q99 lies beyond the list, and
    // the index one past the end is still handed to GoToCue. Without Go, or without a readable
    // number, the cue list is not even searched.
    const Case cases[] = {
        {"Go", {"go"}},
        {"Hold", {"hold"}},
        {"Back", {"back"}},
        {"Q12 Go", {"find 1200", "go to 2"}},
        {"Q12.5 Go", {"find 1250", "go to 3"}},
        {"Q1 Go", {"find 100", "go to 0"}},
        {"Q99 Go", {"find 9900", "go to 4"}},
        {"Q12", {}},
        {"Qz Go", {}},
    };
    for (const Case &c : cases)
    {
        cues->calls.clear();
        // A cue word that worked answers S_FALSE, so a caller can't take a result other than S_OK
        // as a failure; S_OK is for lines that ran an action.
        EXPECT_NE(commands->ExecuteCommand(ORX::String(c.line), true), S_OK) << c.line;
        EXPECT_EQ(cues->calls, c.calls) << c.line;
    }
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(executed, 0);
}

TEST_F(TextCommandsTest, LinesThatActOnNothingSaySoAndKeywordsMatchOneWay)
{
    // Keywords: case and the blanks around the line or between a cue number and its Go do not count.
    const std::string atTheLimit = "1*50" + std::string(PostedLines::kMaxLineBytes - 4, ' ');
    struct Case
    {
        std::string line;
        HRESULT result;
        std::string error;
        std::vector<std::string> calls;
        std::set<DWORD> channels; // set to half when the line acts on them
    };
    // The explicit lengths keep the NUL inside the strings: 4 + 1 + 5 = 10 bytes. The literal is
    // split after \0 because \02 would be read as one octal escape. A Q alone answers with the
    // expression parser's syntax error, while Q12 is taken as a cue line that lacks its Go.
    const Case cases[] = {
        {"*50", S_FALSE, TextCommands::kNoChannelText, {}, {}},
        {"0/0*50", S_FALSE, TextCommands::kNoChannelText, {}, {}},
        {"2/4", S_FALSE, TextCommands::kNoLevelText, {}, {}},
        {std::string("1*50\0"
                     "2*100",
                     10),
         E_INVALIDARG,
         TextCommands::kNulText,
         {},
         {}},
        {std::string("\0", 1), E_INVALIDARG, TextCommands::kNulText, {}, {}},
        {atTheLimit + " ", E_INVALIDARG, TextCommands::kTooLongText, {}, {}},
        {atTheLimit, S_OK, "", {}, {0}},
        {" 2/3*50\t", S_OK, "", {}, {1, 2}},
        {"go", S_FALSE, "", {"go"}, {}},
        {" GO\t", S_FALSE, "", {"go"}, {}},
        {"hold", S_FALSE, "", {"hold"}, {}},
        {"Back ", S_FALSE, "", {"back"}, {}},
        {"Q1 Go", S_FALSE, "", {"find 100", "go to 0"}, {}},
        {"q1 Go", S_FALSE, "", {"find 100", "go to 0"}, {}},
        {"Q1 go", S_FALSE, "", {"find 100", "go to 0"}, {}},
        {"Q1 Go ", S_FALSE, "", {"find 100", "go to 0"}, {}},
        {"  q12.5 \t GO ", S_FALSE, "", {"find 1250", "go to 3"}, {}},
        {"Q12", S_FALSE, TextCommands::kExpectedGoText, {}, {}},
        {"Q12 Gone", S_FALSE, TextCommands::kExpectedGoText, {}, {}},
        {"Qz Go", S_FALSE, TextCommands::kNoCueNumberText, {}, {}},
        {"Q", E_INVALIDARG, ChannelExpression::kSyntaxError, {}, {}},
    };
    for (const Case &c : cases)
    {
        const std::string name = "\"" + c.line.substr(0, 20) + "\"";
        cues->calls.clear();
        done.clear();
        executed = 0;
        const DWORD before = HistoryCount();
        std::string error = "untouched";
        EXPECT_EQ(commands->ExecuteCommand(ORX::String(c.line), true, &error), c.result) << name;
        EXPECT_EQ(error, c.error) << name;
        EXPECT_EQ(cues->calls, c.calls) << name;
        const bool acted = c.result == S_OK;
        EXPECT_EQ(executed, acted ? 1 : 0) << name;
        EXPECT_EQ(HistoryCount(), before + (acted ? 1u : 0u)) << name;
        EXPECT_EQ(done.size(), acted ? 1u : 0u) << name;
        if (acted && done.size() == 1)
        {
            EXPECT_EQ(done[0], Expected(c.channels, 128)) << name;
        }
    }
}

TEST_F(TextCommandsTest, WithoutACueListCueWordsDoNothing)
{
    // Detached from the commands but still held by the fixture, so its trail can show that no call
    // reached it.
    commands->SetCueCommands(nullptr);
    for (const char *line : {"Go", "Hold", "Back", "Q12 Go"})
    {
        std::string error;
        EXPECT_EQ(commands->ExecuteCommand(ORX::String(line), true, &error), S_FALSE) << line;
        EXPECT_EQ(error, TextCommands::kNoCueListText) << line;
    }
    EXPECT_TRUE(cues->calls.empty());
    EXPECT_EQ(HistoryCount(), 0u);
}

TEST_F(TextCommandsTest, APostedLineRunsLaterOnTheGuiThread)
{
    ASSERT_TRUE(commands->PostCommand(ORX::String("Go"), false));
    ASSERT_TRUE(commands->PostCommand(ORX::String("3*100"), true));
    EXPECT_TRUE(cues->calls.empty());
    EXPECT_TRUE(done.empty());
    // Delivers the queued events on the calling thread, so the test needs no running event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(cues->calls, std::vector<std::string>{"go"});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], Expected({2}, 255));
    EXPECT_EQ(HistoryCount(), 1u);
}

} // namespace
