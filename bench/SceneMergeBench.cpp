// Highest-takes-precedence merges of one scene-data block into another over 1024 attribute descriptors of
// mixed widths, as every engine pass does for every light source. Reported as nanoseconds per merge; the
// counter "allocations" is the number of heap allocations per merge, which must stay 0.

#include "AllocationCounter.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/SceneData.h"
#include "tests/kscore/model/FakeChannelMap.h"

#include <benchmark/benchmark.h>

namespace {

// 1024 attributes in channels of eight (types 1..8): all 8-bit (the most a real 1024-byte value area
// holds), or with widths cycling through 8, 16 and 32 bits in a block large enough for them.
COMPtr<FakeChannelMap> MakeFullMap(bool mixed)
{
    COMPtr<FakeChannelMap> map(new FakeChannelMap);
    const DWORD widths[] = {kImpl8, kImpl16, kImpl32};
    DWORD next = 0;
    while (map->GetAttributeCount() < kMaxAttributes)
    {
        std::vector<FakeChannelMap::Attribute> attributes;
        for (DWORD type = 1; type <= 8; ++type)
            attributes.push_back({type, mixed ? widths[next++ % 3] : kImpl8});
        map->AddChannel(attributes);
    }
    return map;
}

DWORD BlockBytes(FakeChannelMap &map)
{
    const AttributeDescriptor &last = map.GetAttributeDescriptors()[map.GetAttributeCount() - 1];
    return last.mByteOffset + last.mAttributeSize;
}

void Fill(SceneData &block, unsigned seed)
{
    for (DWORD i = 0; i < block.ValueBytes(); ++i)
        block.Values()[i] = static_cast<BYTE>((i * 2654435761u + seed) >> 13);
}

void BM_MergeMaxScaled(benchmark::State &state)
{
    COMPtr<FakeChannelMap> map = MakeFullMap(state.range(0) != 0);
    SceneDataPtr dest(SceneData::Create(map.get(), BlockBytes(*map.get())));
    SceneDataPtr src(SceneData::Create(map.get(), BlockBytes(*map.get())));
    Fill(*dest, 1);
    Fill(*src, 7);
    BYTE level = 0;
    const long before = AllocationCount();
    for (auto _ : state)
    {
        dest->MergeMaxScaled(*src, level++);
        benchmark::DoNotOptimize(dest->Values());
    }
    state.counters["allocations"] =
        benchmark::Counter(double(AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["attributes"] = map->GetAttributeCount();
}
// Argument 0: 1024 8-bit attributes; 1: 1024 attributes of mixed widths.
BENCHMARK(BM_MergeMaxScaled)->Arg(0)->Arg(1);

void BM_MergeMax(benchmark::State &state)
{
    COMPtr<FakeChannelMap> map = MakeFullMap(state.range(0) != 0);
    SceneDataPtr dest(SceneData::Create(map.get(), BlockBytes(*map.get())));
    SceneDataPtr src(SceneData::Create(map.get(), BlockBytes(*map.get())));
    Fill(*dest, 3);
    Fill(*src, 11);
    const long before = AllocationCount();
    for (auto _ : state)
    {
        dest->MergeMax(*src);
        benchmark::DoNotOptimize(dest->Values());
    }
    state.counters["allocations"] =
        benchmark::Counter(double(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MergeMax)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
