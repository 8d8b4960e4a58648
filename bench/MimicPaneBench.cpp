// The tile pane's level update over a show of 512 dimmers, every tile in view: per update, the 512 or the 8
// changed levels are compared with those last shown, their level lines marked and the pane painted. The
// counters give the level lines marked per update and the painted area as a share of an update where all
// 512 changed (a 200 ms tick with all 512 changing should cost at most 5 ms):
//     bin/MimicPaneBench --benchmark_counters_tabular=true

#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/SceneData.h"
#include "kscore/windows/MimicPane.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {
constexpr DWORD kChannels = 512;
constexpr int kTileWidth = 40;
constexpr int kTileHeight = 40;
constexpr int kColumns = 32;
constexpr int kRows = 16;

struct TileShow
{
    TileShow()
    {
        const DWORD dimmer = RegisterPatchType("Bench dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        show = world.NewShow();
        LightingEngine *engine = show->GetLightingEngine();
        for (DWORD c = 0; c < kChannels; ++c)
        {
            lights.emplace_back(new PatchedCompartment(dimmer, c));
            engine->Channels().PatchToNewChannel(lights.back().get(), c);
        }
        engine->Edits().RebuildChannelLayout();
    }

    ShowWorld world;
    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
};

TileShow &Show()
{
    static TileShow *const show = new TileShow;
    return *show;
}

void LevelUpdate(benchmark::State &state)
{
    const DWORD changed = static_cast<DWORD>(state.range(0));
    KestraneDocument *show = Show().show;
    SceneDataPtr levels(SceneData::Create(show->GetChannelMap()));
    const ChannelsDefnStruct *entries = show->GetChannelMap()->GetChannelEntries();
    bool dmx = false;
    TWindow host(nullptr, "bench");
    auto *pane = new MimicPane(&host, show, show->GetChannelMimic(), dmx);
    host.Create();
    host.MoveWindow(0, 0, kColumns * kTileWidth, kRows * kTileHeight);
    pane->MoveWindow(0, 0, kColumns * kTileWidth, kRows * kTileHeight);
    host.Show(SW_SHOW);
    QApplication::processEvents();
    pane->SetCellSize(kTileWidth, kTileHeight);
    pane->SetSceneData(levels.get());
    pane->UpdateLevels();
    UpdateWindow(*pane);
    const TRect line = pane->LevelLineRect(0);
    const double fullArea = static_cast<double>(kChannels) * line.Width() * line.Height();
    long updates = 0;
    long marked = 0;
    BYTE level = 0;
    // The changed channels spread over the whole pane.
    const DWORD stride = kChannels / changed;
    for (auto _ : state)
    {
        level = static_cast<BYTE>(level + 7);
        for (DWORD i = 0; i < changed; ++i)
            levels->Values()[entries[i * stride].intensityOffset] = level;
        marked += pane->UpdateLevels();
        UpdateWindow(*pane);
        ++updates;
    }
    const double perUpdate = updates ? static_cast<double>(marked) / updates : 0;
    state.counters["lines/update"] = perUpdate;
    state.counters["painted share"] = perUpdate * line.Width() * line.Height() / fullArea;
    state.SetItemsProcessed(updates);
}
BENCHMARK(LevelUpdate)->Arg(512)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("mimicpanebench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
