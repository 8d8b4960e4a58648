// The automatic fades of the engine pass.
//
// BM_PoolTick: one tick of the 4096-slot pool with 1024 slots fading and the rest idle. Counters: heap
// allocations per tick (must be 0); the time is ns per tick.
//
// BM_PoolTakeAll: the pool's slots taken one after another up to the argument (as a new show's mimic and
// scene fader take two thousand), then given back; the time is ns per slot taken. Each one costs about the
// same however many were taken before.
//
// BM_SceneFaderRender: one render of the scene fader in a timed fade over 1024 attributes (256 lights of
// an intensity and three colours), every attribute with a fade curve. Counters: heap allocations per
// render (must be 0); the time is ns per render.
//     bin/FadeBench --benchmark_counters_tabular=true

#include "AllocationCounter.h"
#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/SceneFader.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr DWORD kFading = 1024;
// Long enough that no slot arrives while the benchmark runs.
constexpr DWORD kHourMs = 3'600'000;

void BM_PoolTick(benchmark::State &state)
{
    FakeClock clock;
    COMPtr<AutoFaderAllocator> pool = COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock));
    std::vector<AutoFadeHandle> fades(AutoFaderAllocator::kSlotCount);
    for (DWORD i = 0; i < AutoFaderAllocator::kSlotCount; ++i)
    {
        fades[i].Allocate(pool.get(), nullptr);
        // Every fourth slot fades; the others are taken but never set up.
        if (i % 4 == 0)
        {
            fades[i].Setup(0, 255, 0, kHourMs);
            fades[i].Go();
        }
    }
    const long before = AllocationCount();
    std::int64_t ticks = 0;
    for (auto _ : state)
    {
        pool->TickBy(1);
        ++ticks;
    }
    state.counters["allocations"] = benchmark::Counter(double(AllocationCount() - before) / double(ticks));
    state.counters["fading"] = double(kFading);
}
BENCHMARK(BM_PoolTick)->Unit(benchmark::kNanosecond);

void BM_PoolTakeAll(benchmark::State &state)
{
    FakeClock clock;
    COMPtr<AutoFaderAllocator> pool = COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock));
    const auto count = static_cast<DWORD>(state.range(0));
    for (auto _ : state)
    {
        for (DWORD i = 0; i < count; ++i)
        {
            DWORD index = 0;
            if (FAILED(pool->Allocate(nullptr, &index, nullptr)))
                state.SkipWithError("the pool refused a slot");
        }
        for (DWORD i = 0; i < count; ++i)
            pool->Free(i, 0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PoolTakeAll)->Arg(256)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

DWORD ColourLight()
{
    static const DWORD type =
        RegisterPatchType("Fade bench colour", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                                {kAttributeGreen, kImpl8, {2, 0, 0, 0}},
                                                {kAttributeBlue, kImpl8, {3, 0, 0, 0}}});
    return type;
}

// The live look is an empty stage.
class EmptyLook final : public ComObject<ISceneFaderObserver>
{
public:
    explicit EmptyLook(IChannelMap *map) : mMap(map) {}
    HRESULT GetMimicScene(DWORD, IScene **out) override
    {
        *out = COMPtr<IScene>(CreateScene(mMap)).detach();
        return S_OK;
    }
    HRESULT ReleaseMimic(DWORD) override { return S_OK; }

private:
    IChannelMap *mMap;
};

void BM_SceneFaderRender(benchmark::State &state)
{
    FakeClock clock(1'000'000);
    LightingEngine engine(clock, false);
    std::vector<COMPtr<PatchedCompartment>> lights;
    for (DWORD i = 0; i < 256; ++i)
    {
        lights.emplace_back(new PatchedCompartment(ColourLight(), i * 4, 255));
        engine.Channels().PatchToNewChannel(lights.back().get(), i);
    }
    engine.Edits().RebuildChannelLayout();
    IChannelMap *map = &engine.Channels();
    COMPtr<SceneFader> fader = SceneFader::Create(map, map->GetSchedular(), clock);
    COMPtr<EmptyLook> look(new EmptyLook(map));
    fader->SetObserver(look.get());
    COMPtr<Scene> scene(CreateScene(map));
    for (DWORD b = 0; b < map->GetAttributeCount(); ++b)
        scene->SetDataByte(b, static_cast<BYTE>(b * 7 + 1));
    COMPtr<Profile> curve(new Profile(50));
    COMPtr<TestSceneCue> cue(new TestSceneCue(scene.get(), curve.get()));
    std::array<SceneFaderTimes, kSceneFaderTimeGroups> times;
    for (DWORD g = 0; g < kSceneFaderTimeGroups; ++g)
        times[g] = SceneFaderTimes{g, 0, kHourMs, 0, kHourMs};
    fader->LoadSceneWithCue(cue.get(), times.data());
    fader->Go(false, false);
    // Part way in, so the levels are neither start nor end.
    static_cast<AutoFaderAllocator *>(map->GetAutoFadeAllocator())->TickBy(kHourMs / 3);

    const long before = AllocationCount();
    std::int64_t renders = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fader->GetOutput());
        ++renders;
    }
    state.counters["allocations"] = benchmark::Counter(double(AllocationCount() - before) / double(renders));
    state.counters["attributes"] = double(map->GetAttributeCount());
    fader->ClearObserver(0);
    fader->Unload();
    engine.Shutdown();
}
BENCHMARK(BM_SceneFaderRender)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
