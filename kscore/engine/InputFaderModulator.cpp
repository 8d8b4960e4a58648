/*
 * Keeps one fader's level in a borrowed atomic byte and passes changes on to the light sources
 * that observe it. SetLevel stores the byte before it calls the observers, so a source that reads
 * GetLevel from its callback sees the new value.
 */
#include "kscore/engine/InputFaderModulator.h"

#include <algorithm>

InputFaderModulator::InputFaderModulator(std::atomic<BYTE> *level) : mLevel(level)
{
    mLevel->store(0, std::memory_order_relaxed);
}

InputFaderModulator::~InputFaderModulator() = default;

HRESULT InputFaderModulator::AddObserver(ILightSourceObserver *observer)
{
    if (!observer)
        return E_POINTER;
    CritSecLock lock(mObserverLock);
    // A duplicate becomes a second entry: it is called twice per change and needs two removals.
    mObservers.emplace_back(observer);
    return S_OK;
}

HRESULT InputFaderModulator::RemoveObserver(ILightSourceObserver *observer)
{
    COMPtr<ILightSourceObserver> removed;
    {
        CritSecLock lock(mObserverLock);
        auto found = std::find_if(mObservers.begin(), mObservers.end(),
                                  [&](const COMPtr<ILightSourceObserver> &o) { return o.get() == observer; });
        if (found == mObservers.end())
            return S_OK;
        removed = std::move(*found);
        mObservers.erase(found);
    }
    // The reference goes outside the lock: the observer's destruction may reach back to this fader.
    return S_OK;
}

HRESULT InputFaderModulator::SetLevel(BYTE level)
{
    // The exchange stores and compares in one step: setting 128 over 128 returns here without
    // taking the lock.
    if (mLevel->exchange(level, std::memory_order_relaxed) == level)
        return S_OK;
    CritSecLock lock(mObserverLock);
    for (const COMPtr<ILightSourceObserver> &observer : mObservers)
        observer->OnLightSourceChanged();
    return S_OK;
}

HRESULT InputFaderModulator::GetLevel(BYTE *level)
{
    if (!level)
        return E_POINTER;
    *level = GetLevel();
    return S_OK;
}
