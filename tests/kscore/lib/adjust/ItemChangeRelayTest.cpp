// The relay that tells a container's observers of a change of a site the container holds: at the site's
// place, for the sites it holds now and later, never for one it let go, and without keeping a site alive past
// the container.

#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/ComObject.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The places the container said changed, in order.
class ChangeRecorder final : public ComObject<IContainerObserver>
{
public:
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return S_OK; }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return S_OK; }
    HRESULT OnReset(IContainer *) override { return S_OK; }
    HRESULT OnItemChanged(IContainer *, DWORD position, DWORD) override
    {
        changed.push_back(position);
        return S_OK;
    }

    std::vector<DWORD> changed;
};

class ItemChangeRelayTest : public RealFrameworkTest
{
protected:
    static COMPtr<RecordingSite> NewSite() { return COMPtr<RecordingSite>(new RecordingSite); }
    static IAdjusterSite *face(const COMPtr<RecordingSite> &site) { return site.get(); }
};

TEST_F(ItemChangeRelayTest, AChangeOfAHeldSiteReachesTheContainersObserversAtItsPlace)
{
    COMPtr<IContainer> container;
    ASSERT_TRUE(CreateContainer(container.put()) && container);
    const COMPtr<RecordingSite> a = NewSite(), b = NewSite(), c = NewSite(), d = NewSite(), e = NewSite();
    for (const COMPtr<RecordingSite> *site : {&a, &b, &c})
        ASSERT_EQ(container->Append(face(*site)), S_OK);
    ASSERT_TRUE(RelayItemChanges(container.get()));
    const COMPtr<ChangeRecorder> recorder(new ChangeRecorder);
    ASSERT_EQ(container->AddObserver(recorder.get()), S_OK);
    struct Case
    {
        const char *name;
        std::function<void()> before;
        RecordingSite *changed;
        std::vector<DWORD> told;
    };
    const Case cases[] = {
        {"the second site changes", [] {}, b.get(), {1}},
        {"a site taken out changes", [&] { container->Remove(face(b)); }, b.get(), {}},
        {"the site that moved up in its place changes", [] {}, c.get(), {1}},
        {"a site put in later changes", [&] { container->Append(face(d)); }, d.get(), {2}},
        {"after the contents were replaced, a site of the old contents changes",
         [&] {
             container->SuspendNotifications(0);
             container->Clear();
             container->Append(face(e));
             container->Append(face(a));
             container->SuspendNotifications(1);
         },
         c.get(),
         {}},
        {"after the contents were replaced, a site of the new contents changes", [] {}, a.get(), {1}},
        {"a site put in in the place of another changes",
         [&] { container->Replace(0, face(c)); },
         c.get(),
         {0}},
        {"the site it replaced changes", [] {}, e.get(), {}},
    };
    for (const Case &c : cases)
    {
        c.before();
        recorder->changed.clear();
        c.changed->NotifySiteObservers();
        EXPECT_EQ(recorder->changed, c.told) << c.name;
    }
    container->RemoveObserver(recorder.get());
}

// An object that is no site but keeps an observer list of its own (as a sequence's step does) is relayed
// as a site is, among sites and objects that tell nobody, for as long as the container holds it.
TEST_F(ItemChangeRelayTest, AnObjectWithAnObserverListOfItsOwnIsRelayedAsASiteIs)
{
    class OwnObservers final : public ComObject<ISimpleObservers>
    {
    public:
        HRESULT Add(ISimpleObserver *observer) override { return mList->Add(observer); }
        HRESULT Remove(ISimpleObserver *observer) override { return mList->Remove(observer); }
        HRESULT NotifyAll() override { return mList->NotifyAll(); }

    private:
        COMPtr<SimpleObservers> mList{new SimpleObservers};
    };
    COMPtr<IContainer> container;
    ASSERT_TRUE(CreateContainer(container.put()) && container);
    const COMPtr<RecordingSite> site = NewSite();
    const COMPtr<OwnObservers> first(new OwnObservers), second(new OwnObservers);
    const COMPtr<ChangeRecorder> silent(new ChangeRecorder);
    ASSERT_EQ(container->Append(face(site)), S_OK);
    ASSERT_EQ(container->Append(static_cast<IContainerObserver *>(silent.get())), S_OK);
    ASSERT_EQ(container->Append(static_cast<ISimpleObservers *>(first.get())), S_OK);
    ASSERT_TRUE(RelayItemChanges(container.get()));
    ASSERT_EQ(container->Append(static_cast<ISimpleObservers *>(second.get())), S_OK);
    const COMPtr<ChangeRecorder> recorder(new ChangeRecorder);
    ASSERT_EQ(container->AddObserver(recorder.get()), S_OK);
    struct Case
    {
        const char *name;
        std::function<void()> before;
        std::function<void()> change;
        std::vector<DWORD> told;
    };
    const Case cases[] = {
        {"the object held before the relay tells", [] {}, [&] { first->NotifyAll(); }, {2}},
        {"the object put in later tells", [] {}, [&] { second->NotifyAll(); }, {3}},
        {"the site tells", [] {}, [&] { site->NotifySiteObservers(); }, {0}},
        {"the first object, taken out, tells",
         [&] { container->Remove(static_cast<ISimpleObservers *>(first.get())); },
         [&] { first->NotifyAll(); },
         {}},
        {"the later object, moved up, tells", [] {}, [&] { second->NotifyAll(); }, {2}},
    };
    for (const Case &c : cases)
    {
        c.before();
        recorder->changed.clear();
        c.change();
        EXPECT_EQ(recorder->changed, c.told) << c.name;
    }
    container->RemoveObserver(recorder.get());
}

// A sorted view of the container hears of the change too, as the windows over such a view do.
TEST_F(ItemChangeRelayTest, ASortedViewOfTheContainerHearsOfTheChange)
{
    COMPtr<IContainer> container;
    ASSERT_TRUE(CreateContainer(container.put()) && container);
    const COMPtr<RecordingSite> a = NewSite(), b = NewSite();
    container->Append(face(a));
    container->Append(face(b));
    ASSERT_TRUE(RelayItemChanges(container.get()));
    COMPtr<IContainer> sorted;
    ASSERT_EQ(container->CreateSortedIndex(sorted.put()), S_OK);
    const COMPtr<ChangeRecorder> recorder(new ChangeRecorder);
    ASSERT_EQ(sorted->AddObserver(recorder.get()), S_OK);
    b->NotifySiteObservers();
    EXPECT_EQ(recorder->changed, std::vector<DWORD>{1});
    sorted->RemoveObserver(recorder.get());
}

// The relay holds the sites it watches while the container holds them, and no longer: a site the container
// let go, and every site of a container that has gone, goes when its last other holder lets it go.
TEST_F(ItemChangeRelayTest, TheRelayKeepsNoSiteAlivePastItsContainer)
{
    bool removedGone = false;
    bool heldGone = false;
    {
        COMPtr<IContainer> container;
        ASSERT_TRUE(CreateContainer(container.put()) && container);
        COMPtr<RecordingSite> removed = NewSite();
        COMPtr<RecordingSite> held = NewSite();
        removed->destroyed = &removedGone;
        held->destroyed = &heldGone;
        container->Append(face(removed));
        container->Append(face(held));
        ASSERT_TRUE(RelayItemChanges(container.get()));
        container->Remove(face(removed));
        removed.reset();
        EXPECT_TRUE(removedGone) << "a site taken out of the container";
        held.reset();
        EXPECT_FALSE(heldGone) << "the container still holds it";
    }
    EXPECT_TRUE(heldGone) << "a site of a container that has gone";
}

} // namespace
