#pragma once
// Subjects, observers and the framework's process-wide event map. Notification data is the
// notifier's pointer-sized argument, usually the address of a record.

#include "zaf/interfaces/ZafIds.h"

struct IObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{3C1577EF-50A9-40D3-AB8C-D1C468424F21}");
    virtual HRESULT Subscribe(IUnknown *subject) = 0;
    virtual HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) = 0;
};

// Cookie with which a broadcast reaches its observers.
inline constexpr DWORD kBroadcastCookie = 0xFFFFFFFF;

struct ISubject : IUnknown
{
    static constexpr IID iid = MakeGuid("{5396E420-775E-4C95-B7E6-87F3911DE97A}");
    virtual HRESULT Notify(DWORD eventId, void *data) = 0;
    virtual HRESULT Attach(IObserver *observer) = 0;
    virtual HRESULT Detach(IObserver *observer) = 0;
    virtual HRESULT Subscribe(IObserver *observer, DWORD eventId, DWORD cookie) = 0;
};

struct IZAFEventMap : IUnknown
{
    static constexpr IID iid = MakeGuid("{EDA3BEC2-446D-42AE-9C16-9F7A6C67CD73}");
    virtual HRESULT AddObserver(IUnknown *subject, IObserver *observer) = 0;
    virtual HRESULT RemoveObserver(IUnknown *subject, IObserver *observer) = 0;
    virtual HRESULT Notify(IUnknown *subject, DWORD eventId, void *data) = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Subscribe(IUnknown *subject, IObserver *observer, DWORD eventId, DWORD cookie) = 0;
    virtual HRESULT RemoveSubject(IUnknown *subject) = 0;
    virtual HRESULT RemoveObserverEverywhere(IObserver *observer) = 0;
};
