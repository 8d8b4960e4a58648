// The broadcast subject and the object services.

#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/ObjectServices.h"

#include <gtest/gtest.h>

namespace {
constexpr DWORD kServicesEvent = 0x80030005;

// A subject that records the subscriptions it is asked for.
class RecordingSubject final : public ComObject<ISubject>
{
public:
    HRESULT Notify(DWORD, void *) override { return S_OK; }
    HRESULT Attach(IObserver *) override { return S_OK; }
    HRESULT Detach(IObserver *) override { return S_OK; }
    // Entries keep the call order, and the observer is stored as a raw pointer without a
    // reference, so it serves for comparison only.
    HRESULT Subscribe(IObserver *observer, DWORD eventId, DWORD cookie) override
    {
        subscriptions.push_back({observer, eventId, cookie});
        return S_OK;
    }
    struct Subscription
    {
        IObserver *observer;
        DWORD eventId;
        DWORD cookie;
        bool operator==(const Subscription &) const = default;
    };
    std::vector<Subscription> subscriptions;
};

class Broadcasts : public testing::Test
{
protected:
    // The returned pointer holds the only reference until the subject attaches the observer.
    // Observers made here share one log, so entries of the form "name:eventId" show the order of
    // calls across them.
    COMPtr<RecordingObserver> observer(const std::string &name)
    {
        return COMPtr<RecordingObserver>(new RecordingObserver(name, &log));
    }

    // Members are destroyed in reverse order: the subject goes first, while the controller it was
    // given and the log its observers write to still exist.
    std::vector<std::string> log;
    TestController controller;
    BroadCastSubject subject{&controller};
};

TEST_F(Broadcasts, EveryAttachedObserverReceivesEveryBroadcastOnce)
{
    auto a = observer("a"), b = observer("b");
    ASSERT_EQ(subject.Attach(a.get()), S_OK);
    ASSERT_EQ(subject.Attach(b.get()), S_OK);
    // A second Attach of the same observer is refused; the single "a:" entry in the log below
    // shows that no duplicate was stored.
    EXPECT_EQ(subject.Attach(a.get()), E_FAIL);
    EXPECT_EQ(subject.Subscribe(a.get(), 1, 2), S_OK);
    EXPECT_TRUE(a->subscribedOn.empty()); // attaching does not call Subscribe
    int data = 0;
    ASSERT_EQ(subject.Notify(kServicesEvent, &data), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"a:" + std::to_string(kServicesEvent),
                                             "b:" + std::to_string(kServicesEvent)}));
    ASSERT_EQ(a->calls.size(), 1u);
    // The cast goes through ISubject because the comparison is by address, and the IUnknown
    // expected here is the one belonging to that base.
    EXPECT_EQ(a->calls[0].subject, static_cast<IUnknown *>(static_cast<ISubject *>(&subject)));
    EXPECT_EQ(a->calls[0].cookie, kBroadcastCookie);
    EXPECT_EQ(a->calls[0].data, &data);
}

TEST_F(Broadcasts, DetachingReleasesAndMissesFail)
{
    auto a = observer("a");
    subject.Attach(a.get());
    // One reference is the test's own and one is the subject's, so a successful Detach must bring
    // the count back to 1.
    EXPECT_EQ(CountOf(a.get()), 2u);
    EXPECT_EQ(subject.Detach(a.get()), S_OK);
    EXPECT_EQ(CountOf(a.get()), 1u);
    EXPECT_EQ(subject.Detach(a.get()), E_FAIL);
    subject.Notify(kServicesEvent, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(Broadcasts, ChangesDuringABroadcastReachOnlyObserversNotYetCalled)
{
    auto a = observer("a"), b = observer("b"), c = observer("c"), late = observer("late");
    subject.Attach(a.get());
    subject.Attach(b.get());
    subject.Attach(c.get());
    // This runs inside Notify, while a is being called. b is removed before its turn and is
    // skipped, c still gets its call, and late has to wait for the next broadcast although it is
    // attached before this one ends.
    a->onNotify = [&](const RecordingObserver::Call &) {
        subject.Detach(a.get());
        subject.Detach(b.get());
        subject.Attach(late.get());
    };
    subject.Notify(kServicesEvent, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:" + std::to_string(kServicesEvent),
                                             "c:" + std::to_string(kServicesEvent)}));
    log.clear();
    // a is no longer attached, so its callback does not run again, and the list is now c followed
    // by late.
    subject.Notify(kServicesEvent, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c:" + std::to_string(kServicesEvent),
                                             "late:" + std::to_string(kServicesEvent)}));
}

TEST_F(Broadcasts, NestedBroadcastsReachEveryObserver)
{
    auto a = observer("a"), b = observer("b");
    subject.Attach(a.get());
    subject.Attach(b.get());
    // The check on the event id ends the recursion: a also receives the nested event, and without
    // the check it would broadcast again from within each call.
    a->onNotify = [&](const RecordingObserver::Call &call) {
        if (call.eventId == kServicesEvent)
            subject.Notify(kServicesEvent + 1, nullptr);
    };
    subject.Notify(kServicesEvent, nullptr);
    // The nested broadcast runs to its end before the outer one moves on, so b sees kServicesEvent
    // + 1 before kServicesEvent.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a:" + std::to_string(kServicesEvent), "a:" + std::to_string(kServicesEvent + 1),
                       "b:" + std::to_string(kServicesEvent + 1), "b:" + std::to_string(kServicesEvent)}));
}

TEST(ObjectServicesTest, TheInformationListIsAttachedFirstAndStaysEmpty)
{
    TestController controller;
    ObjectServices services(&controller);
    // The test has attached nothing yet, so the one observer is the list that ObjectServices
    // attached itself.
    EXPECT_EQ(services.Subject().ObserverCount(), 1u);
    services.Subject().Notify(0x80030000, &controller);
    EXPECT_TRUE(services.Container().Entries().empty());

    COMPtr<IEnumObjects> e;
    ASSERT_EQ(services.EnumObjects(e.put()), S_OK);
    IObjInfo *got[2] = {};
    // The start value 99 makes sure that the 0 checked below was written by Next.
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // This enumerator demands the count pointer even when one element is asked for, unlike the
    // class object enumerator, which is called with nullptr in the framework tests.
    EXPECT_EQ(e->Next(1, got, nullptr), E_POINTER);
    EXPECT_EQ(e->Skip(1), S_FALSE);
    EXPECT_EQ(e->Reset(), E_NOTIMPL);
    COMPtr<IEnumObjects> clone;
    EXPECT_EQ(e->Clone(clone.put()), S_OK);
    EXPECT_EQ(services.TouchAll(), S_OK);
    EXPECT_EQ(services.Reserved5(), S_OK);

    COMPtr<ISubject> s;
    ASSERT_EQ(services.GetSubject(s.put()), S_OK);
    EXPECT_EQ(s.get(), static_cast<ISubject *>(&services.Subject()));
}

TEST(ObjectServicesTest, TheInformationListSubscribesToTheObjectEvents)
{
    TestController controller;
    ObjectServices services(&controller);
    COMPtr<RecordingSubject> subject(new RecordingSubject);
    IObserver *container = &services.Container();
    ASSERT_EQ(container->Subscribe(subject.get()), S_OK);
    using S = RecordingSubject::Subscription;
    // Vector equality checks the order as well as the values: four consecutive event ids, each
    // with cookie 0 and with the list itself as observer.
    EXPECT_EQ(subject->subscriptions, (std::vector<S>{{container, 0x80030000, 0},
                                                      {container, 0x80030001, 0},
                                                      {container, 0x80030002, 0},
                                                      {container, 0x80030003, 0}}));
    EXPECT_EQ(container->Subscribe(&controller), E_NOINTERFACE);
}

TEST(ObjectServicesTest, DestructionDetachesTheListAndReleasesTheObservers)
{
    TestController controller;
    COMPtr<RecordingObserver> a(new RecordingObserver("a"));
    {
        // The inner scope ends the services while the controller and the observer are still alive,
        // so the count can be read afterwards. A result of 1 means that only the test's reference
        // is left.
        ObjectServices services(&controller);
        services.Subject().Attach(a.get());
    }
    EXPECT_EQ(CountOf(a.get()), 1u);
}
} // namespace
