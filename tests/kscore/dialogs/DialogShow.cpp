/*
 * Builds a show with its engine for dialog tests and fills it on request with cues, sequences,
 * submaster pages and pallete names. The constructor joins a cue manager to the engine's scene
 * fader and the show's document, and the Add methods then append to the manager's cue list or to
 * the engine's containers. The manager and observer are attached to an engine the document owns,
 * so the destructor has to undo these links before it lets the show and the world go.
 */
#include "tests/kscore/dialogs/DialogShow.h"

#include "kscore/engine/CueInformation.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/engine/SubMasterPage.h"
#include "zafcore/settings/SettingsRegistrar.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {
// The names of the show's cue pallete entries, as the show's named-object registry answers for them
// (type 8); every other question is refused.
class PalleteNames final : public ComObject<IKSObjects>
{
public:
    HRESULT GetContainer(LONG, IIndex **) override { return E_NOTIMPL; }
    HRESULT MakeUniqueName(LONG, const ORX::String &, const ORX::String &, ORX::String *) override
    {
        return E_NOTIMPL;
    }
    HRESULT MakeUniqueName(LONG, ORX::String *) override { return E_NOTIMPL; }
    bool IsNameUnique(LONG type, const ORX::String &name) override
    {
        // A name can be taken for type 8 alone, and then by an exact match; for other types the
        // answer is true.
        return type != 8 || std::find(names.begin(), names.end(), name) == names.end();
    }
    HRESULT UniqueNameFor(LONG, const ORX::String &, ORX::String *) override { return E_NOTIMPL; }
    bool GetTypeName(LONG, ORX::String *) override { return false; }
    HRESULT AddWithUniqueName(LONG, ClassId) override { return E_NOTIMPL; }
    bool GiveCopyName(IUnknown *) override { return false; }

    std::vector<ORX::String> names;
};
} // namespace

// framework is the first member declared, so TestFramework() runs before the world, the document
// and the engine are made.
DialogShow::DialogShow() : framework(TestFramework() != nullptr)
{
    engine.Tree().GetSceneFader()->SetObserver(live.get());
    CueManagerServices services;
    services.fader = engine.Tree().GetSceneFader();
    services.schedular = engine.Channels().GetSchedular();
    services.document = show.get();
    manager = CueManager::Create(services);
    // Without a manager the cue list stays null, and the methods that append cues cannot be used.
    if (manager)
        manager->GetCues(cues.put());
    settings = SettingsRegistrar::CreateStandalone();
    objects = new PalleteNames;
}

// Order matters: the manager detaches and the observer is cleared while the engine still exists,
// and posted events are delivered before the show they may concern is released. The world shuts
// down last.
DialogShow::~DialogShow()
{
    if (manager)
        manager->Detach();
    engine.Tree().GetSceneFader()->ClearObserver(0);
    QCoreApplication::sendPostedEvents();
    show.reset();
    world.Shutdown();
}

COMPtr<SceneCue> DialogShow::AddScene(LONG number, LONG upMs, LONG downMs, LONG waitMs, DWORD fadeType)
{
    COMPtr<ICue> made;
    EXPECT_EQ(cueClass->CreateCue(show.get(), made.put()), S_OK);
    COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
    // Returns a null pointer to the test after the failed expectation, before anything touches the
    // cue.
    if (!cue)
        return cue;
    cue->Information()->SetNumber(number);
    cue->SetFadeType(fadeType);
    cue->SetTimes(upMs, downMs);
    // The wait is set apart from the up and down times, under its own index.
    cue->SetTime(SceneCue::kUpWait, waitMs);
    EXPECT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
    return cue;
}

void DialogShow::AddOtherCue(LONG number)
{
    COMPtr<OtherCue> cue(new OtherCue(number));
    EXPECT_EQ(cues->Append(static_cast<ICue *>(cue.get())), S_OK);
}

// Adds two entries to the effects for one call, the sequence and then a scene, so a container's
// count is twice the number of calls.
void DialogShow::AddSequence(const char *name)
{
    COMPtr<ISequence> sequence = engine.Containers().NewSequence(name);
    ASSERT_TRUE(sequence);
    engine.Containers().Append(EngineContainers::kEffects, sequence.get());
    // A sub-scene among the effects, which the sequence lists pass over.
    COMPtr<Scene> subScene(CreateSceneEffect(&engine.Channels(), nullptr));
    engine.Containers().Append(EngineContainers::kEffects, static_cast<IScene *>(subScene.get()));
}

void DialogShow::AddSubmasterPage(const char *name)
{
    COMPtr<SubMasterPage> page(new SubMasterPage(name));
    engine.Containers().Append(EngineContainers::kSubmasterPages, static_cast<ISubMasterPage *>(page.get()));
}

void DialogShow::AddPalleteEntry(const char *name)
{
    // The cast holds because the constructor puts a PalleteNames into objects. Names are not
    // checked for duplicates.
    static_cast<PalleteNames *>(objects.get())->names.push_back(name);
}
