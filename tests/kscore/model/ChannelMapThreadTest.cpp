// The engine's output thread reads the channel entries and descriptors under its refresh lock while the
// GUI thread patches and lays the map out again: it must only ever see a whole layout. Run under
// ThreadSanitizer (KESTRANE_TSAN) this also shows that no table is written outside the lock.

#include "kscore/model/ChannelMap.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The refresh lock is a real std::mutex here, so a writer that takes it shuts the reading thread
// out. It is not recursive: a thread must not call LockRefresh twice without unlocking between.
class MutexEngine final : public IModelEngine
{
public:
    void LockRefresh() override { mutex.lock(); }
    void UnlockRefresh() override { mutex.unlock(); }
    void RebuildCrossPatch() override {}
    void RebuildChannelLayout() override {}
    std::mutex mutex;
};

// One pass of the output thread: the layout must hang together.
bool LayoutIsWhole(IChannelMap *map)
{
    const DWORD count = map->GetAttributeCount();
    const DWORD channels = map->GetChannelCount();
    const ChannelsDefnStruct *entries = map->GetChannelEntries();
    const AttributeDescriptor *descriptors = map->GetAttributeDescriptors();
    // The counts are bounded before either table is indexed, so a torn count is reported and not
    // followed out of range.
    if (count > kMaxAttributes || channels > kMaxChannels)
        return false;
    for (DWORD i = 0; i < count; ++i)
    {
        const AttributeDescriptor &d = descriptors[i];
        // The channel index is checked here because the next step uses it to pick the entry.
        if (d.globalIndex != i || d.mChannelIndex >= channels || d.mName.empty())
            return false;
        const ChannelsDefnStruct &entry = entries[d.mChannelIndex];
        // A channel owns the half-open range from firstAttribute to endAttribute, and its values
        // start at sceneDataOffset.
        if (i < entry.firstAttribute || i >= entry.endAttribute || d.mByteOffset < entry.sceneDataOffset ||
            d.mByteOffset + d.mAttributeSize > kSceneValueBytes)
            return false;
    }
    return true;
}

class ChannelMapThreadTest : public ModelTest
{
};

TEST_F(ChannelMapThreadTest, TheOutputThreadOnlyEverReadsAWholeLayout)
{
    const DWORD mover = MoverType();
    MutexEngine engine;
    COMPtr<ChannelMap> map(new ChannelMap);
    map->SetEngine(&engine);
    std::vector<COMPtr<FakeCompartment>> compartments;
    for (DWORD i = 0; i < 64; ++i)
        compartments.emplace_back(new FakeCompartment(mover, 5));
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    for (const auto &compartment : compartments)
        container->Append(static_cast<IFixtureComp *>(compartment.get()));

    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::atomic<int> broken{0};
    std::thread output([&] {
        while (!stop)
        {
            // Held for the whole pass, since the table pointers and counts belong together only
            // while no writer can run.
            std::lock_guard<std::mutex> lock(engine.mutex);
            if (!LayoutIsWhole(map.get()))
                ++broken;
            ++passes;
        }
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Runs at least 200 rounds, then goes on until the reader has made 100 passes or 20 seconds
    // are over, so a slow reader still gets its turns.
    for (int round = 0; round < 200 || (passes < 100 && std::chrono::steady_clock::now() < deadline); ++round)
    {
        // With 64 compartments, round 64 comes back to the first one and unpatches it if it is
        // still laid out on a channel.
        FakeCompartment *compartment = compartments[round % compartments.size()].get();
        if (compartment->channel && compartment->valueOffset != kNoIndex)
            map->Unpatch(compartment, true);
        else
            map->PatchToNewChannel(compartment, static_cast<DWORD>((round * 7) % 100));
        map->BuildAttributeLayout(container.get());
    }
    stop = true;
    output.join();
    // Without a single pass, zero broken layouts would prove nothing.
    EXPECT_GT(passes.load(), 0);
    EXPECT_EQ(broken.load(), 0);
    map->SetEngine(nullptr);
}

} // namespace
