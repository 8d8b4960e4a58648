#include "kscore/engine/PeriodicStepSource.h"

#include "kscore/engine/OperatorWindows.h"

#include <algorithm>

PeriodicStepSource::PeriodicStepSource(const ORX::String &name, ISchedular *schedular, DWORD periodMs,
                                       DWORD identity)
    : mSchedular(schedular), mFirstDelayMs(periodMs),
      mPeriodMs(std::clamp(periodMs, kMinPeriodMs, kMaxPeriodMs))
{
    Init(name, identity);
}

PeriodicStepSource::~PeriodicStepSource() = default;

COMPtr<PeriodicStepSource> PeriodicStepSource::Create(const ORX::String &name, ISchedular *schedular,
                                                      DWORD periodMs, DWORD identity)
{
    COMPtr<PeriodicStepSource> source =
        COMPtr<PeriodicStepSource>::adopt(new PeriodicStepSource(name, schedular, periodMs, identity));
    if (schedular)
        schedular->Schedule(source.get(), periodMs);
    return source;
}

DWORD PeriodicStepSource::Execute()
{
    if (IsRunning())
        Step();
    return mPeriodMs;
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
    if (COMPtr<ISchedular> schedular = std::move(mSchedular))
        schedular->Cancel(this);
    return S_OK;
}

HRESULT PeriodicStepSource::ShowProperties(HWND parent, IUnknown *)
{
    return OpenPeriodicStepSourceProperties(parent, static_cast<IPropertiesUI *>(this));
}
