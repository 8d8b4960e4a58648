/*
 * Passes a change of a range of channel values on to the registered observers. The references in
 * the snapshot last until the round ends, so an observer removed during it is still called, and
 * one added during it waits for the next change.
 */
#include "kscore/model/ChannelValuesObservers.h"

#include "platform/com/COMPtr.h"

#include <vector>

ChannelValuesObservers::ChannelValuesObservers()
{
    SetDiagnosticName("ChannelValuesObservers");
}

DWORD ChannelValuesObservers::Add(ICVObserver *observer)
{
    mObservers.Add(observer);
    return mObservers.GetSize() - 1;
}

void ChannelValuesObservers::Remove(ICVObserver *observer)
{
    mObservers.Remove(observer);
}

void ChannelValuesObservers::NotifyAll(std::uintptr_t start, std::uintptr_t end)
{
    // An observer may remove itself while it is told: walk a counted snapshot.
    std::vector<COMPtr<ICVObserver>> snapshot;
    for (DWORD i = 0; i < mObservers.GetSize(); ++i)
        snapshot.emplace_back(mObservers.At(i));
    for (const COMPtr<ICVObserver> &observer : snapshot)
        if (observer)
            observer->OnChannelValuesChanged(start, end);
}
