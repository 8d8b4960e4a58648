/*
 * Ties a callback to one event id of a subject from construction to destruction.
 */
#include "kscore/views/SubjectEventObserver.h"

SubjectEventObserver::SubjectEventObserver(IUnknown *subject, DWORD eventId, std::function<void()> heard)
    : mEventId(eventId), mHeard(std::move(heard)), mSubject(QueryAs<ISubject>(subject))
{
    if (mSubject)
        mSubject->Attach(this);
}

SubjectEventObserver::~SubjectEventObserver()
{
    // The subject was handed this object's bare address, so it has to let go before the members
    // are destroyed.
    if (mSubject)
        mSubject->Detach(this);
}

HRESULT SubjectEventObserver::Subscribe(IUnknown *subject)
{
    COMPtr<ISubject> face = QueryAs<ISubject>(subject);
    return face ? face->Subscribe(this, mEventId, 0) : E_NOINTERFACE;
}

HRESULT SubjectEventObserver::Notify(IUnknown *, DWORD eventId, DWORD, void *)
{
    if (eventId == mEventId && mHeard)
        mHeard();
    return S_OK;
}
