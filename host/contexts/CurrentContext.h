#pragma once
// The context whose commands the main frame shows, following the application's notifications: an
// activated context becomes current and the frame rebuilds its menu bar and accelerators; a
// deactivated context stops being current only when it is the current one, and nothing is rebuilt.
// The frame attaches this observer to the application's subject (ISubject::Attach), which subscribes it
// to the two context notifications.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <functional>

class CurrentContext final : public ComObject<IObserver>
{
public:
    explicit CurrentContext(std::function<void()> rebuild) : mRebuild(std::move(rebuild)) {}

    // Subscribes to the context notifications of the subject; E_FAIL without the framework's event map.
    HRESULT Subscribe(IUnknown *subject) override;
    // The data of a context notification points to the context pointer; other notifications are
    // ignored.
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    // The current context, or null for none.
    IUnknown *Get() const { return mContext.get(); }

private:
    ~CurrentContext() override = default;

    std::function<void()> mRebuild;
    // Held with a reference, so a site that goes away while it is current leaves no dangling pointer.
    COMPtr<IUnknown> mContext;
};
