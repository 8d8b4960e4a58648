/*
 * Forwards subject calls to the event map, looked up afresh for each call and keyed by the address
 * that SubjectIdentity returns, so the object itself stores no observer state.
 */
#include "zaf/client/ZAFSubject.h"

#include "zaf/client/FrameworkServices.h"

ZAFSubject::~ZAFSubject()
{
    // Entries left in the map would refer to a destroyed subject, so they go before the address
    // becomes invalid.
    if (IZAFEventMap *map = GetEventMap())
        map->RemoveSubject(SubjectIdentity());
}

HRESULT ZAFSubject::Notify(DWORD eventId, void *data)
{
    IZAFEventMap *map = GetEventMap();
    return map ? map->Notify(SubjectIdentity(), eventId, data) : E_FAIL;
}

HRESULT ZAFSubject::Attach(IObserver *observer)
{
    IZAFEventMap *map = GetEventMap();
    return map ? map->AddObserver(SubjectIdentity(), observer) : E_FAIL;
}

HRESULT ZAFSubject::Detach(IObserver *observer)
{
    IZAFEventMap *map = GetEventMap();
    return map ? map->RemoveObserver(SubjectIdentity(), observer) : E_FAIL;
}

HRESULT ZAFSubject::Subscribe(IObserver *observer, DWORD eventId, DWORD cookie)
{
    IZAFEventMap *map = GetEventMap();
    return map ? map->Subscribe(SubjectIdentity(), observer, eventId, cookie) : E_FAIL;
}
