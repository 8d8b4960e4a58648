#include "kscore/engine/LightingEngine.h"

#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureAttributes.h"
#include "platform/HResult.h"
#include "platform/ThreadTiming.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// One count for the process; the first engine's lock is "RefreshMutex2".
std::string MakeRefreshMutexName()
{
    static std::atomic<unsigned> counter{1};
    return "RefreshMutex" + std::to_string(++counter);
}

} // namespace

LightingEngine::LightingEngine(const IClock &clock, bool startThread)
    : mClock(clock), mRefreshMutexName(MakeRefreshMutexName()), mChannelMap(new ChannelMap),
      mAutoFades(COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock))),
      mSchedular(COMPtr<Schedular>::adopt(new Schedular)), mSchedularStopwatch(clock),
      mRoot(CreateScene(mChannelMap.get())), mFades(clock)
{
    mChannelMap->SetEngine(this);
    mChannelMap->SetPlaybackServices(mAutoFades.get(), mSchedular.get());
    mMimic = std::make_unique<Mimic>(mChannelMap.get(), static_cast<ILightSource *>(mRoot.get()), clock);
    mCrossPatch = std::make_unique<CrossPatch>(mChannelMap.get(), *mMimic);
    if (startThread)
        Start();
}

LightingEngine::~LightingEngine()
{
    Shutdown();
}

void LightingEngine::Shutdown()
{
    if (mShutDown)
        return;
    mShutDown = true;
    // Nothing below may go while the thread can still touch it.
    stopThread();
    {
        CritSecLock lock(mRefreshLock);
        mDrivers.clear();
    }
    SetCompartments(nullptr);
    // The scheduled actions may hold parts of the show; none runs again.
    mSchedular->Close();
    mRoot->ClearChildren();
    mChannelMap->SetEngine(nullptr);
}

void LightingEngine::SetCompartments(IIndex *compartments)
{
    if (mCompartments && mCompartmentObserver)
    {
        mCompartments->RemoveObserver(mCompartmentObserver.get());
        mCompartmentObserver->Detach();
    }
    mCompartmentObserver.reset();
    mCompartments = COMPtr<IIndex>(compartments);
    if (mCompartments)
    {
        mCompartmentObserver = COMPtr<CompartmentObserver>(new CompartmentObserver(this));
        mCompartments->AddObserver(mCompartmentObserver.get());
    }
}

void LightingEngine::stopThread()
{
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        mStopRequested = true;
    }
    mPassSignal.notify_all();
    StopAndJoin();
}

unsigned LightingEngine::Run()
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

void LightingEngine::waitUntil(std::int64_t deadline)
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

void LightingEngine::RunPass()
{
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        ++mPassesStarted;
    }
    {
        CritSecLock refresh(mRefreshLock);
        mOutput.fill(0);
        if (IAutoFadeAllocator *autoFades = mChannelMap->GetAutoFadeAllocator())
            autoFades->Tick();
        if (ISchedular *schedular = mChannelMap->GetSchedular())
            schedular->Tick(static_cast<DWORD>(mSchedularStopwatch.ElapsedMs()));
        mCrossPatch->Compute(mOutput.data());
        mFades.Tick();
        mFades.MergeInto(mOutput.data(), mOutput.size());
        UniverseWriter::Write(mDrivers, mOutput.data());
    }
    {
        std::lock_guard<std::mutex> lock(mPassMutex);
        ++mPassesEnded;
    }
    mPassSignal.notify_all();
}

BYTE LightingEngine::GetOutputLevel(DWORD dimmer)
{
    if (dimmer >= kOutputBytes)
        return 0;
    CritSecLock refresh(mRefreshLock);
    return mOutput[dimmer];
}

std::uint64_t LightingEngine::PassCount()
{
    std::lock_guard<std::mutex> lock(mPassMutex);
    return mPassesEnded;
}

bool LightingEngine::WaitForPass(unsigned timeoutMs)
{
    std::uint64_t wanted = 0;
    {
        // A pass already under way may have read the state from before the call.
        std::lock_guard<std::mutex> lock(mPassMutex);
        wanted = mPassesStarted + 1;
    }
    return WaitForPasses(wanted, timeoutMs);
}

bool LightingEngine::WaitForPasses(std::uint64_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(mPassMutex);
    return mPassSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return mPassesEnded >= count; });
}

void LightingEngine::RebuildChannelLayout()
{
    mChannelMap->BuildAttributeLayout(mCompartments.get());
    RebuildCrossPatch();
}

void LightingEngine::RebuildCrossPatch()
{
    CrossPatch::Patch patch;
    mProfiles.ClearPatched();
    ChannelMap &map = *mChannelMap.get();
    const DWORD channels = std::min(map.GetChannelCount(), kMaxChannels);
    for (DWORD c = 0; c < channels; ++c)
    {
        if (!map.IsChannelAllocated(c) || map.IsChannelExcluded(c))
            continue;
        if (const auto *compartments = map.GetChannelCompartments(c))
            for (const COMPtr<IFixtureComp> &compartment : *compartments)
                addCompartment(patch, compartment.get());
    }
    mCrossPatch->Install(patch, mProfiles);
}

void LightingEngine::addCompartment(CrossPatch::Patch &patch, IFixtureComp *compartment)
{
    DWORD first = kNoIndex;
    if (FAILED(compartment->GetDimmer(&first)) || first == kNoIndex)
        return;
    const DWORD start = mChannelMap->GetCompartmentOffset(compartment);
    const FixtureAttributes *table = compartment->GetAttributeTable();
    if (start == kNoIndex || !table)
        return;
    DWORD slot = start;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        const AttributeSlot *attribute = table->Slot(type);
        const DWORD width = attribute->impl;
        if (!IsWidthCode(width) || type == kAttributeCheckSum || type == kAttributeCheckSum2)
        {
            if (type != kAttributeCheckSum && type != kAttributeCheckSum2)
                slot += ImplSize(width);
            continue;
        }
        // The value sits where the channel's layout put it; the running position only stands in for a
        // table that was never laid out.
        const DWORD at =
            attribute->byteOffset != AttributeSlot::kNoOffset ? start + attribute->byteOffset : slot;
        // Only the intensity's first byte is scaled by the compartment's scale level.
        const BYTE scale = type == kAttributeIntensity ? compartment->GetScaleLevel() : 255;
        const DWORD bytes = ImplSize(width);
        for (DWORD k = bytes; k-- > 0;)
        {
            const DWORD dimmer = first + attribute->dmx[k];
            if (patch.AddDimmer(at + k, dimmer, k == 0 ? scale : 255))
                mProfiles.SetPatched(dimmer, true);
        }
        slot = at + bytes;
    }
}

void LightingEngine::SetChannelExcluded(DWORD channel, bool excluded)
{
    mChannelMap->SetChannelExcluded(channel, excluded);
    RebuildCrossPatch();
}

HRESULT LightingEngine::SetDimmerProfile(DWORD dimmer, IProfile *profile)
{
    if (!mProfiles.SetProfile(dimmer, profile))
        return E_INVALIDARG;
    RebuildCrossPatch();
    return S_OK;
}

HRESULT LightingEngine::FadeChannels(const TimedFadeList::Target *targets, std::size_t count)
{
    return mFades.Add(targets, count);
}

void LightingEngine::SetDrivers(DriverList drivers)
{
    {
        CritSecLock refresh(mRefreshLock);
        mDrivers.swap(drivers);
        UniverseWriter::ClaimDrivers(mDrivers);
        // A driver that only an old entry had claimed is nobody's now.
        for (const std::unique_ptr<DriverEntry> &old : drivers)
            if (old->driver && old->driver->OwnerEntry() == old.get())
                old->driver->SetOwnerEntry(nullptr);
    }
}

void LightingEngine::ClaimDrivers()
{
    CritSecLock refresh(mRefreshLock);
    UniverseWriter::ClaimDrivers(mDrivers);
}
