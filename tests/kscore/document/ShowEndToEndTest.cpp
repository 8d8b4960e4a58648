// A show as the program makes it, played from end to end: the document built through the framework's
// document manager with the real engine on a fake clock and a driver in memory as its default interface.
// Levels set through the show's mimic face are recorded into a scene cue, the cue goes into the cue list
// through the cue manager's edit, Go fades it in on the pass its up time says, and closing the show stops
// the engine and lets go of the driver.

#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <QCoreApplication>

namespace {

DWORD ShowDimmer()
{
    static const DWORD type = RegisterPatchType("Show dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

class ShowEndToEndTest : public ShowTest
{
protected:
    // One pass 10 ms on; with deliver the GUI thread then runs what was posted to it.
    void Pass(bool deliver = true)
    {
        clock.Advance(10'000);
        engine->Pass().RunPass();
        if (deliver)
            QCoreApplication::sendPostedEvents();
    }
    void Passes(int count, bool deliver = true)
    {
        for (int i = 0; i < count; ++i)
            Pass(deliver);
    }

    LightingEngine *engine = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
};

} // namespace

TEST_F(ShowEndToEndTest, LevelsFromTheMimicPlayAsACueOnThePassItsFadeSaysAndCloseStopsTheOutput)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    engine = show->GetLightingEngine();
    ASSERT_TRUE(engine);
    // Two dimmers on channels 1 and 2, at DMX 11 and 12 of the default interface's universe.
    for (DWORD c = 0; c < 2; ++c)
    {
        lights.emplace_back(new PatchedCompartment(ShowDimmer(), 10 + c));
        ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
    }
    engine->Edits().RebuildChannelLayout();

    // The operator sets both channels to 60 % on the mimic.
    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_TRUE(mimic);
    mimic->SelectAll();
    mimic->SetToValue(60, false);
    Passes(120);
    constexpr BYTE kSixty = 153;
    ASSERT_EQ(driver.Level(10), kSixty);
    ASSERT_EQ(driver.Level(11), kSixty);

    // Recorded into a scene cue of the show, fading in over a second, put in the cue list by its number.
    COMPtr<SceneCueClass> cueClass = COMPtr<SceneCueClass>(new SceneCueClass);
    COMPtr<ICue> made;
    ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
    COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
    cue->Information()->SetNumber(show->NextCueNumber());
    ASSERT_EQ(cue->SetScene(engine->Recorder().RecordScene(1).get()), S_OK);
    cue->SetManualFade(false);
    cue->SetTimes(1000, 1000);
    ASSERT_EQ(show->ExecuteAction(show->CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()),
              S_OK);
    EXPECT_EQ(show->GetCounts().first, 1u);
    EXPECT_EQ(show->GetCueManager()->GetLoadedCueIndex(), 0);

    // The mimic lets go: the stage goes dark.
    mimic->ReleaseAll();
    Passes(120);
    ASSERT_EQ(driver.Level(10), 0);

    // Go: the cue's up time of one second is a hundred passes.
    ASSERT_EQ(show->GetCueManager()->Go(), S_OK);
    int arrival = 0;
    for (int pass = 1; pass <= 150 && arrival == 0; ++pass)
    {
        Pass();
        if (driver.Level(10) == kSixty)
            arrival = pass;
    }
    EXPECT_EQ(arrival, 100);
    EXPECT_EQ(driver.Level(11), kSixty);

    // Closing the show shuts the engine down and lets go of the driver it sent to; the end of a fade, still
    // on its way to the GUI thread when the show went, finds no show.
    ASSERT_EQ(show->GetCueManager()->Go(), S_OK);
    Passes(150, false);
    EXPECT_GT(driver.RefCount(), 0);
    const LONG shows = KestraneDocument::LiveDocumentCount();
    CloseShow(show);
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), shows - 1) << "the show is gone";
    EXPECT_EQ(driver.RefCount(), 0);
    QCoreApplication::sendPostedEvents();
}
