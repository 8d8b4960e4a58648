#pragma once
// One of the engine's 256 input faders: a level byte in the engine's input-fader level block that drives
// light sources as a modulator. A source that observes the fader is told when its level changes, and only
// then.
//
// Threads: the engine thread sets levels from the DMX input, the GUI thread from commands and controls.
// The level is an atomic byte of the engine's block; the observer list has its own lock, which is held
// while the observers are told, so an observer removed on one thread is never called afterwards.

#include "kscore/engine/IFader.h"
#include "kscore/engine/ILightSource.h"
#include "kscore/lib/util/CriticalSection.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <atomic>
#include <vector>

class InputFaderModulator final : public SharedComObject<IModulator, IFader>
{
public:
    // The fader's level lives in the cell, which outlives the fader; it is set to 0.
    explicit InputFaderModulator(std::atomic<BYTE> *level);

    // IModulator
    BYTE GetLevel() override { return mLevel->load(std::memory_order_relaxed); }
    HRESULT AddObserver(ILightSourceObserver *observer) override;
    // S_OK also when the observer was not attached.
    HRESULT RemoveObserver(ILightSourceObserver *observer) override;

    // IFader: a new level tells every observer in the order they were added; the same level tells nobody.
    HRESULT SetLevel(BYTE level) override;
    HRESULT GetLevel(BYTE *level) override;

private:
    ~InputFaderModulator() override;

    std::atomic<BYTE> *mLevel;
    sys::CriticalSection mObserverLock;
    std::vector<COMPtr<ILightSourceObserver>> mObservers;
};
