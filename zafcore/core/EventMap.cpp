/*
 * Queues attach and detach requests, at most one entry per pair of subject and observer, and
 * carries them out between notifications; attaching means calling the observer's Subscribe so that
 * it can register for event ids. AddObserver always queues and RemoveObserver queues while mDepth
 * shows a running walk; Notify drains the queue through applyPending. Subjects are bare pointers
 * used as keys and handed to observers, with no reference held, so a subject has to be taken out
 * with RemoveSubject before it goes away. Nothing here locks, so calls must not overlap between
 * threads.
 */
#include "zafcore/core/EventMap.h"

#include <algorithm>

EventMap::~EventMap()
{
    // Observers released here may call back into the map; let them find it empty.
    auto subscriptions = std::move(mSubscriptions);
    auto pending = std::move(mPending);
    // A moved-from container is only promised to be valid, not empty, hence the explicit clears.
    mSubscriptions.clear();
    mPending.clear();
    mAttached.clear();
    for (auto &[key, list] : subscriptions)
        for (auto &entry : list)
            entry->active = false;
}

EventMap::Pending *EventMap::findPending(IUnknown *subject, IObserver *observer)
{
    for (Pending &p : mPending)
        if (p.subject == subject && p.observer.get() == observer)
            return &p;
    return nullptr;
}

template <class Match> void EventMap::dropPending(Match match)
{
    // Holds the dropped entries until the loop is over, so that the last release of an observer
    // cannot call back while mPending is being edited.
    std::vector<Pending> released;
    for (auto it = mPending.begin(); it != mPending.end();)
    {
        if (match(*it))
        {
            released.push_back(std::move(*it));
            it = mPending.erase(it);
        }
        else
            ++it;
    }
}

void EventMap::unlink(SubscriptionList &list, SubscriptionList::iterator at, Graveyard &released)
{
    (*at)->active = false;
    // After the move the slot is null and fit only for erasing, which is why the flag a running
    // walk looks at is cleared first.
    released.push_back(std::move(*at));
    list.erase(at);
}

HRESULT EventMap::AddObserver(IUnknown *subject, IObserver *observer)
{
    if (!observer)
        return E_POINTER;
    // The last request for a pair wins. Adding again after a queued removal turns that entry back,
    // and an observer that is still attached then keeps its subscriptions and cookies untouched.
    if (Pending *p = findPending(subject, observer))
        p->remove = false;
    else
        mPending.push_back({COMPtr<IObserver>(observer), subject, false});
    return S_OK;
}

HRESULT EventMap::RemoveObserver(IUnknown *subject, IObserver *observer)
{
    if (!observer)
        return E_POINTER;
    if (mDepth > 0)
    {
        // An add and a remove made during the same walk collapse into one entry marked remove; if
        // the pair was never attached, applyPending drops it and the observer's Subscribe is never
        // called.
        if (Pending *p = findPending(subject, observer))
            p->remove = true;
        else
            mPending.push_back({COMPtr<IObserver>(observer), subject, true});
        return S_OK;
    }
    // Lives until the return, so the detached entries are released after the waiting request is
    // gone too.
    Graveyard released;
    if (IsAttached(subject, observer))
        detach(subject, observer, released);
    dropPending([&](const Pending &p) { return p.subject == subject && p.observer.get() == observer; });
    return S_OK;
}

HRESULT EventMap::Notify(IUnknown *subject, DWORD eventId, void *data)
{
    if (mDepth == 0 && !mPending.empty())
        applyPending();
    ++mDepth;
    {
        // The block destroys the snapshot before the depth drops, so observer releases it causes
        // still count as part of the walk.
        SubscriptionList snapshot;
        if (auto found = mSubscriptions.find({subject, eventId}); found != mSubscriptions.end())
            snapshot = found->second;
        for (const auto &entry : snapshot)
        {
            // The entry is shared with the live list, so a removal made by an earlier handler
            // shows here.
            if (entry->active)
                entry->observer->Notify(subject, eventId, entry->cookie, data);
        }
    }
    if (--mDepth == 0)
        applyPending();
    return S_OK;
}

HRESULT EventMap::Subscribe(IUnknown *subject, IObserver *observer, DWORD eventId, DWORD cookie)
{
    if (!observer)
        return E_POINTER;
    SubscriptionList &list = mSubscriptions[{subject, eventId}];
    // A repeated subscription succeeds but keeps the first cookie: subscribing with 5 and then
    // with 9 leaves 5.
    for (const auto &entry : list)
        if (entry->observer.get() == observer)
            return S_OK;
    list.push_back(std::make_shared<Subscription>(Subscription{COMPtr<IObserver>(observer), cookie}));
    return S_OK;
}

HRESULT EventMap::RemoveSubject(IUnknown *subject)
{
    Graveyard released;
    dropPending([&](const Pending &p) { return p.subject == subject; });
    // Keys sort by subject and then by event id, so a subject's lists are adjacent and begin at
    // event id 0 or later.
    for (auto it = mSubscriptions.lower_bound({subject, 0});
         it != mSubscriptions.end() && it->first.first == subject;)
    {
        for (auto &entry : it->second)
        {
            entry->active = false;
            released.push_back(std::move(entry));
        }
        it = mSubscriptions.erase(it);
    }
    for (auto it = mAttached.lower_bound({subject, nullptr}); it != mAttached.end() && it->first == subject;)
        it = mAttached.erase(it);
    return S_OK;
}

HRESULT EventMap::RemoveObserverEverywhere(IObserver *observer)
{
    Graveyard released;
    dropPending([&](const Pending &p) { return p.observer.get() == observer; });
    for (auto &[key, list] : mSubscriptions)
    {
        // Subscribe admits an observer once per list, so the first match is the only one.
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const auto &entry) { return entry->observer.get() == observer; });
        if (at != list.end())
            unlink(list, at, released);
    }
    for (auto it = mAttached.begin(); it != mAttached.end();)
        it = it->second == observer ? mAttached.erase(it) : std::next(it);
    return S_OK;
}

void EventMap::DropAllSubscriptions()
{
    // As attachments survive, adding an attached observer again does not call its Subscribe; it
    // has to be removed and added to be asked anew.
    auto dropped = std::move(mSubscriptions);
    mSubscriptions.clear();
    for (auto &[key, list] : dropped)
        for (auto &entry : list)
            entry->active = false;
}

bool EventMap::IsAttached(IUnknown *subject, IObserver *observer) const
{
    return mAttached.count({subject, observer}) != 0;
}

std::size_t EventMap::SubscriberCount(IUnknown *subject, DWORD eventId) const
{
    auto found = mSubscriptions.find({subject, eventId});
    return found == mSubscriptions.end() ? 0 : found->second.size();
}

std::vector<DWORD> EventMap::Cookies(IUnknown *subject, DWORD eventId) const
{
    std::vector<DWORD> cookies;
    if (auto found = mSubscriptions.find({subject, eventId}); found != mSubscriptions.end())
        for (const auto &entry : found->second)
            cookies.push_back(entry->cookie);
    return cookies;
}

// Entries are taken one at a time from the front: an observer's Subscribe may add entries (applied in
// this same pass), remove entries that wait behind it, or start a nested notification.
void EventMap::applyPending()
{
    while (!mPending.empty())
    {
        // Taken off the queue before acting, since attach calls out and may change mPending. The
        // local entry also keeps the observer alive during that call.
        Pending entry = std::move(mPending.front());
        mPending.pop_front();
        const bool attached = IsAttached(entry.subject, entry.observer.get());
        if (!entry.remove && !attached)
            attach(entry.subject, entry.observer.get());
        else if (entry.remove && attached)
        {
            Graveyard released;
            detach(entry.subject, entry.observer.get(), released);
        }
    }
}

void EventMap::attach(IUnknown *subject, IObserver *observer)
{
    // Recorded before the call, so a nested pass that meets the same pair does not subscribe it
    // twice.
    mAttached.insert({subject, observer});
    observer->Subscribe(subject);
}

void EventMap::detach(IUnknown *subject, IObserver *observer, Graveyard &released)
{
    mAttached.erase({subject, observer});
    // Lists that become empty stay in the map, which keeps the iterator valid.
    for (auto it = mSubscriptions.lower_bound({subject, 0});
         it != mSubscriptions.end() && it->first.first == subject; ++it)
    {
        SubscriptionList &list = it->second;
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const auto &entry) { return entry->observer.get() == observer; });
        if (at != list.end())
            unlink(list, at, released);
    }
}
