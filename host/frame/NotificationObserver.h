#pragma once
// An observer that runs a callback for chosen notifications of the subjects it is attached to.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <functional>
#include <vector>

class NotificationObserver final : public ComObject<IObserver>
{
public:
    NotificationObserver(std::vector<DWORD> eventIds, std::function<void(DWORD eventId, void *data)> notified)
        : mEventIds(std::move(eventIds)), mNotified(std::move(notified))
    {
    }

    // Subscribes to each chosen event of the subject; E_FAIL without the framework's event map.
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

private:
    ~NotificationObserver() override = default;

    std::vector<DWORD> mEventIds;
    std::function<void(DWORD eventId, void *data)> mNotified;
};
