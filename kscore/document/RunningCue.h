#pragma once
// One start of a cue, from the executor's report that it started until the purge after its end. The
// progress belongs to the executor: the running cue asks it for its text.

#include "kscore/document/ICueManager.h"
#include "kscore/engine/ISceneFader.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <atomic>

class RunningCue final : public SharedComObject<IRunningCue, ICueProgress>
{
public:
    // Keeps both; the cue's information is taken once.
    RunningCue(IProgressProvider *progress, ICue *cue);

    // IRunningCue and ICueProgress
    ICue *GetCue() override { return mCue.get(); }
    HRESULT GetProgress(ORX::String *out) override;
    void SetFinished() override { mFinished = true; }
    bool IsFinished() override { return mFinished; }

    ICueInformation *Information() const { return mInformation.get(); }

private:
    ~RunningCue() override = default;

    COMPtr<IProgressProvider> mProgress;
    // Set by the end report, read by the purge: both on the GUI thread today, atomic all the same.
    std::atomic<bool> mFinished{false};
    COMPtr<ICue> mCue;
    COMPtr<ICueInformation> mInformation;
};
