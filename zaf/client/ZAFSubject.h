#pragma once
// The subject part of a framework object. It keeps no observers: attach, detach, subscribe and
// notify go to the framework's event map with this part's ISubject face as the subject.
// QueryInterface, AddRef and Release are the embedding object's.

#include "zaf/interfaces/IZAFEventMap.h"

class ZAFSubject : public ISubject
{
public:
    // Each answers the event map's result, E_FAIL when the framework cannot be reached.
    HRESULT Notify(DWORD eventId, void *data) override;
    HRESULT Attach(IObserver *observer) override;
    HRESULT Detach(IObserver *observer) override;
    HRESULT Subscribe(IObserver *observer, DWORD eventId, DWORD cookie) override;

    // The identity under which the event map knows this subject.
    IUnknown *SubjectIdentity() { return static_cast<ISubject *>(this); }

protected:
    ZAFSubject() = default;
    ZAFSubject(const ZAFSubject &) = delete;
    ZAFSubject &operator=(const ZAFSubject &) = delete;
    // The event map forgets every attachment and subscription of the subject.
    virtual ~ZAFSubject();
};
