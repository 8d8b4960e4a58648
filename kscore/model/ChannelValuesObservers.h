#pragma once
// The observer list of a scene-data block, made when the first observer registers.

#include "kscore/model/ICVObserver.h"
#include "platform/com/ComPart.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFObjectDiags.h"

class ChannelValuesObservers final : public ComObject<ICVObservers, Mixin<ZAFObjectDiags>>
{
public:
    ChannelValuesObservers();

    DWORD Add(ICVObserver *observer) override;
    void Remove(ICVObserver *observer) override;
    void NotifyAll(std::uintptr_t start, std::uintptr_t end) override;

    DWORD Count() const { return mObservers.GetSize(); }

private:
    InterfaceArray<ICVObserver> mObservers{32};
};
