#pragma once
// A step source that steps its sinks once a period while it runs (the "Periodic" sources), executed by the
// show's scheduler on the engine thread. Its period is kept between 100 and 5000 ms; a period asked for
// outside those limits is used once, for the first delay. A stopped source stays scheduled and keeps its
// rhythm. Its properties are its period, a time adjuster on the source's adjuster site edited in the
// operator's period dialog, and kept in the show file. A clone runs on the same scheduler with the same
// name and period and steps first after 100 ms.
//
// Threads: the scheduler executes it on the engine thread while the GUI thread edits the adjuster or reads
// a show into it, so the period the engine thread reads is an atomic copy of the adjuster's.

#include "kscore/engine/StepSourceBase.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "kscore/model/ISchedular.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IClonable.h"
#include "zaf/interfaces/IPropertiesUI.h"

#include <atomic>

class PeriodicStepSource final
    : public SharedComObject<Also<IStepSource, StepSourceBase>, Mixin<StepSourceBase>,
                             Also<INameableObject, StepSourceBase>, Also<IPersistObject, StepSourceBase>,
                             Also<IPersistObject2, StepSourceBase>, Also<IObjectLifeTime, StepSourceBase>,
                             IScheduledAction, IPropertiesUI, IClonable, AdjusterSite, IPeriodicStepSource>
{
public:
    static constexpr DWORD kMinPeriodMs = 100;
    static constexpr DWORD kMaxPeriodMs = 5000;
    static constexpr DWORD kVersion = 1;
    // The identity of a clone, which is none of the built-in sources.
    static constexpr DWORD kCloneIdentity = 0xFFFFFFFF;
    // The period adjuster's ids.
    static constexpr DWORD kPeriodAdjusterId = 0x80118024;
    static constexpr DWORD kPeriodMessageId = 0x82000024;

    // A source with one reference (its creator's), scheduled on the scheduler (kept with a reference) to
    // step first after periodMs; with no scheduler it steps only when executed by hand.
    static COMPtr<PeriodicStepSource> Create(const ORX::String &name, ISchedular *schedular, DWORD periodMs,
                                             DWORD identity);

    // The delay before the first step: the period as asked for.
    DWORD FirstDelayMs() const { return mFirstDelayMs; }
    // The period of every later step, within the limits.
    DWORD PeriodMs() const { return mPeriodMs.load(std::memory_order_relaxed); }
    // The period within the limits; a value that is no number (from a damaged show) is the lower limit.
    static DWORD ClampPeriod(double periodMs);

    // One period has passed: steps every sink when the source runs. Answers the delay until the next
    // execution, the period, whether the source runs or not, so a stopped source keeps its rhythm.
    DWORD Execute();

    // IScheduledAction: Execute, its delay as the next one.
    HRESULT Execute(ISchedular *schedular, DWORD *next) override;

    // IObjectLifeTime: also leaves the scheduler and lets it go.
    HRESULT ReleaseReferences() override;

    // IPersistObject: u32 version 1, then the period in milliseconds as a double. Reading takes the period
    // within the limits for the next execution; a newer version throws NeedAppUpdate and a record cut
    // short fails with the stream's error, the period unchanged.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

    // IClonable: a new source on the same scheduler, with the same name and period and the clone's
    // identity, first stepping after 100 ms; handed out as its IStepSource.
    HRESULT Clone(IUnknown **out) override;

    // IPropertiesUI: the operator's period dialog for this source, through the site's (the show's)
    // operator windows.
    HRESULT ShowProperties(HWND parent, IUnknown *site) override;

    // IPeriodicStepSource
    IAdjuster *GetPeriodAdjuster() override { return &mPeriod; }
    TimeAdjuster &PeriodAdjuster() { return mPeriod; }

    // AdjusterSite: a new period takes effect at the next execution.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

private:
    PeriodicStepSource(const ORX::String &name, ISchedular *schedular, DWORD periodMs, DWORD identity);
    ~PeriodicStepSource() override;

    COMPtr<ISchedular> mSchedular;

    DWORD mFirstDelayMs;
    TimeAdjuster mPeriod{Adjuster::StaticLifetime, kPeriodAdjusterId, kPeriodMessageId};
    std::atomic<DWORD> mPeriodMs;
};
