// The cue manager as the engine's cue list: the cue words of a typed or posted line play the show's cues,
// never join the command history and leave the mimic and the undo history alone.

#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Runs typed and posted command lines through the engine's face while the cue manager stands in as
// its cue commands. After each line the tests compare the live and loaded indices, and the typed
// lines also check the undo history, the mimic's selection and the count of recorded commands.
// SetUp connects the executor and the manager only after the base show exists, and TearDown
// disconnects the manager before the show goes.
class CueManagerCommandsTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        engine.Commands().SetExecutor(History());
        engine.Commands().SetCueCommands(manager.get());
    }
    void TearDown() override
    {
        engine.Commands().SetCueCommands(nullptr);
        undo->Clear();
        CueShow::TearDown();
    }
    IUndoHistory *History() { return static_cast<IUndoHistory *>(undo.get()); }
    HRESULT Run(const char *line)
    {
        ORX::String text(line);
        return engine.Face().ExecuteCommand(&text, 1);
    }
    DWORD RecordedCount()
    {
        DWORD count = 0;
        engine.Commands().GetCommandHistory()->GetCount(&count);
        return count;
    }
    bool AnySelected()
    {
        for (DWORD c = 0; c < engine.Channels().GetChannelCount(); ++c)
            if (engine.Tree().GetMimic().IsAttributeSelected(c, kAttributeIntensity))
                return true;
        return false;
    }

    COMPtr<ZAFExecutor> undo{new ZAFExecutor};
};

TEST_F(CueManagerCommandsTest, CueWordsPlayTheCueListAndAreNeverRecorded)
{
    AddScenes({100, 200, 1200, 1300});
    struct Case
    {
        const char *line;
        std::pair<LONG, LONG> liveAndLoaded;
    };
    // The lines share one show, so each pair builds on the one before. The second "Go" only
    // resumes the held cue and leaves {0, 1}. "Q12 Go" plays number 1200 at index 2, and the last
    // "Go " starts index 0, loaded by wrapping.
    const Case cases[] = {
        {"Go", {0, 1}},    {"Hold", {0, 1}},   {"Go", {0, 1}},    {"Q12 Go", {2, 3}},
        {"Q12", {2, 3}},   {"Q12 go", {2, 3}}, {"Qz Go", {2, 3}}, {"Back", {1, 2}},
        {"Q5 Go", {2, 3}}, {"go", {3, 0}},     {"Go ", {0, 1}},
    };
    for (const Case &c : cases)
    {
        EXPECT_NE(Run(c.line), S_OK) << c.line << " makes no action";
        EXPECT_EQ(LiveAndLoaded(), c.liveAndLoaded) << c.line;
        EXPECT_EQ(History()->CanUndo(), S_FALSE) << c.line;
        EXPECT_FALSE(AnySelected()) << c.line;
        Passes(5);
    }
    EXPECT_EQ(RecordedCount(), 0u);
}

TEST_F(CueManagerCommandsTest, APostedGoPlaysTheNextCueFromTheEventLoop)
{
    AddScenes({100, 200});
    ORX::String go("Go");
    ASSERT_EQ(engine.Face().PostCommand(&go, 0), S_OK);
    EXPECT_EQ(manager->GetLiveCueIndex(), -1);
    // PostCommand only queues the line, so nothing is live until this call delivers it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LiveAndLoaded(), (std::pair<LONG, LONG>{0, 1}));
}

} // namespace
