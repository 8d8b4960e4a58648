#pragma once
// The submasters of the busy shows the engine pass is measured and watched with (the engine's and the
// playback benchmarks, and the test that a pass allocates nothing): a page of scenes loaded, every submaster
// at a partial fader level.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <vector>

namespace busyshow {

constexpr DWORD kSubmasterChannels = 16;

// A page whose 32 entries hold scenes of 16 channels each among the engine's first `channels` channels,
// loaded; submaster i's fader at a partial level of its own, so every submaster scales its scene in every
// pass. The scenes are kept in `scenes` for as long as the show runs.
inline void LoadSubmasterPage(LightingEngine &engine, DWORD channels, std::vector<COMPtr<Scene>> &scenes)
{
    COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(ORX::String("Bench"));
    SHORT flags = 0;
    if (!add || FAILED(add->Execute(&flags)))
        return;
    COMPtr<ISubMasterPage> page;
    COMPtr<IContainer> entries;
    engine.Pages().GetSubmasterPageContainer()->GetItemAs(0, ISubMasterPage::iid, page.putVoid());
    page->GetEntries(entries.put());
    for (DWORD i = 0; i < LightSourceTree::kSubmasterCount; ++i)
    {
        COMPtr<Scene> scene(CreateScene(&engine.Channels()));
        for (DWORD k = 0; k < kSubmasterChannels; ++k)
            scene->SetLevelByIndex((i * 37 + k * 11) % channels, static_cast<BYTE>(60 + 5 * k));
        COMPtr<ISceneCue> cue(new TestSceneCue(static_cast<IScene *>(scene.get())));
        entries->Replace(i, cue.get());
        scenes.push_back(std::move(scene));
    }
    engine.Pages().LoadSubmasterPageByIndex(0);
    for (DWORD i = 0; i < LightSourceTree::kSubmasterCount; ++i)
        engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + i]->SetLevel(
            static_cast<BYTE>(30 + 6 * i));
}

} // namespace busyshow
