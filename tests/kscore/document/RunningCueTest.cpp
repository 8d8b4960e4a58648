// A running cue forwards its progress to the executor and keeps its cue for as long as it lives.

#include "kscore/document/RunningCue.h"
#include "tests/kscore/document/CueTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Hands out a text and still reports failure, so the test can tell whether a running cue passes on
// the text, the result code or both.
class FailingProgress final : public ComObject<IProgressProvider>
{
public:
    HRESULT GetProgressText(ORX::String *out) override
    {
        *out = ORX::String("half");
        return E_FAIL;
    }
};

class RunningCueTest : public CueShow
{
};

TEST_F(RunningCueTest, ProgressAnswersOkWhateverTheExecutorSaysAndTheCueOutlivesTheList)
{
    COMPtr<SceneCue> cue = AddScene(100, 255);
    COMPtr<FailingProgress> provider(new FailingProgress);
    // Both pointers go in raw. The checks at the end of the test show that the running cue holds
    // the cue itself.
    COMPtr<RunningCue> running = COMPtr<RunningCue>::adopt(new RunningCue(provider.get(), cue.get()));
    ORX::String text;
    EXPECT_EQ(running->GetProgress(&text), S_OK);
    EXPECT_EQ(text, ORX::String("half"));
    EXPECT_FALSE(running->IsFinished());
    running->SetFinished();
    EXPECT_TRUE(running->IsFinished());

    ICue *held = cue.get();
    // Clearing the list and resetting the local pointer drops the references held here, leaving
    // the running cue to keep the object alive. The raw pointer in held serves only for the
    // comparison.
    ASSERT_EQ(cues->Clear(), S_OK);
    cue.reset();
    EXPECT_EQ(running->GetCue(), held);
    ASSERT_NE(running->Information(), nullptr);
    EXPECT_EQ(running->Information()->GetNumber(), 100);
}

TEST_F(RunningCueTest, TheProgressOfALiveCueIsTheSceneFadersText)
{
    AddScenes({100, 200});
    ASSERT_EQ(manager->Go(), S_OK);
    Passes(50);
    COMPtr<IContainer> running;
    ASSERT_EQ(manager->GetRunningCues(running.put()), S_OK);
    COMPtr<ICueProgress> progress;
    ASSERT_EQ(running->GetItemAs(0, ICueProgress::iid, progress.putVoid()), S_OK);
    ORX::String text;
    ASSERT_EQ(progress->GetProgress(&text), S_OK);
    LONG down = 0;
    LONG up = 0;
    ASSERT_EQ(manager->GetFaderLevels(&down, &up), S_OK);
    // Both bounds are strict so that the text is compared in mid-fade; at 0 or 100 a fixed text
    // could match by chance.
    EXPECT_GT(up, 0);
    EXPECT_LT(up, 100);
    EXPECT_EQ(text.narrow(), "Up: " + std::to_string(up) + "% , Dn: " + std::to_string(down) + "% ");
}

} // namespace
