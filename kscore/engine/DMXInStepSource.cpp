/*
 * Steps the sinks when SetLevel carries the level upwards across the middle value.
 */
#include "kscore/engine/DMXInStepSource.h"

DMXInStepSource::DMXInStepSource(const ORX::String &name, DWORD identity)
{
    Init(name, identity);
}

DMXInStepSource::~DMXInStepSource() = default;

COMPtr<DMXInStepSource> DMXInStepSource::Create(const ORX::String &name, DWORD identity)
{
    return COMPtr<DMXInStepSource>::adopt(new DMXInStepSource(name, identity));
}

HRESULT DMXInStepSource::SetLevel(BYTE level)
{
    // The level is recorded even while the source is stopped, so starting it under a level already
    // held high causes no step.
    const BYTE last = mLast.exchange(level, std::memory_order_relaxed);
    if (level > kMiddle && last < kMiddle && IsRunning())
        Step();
    return S_OK;
}

HRESULT DMXInStepSource::GetLevel(BYTE *level)
{
    if (!level)
        return E_POINTER;
    *level = mLast.load(std::memory_order_relaxed);
    return S_OK;
}
