/*
 * Exercises a message that carries a list of other messages, from creation through cloning to a
 * round trip through a stream. Blocks are made by the class object that blockClass fetches from
 * the test framework, and their contents are reached through listOf and compared as message ids in
 * list order.
 */
#include "zafcore/messages/BlockMessage.h"

#include "tests/zafcore/messages/MessageListSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessageContainer.h"

namespace {
// The result of GetClassObject is not checked here. If the class is not registered the pointer
// stays null, which the first test asserts on before using it.
COMPtr<IMessageClass> blockClass()
{
    COMPtr<IMessageClass> blocks;
    TestFramework()->GetClassObject(0x80000005, IMessageClass::iid, blocks.putVoid());
    return blocks;
}

} // namespace

TEST(BlockMessage, ItsClassMakesEmptyBlocksOfAnIdAndFlags)
{
    COMPtr<IMessageClass> blocks = blockClass();
    ASSERT_TRUE(blocks);
    COMPtr<IMessage> block;
    ASSERT_EQ(blocks->CreateMessage(0x80110001, 0x10, block.put()), S_OK);
    // The new block has a single reference, the one held by this pointer.
    EXPECT_EQ(CountOf(block.get()), 1u);
    ZAFId id = 0;
    DWORD flags = 0;
    ClassId classId = 0;
    block->GetId(&id);
    block->GetFlags(&flags);
    block->GetClassId(&classId);
    EXPECT_EQ(id, 0x80110001u);
    EXPECT_EQ(flags, 0x10u);
    EXPECT_EQ(classId, 0x80000005u);
    EXPECT_TRUE(idsIn(listOf(block.get()).get()).empty());

    // Points out at itself merely to make it non-null, so the check after the call proves that a
    // refused CreateInstance clears its output.
    void *out = &out;
    EXPECT_EQ(blocks->CreateInstance(nullptr, IMessage::iid, &out), E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
    ORX::String name;
    blocks->GetClassName(&name);
    EXPECT_EQ(name, "class BlockMessage");
}

TEST(BlockMessage, AClonedBlockHoldsClonesOfEveryMessage)
{
    COMPtr<IMessage> block;
    ASSERT_EQ(blockClass()->CreateMessage(0x80110001, 0x10, block.put()), S_OK);
    listOf(block.get())->Add(numberMessage(0x80110002, 1).get());
    listOf(block.get())->Add(numberMessage(0x80110003, 2).get());
    COMPtr<IMessage> clone;
    ASSERT_EQ(block->Clone(clone.put()), S_OK);
    ZAFId id = 0;
    DWORD flags = 0;
    clone->GetId(&id);
    clone->GetFlags(&flags);
    EXPECT_EQ(id, 0x80110001u);
    EXPECT_EQ(flags, 0x10u);
    EXPECT_EQ(idsIn(listOf(clone.get()).get()), (std::vector<ZAFId>{0x80110002, 0x80110003}));
    // Emptying the clone must leave both messages in the original, which shows that the two blocks
    // do not share one list.
    listOf(clone.get())->RemoveAll();
    EXPECT_EQ(idsIn(listOf(block.get()).get()).size(), 2u);
}

TEST(BlockMessage, AStreamReaderReadsABlockBack)
{
    COMPtr<IMessage> block;
    ASSERT_EQ(blockClass()->CreateMessage(0x80110001, 0, block.put()), S_OK);
    // A block inside a block makes the reader restore a second list while it is still in the
    // middle of the first.
    COMPtr<IMessage> nested;
    blockClass()->CreateMessage(0x80110004, 0, nested.put());
    listOf(nested.get())->Add(numberMessage(0x80110005, 5).get());
    listOf(block.get())->Add(numberMessage(0x80110002, 1).get());
    listOf(block.get())->Add(nested.get());
    const Bytes bytes =
        CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(out->WriteObject(block.get()), S_OK); });

    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<IMessage> loaded;
    ASSERT_EQ(in->ReadObject(IMessage::iid, loaded.putVoid()), S_OK);
    ASSERT_TRUE(loaded);
    // Lists the top level only: the nested block appears under its own id, and its content is
    // checked separately through GetAt.
    EXPECT_EQ(idsIn(listOf(loaded.get()).get()), (std::vector<ZAFId>{0x80110002, 0x80110004}));
    COMPtr<IMessage> second;
    listOf(loaded.get())->GetAt(1, second.put());
    EXPECT_EQ(idsIn(listOf(second.get()).get()), std::vector<ZAFId>{0x80110005});
}
