/*
 * Checks BlockMessageBase, a message that also carries a list of other messages and offers it
 * through a container interface. The list face and the message face are one object with one
 * identity and one reference count. The tests fill the list through that face, then clone, save,
 * load or destroy the block and look at the ids, the bytes and the counts that result.
 */
#include "zaf/messages/BlockMessageBase.h"

#include "tests/zafcore/messages/MessageListSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessageContainer.h"

namespace {
constexpr ClassId kTestClass = 0x8F000003;

class Block final : public BlockMessageBase
{
public:
    Block(ZAFId id, DWORD flags) : BlockMessageBase(id, flags) {}
    // Clone needs a derived class to make its own copy. The copy constructor is private, so a copy
    // is made from within the class.
    ZAFIdMessage *Duplicate() const override { return new Block(*this); }
    ClassId GetStaticClassId() const override { return kTestClass; }

private:
    Block(const Block &source) = default;
    ~Block() override = default;
};

COMPtr<IMessage> block(ZAFId id, DWORD flags = 0)
{
    TestFramework();
    return COMPtr<IMessage>(new Block(id, flags));
}

} // namespace

TEST(BlockMessageBase, AnswersItsListThroughItselfAndKeepsItsIdentity)
{
    COMPtr<IMessage> message = block(0x80110001);
    COMPtr<IMessageContainer> list = listOf(message.get());
    ASSERT_TRUE(list);
    // The list pointer counts on the block itself: one reference for message and one for list.
    EXPECT_EQ(CountOf(message.get()), 2u);
    EXPECT_EQ(COMPtr<IUnknown>(list.get(), IID_IUnknown).get(), static_cast<IUnknown *>(message.get()));
    EXPECT_EQ(QueryAs<IMessage>(list.get()).get(), message.get());
    EXPECT_EQ(QueryAs<IPersistObject>(list.get()).get(), static_cast<IPersistObject *>(message.get()));
    EXPECT_TRUE(QueryAs<IMessageHandler>(message.get()));
    EXPECT_TRUE(QueryAs<IModifyMessage>(message.get()));

    list->Add(numberMessage(0x80110002, 1).get());
    list->Add(numberMessage(0x80110003, 2).get());
    // The list is asked for afresh, which shows that the additions went into the block and not
    // into a temporary container.
    EXPECT_EQ(idsIn(listOf(message.get()).get()), (std::vector<ZAFId>{0x80110002, 0x80110003}));
}

TEST(BlockMessageBase, ACopyHasItsOwnListOfClones)
{
    COMPtr<IMessage> source = block(0x80110001, 0x10);
    COMPtr<IMessage> inner = numberMessage(0x80110002, 1);
    listOf(source.get())->Add(inner.get());
    COMPtr<IMessage> copy;
    ASSERT_EQ(source->Clone(copy.put()), S_OK);
    EXPECT_EQ(CountOf(copy.get()), 1u);
    COMPtr<IMessageContainer> copied = listOf(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_EQ(idsIn(copied.get()), std::vector<ZAFId>{0x80110002});
    COMPtr<IMessage> clonedInner;
    copied->GetAt(0, clonedInner.put());
    // The id is the same but the object is not, so the copy holds a clone of the inner message
    // instead of sharing it.
    EXPECT_NE(clonedInner.get(), inner.get());

    // Adding to the copy must leave the source with its single message; a shared list would show
    // both ids there.
    copied->Add(numberMessage(0x80110004, 2).get());
    EXPECT_EQ(idsIn(listOf(source.get()).get()), std::vector<ZAFId>{0x80110002});
    DWORD flags = 0;
    copy->GetFlags(&flags);
    EXPECT_EQ(flags, 0x10u);
}

TEST(BlockMessageBase, SavesItsIdPartThenItsList)
{
    COMPtr<IMessage> message = block(0x80110001, 0x10);
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    ASSERT_EQ(message->Save(stream.get()), S_OK);
    // The values are little-endian: version 1, id 0x80110001, flags 0x10 and a zero where a key
    // would follow. The nine bytes after them are the part written for the empty list.
    EXPECT_BYTES(DataBytes(stream.get()),
                 Hex("0100 01001180 10000000 00000000") + Hex("01 00000000 00000000"));
}

TEST(BlockMessageBase, LoadsItsIdPartAndItsList)
{
    COMPtr<IMessage> source = block(0x80110001, 0x10);
    listOf(source.get())->Add(numberMessage(0x80110002, 1).get());
    listOf(source.get())->Add(numberMessage(0x80110003, 2).get());
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(source->Save(out), S_OK); });

    // Made with id 0 and no messages, so whatever is found after the load came from the stream.
    COMPtr<IMessage> loaded = block(0, 0);
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    ASSERT_EQ(loaded->Load(in.get()), S_OK);
    ZAFId id = 0;
    loaded->GetId(&id);
    EXPECT_EQ(id, 0x80110001u);
    EXPECT_EQ(idsIn(listOf(loaded.get()).get()), (std::vector<ZAFId>{0x80110002, 0x80110003}));
    EXPECT_EQ(CountOf(loaded.get()), 1u);
}

TEST(BlockMessageBase, ARefusedIdPartStopsTheLoadBeforeTheList)
{
    // Version 2 makes the id part fail, while the list bytes are the same ones a saved empty list
    // has. The failure therefore comes from the id part.
    const Bytes bytes = StreamOf(Hex("0200") + Hex("01 00000000 00000000"));
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<IMessage> loaded = block(0x80110005);
    listOf(loaded.get())->Add(numberMessage(0x80110002, 1).get());
    EXPECT_EQ(loaded->Load(in.get()), static_cast<HRESULT>(0x80048206));
    // The message added before the load is still there, so a refused load does not clear or
    // replace the list.
    EXPECT_EQ(idsIn(listOf(loaded.get()).get()), std::vector<ZAFId>{0x80110002});
}

TEST(BlockMessageBase, DestroyingTheBlockReleasesItsMessages)
{
    COMPtr<IMessage> inner = numberMessage(0x80110002, 1);
    COMPtr<IMessage> message = block(0x80110001);
    listOf(message.get())->Add(inner.get());
    // One reference is the test's and one the block's; after the block is destroyed the count is
    // back to 1.
    EXPECT_EQ(CountOf(inner.get()), 2u);
    message.reset();
    EXPECT_EQ(CountOf(inner.get()), 1u);
}
