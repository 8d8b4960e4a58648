#pragma once
// The process-wide observer registry. Subjects keep no observer lists: observers are attached to a
// subject (deferred: applied at the start of the next notification or the end of the current one) and
// subscribe per event id with a cookie; a notification reaches the subscribers of (subject, event id)
// in subscription order.
//
// A notification walks a snapshot of its subscription list taken when it starts, holding a reference
// on every observer in it, so handlers may subscribe, unsubscribe and notify again. The walk delivers to
// the entries that were subscribed when it started and are still subscribed when their turn comes:
// an observer detached with RemoveObserver during the walk is only detached when the outermost
// notification ends, so it still receives the rest of it; one dropped at once (RemoveSubject,
// RemoveObserverEverywhere) is skipped; one subscribed during the walk waits for the next notification.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

class EventMap final : public ComPart<IZAFEventMap>
{
public:
    explicit EventMap(IUnknown *controller) : ComPart(controller) {}
    ~EventMap();

    HRESULT AddObserver(IUnknown *subject, IObserver *observer) override;
    HRESULT RemoveObserver(IUnknown *subject, IObserver *observer) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, void *data) override;
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Subscribe(IUnknown *subject, IObserver *observer, DWORD eventId, DWORD cookie) override;
    HRESULT RemoveSubject(IUnknown *subject) override;
    HRESULT RemoveObserverEverywhere(IObserver *observer) override;

    // Drops every subscription list (all subjects, all event ids); attachments and pending entries stay.
    void DropAllSubscriptions();

    bool IsAttached(IUnknown *subject, IObserver *observer) const;
    std::size_t PendingCount() const { return mPending.size(); }
    std::size_t SubscriberCount(IUnknown *subject, DWORD eventId) const;
    // The cookies of (subject, event id)'s subscribers, in subscription order.
    std::vector<DWORD> Cookies(IUnknown *subject, DWORD eventId) const;

private:
    struct Subscription
    {
        COMPtr<IObserver> observer;
        DWORD cookie;
        bool active = true; // cleared when the entry leaves its list, so walks in progress skip it
    };
    using SubscriptionList = std::vector<std::shared_ptr<Subscription>>;
    using ListKey = std::pair<IUnknown *, DWORD>;
    struct Pending
    {
        COMPtr<IObserver> observer;
        IUnknown *subject;
        bool remove;
    };
    // What a change takes out of the containers is released only once the containers are consistent
    // again: a release may run an observer's destructor, which may call back into the map.
    using Graveyard = std::vector<std::shared_ptr<Subscription>>;

    void applyPending();
    void attach(IUnknown *subject, IObserver *observer);
    void detach(IUnknown *subject, IObserver *observer, Graveyard &released);
    Pending *findPending(IUnknown *subject, IObserver *observer);
    static void unlink(SubscriptionList &list, SubscriptionList::iterator at, Graveyard &released);
    template <class Match> void dropPending(Match match);

    std::set<std::pair<IUnknown *, IObserver *>> mAttached;
    std::map<ListKey, SubscriptionList> mSubscriptions;
    std::deque<Pending> mPending;
    int mDepth = 0;
};
