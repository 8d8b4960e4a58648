/*
 * Checks how ZAFMessageHandler links handlers into a tree and offers messages down it. Adding a
 * node aims its sender at the root, and removing it makes the node its own root again; reference
 * counts show who holds whom. Tree hands out handlers with one reference that belongs to the test,
 * which has to unlink the nodes and then release them. A handler logs its name when it sees a
 * message and a "gone" line when it is destroyed, so the log is compared before or after the
 * releases on purpose.
 */
#include "zaf/client/ZAFMessageHandler.h"

#include "FakeFramework.h"
#include "RecordingHandler.h"

#include <gtest/gtest.h>

namespace {
// The id and the empty record stay the same for all callers; the flags are the one thing that
// varies.
COMPtr<IMessage> flaggedMessage(DWORD flags = 0)
{
    const BinStruct empty;
    return COMPtr<IMessage>(new FakeMessage(0x80110001, flags, empty.Data()));
}

struct Tree
{
    std::vector<std::string> log;
    RecordingHandler *make(const char *name, bool consumes = false)
    {
        auto *h = new RecordingHandler(&log, name, consumes);
        // This reference belongs to the test, so a node survives removal from its parent and its
        // count can still be read: 1 when alone, 2 while a parent holds it.
        h->AddRef();
        return h;
    }
};
} // namespace

TEST(ZAFMessageHandler, EveryNodeTargetsTheRootHoldingItOnlyBelowTheFirstLevel)
{
    Tree t;
    RecordingHandler *r = t.make("R");
    RecordingHandler *a = t.make("A");
    RecordingHandler *b = t.make("B");
    EXPECT_EQ(r->AddHandler(a), S_OK);
    // A already hangs under R when B is added, so B finds R as its root although its direct parent
    // is A.
    EXPECT_EQ(a->AddHandler(b), S_OK);
    EXPECT_EQ(r->Target(), r->AsHandler());
    EXPECT_FALSE(r->HoldsTarget());
    EXPECT_EQ(a->Target(), r->AsHandler());
    EXPECT_FALSE(a->HoldsTarget());
    EXPECT_EQ(b->Target(), r->AsHandler());
    // B's reference on R closes a cycle, since R holds A and A holds B. Unlinking B breaks it;
    // releasing the test's references alone would leave the three alive.
    EXPECT_TRUE(b->HoldsTarget());
    EXPECT_EQ(b->Parent(), a->AsHandler());
    EXPECT_EQ(r->refs, 2u) << "held by the test and by B's sender";
    EXPECT_EQ(a->refs, 2u) << "held by the test and by its parent";

    IMessageHandler *root = nullptr;
    // GetParent hands out the root R, whereas Parent above gives the direct parent A.
    EXPECT_EQ(b->GetParent(&root), S_OK);
    EXPECT_EQ(root, r->AsHandler());
    // GetParent returned a counted reference. Without this release the later check for a count of
    // 1 on R would see 2.
    root->Release();

    a->RemoveHandler(b);
    EXPECT_EQ(b->Target(), b->AsHandler());
    EXPECT_EQ(r->refs, 1u);
    r->RemoveHandler(a);
    // With the links gone each node is down to the test's reference, so every Release destroys its
    // node at once and the log follows the order of this list.
    for (RecordingHandler *h : {r, a, b})
        h->Release();
    EXPECT_EQ(t.log, (std::vector<std::string>{"gone R", "gone A", "gone B"}));
}

TEST(ZAFMessageHandler, RemovingAChildTwiceFailsTheSecondTime)
{
    Tree t;
    RecordingHandler *parent = t.make("parent");
    RecordingHandler *child = t.make("child");
    parent->AddHandler(child);
    EXPECT_EQ(parent->RemoveHandler(child), S_OK);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(child->refs, 1u);
    // The child has no parent by now, so the call fails and must not give back a reference a
    // second time; the test's own is the last one left.
    EXPECT_EQ(parent->RemoveHandler(child), E_FAIL);
    EXPECT_EQ(parent->AddHandler(nullptr), E_POINTER);
    child->Release();
    parent->Release();
}

TEST(ZAFMessageHandler, RemovingAHandlerFromTheWrongParentLeavesItsRealParent)
{
    Tree t;
    RecordingHandler *parent = t.make("parent");
    RecordingHandler *stranger = t.make("stranger");
    RecordingHandler *child = t.make("child");
    parent->AddHandler(child);
    // The parent link decides, not the mere fact that the child sits in some tree: a refused
    // removal changes neither the link nor the real parent's hold.
    EXPECT_EQ(stranger->RemoveHandler(child), E_FAIL);
    EXPECT_EQ(child->Parent(), parent->AsHandler());
    parent->DetachChildren();
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(child->refs, 1u);
    for (RecordingHandler *h : {parent, stranger, child})
        h->Release();
}

TEST(ZAFMessageHandler, ChildrenAreOfferedTheMessageInOrderUntilOneConsumesIt)
{
    struct Case
    {
        bool xConsumes, yConsumes;
        LONG result;
        std::vector<std::string> seen;
    };
    // In the first row X consumes the message and Y never sees it. In the last row both see it and
    // the result is 0.
    const Case cases[] = {
        {true, false, 1, {"X"}},
        {false, true, 1, {"X", "Y"}},
        {false, false, 0, {"X", "Y"}},
    };
    for (const Case &c : cases)
    {
        Tree t;
        RecordingHandler *parent = t.make("parent");
        RecordingHandler *x = t.make("X", c.xConsumes);
        RecordingHandler *y = t.make("Y", c.yConsumes);
        parent->AddHandler(x);
        parent->AddHandler(y);
        // The qualified call runs the base's walk over the children and bypasses an override,
        // which is why "parent" is absent from the expected log.
        EXPECT_EQ(static_cast<ZAFMessageHandler *>(parent)->ZAFMessageHandler::HandleMessage(
                      flaggedMessage().get()),
                  c.result);
        EXPECT_EQ(t.log, c.seen);
        parent->DetachChildren();
        for (RecordingHandler *h : {parent, x, y})
            h->Release();
    }
}

TEST(ZAFMessageHandler, TheFilterRefusesOnlyItsOwnMessagesMarkedNotForTheSender)
{
    Tree t;
    RecordingHandler *h = t.make("h");
    RecordingHandler *other = t.make("other");
    COMPtr<IMessage> plain = flaggedMessage();
    COMPtr<IMessage> notBySender = flaggedMessage(MsgFlag::NotBySender);
    EXPECT_TRUE(h->ShouldHandle(plain.get()));
    // Refusal needs both conditions. The flag with another sender passes, the flag with h as
    // sender is refused, and h as sender without the flag passes.
    notBySender->SetSender(other);
    EXPECT_TRUE(h->ShouldHandle(notBySender.get()));
    notBySender->SetSender(h);
    EXPECT_FALSE(h->ShouldHandle(notBySender.get()));
    plain->SetSender(h);
    EXPECT_TRUE(h->ShouldHandle(plain.get()));
    h->Release();
    other->Release();
}

TEST(ZAFMessageHandler, DestroyingAHandlerDetachesItsChildren)
{
    Tree t;
    RecordingHandler *parent = t.make("parent");
    RecordingHandler *child = t.make("child");
    RecordingHandler *grandchild = t.make("grandchild");
    parent->AddHandler(child);
    child->AddHandler(grandchild);
    EXPECT_TRUE(grandchild->HoldsTarget());
    // The parent's reference goes here, so the Release that follows drops the last one and
    // destroys the child while the grandchild is still linked to it.
    parent->RemoveHandler(child);
    child->Release();
    EXPECT_EQ(t.log, (std::vector<std::string>{"gone child"}));
    EXPECT_EQ(grandchild->Parent(), nullptr);
    EXPECT_EQ(grandchild->Target(), grandchild->AsHandler());
    // The count was 2, from the child and the test. The dying child gave its reference back, so
    // the grandchild lives on as its own root.
    EXPECT_EQ(grandchild->refs, 1u);
    grandchild->Release();
    parent->Release();
}

TEST(ZAFMessageHandler, UnimplementedHandlerAnswersNotImplemented)
{
    // The object lives on the stack, so its AddRef and Release return a constant and can never
    // lead to a delete.
    class Bare final : public UnimplementedIMessageHandler
    {
    public:
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
    } bare;
    IMessageHandler *out = nullptr;
    EXPECT_EQ(bare.HandleMessage(nullptr), E_NOTIMPL);
    EXPECT_EQ(bare.AddHandler(nullptr), E_NOTIMPL);
    EXPECT_EQ(bare.RemoveHandler(nullptr), E_NOTIMPL);
    EXPECT_EQ(bare.SetParent(nullptr), E_NOTIMPL);
    EXPECT_EQ(bare.GetParent(&out), E_NOTIMPL);
}

class ZAFMessageHandlerSendTest : public FrameworkTest
{
};

TEST_F(ZAFMessageHandlerSendTest, SendingMarksTheMessageAsThisHandlersWhileItTravels)
{
    Tree t;
    RecordingHandler *h = t.make("h");
    COMPtr<IMessage> m = flaggedMessage();
    auto *fake = static_cast<FakeMessage *>(m.get());
    EXPECT_EQ(h->SendMessageObject(h->Target(), m.get()), S_OK);
    // The mark is set to the sending handler before delivery and put back to null afterwards, so a
    // finished message no longer counts as coming from h.
    EXPECT_EQ(fake->senderMarks, (std::vector<IMessageHandler *>{h->AsHandler(), nullptr}));
    EXPECT_EQ(t.log, (std::vector<std::string>{"h"}));
    h->Release();
}
