/*
 * Checks that ZAFSubject passes its operations on to the framework's event map, with its ISubject
 * face as the subject, and that its destruction removes it from the map. The fake map records the
 * calls in order and returns a preset answer.
 */
#include "zaf/client/ZAFSubject.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

namespace {
class Owner final : public ZAFSubject
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != ISubject::iid)
            return E_NOINTERFACE;
        *out = static_cast<ISubject *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};
} // namespace

class ZAFSubjectTest : public FrameworkTest
{
};

TEST_F(ZAFSubjectTest, EveryOperationGoesToTheEventMapWithTheSubjectPartAsSubject)
{
    // An invented address used as a token: it is passed on and compared, and must not be called
    // through.
    IObserver *observer = reinterpret_cast<IObserver *>(0x40);
    int data = 0;
    IUnknown *identity = nullptr;
    {
        Owner owner;
        identity = owner.SubjectIdentity();
        EXPECT_EQ(identity, static_cast<ISubject *>(&owner));
        // S_FALSE differs from the usual S_OK, so the result proves that the map's answer is
        // handed back.
        fw.eventMap.answer = S_FALSE;
        EXPECT_EQ(owner.Notify(0x80050000, &data), S_FALSE) << "the event map's answer";
        fw.eventMap.answer = S_OK;
        EXPECT_EQ(owner.Attach(observer), S_OK);
        EXPECT_EQ(owner.Detach(observer), S_OK);
        EXPECT_EQ(owner.Subscribe(observer, 0x80050002, 9), S_OK);
    }
    const auto &calls = fw.eventMap.calls;
    ASSERT_EQ(calls.size(), 5u);
    // The first four are called by the test; the fifth comes from the owner's destructor at the
    // end of the scope above.
    const char *operations[] = {"Notify", "AddObserver", "RemoveObserver", "Subscribe", "RemoveSubject"};
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].operation, operations[i]);
        EXPECT_EQ(calls[i].subject, identity) << operations[i];
    }
    EXPECT_EQ(calls[0].eventId, 0x80050000u);
    EXPECT_EQ(calls[0].data, &data);
    EXPECT_EQ(calls[1].observer, observer);
    EXPECT_EQ(calls[2].observer, observer);
    EXPECT_EQ(calls[3].eventId, 0x80050002u);
    EXPECT_EQ(calls[3].cookie, 9u);
}
