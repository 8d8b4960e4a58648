#pragma once
// The live heart of one show: the channel map, the root of the light-source tree, the mimic that renders
// it, the cross-patch with the dimmer profiles, the timed channel fades, the 4096-byte output (8 universes
// of 512 dimmers, dimmer d of universe u at byte u x 512 + d), the DMX drivers with their universes, and
// the engine thread that runs one pass every 10 ms.
//
// A pass, under the refresh lock: clear the output, tick the automatic fades and the scheduler that the
// channel map hands out, render the tree through the mimic and the cross-patch, tick the timed fades and
// merge them by highest value, hand each universe to its driver. The thread sleeps to the next 10 ms deadline
// of the clock, so the rate stays at 100 passes a second however long the work takes, and it reads time only
// through the clock.
//
// The GUI thread edits; whoever changes what a pass reads (the channel layout, the driver list) holds the
// refresh lock, and the cross-patch and the fades have locks of their own. Shut-down signals the thread,
// joins it, and only then lets the members go.

#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/CompartmentObserver.h"
#include "kscore/engine/CrossPatch.h"
#include "kscore/engine/MillisecondStopwatch.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Schedular.h"
#include "kscore/engine/TimedFadeList.h"
#include "kscore/engine/UniverseWriter.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/lib/util/Thread.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/IModelEngine.h"
#include "platform/Clock.h"
#include "platform/ThreadTiming.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class LightingEngine final : public IModelEngine, private sys::Thread
{
public:
    static constexpr DWORD kUniverses = UniverseWriter::kUniverses;
    static constexpr DWORD kOutputBytes = kUniverses * 512;
    static constexpr std::int64_t kPassPeriodMicros = 10'000;
    // The engine thread's real-time priority when it may have one: below the kernel's threaded
    // interrupts (50), so the network and serial drivers it feeds still get their interrupts served.
    static constexpr int kPassThreadPriority = 40;

    // Builds the engine on the clock; with startThread the engine thread runs from the end of
    // construction, otherwise the owner drives passes with RunPass (benchmarks, tests of one pass).
    explicit LightingEngine(const IClock &clock = MonotonicClock::Instance(), bool startThread = true);
    LightingEngine(const LightingEngine &) = delete;
    LightingEngine &operator=(const LightingEngine &) = delete;
    ~LightingEngine();

    // Stops the thread (signal and join) and lets go of the tree and the drivers; runs once.
    void Shutdown();

    // The name of the engine's refresh lock: "RefreshMutex" and a process-wide count, 2 for the first
    // engine of a process.
    const std::string &RefreshMutexName() const { return mRefreshMutexName; }

    ChannelMap &Channels() { return *mChannelMap.get(); }
    // The root of the tree: every live source is added to it.
    Scene &Root() { return *mRoot.get(); }
    Mimic &GetMimic() { return *mMimic; }
    TimedFadeList &Fades() { return mFades; }

    // IModelEngine
    void LockRefresh() override { mRefreshLock.Enter(); }
    void UnlockRefresh() override { mRefreshLock.Leave(); }
    // Builds the patch of every laid-out, not excluded channel's compartments aside and installs it.
    void RebuildCrossPatch() override;
    // Lays the channel map out again from its channels (and the compartments given to SetCompartments),
    // then rebuilds the cross-patch.
    void RebuildChannelLayout() override;
    // The show's compartment container (null: none); the engine observes it and rebuilds the cross-patch
    // on every change of it.
    void SetCompartments(IIndex *compartments);

    // Excludes a channel from the output (or includes it again) and rebuilds the cross-patch.
    void SetChannelExcluded(DWORD channel, bool excluded);
    // E_INVALIDARG for a dimmer of 4096 or more; otherwise the profile (null: none) drives the dimmer
    // from the next pass on.
    HRESULT SetDimmerProfile(DWORD dimmer, IProfile *profile);
    IProfile *GetDimmerProfile(DWORD dimmer) const { return mProfiles.GetProfile(dimmer); }
    bool IsDimmerPatched(DWORD dimmer) const { return mProfiles.IsPatched(dimmer); }
    // Timed channel fades (see TimedFadeList::Add).
    HRESULT FadeChannels(const TimedFadeList::Target *targets, std::size_t count);

    // Replaces the driver list under the refresh lock, then every entry claims its driver.
    void SetDrivers(DriverList drivers);
    void ClaimDrivers();

    // One pass (the body of the engine thread's loop).
    void RunPass();
    // The level of an output dimmer after the last pass; 0 for a dimmer of 4096 or more.
    BYTE GetOutputLevel(DWORD dimmer);
    std::uint64_t PassCount();
    // Waits until a pass that began after the call has ended; false when none did within the time-out.
    bool WaitForPass(unsigned timeoutMs);
    // Waits until count passes have ended since construction; false on the time-out.
    bool WaitForPasses(std::uint64_t count, unsigned timeoutMs);
    bool IsThreadRunning() const { return IsRunning(); }
    // The scheduling the engine thread obtained when it started (Normal before).
    ThreadTiming PassThreadTiming() const { return mThreadTiming.load(std::memory_order_relaxed); }

private:
    unsigned Run() override;
    // Sleeps until the clock reaches the deadline or a stop is asked for.
    void waitUntil(std::int64_t deadline);
    void addCompartment(CrossPatch::Patch &patch, IFixtureComp *compartment);
    void stopThread();

    const IClock &mClock;
    std::string mRefreshMutexName;
    sys::CriticalSection mRefreshLock;
    COMPtr<ChannelMap> mChannelMap;
    // Made here, as they run on the engine's thread and clock, and handed to the channel map.
    COMPtr<AutoFaderAllocator> mAutoFades;
    COMPtr<Schedular> mSchedular;
    // The scheduler's milliseconds, read by the pass alone.
    MillisecondStopwatch mSchedularStopwatch;
    COMPtr<IIndex> mCompartments;
    COMPtr<CompartmentObserver> mCompartmentObserver;
    COMPtr<Scene> mRoot;
    std::unique_ptr<Mimic> mMimic;
    DimmerProfileTable mProfiles;
    std::unique_ptr<CrossPatch> mCrossPatch;
    TimedFadeList mFades;
    // Written by the pass, read under the refresh lock.
    std::array<BYTE, kOutputBytes> mOutput{};
    DriverList mDrivers;
    bool mShutDown = false;

    std::mutex mPassMutex;
    std::condition_variable mPassSignal;
    std::uint64_t mPassesStarted = 0;
    std::uint64_t mPassesEnded = 0;
    bool mStopRequested = false;
    std::atomic<ThreadTiming> mThreadTiming{ThreadTiming::Normal};
};
