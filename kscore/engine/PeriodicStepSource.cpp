/*
 * Steps its sinks at a regular rhythm by answering each execution from the scheduler with the
 * delay until the next one. The period exists twice: in the adjuster, which loading sets, and in
 * an atomic that Execute reads and OnAdjusterChanged refreshes. Create and Clone put a source on
 * the scheduler, and ReleaseReferences takes it off again.
 */
#include "kscore/engine/PeriodicStepSource.h"

#include "kscore/engine/OperatorWindows.h"

#include "zaf/client/BinInStreamReader.h"

#include <algorithm>
#include <cmath>
#include <new>

// Asked for 50 ms, the source keeps 50 as its first delay and 100 as its period.
PeriodicStepSource::PeriodicStepSource(const ORX::String &name, ISchedular *schedular, DWORD periodMs,
                                       DWORD identity)
    : mSchedular(schedular), mFirstDelayMs(periodMs), mPeriodMs(ClampPeriod(periodMs))
{
    Init(name, identity);
    mPeriod.SetName(u"Period");
    // The limits must be set before the time, which is clamped against them.
    mPeriod.SetLimits(kMinPeriodMs, kMaxPeriodMs);
    mPeriod.SetClampedTime(static_cast<LONG>(ClampPeriod(periodMs)));
    AddAdjuster(&mPeriod);
}

void PeriodicStepSource::OnAdjusterChanged(IAdjuster *adjuster, bool)
{
    if (adjuster == &mPeriod)
        mPeriodMs.store(static_cast<DWORD>(mPeriod.Time()), std::memory_order_relaxed);
}

PeriodicStepSource::~PeriodicStepSource() = default;

COMPtr<PeriodicStepSource> PeriodicStepSource::Create(const ORX::String &name, ISchedular *schedular,
                                                      DWORD periodMs, DWORD identity)
{
    COMPtr<PeriodicStepSource> source =
        COMPtr<PeriodicStepSource>::adopt(new PeriodicStepSource(name, schedular, periodMs, identity));
    // Scheduled only once source holds a reference, so the scheduler never receives a half-built
    // object.
    if (schedular)
        schedular->Schedule(source.get(), periodMs);
    return source;
}

DWORD PeriodicStepSource::ClampPeriod(double periodMs)
{
    // NaN needs its own test: it compares false with both limits and would reach the cast, whose
    // result is then undefined.
    if (std::isnan(periodMs) || periodMs < kMinPeriodMs)
        return kMinPeriodMs;
    if (periodMs > kMaxPeriodMs)
        return kMaxPeriodMs;
    return static_cast<DWORD>(periodMs);
}

DWORD PeriodicStepSource::Execute()
{
    if (IsRunning())
        Step();
    return PeriodMs();
}

HRESULT PeriodicStepSource::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    double period = 0;
    stream->ReadDouble(&period);
    // Checked before the adjuster is touched, so a failed read leaves the period alone.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mPeriod.SetClampedTime(static_cast<LONG>(ClampPeriod(period)));
    return S_OK;
}

HRESULT PeriodicStepSource::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    stream->WriteUInt32(kVersion);
    stream->WriteDouble(PeriodMs());
    return stream->GetStatus();
}

HRESULT PeriodicStepSource::Clone(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<PeriodicStepSource> clone = COMPtr<PeriodicStepSource>::adopt(
        new (std::nothrow) PeriodicStepSource(Name(), mSchedular.get(), PeriodMs(), kCloneIdentity));
    if (!clone)
        return E_OUTOFMEMORY;
    // Replaces the current period, which the constructor recorded as the first delay.
    clone->mFirstDelayMs = kMinPeriodMs;
    if (mSchedular)
        mSchedular->Schedule(clone.get(), kMinPeriodMs);
    *out = COMPtr<IUnknown>(static_cast<IStepSource *>(clone.get())).detach();
    return S_OK;
}

HRESULT PeriodicStepSource::Execute(ISchedular *, DWORD *next)
{
    const DWORD delay = Execute();
    if (next)
        *next = delay;
    return S_OK;
}

HRESULT PeriodicStepSource::ReleaseReferences()
{
    StepSourceBase::ReleaseReferences();
    // Moving the pointer out leaves the member null, so a second call does not cancel again.
    if (COMPtr<ISchedular> schedular = std::move(mSchedular))
        schedular->Cancel(this);
    return S_OK;
}

HRESULT PeriodicStepSource::ShowProperties(HWND parent, IUnknown *site)
{
    return OpenPeriodicStepSourceProperties(site, parent, static_cast<IPropertiesUI *>(this));
}
