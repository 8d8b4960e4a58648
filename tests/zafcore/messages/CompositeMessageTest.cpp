/*
 * Covers a message that behaves as a block but carries a second id as well. The composite helper
 * makes one through the single class instance and secondIdOf reads the extra id back. The tests
 * follow that id through saving, loading and cloning, and check that the class object itself
 * outlives unbalanced releases.
 */
#include "zafcore/messages/CompositeMessage.h"

#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessageContainer.h"

namespace {
COMPtr<IMessage> composite(ZAFId id, DWORD flags, ZAFId secondId)
{
    // Called for its effect alone, so that the framework is there before the class instance makes
    // anything.
    TestFramework();
    COMPtr<IMessage> message;
    CompositeMessageClass::Instance().CreateCompositeMessage(id, flags, secondId, message.put());
    return message;
}

// The cast is unchecked, so pass only messages known to be composites.
ZAFId secondIdOf(IMessage *message)
{
    return static_cast<CompositeMessage *>(message)->SecondId();
}
} // namespace

TEST(CompositeMessage, ItsClassIsNamedAndOnlyCounts)
{
    CompositeMessageClass &composites = CompositeMessageClass::Instance();
    // One AddRef against two Releases must neither destroy the shared instance nor upset its
    // count. From a count of 5 the calls give 6, 5 and 4, and the last AddRef gives 5, which is
    // before - 1 and leaves the count where it began.
    const ULONG before = composites.AddRef();
    composites.Release();
    composites.Release();
    EXPECT_EQ(composites.AddRef(), before - 1);
    ORX::String name;
    ClassId id = 0;
    composites.GetClassName(&name);
    composites.GetClassId(&id);
    EXPECT_EQ(name, "CompositeMessage");
    EXPECT_EQ(id, 0x80000018u);
    void *out = &out;
    EXPECT_EQ(composites.CreateInstance(nullptr, IMessage::iid, &out), E_NOTIMPL);
    COMPtr<IPersistClassObject> persist;
    EXPECT_EQ(TestFramework()->GetClassObject(0x80000018, IPersistClassObject::iid, persist.putVoid()), S_OK);
}

TEST(CompositeMessage, SavesVersionBlockAndSecondId)
{
    COMPtr<IMessage> message = composite(0x80110001, 0x10, 0x80120007);
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    ASSERT_EQ(message->Save(stream.get()), S_OK);
    // The composite's own version word comes first, then the complete block form with its empty
    // list, and the second id last.
    EXPECT_BYTES(DataBytes(stream.get()), U32(1) + Hex("0100") + U32(0x80110001) + U32(0x10) + U32(0) +
                                              Hex("01 00000000 00000000") + U32(0x80120007));
}

TEST(CompositeMessage, ReadBackItKeepsItsSecondIdWhateverItsVersionWord)
{
    COMPtr<IMessage> message = composite(0x80110001, 0x10, 0x80120007);
    COMPtr<IMessage> inner;
    GetStandardMsgFactory()->CreateUInt32Message(0x80110002, 0, 0, 0, nullptr, 1, inner.put());
    QueryAs<IMessageContainer>(message.get())->Add(inner.get());
    const Bytes good =
        CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(out->WriteObject(message.get()), S_OK); });
    // Unlike a macro, a composite loads whatever version it finds, and versions 0 and 7 must give
    // the same result as 1.
    for (DWORD version : {1u, 0u, 7u})
    {
        Bytes bytes = good;
        // The version word follows the stream header, the object's tag and its class id.
        const Bytes word = U32(version);
        // Overwrites the four bytes from offset 24 in a fresh copy, leaving the rest of the stream
        // as it was written.
        std::copy(word.begin(), word.end(), bytes.begin() + 16 + 8);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in);
        COMPtr<IMessage> loaded;
        ASSERT_EQ(in->ReadObject(IMessage::iid, loaded.putVoid()), S_OK) << version;
        EXPECT_EQ(secondIdOf(loaded.get()), 0x80120007u) << version;
        // The second id is stored behind the list, so a list read to the wrong length would upset
        // this count or the id above.
        DWORD count = 0;
        QueryAs<IMessageContainer>(loaded.get())->GetCount(&count);
        EXPECT_EQ(count, 1u) << version;
    }
}

TEST(CompositeMessage, ACloneKeepsTheSecondId)
{
    COMPtr<IMessage> message = composite(0x80110001, 0, 0x80120007);
    COMPtr<IMessage> clone;
    ASSERT_EQ(message->Clone(clone.put()), S_OK);
    EXPECT_EQ(secondIdOf(clone.get()), 0x80120007u);
    // A clone made as a plain block would answer 0x80000005 here and would have no second id.
    ClassId id = 0;
    clone->GetClassId(&id);
    EXPECT_EQ(id, 0x80000018u);
}
