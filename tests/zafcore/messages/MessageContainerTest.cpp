/*
 * Tests a message list through its COM interfaces: the bytes it saves and loads, its edits by
 * index, its copies, its enumerator, its work as a handler and the class that makes it.
 * listOfThree builds the usual subject, saved turns it into a complete stream, and load feeds such
 * bytes, often patched at a computed offset, into another list. The tests of damaged bytes start
 * from a list that already holds 0x80119999, so idsIn shows afterwards whether the failure touched
 * it. The offsets rest on the saved layout: a 16-byte stream header, 9 bytes of list header, then
 * 42 bytes for a number message.
 */
#include "zafcore/messages/MessageContainer.h"

#include "platform/Threads.h"
#include "tests/common/TestSupport.h"
#include "tests/zafcore/messages/MessageListSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/messages/BlockMessage.h"

namespace {
// A stand-alone list, as Copy makes them.
COMPtr<IMessageContainer> newList()
{
    // Called for its side effect: the first call builds and registers the process's framework,
    // which has to exist before a list is used.
    TestFramework();
    auto *list = new MessageContainer(nullptr);
    return COMPtr<IMessageContainer>(static_cast<IMessageContainer *>(list));
}

// Ids 0x80110001 to 0x80110003 with the values 1 to 3; the byte layouts and id lists expected
// below depend on these numbers.
COMPtr<IMessageContainer> listOfThree()
{
    COMPtr<IMessageContainer> list = newList();
    for (DWORD i = 1; i <= 3; ++i)
        list->Add(numberMessage(0x80110000 + i, i).get());
    return list;
}

Bytes saved(IMessageContainer *list)
{
    // The result is the whole block of kCompleteStreamBlock bytes, so unused zero bytes follow the
    // stream. A failed ASSERT_EQ leaves just the lambda, and the bytes written so far are still
    // returned.
    return CompleteStream(
        [&](IBinOutStream *out) { ASSERT_EQ(QueryAs<IPersistObject>(list)->Save(out), S_OK); });
}

HRESULT load(IMessageContainer *list, const Bytes &bytes)
{
    COMPtr<IBinInStream> in = InputStream(bytes);
    // InputStream gives null when the bytes are refused as a stream. That gets a code of its own
    // here, so the tests that compare exact codes can't mistake it for the list's answer.
    if (!in)
        return E_UNEXPECTED;
    return QueryAs<IPersistObject>(list)->Load(in.get());
}

// Overwrites four bytes in place, low byte first. Nothing checks the range, so offset + 4 must not
// exceed the size.
void putU32(Bytes &bytes, std::size_t offset, DWORD value)
{
    const Bytes word = U32(value);
    std::copy(word.begin(), word.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The data of a complete stream start after its 16-byte header.
constexpr std::size_t kData = 16;

// The stream with its header's table positions cleared, as if it had no tables.
Bytes withoutTables(Bytes bytes)
{
    // The two table positions are the header's third and fourth words, at offsets 8 and 12. A
    // stream cut short needs them cleared, because its tables, which followed the data, are gone.
    putU32(bytes, 8, 0);
    putU32(bytes, 12, 0);
    return bytes;
}
} // namespace

TEST(MessageContainer, AListOfThreeSavesCountCheckWordAndThreeObjects)
{
    COMPtr<IMessageContainer> list = listOfThree();
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    ASSERT_EQ(QueryAs<IPersistObject>(list.get())->Save(stream.get()), S_OK);

    // Version byte 1, the count 3, then the check word 0xFFFFFFFD, which is the count negated: the
    // two add up to 0 in 32 bits.
    Bytes expected = Hex("01 03000000 FDFFFFFF");
    for (DWORD i = 0; i < 3; ++i)
    {
        // The position of this message's class id, counted from the start of the stream, which the
        // message repeats as its last word. It must be taken before expected grows: 16 + 9 + 4 =
        // 29 for the first message, then 71 and 113, as a message takes 4 + 4 + 30 + 4 = 42 bytes.
        const DWORD classIdAt = static_cast<DWORD>(kData + expected.size() + 4);
        const Bytes body =
            U32(1) + U32(8) + Hex("0100") + U32(0x80110001 + i) + U32(0) + U32(0) + U32(1) + U32(i + 1);
        expected = expected + U32(0x80000001 + i) + U32(0x80000007) + body + U32(classIdAt);
    }
    EXPECT_BYTES(DataBytes(stream.get()), expected);
}

TEST(MessageContainer, ReadsBackWhatItSaved)
{
    const Bytes bytes = saved(listOfThree().get());
    COMPtr<IMessageContainer> loaded = newList();
    // A message already in the list proves that Load replaces the contents and doesn't append to
    // them.
    loaded->Add(numberMessage(0x80119999, 0).get());
    ASSERT_EQ(load(loaded.get(), bytes), S_OK);
    EXPECT_EQ(idsIn(loaded.get()), (std::vector<ZAFId>{0x80110001, 0x80110002, 0x80110003}));
}

TEST(MessageContainer, ABadHeaderIsRefusedAndTheListKeepsItsMessages)
{
    const Bytes good = saved(listOfThree().get());
    struct Case
    {
        const char *name;
        std::size_t offset;
        DWORD value;
        HRESULT result;
    };
    // The version is the first data byte and the count takes the next four, so the check word
    // starts at kData + 5. For a count of 3 it should be 0xFFFFFFFD, which makes 0xFFFFFFFE one
    // too high.
    const Case cases[] = {
        {"check word 0", kData + 5, 0, E_FAIL},
        {"check word off by one", kData + 5, 0xFFFFFFFE, E_FAIL},
        {"version 2", kData, 0xFFFFFF02, static_cast<HRESULT>(0x80048204)},
        {"version 0", kData, 0xFFFFFF00, static_cast<HRESULT>(0x80048204)},
    };
    for (const Case &c : cases)
    {
        Bytes bytes = good;
        // The version is a single byte. Writing a whole word here would also overwrite the first
        // three bytes of the count, so just the low byte of the value is used: 0xFFFFFF02 puts in
        // 02.
        if (c.offset == kData)
            bytes[kData] = static_cast<BYTE>(c.value);
        else
            putU32(bytes, c.offset, c.value);
        COMPtr<IMessageContainer> list = newList();
        list->Add(numberMessage(0x80119999, 0).get());
        EXPECT_EQ(load(list.get(), bytes), c.result) << c.name;
        EXPECT_EQ(idsIn(list.get()), std::vector<ZAFId>{0x80119999}) << c.name;
    }
}

// The first message is intact and is read before the failure, yet the list keeps its old content:
// Load must not change the list until the whole stream has been read.
TEST(MessageContainer, LoadingStopsAtTheFirstFailedReadAndAnswersIt)
{
    Bytes bytes = saved(listOfThree().get());
    // The second message's class id: a class nobody registered.
    const std::size_t secondClassId = kData + 9 + 42 + 4;
    putU32(bytes, secondClassId, 0x8F0000FF);
    COMPtr<IMessageContainer> list = newList();
    list->Add(numberMessage(0x80119999, 0).get());
    EXPECT_EQ(load(list.get(), bytes), static_cast<HRESULT>(0x80048209));
    EXPECT_EQ(idsIn(list.get()), std::vector<ZAFId>{0x80119999});
}

TEST(MessageContainer, TruncatedAndNullEntriesFailTheLoad)
{
    const Bytes good = saved(listOfThree().get());
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    // The first two streams carry a check word that fits their count (0x7FFFFFFF goes with
    // 0x80000001), so they get past the header check and have to fail at the messages themselves.
    // The last one keeps 20 of the second message's 42 bytes.
    const Case cases[] = {
        {"a null message", StreamOf(Hex("01 01000000 FFFFFFFF 00000000"))},
        {"a count beyond the data", StreamOf(Hex("01 FFFFFF7F 01000080"))},
        {"cut inside the count", StreamOf(Hex("01 0300"))},
        {"cut inside the second message",
         withoutTables(Bytes(good.begin(), good.begin() + kData + 9 + 42 + 20))},
    };
    for (const Case &c : cases)
    {
        COMPtr<IMessageContainer> list = newList();
        list->Add(numberMessage(0x80119999, 0).get());
        // The thread's own time, not the clock's: a loaded machine that keeps the test waiting adds nothing
        // to it, while reading on through a count of billions would.
        const std::int64_t cpuBefore = ThreadCpuMicros(GetCurrentThreadId());
        EXPECT_TRUE(FAILED(load(list.get(), c.bytes))) << c.name;
        EXPECT_LT(ThreadCpuMicros(GetCurrentThreadId()) - cpuBefore, 2'000'000) << c.name;
        EXPECT_EQ(idsIn(list.get()), std::vector<ZAFId>{0x80119999}) << c.name;
    }
}

// Saving has no such limit: saved expects S_OK at both depths, and it is Load that refuses the
// deeper one. The chain is built from the outside in, with outer moving down to the newest block
// while list holds the top one.
TEST(MessageContainer, BlocksNestedTooDeepAreRefused)
{
    TestFramework();
    struct Case
    {
        const char *name;
        unsigned depth;
        bool loads;
    };
    for (const Case &c : {Case{"shallow enough", MessageContainer::kMaxNesting - 2, true},
                          Case{"too deep", MessageContainer::kMaxNesting + 10, false}})
    {
        COMPtr<IMessageContainer> list = newList();
        COMPtr<IMessage> outer = newBlock(0x80110001);
        list->Add(outer.get());
        // Starts at 1 because the block added to the list above is already the first level.
        for (unsigned i = 1; i < c.depth; ++i)
        {
            COMPtr<IMessage> inner = newBlock(0x80110001);
            listOf(outer.get())->Add(inner.get());
            outer = inner;
        }
        const Bytes bytes = saved(list.get());
        COMPtr<IMessageContainer> loaded = newList();
        EXPECT_EQ(SUCCEEDED(load(loaded.get(), bytes)), c.loads) << c.name;
    }
}

// An index equal to the count appends. A larger one still answers S_OK but inserts nothing, so a
// caller can't tell from the result.
TEST(MessageContainer, InsertPlacesAtAnIndexUpToTheCount)
{
    struct Case
    {
        const char *name;
        DWORD index;
        std::vector<ZAFId> ids;
    };
    const Case cases[] = {
        {"front", 0, {0x80110009, 0x80110001, 0x80110002, 0x80110003}},
        {"middle", 2, {0x80110001, 0x80110002, 0x80110009, 0x80110003}},
        {"end", 3, {0x80110001, 0x80110002, 0x80110003, 0x80110009}},
        {"past the end", 5, {0x80110001, 0x80110002, 0x80110003}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IMessageContainer> list = listOfThree();
        COMPtr<IMessage> message = numberMessage(0x80110009, 9);
        EXPECT_EQ(list->Insert(c.index, message.get()), S_OK) << c.name;
        EXPECT_EQ(idsIn(list.get()), c.ids) << c.name;
        // One reference is the test's own and the second is the list's. Past the end the count
        // stays at 1, which shows that the ignored message wasn't retained.
        EXPECT_EQ(CountOf(message.get()), c.ids.size() == 4 ? 2u : 1u) << c.name;
    }
    EXPECT_EQ(listOfThree()->Insert(0, nullptr), E_FAIL);
    EXPECT_EQ(listOfThree()->Add(nullptr), E_FAIL);
}

TEST(MessageContainer, IndexesPastTheEndChangeNothing)
{
    COMPtr<IMessageContainer> list = listOfThree();
    // A recognisable non-null value that is never dereferenced. It tells an output left untouched
    // apart from one set to null.
    auto *marker = reinterpret_cast<IMessage *>(0x10);
    IMessage *out = marker;
    EXPECT_EQ(list->GetAt(3, &out), S_OK);
    EXPECT_EQ(out, marker);
    EXPECT_EQ(list->RemoveAt(3), E_FAIL);
    EXPECT_EQ(list->RemoveAt(1), S_OK);
    EXPECT_EQ(idsIn(list.get()), (std::vector<ZAFId>{0x80110001, 0x80110003}));
    EXPECT_EQ(list->RemoveAll(), S_OK);
    EXPECT_TRUE(idsIn(list.get()).empty());
}

// A list that held itself, directly or through an inner block, would form a cycle of references
// that never reaches zero. Add and Insert must therefore look through nested lists too.
TEST(MessageContainer, AListNeverHoldsItself)
{
    TestFramework();
    COMPtr<IMessage> outer = newBlock(0x80110001);
    COMPtr<IMessage> inner = newBlock(0x80110002);
    EXPECT_EQ(listOf(outer.get())->Add(outer.get()), E_FAIL);
    ASSERT_EQ(listOf(outer.get())->Add(inner.get()), S_OK);
    EXPECT_EQ(listOf(inner.get())->Add(outer.get()), E_FAIL);
    EXPECT_EQ(listOf(inner.get())->Insert(0, outer.get()), E_FAIL);
    // The refused calls left no reference behind; the one counted is the test's.
    EXPECT_EQ(CountOf(outer.get()), 1u);
}

TEST(MessageContainer, CopiesHoldClonesAndGoTheirOwnWay)
{
    COMPtr<IMessageContainer> source = listOfThree();
    COMPtr<IMessageContainer> copy;
    ASSERT_EQ(source->Copy(copy.put()), S_OK);
    EXPECT_EQ(CountOf(copy.get()), 1u);
    EXPECT_EQ(idsIn(copy.get()), idsIn(source.get()));
    COMPtr<IMessage> first;
    COMPtr<IMessage> copiedFirst;
    source->GetAt(0, first.put());
    copy->GetAt(0, copiedFirst.put());
    // Equal ids but different objects: the copy holds clones, not further references to the
    // source's messages.
    EXPECT_NE(first.get(), copiedFirst.get());
    copy->RemoveAt(0);
    EXPECT_EQ(idsIn(source.get()).size(), 3u);

    TestController outer;
    IUnknown *inner = nullptr;
    ASSERT_EQ(source->CopyAggregated(&inner, &outer), S_OK);
    COMPtr<IMessageContainer> aggregated;
    ASSERT_EQ(inner->QueryInterface(IMessageContainer::iid, aggregated.putVoid()), S_OK);
    // Interfaces fetched from the inner object count on the outer one, so the single pointer held
    // here shows up as the outer's one reference.
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(idsIn(aggregated.get()), idsIn(source.get()));
    // The interface pointer goes first, while the inner object behind it still exists; inner is a
    // raw pointer and needs its own Release.
    aggregated.reset();
    inner->Release();
}

TEST(MessageContainer, AnEnumeratorKeepsItsListAlive)
{
    COMPtr<IMessageContainer> list = listOfThree();
    COMPtr<IEnumMessages> messages;
    ASSERT_EQ(list->EnumMessages(messages.put()), S_OK);
    // Drops the test's last reference to the list, so from here on it lives through the
    // enumerator.
    list.reset();
    IMessage *out[4] = {};
    ULONG fetched = 0;
    // Four are asked for and three exist, hence S_FALSE with fetched at 3. The caller owns the
    // returned pointers and releases them below.
    EXPECT_EQ(messages->Next(4, out, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i)
    {
        ZAFId id = 0;
        out[i]->GetId(&id);
        EXPECT_EQ(id, 0x80110001 + i);
        out[i]->Release();
    }
}

TEST(MessageContainer, AsAHandlerItRecordsAndLetsTheMessageGoOn)
{
    COMPtr<IMessageContainer> list = newList();
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(list.get());
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->HandleMessage(numberMessage(0x80110005, 0).get()), 0);
    EXPECT_EQ(idsIn(list.get()), std::vector<ZAFId>{0x80110005});
    EXPECT_EQ(handler->AddHandler(nullptr), E_NOTIMPL);
    EXPECT_EQ(handler->GetParent(nullptr), E_NOTIMPL);
    ClassId id = 0;
    QueryAs<IPersistObject>(list.get())->GetClassId(&id);
    EXPECT_EQ(id, 0x80000003u);
    EXPECT_FALSE(QueryAs<IMessage>(list.get()));
}

TEST(MessageContainer, ItsClassMakesListsOnlyAggregated)
{
    COMPtr<IGenericClassObject> lists;
    ASSERT_EQ(TestFramework()->GetClassObject(0x80000003, IGenericClassObject::iid, lists.putVoid()), S_OK);
    // Starts non-null so that the check below proves the failed CreateInstance cleared it.
    void *out = &out;
    EXPECT_EQ(lists->CreateInstance(nullptr, IMessageContainer::iid, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    TestController outer;
    ASSERT_EQ(lists->CreateInstance(&outer, IMessageContainer::iid, &out), S_OK);
    // Although IMessageContainer was asked for, an aggregated creation hands back the inner
    // object's IUnknown; the list interface has to be queried from it.
    auto *inner = static_cast<IUnknown *>(out);
    COMPtr<IMessageContainer> list;
    ASSERT_EQ(inner->QueryInterface(IMessageContainer::iid, list.putVoid()), S_OK);
    // COM identity: asking the aggregated list for IUnknown must lead to the outer object.
    EXPECT_EQ(COMPtr<IUnknown>(list.get(), IID_IUnknown).get(), static_cast<IUnknown *>(&outer));
    list.reset();
    inner->Release();
    ORX::String name;
    lists->GetClassName(&name);
    EXPECT_EQ(name, "class MessageContainer");
}
