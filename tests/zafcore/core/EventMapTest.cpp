/*
 * Exercises EventMap, which links subjects to observers in two ways: attachments, made through a
 * pending list, and subscriptions to one event with a cookie. A notification first applies pending
 * entries, then walks the subscribers, and changes queued meanwhile are applied once the outermost
 * walk ends. The tests script observers through onSubscribe and onNotify to change the map in the
 * middle of a walk, then compare the shared log, the pending count and the reference counts.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/EventMap.h"

#include <gtest/gtest.h>

namespace {
constexpr DWORD kEvent = 0x80050000;
constexpr DWORD kOtherEvent = 0x80050002;

class EventMapTest : public testing::Test
{
protected:
    COMPtr<RecordingObserver> observer(const std::string &name)
    {
        return COMPtr<RecordingObserver>(new RecordingObserver(name, &log));
    }
    // Attached through the pending list, which the next notification applies.
    void attach(IUnknown *subject, RecordingObserver *o)
    {
        map.AddObserver(subject, o);
        // Nothing subscribes to event 0, so this call has no delivery to make and serves only to
        // apply the pending entry.
        map.Notify(&unrelated, 0, nullptr);
    }

    // Declared ahead of the map, so it is destroyed after it: observers the map still holds write
    // to this vector.
    std::vector<std::string> log;
    TestController controller;
    TestController subject;
    TestController unrelated;
    EventMap map{&controller};
};

TEST_F(EventMapTest, DeliversToSubscribersInOrderWithTheirCookies)
{
    auto a = observer("a"), b = observer("b");
    map.Subscribe(&subject, a.get(), kEvent, 11);
    map.Subscribe(&subject, b.get(), kEvent, 22);
    // Same subject and observer under another event. It must stay silent below, so b appears once
    // in the log and its single call carries cookie 22, not 33.
    map.Subscribe(&subject, b.get(), kOtherEvent, 33);
    int data = 5;
    ASSERT_EQ(map.Notify(&subject, kEvent, &data), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"a:" + std::to_string(kEvent), "b:" + std::to_string(kEvent)}));
    ASSERT_EQ(a->calls.size(), 1u);
    EXPECT_EQ(a->calls[0].subject, &subject);
    EXPECT_EQ(a->calls[0].cookie, 11u);
    EXPECT_EQ(a->calls[0].data, &data);
    EXPECT_EQ(b->calls[0].cookie, 22u);
}

TEST_F(EventMapTest, SubscribingTwiceKeepsOneEntryWithTheFirstCookie)
{
    auto a = observer("a");
    map.Subscribe(&subject, a.get(), kEvent, 1);
    map.Subscribe(&subject, a.get(), kEvent, 2);
    // The second Subscribe is neither an error nor an update: cookie 1 stays, 2 is dropped, and
    // one notification makes one call.
    EXPECT_EQ(map.Cookies(&subject, kEvent), std::vector<DWORD>{1});
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_EQ(a->calls.size(), 1u);
}

TEST_F(EventMapTest, AttachingIsDeferredToTheNextNotification)
{
    auto a = observer("a");
    // AddObserver alone gives an observer no events. When the attach is applied the map calls the
    // observer's subscribe hook, and it is there that the observer picks its events.
    a->onSubscribe = [&](IUnknown *s) { map.Subscribe(s, a.get(), kEvent, 7); };
    map.AddObserver(&subject, a.get());
    EXPECT_FALSE(map.IsAttached(&subject, a.get()));
    EXPECT_TRUE(a->subscribedOn.empty());
    // The attach is applied before the notification is delivered, so the new subscriber receives it.
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_TRUE(map.IsAttached(&subject, a.get()));
    EXPECT_EQ(a->subscribedOn, std::vector<IUnknown *>{&subject});
    EXPECT_EQ(a->calls.size(), 1u);
}

TEST_F(EventMapTest, AddThenRemoveOutsideANotificationNeverAttaches)
{
    auto a = observer("a");
    map.AddObserver(&subject, a.get());
    map.RemoveObserver(&subject, a.get());
    // With no notification running, the removal cancels the waiting entry instead of queuing one
    // of its own. The reference held by that entry goes too, hence the count of 1 at the end.
    EXPECT_EQ(map.PendingCount(), 0u);
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_FALSE(map.IsAttached(&subject, a.get()));
    EXPECT_TRUE(a->subscribedOn.empty());
    EXPECT_EQ(CountOf(a.get()), 1u);
}

TEST_F(EventMapTest, RemovingOutsideANotificationDetachesAtOnceAndUnsubscribes)
{
    auto a = observer("a");
    attach(&subject, a.get());
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.Subscribe(&subject, a.get(), kOtherEvent, 0);
    // A subscription on a second subject, to show that the removal below is limited to the subject
    // it names.
    map.Subscribe(&unrelated, a.get(), kEvent, 0);
    map.RemoveObserver(&subject, a.get());
    EXPECT_FALSE(map.IsAttached(&subject, a.get()));
    EXPECT_EQ(map.SubscriberCount(&subject, kEvent), 0u);
    EXPECT_EQ(map.SubscriberCount(&subject, kOtherEvent), 0u);
    EXPECT_EQ(map.SubscriberCount(&unrelated, kEvent), 1u);
}

TEST_F(EventMapTest, AnObserverRemovedInsideAHandlerReceivesTheRestOfTheDeliveryThenGoes)
{
    auto a = observer("a"), b = observer("b");
    attach(&subject, a.get());
    attach(&subject, b.get());
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.Subscribe(&subject, b.get(), kEvent, 0);
    map.Subscribe(&subject, b.get(), kOtherEvent, 0);
    // Stays true after the first notification, so when a is notified again at the end of the test
    // its handler returns early and does not repeat the removal.
    bool nested = false;
    a->onNotify = [&](const RecordingObserver::Call &call) {
        if (call.eventId != kEvent || nested)
            return;
        nested = true;
        map.RemoveObserver(&subject, b.get());
        // During a walk RemoveObserver only queues the removal; b keeps its attachment and its
        // subscriptions for now.
        EXPECT_EQ(map.PendingCount(), 1u);
        map.Notify(&subject, kOtherEvent, nullptr); // nested: b still receives it
        // The nested notification has ended, yet the queued removal is still waiting, because the
        // outer walk is not over. Applying it here would cost b its turn in that walk.
        EXPECT_TRUE(map.IsAttached(&subject, b.get()));
    };
    log.clear();
    map.Notify(&subject, kEvent, nullptr);
    // a is logged first, then b for the nested event sent from a's handler, and last b for its own
    // turn in the outer walk.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:" + std::to_string(kEvent), "b:" + std::to_string(kOtherEvent),
                                        "b:" + std::to_string(kEvent)}));
    EXPECT_FALSE(map.IsAttached(&subject, b.get()));
    EXPECT_EQ(map.PendingCount(), 0u);
    log.clear();
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"a:" + std::to_string(kEvent)});
}

TEST_F(EventMapTest, AddThenRemoveDuringANotificationLeavesOneRemovalAndNoAttachment)
{
    auto a = observer("a"), b = observer("b");
    map.Subscribe(&subject, a.get(), kEvent, 0);
    a->onNotify = [&](const RecordingObserver::Call &) {
        map.AddObserver(&subject, b.get());
        map.RemoveObserver(&subject, b.get());
        // Inside a notification the removal takes the place of the queued add but stays in the
        // list itself, so one entry is left rather than none. Applying it to an observer that was
        // never attached must do no harm.
        EXPECT_EQ(map.PendingCount(), 1u);
    };
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_FALSE(map.IsAttached(&subject, b.get()));
    EXPECT_TRUE(b->subscribedOn.empty());
    EXPECT_EQ(map.PendingCount(), 0u);
}

TEST_F(EventMapTest, AnObserverAddedDuringANotificationIsAttachedWhenItEnds)
{
    auto a = observer("a"), b = observer("b");
    map.Subscribe(&subject, a.get(), kEvent, 0);
    a->onNotify = [&](const RecordingObserver::Call &) {
        // The handler runs again for the second notification; without this test it would queue b a
        // second time.
        if (!map.IsAttached(&subject, b.get()))
            map.AddObserver(&subject, b.get());
    };
    b->onSubscribe = [&](IUnknown *s) { map.Subscribe(s, b.get(), kEvent, 0); };
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_TRUE(map.IsAttached(&subject, b.get()));
    EXPECT_TRUE(b->calls.empty()); // subscribed after the walk started
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_EQ(b->calls.size(), 1u);
}

TEST_F(EventMapTest, ANotificationWithoutSubscribersStillAppliesThePendingList)
{
    auto a = observer("a");
    map.AddObserver(&subject, a.get());
    // The notified subject is not the one waiting for its observer: the pending list is applied as
    // a whole, whatever subject is notified.
    EXPECT_EQ(map.Notify(&unrelated, kEvent, nullptr), S_OK);
    EXPECT_TRUE(map.IsAttached(&subject, a.get()));
    EXPECT_EQ(map.PendingCount(), 0u);
}

TEST_F(EventMapTest, RemoveSubjectDropsItsPendingEntriesSubscriptionsAndAttachments)
{
    auto a = observer("a"), b = observer("b"), c = observer("c"), other = observer("other");
    attach(&subject, a.get());
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.Subscribe(&subject, a.get(), kOtherEvent, 0);
    map.AddObserver(&subject, b.get());
    map.AddObserver(&subject, c.get());
    map.AddObserver(&unrelated, other.get());
    // Two entries wait for subject and one for unrelated. RemoveSubject must drop just the first
    // two, which leaves 1.
    ASSERT_EQ(map.PendingCount(), 3u);
    ASSERT_EQ(map.RemoveSubject(&subject), S_OK);
    EXPECT_EQ(map.PendingCount(), 1u);
    EXPECT_FALSE(map.IsAttached(&subject, a.get()));
    EXPECT_EQ(map.SubscriberCount(&subject, kEvent), 0u);
    EXPECT_EQ(map.SubscriberCount(&subject, kOtherEvent), 0u);
    // Attachment, subscriptions and pending entry each have to give up their references; the one
    // left is the test's own.
    EXPECT_EQ(CountOf(a.get()), 1u);
    EXPECT_EQ(CountOf(b.get()), 1u);
}

TEST_F(EventMapTest, RemoveObserverEverywhereDropsItFromEveryList)
{
    auto a = observer("a"), b = observer("b");
    attach(&subject, a.get());
    attach(&unrelated, a.get());
    map.Subscribe(&subject, b.get(), kEvent, 0);
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.Subscribe(&unrelated, a.get(), kOtherEvent, 0);
    // Left pending on a third subject, so that the call below has attachments, subscriptions and a
    // waiting entry to clear.
    map.AddObserver(&controller, a.get());
    ASSERT_EQ(map.RemoveObserverEverywhere(a.get()), S_OK);
    EXPECT_EQ(map.PendingCount(), 0u);
    EXPECT_FALSE(map.IsAttached(&subject, a.get()));
    EXPECT_FALSE(map.IsAttached(&unrelated, a.get()));
    // The one left is b, which shares the subject and event with a and must not be touched.
    EXPECT_EQ(map.SubscriberCount(&subject, kEvent), 1u);
    EXPECT_EQ(map.SubscriberCount(&unrelated, kOtherEvent), 0u);
    EXPECT_EQ(CountOf(a.get()), 1u);
}

TEST_F(EventMapTest, ObserversDroppedAtOnceDuringAWalkAreSkipped)
{
    auto a = observer("a"), b = observer("b"), c = observer("c");
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.Subscribe(&subject, b.get(), kEvent, 0);
    map.Subscribe(&subject, c.get(), kEvent, 0);
    // Unlike RemoveObserver, this takes effect at once even during a walk. The walk has to notice
    // that b is gone and still reach c behind it.
    a->onNotify = [&](const RecordingObserver::Call &) { map.RemoveObserverEverywhere(b.get()); };
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:" + std::to_string(kEvent), "c:" + std::to_string(kEvent)}));

    log.clear();
    // Now the whole subject goes while a is being called. The walk must stop delivering to c,
    // although c was still subscribed when it began.
    a->onNotify = [&](const RecordingObserver::Call &) { map.RemoveSubject(&subject); };
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"a:" + std::to_string(kEvent)});
}

TEST_F(EventMapTest, AnObserverWhoseLastReferenceGoesDuringTheWalkLivesUntilTheWalkEnds)
{
    bool gone = false;
    auto a = observer("a");
    // The flag turns true when the observer is destroyed. A raw pointer is used because a COMPtr
    // here would keep the observer alive and hide what is tested.
    auto *b = new RecordingObserver("b", &log, &gone);
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.Subscribe(&subject, b, kEvent, 0); // the map holds its only reference
    a->onNotify = [&](const RecordingObserver::Call &) {
        map.RemoveObserverEverywhere(b);
        // The map has given up its entry, but the running walk must still keep b alive, since it
        // may yet look at it.
        EXPECT_FALSE(gone);
    };
    map.Notify(&subject, kEvent, nullptr);
    EXPECT_TRUE(gone);
}

TEST_F(EventMapTest, AnObserverAttachingAnotherFromItsSubscribeIsAppliedInTheSamePass)
{
    auto a = observer("a"), b = observer("b");
    // This runs while the pending list is being applied and adds to that same list. The pass has
    // to go on until the list is empty, or b would wait for another notification.
    a->onSubscribe = [&](IUnknown *s) { map.AddObserver(s, b.get()); };
    map.AddObserver(&subject, a.get());
    map.Notify(&unrelated, kEvent, nullptr);
    EXPECT_TRUE(map.IsAttached(&subject, a.get()));
    EXPECT_TRUE(map.IsAttached(&subject, b.get()));
    EXPECT_EQ(map.PendingCount(), 0u);
}

TEST_F(EventMapTest, DroppingAllSubscriptionsKeepsAttachmentsAndPendingEntries)
{
    auto a = observer("a"), b = observer("b");
    attach(&subject, a.get());
    map.Subscribe(&subject, a.get(), kEvent, 0);
    map.AddObserver(&subject, b.get());
    // Only the subscriptions go. The attachment of a and the waiting entry of b have to survive,
    // so a later notification can still attach b.
    map.DropAllSubscriptions();
    EXPECT_EQ(map.SubscriberCount(&subject, kEvent), 0u);
    EXPECT_TRUE(map.IsAttached(&subject, a.get()));
    EXPECT_EQ(map.PendingCount(), 1u);
}

TEST_F(EventMapTest, TheReservedSlotsAreNotImplemented)
{
    EXPECT_EQ(map.Reserved6(), E_NOTIMPL);
    EXPECT_EQ(map.Reserved7(), E_NOTIMPL);
}

TEST_F(EventMapTest, DestructionReleasesEveryObserver)
{
    auto a = observer("a"), b = observer("b");
    {
        EventMap own(&controller);
        own.Subscribe(&subject, a.get(), kEvent, 0);
        own.AddObserver(&subject, b.get());
        // The subscription and the pending entry hold one reference each beside the test's own.
        // The destructor must free both kinds, including an entry that was never applied.
        EXPECT_EQ(CountOf(a.get()), 2u);
        EXPECT_EQ(CountOf(b.get()), 2u);
    }
    EXPECT_EQ(CountOf(a.get()), 1u);
    EXPECT_EQ(CountOf(b.get()), 1u);
}
} // namespace
