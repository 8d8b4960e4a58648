#pragma once
// A step source driven by a level (the "Manual" sources, which the DMX-in run can reach through the
// engine's fader array): a level rising from 127 or below to 129 or above steps the sinks once, while the
// source runs. 128 is a dead band, and a level held high does not step again.

#include "kscore/engine/IFader.h"
#include "kscore/engine/StepSourceBase.h"
#include "platform/com/ComObject.h"

#include <atomic>

class DMXInStepSource final
    : public SharedComObject<Also<IStepSource, StepSourceBase>, Mixin<StepSourceBase>,
                             Also<INameableObject, StepSourceBase>, Also<IPersistObject, StepSourceBase>,
                             Also<IPersistObject2, StepSourceBase>, Also<IObjectLifeTime, StepSourceBase>,
                             IFader>
{
public:
    static constexpr BYTE kMiddle = 128;

    // A source with one reference (its creator's). The last level starts at 0, so a first level of 129
    // or more steps at once.
    static COMPtr<DMXInStepSource> Create(const ORX::String &name, DWORD identity);

    // IFader
    HRESULT SetLevel(BYTE level) override;
    HRESULT GetLevel(BYTE *level) override;

private:
    DMXInStepSource(const ORX::String &name, DWORD identity);
    ~DMXInStepSource() override;

    std::atomic<BYTE> mLast{0};
};
