#pragma once
// The lighting engine as the model's edit actions see it: a real channel map and real framework
// containers, a recursive refresh lock that counts how deep the acting thread holds it, counters of the
// rebuilds, an observer that counts what compartments tell it, and submaster pages of 32 entries.
// Every notification of the two containers and every rebuild notes whether the lock was held.

#include "kscore/model/IEditEngine.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/ISubmasterPageEdits.h"
#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"

#include <mutex>
#include <vector>

// Once attached to a compartment, counts the dimmer changes it tells of.
class CountingObserver final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
    {
        ++notifications;
        return S_OK;
    }
    int notifications = 0;
};

// Counts a container's notifications by kind, and those that came while the engine's lock was free.
class LockCheckingContainerObserver;

class FakeSubMasterPage final : public ComObject<ISubMasterPage>
{
public:
    static constexpr DWORD kEntries = 32;
    FakeSubMasterPage();
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetEntries(IContainer **out) override;
    COMPtr<IContainer> entries;
};

// A cue the edits only keep and hand on: it has no scene and fades linearly.
class FakeSceneCue final : public ComObject<ISceneCue>
{
public:
    HRESULT GetScene(IScene **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetFadeProfile(DWORD, IProfile **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    DWORD GetFlags() override { return 0; }
    void SetFadeType(DWORD type) override { mFadeType = type ? 1 : 0; }
    DWORD GetFadeType() override { return mFadeType; }

private:
    DWORD mFadeType = 0;
};

class FakeEditEngine final : public IEditEngine, public ISubmasterPageEdits
{
public:
    explicit FakeEditEngine(DWORD pages = 0);
    ~FakeEditEngine();
    FakeEditEngine(const FakeEditEngine &) = delete;
    FakeEditEngine &operator=(const FakeEditEngine &) = delete;

    void LockRefresh() override;
    void UnlockRefresh() override;
    void RebuildCrossPatch() override;
    void RebuildChannelLayout() override;
    ChannelMap *GetChannelMap() override { return map.get(); }
    IContainer *GetFixtureContainer() override { return fixtures.get(); }
    IContainer *GetCompartmentContainer() override { return compartments.get(); }
    IObserver *GetCompartmentObserver() override { return observer.get(); }
    void OnFixturesChanged() override;
    IContainer *GetSubmasterPageContainer() override { return pages.get(); }
    LONG GetCurrentSubmasterPageIndex() override { return currentPage; }
    void ReloadSubmaster(DWORD entry) override { reloaded.push_back(entry); }

    // True while this thread holds the refresh lock.
    bool Locked() const { return mDepth > 0; }
    // A fixture of count compartments, not in the show.
    COMPtr<IFixture> NewFixture(DWORD count);
    // Puts the fixture into the show the way an add does (each compartment on a new channel from index
    // on), without an action.
    void Place(IFixture *fixture, DWORD index);
    // The compartment container's items in order.
    std::vector<IFixtureComp *> CompartmentOrder();
    std::vector<IFixture *> FixtureOrder();
    // How the containers' observers were told: item insertions and removals, resets, and how many of
    // all notifications and rebuilds came while the lock was free.
    int Inserted() const;
    int Removed() const;
    int Resets() const;
    int UnlockedEvents() const;

    COMPtr<ChannelMap> map;
    COMPtr<IContainer> fixtures;
    COMPtr<IContainer> compartments;
    COMPtr<IContainer> pages;
    COMPtr<CountingObserver> observer;
    LONG currentPage = -1;
    std::vector<DWORD> reloaded;
    int crossPatchRebuilds = 0;
    int layoutRebuilds = 0;
    int fixtureChanges = 0;
    int unlockedRebuilds = 0;

private:
    std::recursive_mutex mLock;
    int mDepth = 0;
    COMPtr<LockCheckingContainerObserver> mWatcher;
};

// An interface array of the listed objects.
template <class T> InterfaceArray<T> ListOf(std::initializer_list<T *> items)
{
    InterfaceArray<T> list;
    for (T *item : items)
        list.Add(item);
    return list;
}
