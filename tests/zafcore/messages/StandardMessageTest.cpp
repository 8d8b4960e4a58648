/*
 * Checks a standard message through its whole life: the bytes Save writes, reading them back,
 * refusing bad sizes, cloning, its text, and editing through a registered editor. The helpers
 * build messages with the one StandardMsgClass and look at a message through a BinStruct copy of
 * its record, a type word followed by the fields. Stored bytes take two ways in: roundTrip goes
 * through the stream's object calls, while readStored hands a handmade body straight to the class
 * object. The editor test relies on its order, since it first checks what happens with no editor
 * registered.
 */
#include "zafcore/messages/StandardMessage.h"

#include "platform/Threads.h"
#include "tests/common/TestSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IStandardMsgEditor.h"
#include "zafcore/messages/StandardMsgClass.h"

namespace {
constexpr ZAFId kId = 0x80110001;

// Type word 0x71 reads from its lowest hex digit: field 0 is a u32 (1), field 1 a string (7). The
// local string is gone once this returns, so the tests that read the text later depend on the
// message's own.
COMPtr<IMessage> uint32String(DWORD value, const char *text, DWORD flags = 0)
{
    TestFramework();
    ORX::String string = text;
    COMPtr<IMessage> message;
    StandardMsgClass::Instance().CreateUInt32StringMessage(kId, flags, 0, 0, nullptr, value, &string,
                                                           message.put());
    return message;
}

COMPtr<IMessage> withRecord(const BinStruct &record)
{
    TestFramework();
    COMPtr<IMessage> message;
    StandardMsgClass::Instance().CreateMessage(kId, 0, 0, 0, nullptr, record.Data(), message.put());
    return message;
}

// The answer is a copy: a change made to the message afterwards shows only after another call.
BinStruct recordOf(IMessage *message)
{
    void *data = nullptr;
    message->GetData(&data);
    return BinStruct::CopyOf(data);
}

// The standard message read back from a complete stream holding it as an object.
COMPtr<IMessage> roundTrip(IMessage *message, Bytes *saved = nullptr)
{
    // The ASSERT leaves just the lambda, so after a failed write the function still goes on;
    // callers check the returned pointer. The bytes are declared before the stream because they
    // must outlive it.
    const Bytes bytes =
        CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(out->WriteObject(message), S_OK); });
    if (saved)
        *saved = bytes;
    COMPtr<IBinInStream> in = InputStream(bytes);
    COMPtr<IMessage> loaded;
    if (in)
        in->ReadObject(IMessage::iid, loaded.putVoid());
    return loaded;
}

// A standard message stored after its class id, as the class object reads it.
HRESULT readStored(const Bytes &body, COMPtr<IPersistObject> &out)
{
    const Bytes bytes = StreamOf(body);
    COMPtr<IBinInStream> in = InputStream(bytes);
    if (!in)
        return E_UNEXPECTED;
    return StandardMsgClass::Instance().CreateFromStream(0x80000007, in.get(), out.put());
}

// Fourteen bytes: 01 00, the id and two zero u32s. They stand between the data size and the
// record.
const Bytes kBaseForm = Hex("0100") + U32(kId) + U32(0) + U32(0);

// A message editor registered as class object 0x80000021.
class FakeEditor final : public ZAFClassObjectBase<IZAFClassObject>, public IStandardMsgEditor
{
public:
    FakeEditor() : ZAFClassObjectBase(0x80000021, "MessageEditor") {}
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IStandardMsgEditor::iid)
            return HandOut(static_cast<IStandardMsgEditor *>(this), out);
        return ZAFClassObjectBase::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return ZAFClassObjectBase::AddRef(); }
    ULONG Release() override { return ZAFClassObjectBase::Release(); }
    HRESULT TakeText(IAutoORXString *) override { return S_OK; }
    // For kId with a first field of 7 the text is "step 1 with 7", as 0x80110001 & 0xFFFF is 1.
    // The unnamed id gets empty text and S_FALSE.
    HRESULT GetMessageText(ZAFId id, const void *record, IAutoORXString *text) override
    {
        if (id == unnamed)
        {
            *text = ORX::String();
            return S_FALSE;
        }
        *text = "step " + std::to_string(id & 0xFFFF) + " with " +
                std::to_string(BinStruct::CopyOf(record).GetUInt32(0));
        return S_OK;
    }
    HRESULT EditMessage(HWND, IAdjusterFactory *adjusters, ZAFId id, void *record) override
    {
        editedAdjusters = adjusters;
        editedId = id;
        // The copy serves to read the number; the new one goes into the caller's record, 4 bytes
        // in, past the type word.
        BinStruct edited = BinStruct::CopyOf(record);
        // The record is edited in place, as the editor's dialog does.
        DWORD value = edited.GetUInt32(0) + 1;
        std::memcpy(static_cast<BYTE *>(record) + 4, &value, sizeof value);
        return S_FALSE;
    }
    HRESULT NewMessage(HWND, IMessage **, const POINT *) override { return S_FALSE; }
    HRESULT RegisterMessage(ZAFId, const char *, const char *, const char *, BOOL, IMessageParams *) override
    {
        return S_OK;
    }
    HRESULT NewParams(IMessageParams **) override { return E_NOTIMPL; }

    IAdjusterFactory *editedAdjusters = nullptr;
    ZAFId editedId = 0;
    // An id the editor has no registration for.
    ZAFId unnamed = 0;

private:
    ~FakeEditor() override = default;
};

// Answers the adjuster factory's interface id with itself.
class FakeAdjusterFactory final : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IAdjusterFactory)
            return E_NOINTERFACE;
        return HandOut(static_cast<IUnknown *>(this), out);
    }
    // The count starts at 0 and Release deletes nothing, since the object sits on the test's
    // stack; a final 0 shows that references were balanced.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 0;
};
} // namespace

TEST(StandardMessage, SavesVersionSizeIdPartAndRecord)
{
    COMPtr<IMessage> message = uint32String(7, "A");
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    // Save writes no class id, so the expected bytes open with version 1.
    ASSERT_EQ(message->Save(stream.get()), S_OK);
    // The record's size in the stored layout: type word, the number, and 4 bytes for the string field.
    EXPECT_BYTES(DataBytes(stream.get()),
                 U32(1) + U32(12) + kBaseForm + U32(0x71) + U32(7) + stringForm("A"));
}

TEST(StandardMessage, ReadsBackEqual)
{
    COMPtr<IMessage> message = uint32String(7, "A", 0x10);
    COMPtr<IMessage> loaded = roundTrip(message.get());
    ASSERT_TRUE(loaded);
    ClassId classId = 0;
    ZAFId id = 0;
    DWORD flags = 0;
    loaded->GetClassId(&classId);
    loaded->GetId(&id);
    loaded->GetFlags(&flags);
    EXPECT_EQ(classId, 0x80000007u);
    EXPECT_EQ(id, kId);
    EXPECT_EQ(flags, 0x10u);
    const BinStruct record = recordOf(loaded.get());
    EXPECT_EQ(record.TypeWord(), 0x71u);
    EXPECT_EQ(record.GetUInt32(0), 7u);
    ASSERT_TRUE(record.GetString(1));
    EXPECT_EQ(*record.GetString(1), "A");
}

TEST(StandardMessage, TheDataSizeMustBeTheRecordsSize)
{
    TestFramework();
    // Type word 0x11 and two u32 fields make 4 + 4 + 4 = 12 bytes, the one size accepted below.
    const Bytes record = U32(0x11) + U32(1) + U32(2);
    struct Case
    {
        const char *name;
        DWORD dataSize;
        HRESULT result;
    };
    const Case cases[] = {
        {"exact", 12, S_OK},
        {"larger", 16, E_FAIL},
        {"smaller", 8, E_FAIL},
        {"no room for the type word", 2, E_FAIL},
    };
    for (const Case &c : cases)
    {
        COMPtr<IPersistObject> out;
        EXPECT_EQ(readStored(U32(1) + U32(c.dataSize) + kBaseForm + record, out), c.result) << c.name;
        EXPECT_EQ(bool(out), c.result == S_OK) << c.name;
    }
}

TEST(StandardMessage, ABlobLongerThanTheDataSizeIsRefusedUnread)
{
    TestFramework();
    COMPtr<IPersistObject> out;
    // The thread's own time, not the clock's: a loaded machine that keeps the test waiting adds nothing to
    // it, while making and filling a blob of four gigabytes would.
    const std::int64_t cpuBefore = ThreadCpuMicros(GetCurrentThreadId());
    // The blob claims 0xFFFFFFF0 bytes while the whole record may take 12, so the length alone is
    // enough to refuse it.
    EXPECT_EQ(readStored(U32(1) + U32(12) + kBaseForm + U32(0xA) + U32(0xFFFFFFF0) + Hex("01020304"), out),
              E_FAIL);
    EXPECT_FALSE(out);
    // A blob that the data size admits but the stream does not hold fails at the stream's end.
    EXPECT_TRUE(FAILED(
        readStored(U32(1) + U32(0xFFFFFFF8) + kBaseForm + U32(0xA) + U32(0xFFFFFFF0) + Hex("01"), out)));
    EXPECT_FALSE(out);
    EXPECT_LT(ThreadCpuMicros(GetCurrentThreadId()) - cpuBefore, 2'000'000);
}

TEST(StandardMessage, ObjectFieldsTravelAsStreamObjectsAndInterfacesNotAtAll)
{
    TestFramework();
    // From the lowest digit: 1 is a u32, 6 a persistable object, B a plain interface.
    BinStruct record(0xB61);
    record.SetUInt32(0, 3);
    COMPtr<IUnknown> key = NewTestKey(0x80115555);
    record.SetPersistObject(1, QueryAs<IPersistObject>(key.get()).get());
    COMPtr<IUnknown> other = NewTestKey(1);
    record.SetInterface(2, other.get());
    COMPtr<IMessage> message = withRecord(record);
    Bytes saved;
    COMPtr<IMessage> loaded = roundTrip(message.get(), &saved);
    ASSERT_TRUE(loaded);
    const BinStruct back = recordOf(loaded.get());
    EXPECT_EQ(back.GetUInt32(0), 3u);
    COMPtr<ISettingsRegistrarKey_PersistID> object =
        QueryAs<ISettingsRegistrarKey_PersistID>(back.GetPersistObject(1));
    ASSERT_TRUE(object);
    // Reading creates a new key object with the same id, not a second pointer to the old one.
    EXPECT_NE(static_cast<IUnknown *>(object.get()), key.get());
    ZAFId id = 0;
    object->GetId(&id);
    EXPECT_EQ(id, 0x80115555u);
    // The interface field keeps its place in the record but comes back null.
    EXPECT_EQ(back.GetInterface(2), nullptr);
}

TEST(StandardMessage, ACloneHasARecordOfItsOwn)
{
    COMPtr<IMessage> message = uint32String(7, "A");
    COMPtr<IMessage> clone;
    ASSERT_EQ(message->Clone(clone.put()), S_OK);
    void *data = nullptr;
    clone->GetData(&data);
    void *source = nullptr;
    message->GetData(&source);
    // Different addresses alone prove little, so the clone's number is then overwritten and the
    // original must still hold 7.
    EXPECT_NE(data, source);
    DWORD eight = 8;
    std::memcpy(static_cast<BYTE *>(data) + 4, &eight, sizeof eight);
    EXPECT_EQ(recordOf(message.get()).GetUInt32(0), 7u);
    EXPECT_EQ(recordOf(clone.get()).GetUInt32(0), 8u);
    EXPECT_EQ(*recordOf(clone.get()).GetString(1), "A");
}

TEST(StandardMessage, ItsTextShowsTheRecord)
{
    COMPtr<IMessage> message = uint32String(7, "A");
    char buffer[64];
    DWORD length = sizeof buffer;
    ASSERT_EQ(QueryAs<IMessageDescription>(message.get())->GetMessageText(buffer, &length), S_OK);
    EXPECT_STREQ(buffer, "Id: 0x80110001 Data: 7, \"A\"");
}

TEST(StandardMessage, ItsDescriptionAndEditingNeedTheHostsEditor)
{
    COMPtr<IMessage> message = uint32String(7, "A");
    COMPtr<IModifyMessage> modify = QueryAs<IModifyMessage>(message.get());
    // Starts non-empty so that the S_FALSE answer can be seen to clear it. These checks must
    // precede the registration below, which gives the message an editor.
    ORX::String text = "old";
    EXPECT_EQ(message->Describe(&text), S_FALSE);
    EXPECT_EQ(text, "");
    EXPECT_EQ(modify->EditData(nullptr, nullptr, nullptr), S_FALSE);

    COMPtr<FakeEditor> editor(new FakeEditor);
    ASSERT_EQ(TestFramework()->RegisterClassObject(static_cast<IZAFClassObject *>(editor.get())), S_OK);
    EXPECT_EQ(message->Describe(&text), S_OK);
    EXPECT_EQ(text, "step 1 with 7");
    // A command nobody registered reads as its id, as a message without data does.
    editor->unnamed = kId;
    EXPECT_EQ(message->Describe(&text), S_OK);
    EXPECT_EQ(text.narrow().rfind("Message id: ", 0), 0u) << text.narrow();
    EXPECT_GT(text.length(), ORX::String("Message id: ").length());
    editor->unnamed = 0;

    FakeAdjusterFactory adjusters;
    // The fake editor answers S_FALSE, yet EditData is expected to answer S_OK and the record to
    // go from 7 to 8.
    EXPECT_EQ(modify->EditData(nullptr, &adjusters, nullptr), S_OK);
    // The fake hands itself out as a plain IUnknown, so the addresses are compared without using
    // the adjuster interface.
    EXPECT_EQ(reinterpret_cast<IUnknown *>(editor->editedAdjusters), &adjusters);
    EXPECT_EQ(adjusters.refs, 0u);
    EXPECT_EQ(editor->editedId, kId);
    EXPECT_EQ(recordOf(message.get()).GetUInt32(0), 8u);
    EXPECT_EQ(modify->EditData(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(editor->editedAdjusters, nullptr);
}

TEST(StandardMessage, LoadReadsTheIdPartAndTheRecord)
{
    COMPtr<IMessage> message = uint32String(1, "x");
    // Load starts at the id part, without the version and size that Save writes first. The eight
    // bytes are little-endian 0x3FF8000000000000, the double 1.5; type word 3 replaces the former
    // 0x71.
    const Bytes bytes = StreamOf(kBaseForm + U32(0x3) + Hex("000000000000F83F"));
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    ASSERT_EQ(message->Load(in.get()), S_OK);
    const BinStruct record = recordOf(message.get());
    EXPECT_EQ(record.TypeWord(), 0x3u);
    EXPECT_EQ(record.GetDouble(0), 1.5);
}
