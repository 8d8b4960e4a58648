#pragma once
// The pass and output stage: the 4096-byte output (8 universes of 512 dimmers, dimmer d of universe u at
// byte u x 512 + d), the last DMX-in frame, the DMX-in routing, the DMX drivers with their universes, the
// cross-patch with the dimmer profiles, the timed channel fades, and the engine thread that runs one pass
// every 10 ms.
//
// A pass, under the refresh lock: clear the output, feed the DMX input to the input faders and the mimic's
// floor (once the first driver's interface has delivered a whole frame: before that the faders and the
// floor stay as the user, macros and remote lines set them), tick the automatic fades and the scheduler that
// the channel map hands out, render the tree through the mimic and the cross-patch, tick the timed fades and
// merge them by highest value, hand each universe to its driver, and publish the output and the DMX-in frame
// for the windows, which read them on the GUI thread while the next pass writes its own. The thread sleeps to
// the next 10 ms deadline of the clock, so the rate stays at 100 passes a second however long the work takes,
// and it reads time only through the clock.
//
// Whoever changes what a pass reads (the channel layout, the driver list, the DMX-in routing) holds the
// refresh lock; the cross-patch and the fades have locks of their own. Stop signals the thread and joins it.

#include "kscore/engine/CrossPatch.h"
#include "kscore/engine/DMXInputRouting.h"
#include "kscore/engine/IFader.h"
#include "kscore/engine/MillisecondStopwatch.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/PublishedLevels.h"
#include "kscore/engine/TimedFadeList.h"
#include "kscore/engine/UniverseWriter.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/lib/util/StopAtExit.h"
#include "kscore/lib/util/Thread.h"
#include "kscore/model/ChannelMap.h"
#include "platform/Clock.h"
#include "platform/ThreadTiming.h"
#include "zaf/client/InterfaceArray.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnginePass final : private sys::Thread
{
public:
    static constexpr DWORD kUniverses = UniverseWriter::kUniverses;
    static constexpr DWORD kOutputBytes = kUniverses * 512;
    static constexpr DWORD kDMXInBytes = DMXInputRouting::kInputChannels;
    static constexpr std::int64_t kPassPeriodMicros = 10'000;
    // The engine thread's real-time priority when it may have one: below the kernel's threaded
    // interrupts (50), so the network and serial drivers it feeds still get their interrupts served.
    static constexpr int kPassThreadPriority = 40;

    // The pass of the map's show, rendered by the mimic, feeding the faders from the DMX input. The thread
    // runs from Start on.
    EnginePass(const IClock &clock, ChannelMap *map, Mimic &mimic, const InterfaceArray<IFader> &faders);
    EnginePass(const EnginePass &) = delete;
    EnginePass &operator=(const EnginePass &) = delete;
    ~EnginePass();

    // Starts the thread, named "Engine pass". Until Stop, an end of the process through the at-exit list
    // stops it before any static goes (the driver pool's drivers that a pass reads).
    void Start();
    // Signals the thread and joins it, then lets go of the drivers; runs once.
    void Stop();

    // The refresh lock and its name: "RefreshMutex" and a process-wide count, 2 for the first engine of a
    // process. The lock is re-entrant.
    sys::CriticalSection &RefreshLock() { return mRefreshLock; }
    const std::string &RefreshMutexName() const { return mRefreshMutexName; }

    // One pass (the body of the engine thread's loop).
    void RunPass();
    std::uint64_t PassCount();
    // Waits until a pass that began after the call has ended; false when none did within the time-out.
    bool WaitForPass(unsigned timeoutMs);
    // Waits until count passes have ended since construction; false on the time-out.
    bool WaitForPasses(std::uint64_t count, unsigned timeoutMs);
    bool IsThreadRunning() const { return IsRunning(); }
    // The scheduling the engine thread obtained when it started (Normal before).
    ThreadTiming PassThreadTiming() const { return mThreadTiming.load(std::memory_order_relaxed); }

    // Any thread, without waiting for a pass: the output and the DMX-in frame as the last pass published
    // them. The level of an output dimmer (0 for a dimmer of 4096 or more); copies of up to size bytes of
    // the blocks from their first, answering the number copied.
    BYTE GetOutputLevel(DWORD dimmer) const { return mPublishedOutput.Level(dimmer); }
    DWORD CopyOutputLevels(BYTE *copy, DWORD size) const { return mPublishedOutput.Copy(copy, size); }
    DWORD CopyDMXInLevels(BYTE *copy, DWORD size) const { return mPublishedDMXIn.Copy(copy, size); }

    // Calls read with the driver list, under the refresh lock.
    void ReadDrivers(const std::function<void(const DriverList &)> &read);
    // The interface list as the show file keeps it: each entry's driver spec and universe, in list order.
    std::vector<std::pair<ORX::String, DWORD>> StoredInterfaces();
    // Replaces the driver list under the refresh lock, then, with claim, every entry claims its driver;
    // without, a driver another engine serves stays that engine's until this one claims it (ClaimDrivers).
    void SetDrivers(DriverList drivers, bool claim = true);
    // Every entry in list order claims its driver (a later entry naming the same driver wins).
    void ClaimDrivers();
    // Replaces the DMX-in routing under the refresh lock, so a pass never sees half a record.
    void SetDMXInSettings(const DMXInputRouting &routing);
    DMXInputRouting GetDMXInSettings();
    void SetDMXInEnabled(bool enabled);
    bool IsDMXInEnabled();

    // The cross-patch and the dimmer profiles it shapes the output with; changed on the GUI thread.
    CrossPatch &Patch() { return mCrossPatch; }
    DimmerProfileTable &Profiles() { return mProfiles; }
    // The timed channel fades (see TimedFadeList::Add for starting them).
    TimedFadeList &Fades() { return mFades; }

private:
    unsigned Run() override;
    // Sleeps until the clock reaches the deadline or a stop is asked for.
    void waitUntil(std::int64_t deadline);

    const IClock &mClock;
    ChannelMap *mMap;
    Mimic &mMimic;
    const InterfaceArray<IFader> &mFaders;
    std::string mRefreshMutexName;
    sys::CriticalSection mRefreshLock;
    // The scheduler's milliseconds, read by the pass alone.
    MillisecondStopwatch mSchedularStopwatch;
    // Changed and read under the refresh lock.
    DriverList mDrivers;
    DMXInputRouting mRouting;
    // Written by the pass under the refresh lock, and published at its end for the readers on other threads.
    std::array<BYTE, kOutputBytes> mOutput{};
    std::array<BYTE, kDMXInBytes> mDMXIn{};
    PublishedLevels<kOutputBytes> mPublishedOutput;
    PublishedLevels<kDMXInBytes> mPublishedDMXIn;
    TimedFadeList mFades;
    DimmerProfileTable mProfiles;
    CrossPatch mCrossPatch;

    std::mutex mPassMutex;
    std::condition_variable mPassSignal;
    std::uint64_t mPassesStarted = 0;
    std::uint64_t mPassesEnded = 0;
    bool mStopRequested = false;
    bool mStopped = false;
    std::atomic<ThreadTiming> mThreadTiming{ThreadTiming::Normal};
    // Last: it goes first, before anything its stop reads.
    std::optional<sys::StopAtExit> mStopAtExit;
};
