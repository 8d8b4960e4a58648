#include "kscore/engine/PeriodicStepSource.h"

#include <algorithm>

PeriodicStepSource::PeriodicStepSource(const ORX::String &name, DWORD periodMs, DWORD identity)
    : mFirstDelayMs(periodMs), mPeriodMs(std::clamp(periodMs, kMinPeriodMs, kMaxPeriodMs))
{
    Init(name, identity);
}

PeriodicStepSource::~PeriodicStepSource() = default;

COMPtr<PeriodicStepSource> PeriodicStepSource::Create(const ORX::String &name, DWORD periodMs, DWORD identity)
{
    return COMPtr<PeriodicStepSource>::adopt(new PeriodicStepSource(name, periodMs, identity));
}

DWORD PeriodicStepSource::Execute()
{
    if (IsRunning())
        Step();
    return mPeriodMs;
}
