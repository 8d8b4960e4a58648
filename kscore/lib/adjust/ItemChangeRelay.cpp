#include "kscore/lib/adjust/ItemChangeRelay.h"

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IContainer.h"

#include <unordered_map>

namespace {

class Relay;

// The observer the relay puts on one object: tells the relay which object changed, while the relay lives.
class SiteWatch final : public ComObject<ISimpleObserver>
{
public:
    SiteWatch(Relay *relay, IUnknown *object) : mRelay(relay), mObject(object) {}
    void Forget() { mRelay = nullptr; }
    HRESULT OnChanged() override;

private:
    Relay *mRelay;
    // The object's identity; the relay holds the object while it watches it.
    IUnknown *mObject;
};

class Relay final : public ComObject<IContainerObserver>
{
public:
    // The container holds the relay, so it outlives it.
    explicit Relay(IContainer *container) : mContainer(container) {}

    // Watches what the container holds now, and nothing else.
    void WatchAll();
    // The object told its observers of a change: the container tells its own, at the object's position.
    void Changed(IUnknown *object);

    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *item) override
    {
        watch(item);
        return S_OK;
    }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *item) override
    {
        unwatch(item);
        return S_OK;
    }
    HRESULT OnReset(IContainer *) override
    {
        WatchAll();
        return S_OK;
    }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override
    {
        // The relay's own telling comes back here; any other is an object replaced in its place.
        if (!mTelling)
            WatchAll();
        return S_OK;
    }

private:
    ~Relay() override { unwatchAll(); }

    struct Watched
    {
        COMPtr<IUnknown> object;
        // The site's list, or the object's own.
        COMPtr<ISimpleObservers> observers;
        COMPtr<SiteWatch> watch;
        // How many places of the container hold the object.
        int places = 0;
    };
    void watch(IUnknown *item);
    void unwatch(IUnknown *item);
    void unwatchAll();

    IContainer *mContainer;
    std::unordered_map<IUnknown *, Watched> mWatched;
    bool mTelling = false;
};

HRESULT SiteWatch::OnChanged()
{
    if (mRelay)
        mRelay->Changed(mObject);
    return S_OK;
}

// The observer list an object tells of its changes: a site's, or the object's own; null for an object that
// tells nobody.
COMPtr<ISimpleObservers> ObserversOf(IUnknown *item)
{
    if (const COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(item))
        return COMPtr<ISimpleObservers>(site->GetObservers());
    return QueryAs<ISimpleObservers>(item);
}

void Relay::watch(IUnknown *item)
{
    // Only objects that tell of their changes are watched; anything else the container holds is left alone.
    COMPtr<ISimpleObservers> observers = ObserversOf(item);
    const COMPtr<IUnknown> identity = COMPtr<IUnknown>(item, IID_IUnknown);
    if (!observers || !identity)
        return;
    Watched &watched = mWatched[identity.get()];
    if (watched.places++ > 0)
        return;
    watched.object = identity;
    watched.observers = std::move(observers);
    watched.watch = COMPtr<SiteWatch>(new SiteWatch(this, identity.get()));
    watched.observers->Add(watched.watch.get());
}

void Relay::unwatch(IUnknown *item)
{
    const COMPtr<IUnknown> identity = COMPtr<IUnknown>(item, IID_IUnknown);
    const auto found = identity ? mWatched.find(identity.get()) : mWatched.end();
    if (found == mWatched.end() || --found->second.places > 0)
        return;
    Watched &watched = found->second;
    watched.watch->Forget();
    watched.observers->Remove(watched.watch.get());
    mWatched.erase(found);
}

void Relay::unwatchAll()
{
    for (auto &[identity, watched] : mWatched)
    {
        watched.watch->Forget();
        watched.observers->Remove(watched.watch.get());
    }
    mWatched.clear();
}

void Relay::WatchAll()
{
    unwatchAll();
    DWORD count = 0;
    if (FAILED(mContainer->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> item;
        if (SUCCEEDED(mContainer->GetItem(i, item.put())) && item)
            watch(item.get());
    }
}

void Relay::Changed(IUnknown *object)
{
    LONG position = -1;
    if (FAILED(mContainer->IndexOf(object, &position)) || position < 0)
        return;
    // An observer may let the container's observers go while it is told.
    const COMPtr<Relay> keep(this);
    mTelling = true;
    mContainer->NotifyChanged(static_cast<DWORD>(position), 0);
    mTelling = false;
}

} // namespace

bool RelayItemChanges(IContainer *container)
{
    if (!container)
        return false;
    const COMPtr<Relay> relay(new Relay(container));
    if (FAILED(container->AddObserver(relay.get())))
        return false;
    relay->WatchAll();
    return true;
}
