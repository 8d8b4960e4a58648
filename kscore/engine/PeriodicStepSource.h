#pragma once
// A step source that steps its sinks once a period while it runs (the "Periodic" sources). Its period is
// kept between 100 and 5000 ms; a period asked for outside those limits is used once, for the first
// delay. The scheduler that executes it each period is given to it when the engine has one.

#include "kscore/engine/StepSourceBase.h"
#include "platform/com/ComObject.h"

class PeriodicStepSource final
    : public SharedComObject<Also<IStepSource, StepSourceBase>, Mixin<StepSourceBase>,
                             Also<INameableObject, StepSourceBase>, Also<IPersistObject, StepSourceBase>,
                             Also<IPersistObject2, StepSourceBase>, Also<IObjectLifeTime, StepSourceBase>>
{
public:
    static constexpr DWORD kMinPeriodMs = 100;
    static constexpr DWORD kMaxPeriodMs = 5000;

    // A source with one reference (its creator's).
    static COMPtr<PeriodicStepSource> Create(const ORX::String &name, DWORD periodMs, DWORD identity);

    // The delay before the first step: the period as asked for.
    DWORD FirstDelayMs() const { return mFirstDelayMs; }
    // The period of every later step, within the limits.
    DWORD PeriodMs() const { return mPeriodMs; }

    // One period has passed: steps every sink when the source runs. Answers the delay until the next
    // execution, the period, whether the source runs or not, so a stopped source keeps its rhythm.
    DWORD Execute();

private:
    PeriodicStepSource(const ORX::String &name, DWORD periodMs, DWORD identity);
    ~PeriodicStepSource() override;

    DWORD mFirstDelayMs;
    DWORD mPeriodMs;
};
