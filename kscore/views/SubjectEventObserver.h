#pragma once
// Hears one event of a subject and runs a callback for it; attached while it lives. The preview view
// follows the cue manager's loaded cue with it. GUI thread.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <functional>

class SubjectEventObserver final : public UnownedComObject<IObserver>
{
public:
    // Attached to the object's subject (its ISubject); without one it hears nothing.
    SubjectEventObserver(IUnknown *subject, DWORD eventId, std::function<void()> heard);
    ~SubjectEventObserver() override;
    SubjectEventObserver(const SubjectEventObserver &) = delete;
    SubjectEventObserver &operator=(const SubjectEventObserver &) = delete;

    bool IsAttached() const { return static_cast<bool>(mSubject); }

    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

private:
    DWORD mEventId;
    std::function<void()> mHeard;
    COMPtr<ISubject> mSubject;
};
