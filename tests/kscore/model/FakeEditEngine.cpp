/*
 * Stands in for the engine around edit actions, with a real ChannelMap and framework containers,
 * and records whether changes happen under the refresh lock. Container notifications reach the
 * watcher and rebuild calls reach the engine's own methods; both look at the lock depth, and
 * UnlockedEvents adds up what each saw. Place fills the show directly, taking the lock itself. The
 * destructor undoes the wiring in order: observers come off first, then the map is shut down.
 */
#include "tests/kscore/model/FakeEditEngine.h"

#include "kscore/model/CompartmentList.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Light.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"

class LockCheckingContainerObserver final : public ComObject<IContainerObserver>
{
public:
    explicit LockCheckingContainerObserver(FakeEditEngine *engine) : mEngine(engine) {}
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return note(inserted); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return note(removed); }
    HRESULT OnReset(IContainer *) override { return note(resets); }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return note(changed); }

    int inserted = 0;
    int removed = 0;
    int resets = 0;
    int changed = 0;
    int unlocked = 0;

private:
    // Each event raises its own counter and, when the depth is zero, unlocked as well: three
    // insertions with one outside the lock give inserted 3 and unlocked 1.
    HRESULT note(int &counter)
    {
        ++counter;
        if (!mEngine->Locked())
            ++unlocked;
        return S_OK;
    }
    // A plain pointer, as the engine owns this observer and takes it off both containers in its
    // destructor.
    FakeEditEngine *mEngine;
};

HRESULT CountingObserver::Subscribe(IUnknown *subject)
{
    COMPtr<ISubject> face = QueryAs<ISubject>(subject);
    return face ? face->Subscribe(this, CompartmentChangedMsgId(), 1) : E_NOINTERFACE;
}

FakeSubMasterPage::FakeSubMasterPage()
{
    CreateContainer(entries.put());
    entries->SetCount(kEntries);
}

HRESULT FakeSubMasterPage::GetName(ORX::String *out)
{
    *out = "Page";
    return S_OK;
}

// The temporary COMPtr takes a reference that detach passes to the caller, so the page keeps its
// own.
HRESULT FakeSubMasterPage::GetEntries(IContainer **out)
{
    *out = COMPtr<IContainer>(entries).detach();
    return S_OK;
}

FakeEditEngine::FakeEditEngine(DWORD pageCount)
    : map(new ChannelMap), observer(new CountingObserver), mWatcher(new LockCheckingContainerObserver(this))
{
    // The containers are the framework's: it is started here if no test has started it yet.
    TestFramework();
    map->SetEngine(this);
    CreateContainer(fixtures.put());
    CreateContainer(compartments.put());
    CreateContainer(pages.put());
    // Only these two containers are watched; adding the pages below leaves the counters alone.
    fixtures->AddObserver(mWatcher.get());
    compartments->AddObserver(mWatcher.get());
    for (DWORD i = 0; i < pageCount; ++i)
        pages->Append(static_cast<ISubMasterPage *>(COMPtr<FakeSubMasterPage>(new FakeSubMasterPage).get()));
}

FakeEditEngine::~FakeEditEngine()
{
    fixtures->RemoveObserver(mWatcher.get());
    compartments->RemoveObserver(mWatcher.get());
    // The compartments leave the channels before the map goes, and let go of the observer.
    for (IFixtureComp *compartment : CompartmentOrder())
        if (COMPtr<ISubject> subject = QueryAs<ISubject>(compartment))
            subject->Detach(observer.get());
    map->Shutdown();
}

void FakeEditEngine::LockRefresh()
{
    mLock.lock();
    // The depth changes only while the mutex is held, hence after locking here and before
    // unlocking in UnlockRefresh. Nested locks count up, so two calls need two unlocks before
    // Locked turns false.
    ++mDepth;
}

void FakeEditEngine::UnlockRefresh()
{
    --mDepth;
    mLock.unlock();
}

void FakeEditEngine::RebuildCrossPatch()
{
    ++crossPatchRebuilds;
    if (!Locked())
        ++unlockedRebuilds;
}

void FakeEditEngine::RebuildChannelLayout()
{
    ++layoutRebuilds;
    if (!Locked())
        ++unlockedRebuilds;
    // The layout is really rebuilt, from the compartments in container order. The lock is only
    // noted above, not taken, so a caller that forgot it shows up in the count.
    map->BuildAttributeLayout(compartments.get());
}

void FakeEditEngine::OnFixturesChanged()
{
    ++fixtureChanges;
    if (!Locked())
        ++unlockedRebuilds;
}

COMPtr<IFixture> FakeEditEngine::NewFixture(DWORD count)
{
    COMPtr<FixtureClass> of(new FixtureClass(0, count));
    COMPtr<IFixture> fixture;
    of->CreateFixture(nullptr, fixture.put());
    return fixture;
}

void FakeEditEngine::Place(IFixture *fixture, DWORD index)
{
    RefreshLockGuard refresh(this);
    for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
    {
        // Consecutive channels: three compartments placed at 10 go to 10, 11 and 12. Patching
        // comes before the append, so a container observer meets a compartment that has already
        // been patched.
        map->PatchToNewChannel(compartment.get(), index++);
        compartments->Append(compartment.get());
        if (COMPtr<ISubject> subject = QueryAs<ISubject>(compartment.get()))
            subject->Attach(observer.get());
    }
    fixtures->Append(fixture);
    // Runs once all compartments are in the container. Calling the map directly leaves
    // layoutRebuilds untouched, so that counter shows only what an action asked for.
    map->BuildAttributeLayout(compartments.get());
}

namespace {
template <class T> std::vector<T *> ItemsOf(IContainer *container)
{
    std::vector<T *> items;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<T> item;
        container->GetItemAs(i, T::iid, item.putVoid());
        // The reference ends with this pass of the loop, so the returned pointers are good only
        // while something else, such as the container, holds the items.
        items.push_back(item.get());
    }
    return items;
}
} // namespace

std::vector<IFixtureComp *> FakeEditEngine::CompartmentOrder()
{
    return ItemsOf<IFixtureComp>(compartments.get());
}

std::vector<IFixture *> FakeEditEngine::FixtureOrder()
{
    return ItemsOf<IFixture>(fixtures.get());
}

int FakeEditEngine::Inserted() const
{
    return mWatcher->inserted;
}

int FakeEditEngine::Removed() const
{
    return mWatcher->removed;
}

int FakeEditEngine::Resets() const
{
    return mWatcher->resets;
}

int FakeEditEngine::UnlockedEvents() const
{
    // Zero means that the watched notifications and the counted rebuilds all came under the lock.
    // One unlocked append notification plus one unlocked layout rebuild gives 2.
    return mWatcher->unlocked + unlockedRebuilds;
}
