// The show's text commands: cue lines drive the cue manager, channel expressions make the mimic's levels
// action for the allocated intensities, a recorded line joins the history once, and posted lines run on
// the GUI thread.

#include "kscore/document/ShowCommands.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/FrameworkServices.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

using Indices = std::pair<LONG, LONG>;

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
        mDone.push_back(mLevels);
        return true;
    }
    void UndoIt() override {}

private:
    AttributeLevelList mLevels;
    std::vector<AttributeLevelList> &mDone;
};

class RunningExecutor final : public ComObject<IExecutor>
{
public:
    HRESULT Execute(IAction *action) override
    {
        SHORT flags = 0;
        return action->Execute(&flags);
    }
};

class ShowCommandsTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        ASSERT_TRUE(CreateContainer(history.put()) && history);
        ShowCommandServices services;
        services.cues = manager.get();
        services.map = &engine.Channels();
        services.executor = executor.get();
        services.history = history.get();
        services.makeLevelsAction = [this](const AttributeLevelList &levels) {
            return COMPtr<IAction>(new LevelsAction(levels, done));
        };
        commands = std::make_unique<ShowCommands>(services);
    }
    void TearDown() override
    {
        commands.reset();
        CueShow::TearDown();
    }
    DWORD HistoryCount()
    {
        DWORD count = 0;
        history->GetCount(&count);
        return count;
    }
    // The pairs a channel command sets: each channel's intensity id with the level in all four bytes.
    AttributeLevelList Expected(std::set<DWORD> channels, DWORD level)
    {
        AttributeLevelList list;
        IChannelMap &map = engine.Channels();
        for (DWORD channel : channels)
        {
            const DWORD index = map.AttributeIndexOfChannel(map.GetChannelKey(channel), kAttributeIntensity);
            list.Append(map.GetUniqueAttributeId(index), level * 0x01010101u);
        }
        return list;
    }

    COMPtr<RunningExecutor> executor{new RunningExecutor};
    COMPtr<IContainer> history;
    std::vector<AttributeLevelList> done;
    std::unique_ptr<ShowCommands> commands;
};

TEST_F(ShowCommandsTest, ChannelExpressionsSetTheAllocatedIntensitiesAtTheirLevel)
{
    struct Case
    {
        const char *line;
        bool acts;
        std::set<DWORD> channels;
        DWORD level;
    };
    const Case cases[] = {
        {"1/5*50", true, {0, 1, 2, 3, 4}, 128},
        {"1/5-3*100", true, {0, 1, 3, 4}, 255},
        {"5/1*0", true, {0, 1, 2, 3, 4}, 0},
        {"1*", true, {0}, 0},
        {"4/9*20", true, {3, 4, 5}, 51},
        {"1/5", false, {}, 0},
        {"1/*50", false, {}, 0},
        {"1 *50", false, {}, 0},
        {"x", false, {}, 0},
        {"Q", false, {}, 0},
        {" Go", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case &c : cases)
    {
        done.clear();
        const DWORD before = HistoryCount();
        commands->ExecuteCommand(ORX::String(c.line), true);
        if (!c.acts)
        {
            EXPECT_TRUE(done.empty()) << c.line;
            EXPECT_EQ(HistoryCount(), before) << c.line;
            continue;
        }
        ASSERT_EQ(done.size(), 1u) << c.line;
        EXPECT_EQ(done[0], Expected(c.channels, c.level)) << c.line;
        EXPECT_EQ(HistoryCount(), before + 1) << c.line;
    }
}

TEST_F(ShowCommandsTest, ARecordedLineJoinsTheHistoryOnceAndAnUnrecordedOneNever)
{
    commands->ExecuteCommand(ORX::String("2*40"), false);
    EXPECT_EQ(HistoryCount(), 0u);
    commands->ExecuteCommand(ORX::String("2*40"), true);
    ASSERT_EQ(HistoryCount(), 1u);
    COMPtr<INameableObject> entry;
    ASSERT_EQ(history->GetItemAs(0, INameableObject::iid, entry.putVoid()), S_OK);
    EXPECT_EQ(*entry->GetName(), ORX::String("2*40"));
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(ShowCommandsTest, CueLinesDriveTheCueListAndAreNeverRecorded)
{
    AddAll({100, 200, 1200, 1300});
    struct Case
    {
        const char *line;
        Indices after;
    };
    const Case cases[] = {
        {"Go", {0, 1}},    {"Hold", {0, 1}},   {"Go", {0, 1}},    {"Q12 Go", {2, 3}},
        {"Q12", {2, 3}},   {"Q12 go", {2, 3}}, {"Qz Go", {2, 3}}, {"Back", {1, 2}},
        {"Q5 Go", {2, 3}}, {"go", {2, 3}},     {"Go ", {2, 3}},
    };
    for (const Case &c : cases)
    {
        commands->ExecuteCommand(ORX::String(c.line), true);
        EXPECT_EQ(LiveAndLoaded(), c.after) << c.line;
        Passes(5);
    }
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_TRUE(done.empty());
}

TEST_F(ShowCommandsTest, APostedLineRunsLaterOnTheGuiThread)
{
    AddAll({100, 200});
    ASSERT_TRUE(commands->PostCommand(ORX::String("Go"), false));
    ASSERT_TRUE(commands->PostCommand(ORX::String("3*100"), true));
    EXPECT_EQ(manager->GetLiveCueIndex(), -1);
    EXPECT_TRUE(done.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(manager->GetLiveCueIndex(), 0);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], Expected({2}, 255));
    EXPECT_EQ(HistoryCount(), 1u);
}

} // namespace
