/*
 * Fills a show with a chosen amount of data, or adds recorded cues to one. BuildLargeShow patches
 * the fixtures first, then adds cues, pages, sequences and a to-do item, partly by actions and
 * partly straight into the containers. AddRecordedCues takes its scenes from the engine's recorder
 * and inserts each cue by an action. Both share one process-wide cue class and need a show that
 * still has its engine. A false result leaves in the show whatever was added before the failure.
 */
#include "tests/kscore/document/LargeShow.h"

#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/objects/ToDoItem.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

namespace {

DWORD LargeShowDimmer()
{
    // Registered on the first call only; later shows share the type.
    static const DWORD type =
        RegisterPatchType("Show file dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// A null action counts as a failure too, so callers need not test for it.
bool Run(const COMPtr<IAction> &action)
{
    return action && Do(action.get()) == S_OK;
}

} // namespace

SceneCueClass *RegisterSceneCueClass()
{
    // Cues keep their class without a reference: it lives as long as the process, as the program's does.
    static SceneCueClass *const cues = [] {
        RegisterModelTestClasses();
        auto *made = new SceneCueClass;
        // This reference is never released, and it is what keeps the class alive for the cues.
        made->AddRef();
        GetObjectFactory()->RegisterClassObject(made);
        return made;
    }();
    return cues;
}

bool BuildLargeShow(KestraneDocument &show, const LargeShowSize &size)
{
    SceneCueClass *cueClass = RegisterSceneCueClass();
    LightingEngine &engine = *show.GetLightingEngine();
    InterfaceArray<IFixture> fixtures;
    // The first fixtures get a second compartment to make up the channels: 100 fixtures and 120
    // channels give 20 doubles and 80 singles. The comparison keeps the unsigned subtraction from
    // wrapping round when there are fewer channels than fixtures.
    const DWORD doubles = size.channels > size.fixtures ? size.channels - size.fixtures : 0;
    DWORD dimmer = 0;
    for (DWORD f = 0; f < size.fixtures; ++f)
    {
        const DWORD compartments = f < doubles ? 2 : 1;
        COMPtr<IFixture> fixture = MakePatchFixture(LargeShowDimmer(), compartments, dimmer);
        dimmer += compartments;
        fixtures.Add(fixture.get());
    }
    if (!Run(engine.Edits().CreateAddFixturesAction(0, false, fixtures)))
        return false;

    COMPtr<IContainer> cues;
    if (FAILED(show.GetCueManager()->GetCues(cues.put())) || !cues)
        return false;
    for (DWORD c = 0; c < size.cues; ++c)
    {
        COMPtr<ICue> made;
        if (FAILED(cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), made.put())) || !made)
            return false;
        auto *cue = static_cast<SceneCue *>(made.get());
        cue->Information()->SetNumber(static_cast<LONG>((c + 1) * 100));
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        // Neighbouring cues start on different channels and so differ. With c at 9 the channels 2,
        // 9 and 16 get the levels 11, 18 and 25; levels wrap at 256.
        for (DWORD channel = c % 7; channel < size.channels; channel += 7)
            scene->SetLevelByIndex(channel, static_cast<BYTE>((c + channel) % 256));
        cues->Append(made.get());
    }
    COMPtr<ICue> palette;
    cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), palette.put());
    show.AddCueToPalette(palette.get());

    for (DWORD p = 0; p < size.submasterPages; ++p)
        if (FAILED(show.CreateSubmasterPage(ORX::String(("Page " + std::to_string(p + 1)).c_str()))))
            return false;
    for (DWORD s = 0; s < size.sequences; ++s)
    {
        COMPtr<ISequence> sequence = engine.Containers().NewSequence(ORX::String("Chase"));
        if (!sequence)
            return false;
        for (DWORD step = 0; step < size.stepsPerSequence; ++step)
        {
            COMPtr<IScene> look = engine.Edits().NewScene();
            // The lit channel moves on by one per step and wraps at the last. size.channels must
            // not be zero when steps are asked for.
            look->SetLevelByIndex((s + step) % size.channels, 255);
            sequence->AddStep(-1, ORX::String(("Step " + std::to_string(step + 1)).c_str()), 100, 500, 500,
                              QueryAs<ILightSource>(look.get()).get());
        }
        engine.Containers().Append(EngineContainers::kEffects, sequence.get());
    }
    for (DWORD b = 0; b < size.buttonPages; ++b)
        if (!Run(engine.Pages().CreateButtonPageAction(
                ORX::String(("Buttons " + std::to_string(b + 1)).c_str()))))
            return false;
    COMPtr<ToDoItem> note(new ToDoItem(ORX::String("Focus the specials")));
    show.GetToDoItems()->Append(static_cast<IToDoItem *>(note.get()));
    return true;
}

bool AddRecordedCues(KestraneDocument &show, int count)
{
    SceneCueClass *cueClass = RegisterSceneCueClass();
    for (int i = 0; i < count; ++i)
    {
        COMPtr<ICue> made;
        if (FAILED(cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), made.put())) || !made)
            return false;
        auto *cue = static_cast<SceneCue *>(made.get());
        // Asked for each time round, after the cue before has been inserted, so the show can take
        // that cue into account.
        cue->Information()->SetNumber(show.NextCueNumber());
        if (FAILED(cue->SetScene(show.GetLightingEngine()->Recorder().RecordScene(1).get())))
            return false;
        cue->SetManualFade(false);
        cue->SetTimes(0, 0);
        if (show.ExecuteAction(show.CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()) !=
            S_OK)
            return false;
    }
    return true;
}
