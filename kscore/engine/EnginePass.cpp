#include "kscore/engine/EnginePass.h"

#include "kscore/devices/DMXInterfaceEntry.h"

#include <chrono>

namespace {

// One count for the process; the first engine's lock is "RefreshMutex2".
std::string MakeRefreshMutexName()
{
    static std::atomic<unsigned> counter{1};
    return "RefreshMutex" + std::to_string(++counter);
}

} // namespace

EnginePass::EnginePass(const IClock &clock, ChannelMap *map, Mimic &mimic,
                       const InterfaceArray<IFader> &faders)
    : mClock(clock), mMap(map), mMimic(mimic), mFaders(faders), mRefreshMutexName(MakeRefreshMutexName()),
      mSchedularStopwatch(clock), mFades(clock), mCrossPatch(map, mimic)
{
}

EnginePass::~EnginePass()
{
    Stop();
}

void EnginePass::Start()
{
    mStopAtExit.emplace(sys::StopAtExit::Stage::kEngines, [this] { Stop(); });
    sys::Thread::Start("Engine pass");
}

void EnginePass::Stop()
{
    if (mStopped)
        return;
    mStopped = true;
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        mStopRequested = true;
    }
    mPassSignal.notify_all();
    StopAndJoin();
    CritSecLock refresh(mRefreshLock);
    mDrivers.clear();
}

unsigned EnginePass::Run()
{
    // Woken on time even on a busy machine: the real-time class where the process may use it.
    mThreadTiming.store(RaiseCurrentThreadTiming(kPassThreadPriority), std::memory_order_relaxed);
    std::int64_t next = mClock.NowMicros();
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(mPassMutex);
            if (mStopRequested || !IsRunning())
                break;
        }
        RunPass();
        next += kPassPeriodMicros;
        // After a stall the loop starts again from now rather than catching up in a burst.
        const std::int64_t now = mClock.NowMicros();
        if (now - next > kPassPeriodMicros)
            next = now;
        waitUntil(next);
    }
    return 0;
}

void EnginePass::waitUntil(std::int64_t deadline)
{
    std::unique_lock<std::mutex> lock(mPassMutex);
    while (!mStopRequested)
    {
        const std::int64_t remaining = deadline - mClock.NowMicros();
        if (remaining <= 0)
            break;
        // Woken early only by a stop; the clock is read again after every wake.
        mPassSignal.wait_for(lock, std::chrono::microseconds(remaining));
    }
}

void EnginePass::RunPass()
{
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        ++mPassesStarted;
    }
    {
        CritSecLock refresh(mRefreshLock);
        mOutput.fill(0);
        if (mRouting.dmxInEnabled)
        {
            // An interface answers a frame on every pass once it has received one, and none before: a desk
            // without DMX input leaves the faders and the floor as the user sets them.
            if (DMXInputRouting::ReadInput(mDrivers, mDMXIn.data()))
                mRouting.Feed(mDMXIn.data(), mFaders, mMimic);
        }
        if (IAutoFadeAllocator *autoFades = mMap->GetAutoFadeAllocator())
            autoFades->Tick();
        if (ISchedular *schedular = mMap->GetSchedular())
            schedular->Tick(static_cast<DWORD>(mSchedularStopwatch.ElapsedMs()));
        mCrossPatch.Compute(mOutput.data());
        mFades.Tick();
        mFades.MergeInto(mOutput.data(), mOutput.size());
        UniverseWriter::Write(mDrivers, mOutput.data());
        mPublishedOutput.Publish(mOutput.data());
        mPublishedDMXIn.Publish(mDMXIn.data());
    }
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        ++mPassesEnded;
    }
    mPassSignal.notify_all();
}

std::uint64_t EnginePass::PassCount()
{
    std::lock_guard<std::mutex> lock(mPassMutex);
    return mPassesEnded;
}

bool EnginePass::WaitForPass(unsigned timeoutMs)
{
    std::uint64_t wanted = 0;
    {
        // A pass already under way may have read the state from before the call.
        std::lock_guard<std::mutex> lock(mPassMutex);
        wanted = mPassesStarted + 1;
    }
    return WaitForPasses(wanted, timeoutMs);
}

bool EnginePass::WaitForPasses(std::uint64_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(mPassMutex);
    return mPassSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return mPassesEnded >= count; });
}

void EnginePass::ReadDrivers(const std::function<void(const DriverList &)> &read)
{
    CritSecLock refresh(mRefreshLock);
    read(mDrivers);
}

std::vector<std::pair<ORX::String, DWORD>> EnginePass::StoredInterfaces()
{
    std::vector<std::pair<ORX::String, DWORD>> interfaces;
    ReadDrivers([&interfaces](const DriverList &drivers) {
        for (const std::unique_ptr<DriverEntry> &entry : drivers)
            interfaces.emplace_back(GetDriverSpec(*entry), entry->universe);
    });
    return interfaces;
}

void EnginePass::SetDrivers(DriverList drivers, bool claim)
{
    CritSecLock refresh(mRefreshLock);
    mDrivers.swap(drivers);
    if (claim)
        UniverseWriter::ClaimDrivers(mDrivers);
    // A driver that only an old entry had claimed is nobody's now.
    for (const std::unique_ptr<DriverEntry> &old : drivers)
        if (old->IsPrimary())
            old->driver->SetOwnerEntry(nullptr);
}

void EnginePass::ClaimDrivers()
{
    CritSecLock refresh(mRefreshLock);
    UniverseWriter::ClaimDrivers(mDrivers);
}

void EnginePass::SetDMXInSettings(const DMXInputRouting &routing)
{
    CritSecLock refresh(mRefreshLock);
    mRouting = routing;
}

DMXInputRouting EnginePass::GetDMXInSettings()
{
    CritSecLock refresh(mRefreshLock);
    return mRouting;
}

void EnginePass::SetDMXInEnabled(bool enabled)
{
    CritSecLock refresh(mRefreshLock);
    mRouting.dmxInEnabled = enabled;
}

bool EnginePass::IsDMXInEnabled()
{
    CritSecLock refresh(mRefreshLock);
    return mRouting.dmxInEnabled;
}
