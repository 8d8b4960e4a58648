// The stream form of BinStruct records, against the framework's real binary streams.

#include "zaf/client/BinStruct.h"

#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

namespace {
// The bytes that Write puts into a fresh memory stream, as DataBytes gives them. A failed Write is
// reported, but the bytes are returned all the same.
Bytes written(const BinStruct &record)
{
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    EXPECT_EQ(record.Write(stream.get()), S_OK);
    return DataBytes(stream.get());
}

// The record read back from a complete stream that holds it.
BinStruct readBack(const BinStruct &record)
{
    // ASSERT_EQ needs a function that returns void, which the lambda is. A failed write leaves the
    // lambda only, and the read below still takes place.
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(record.Write(out), S_OK); });
    BinStruct back;
    COMPtr<IBinInStream> in = InputStream(bytes);
    EXPECT_TRUE(in);
    // EXPECT_TRUE does not stop the function, so this check keeps a missing stream from being
    // dereferenced; an empty record is returned then.
    if (in)
    {
        EXPECT_EQ(back.Read(in.get()), S_OK);
    }
    return back;
}

// Reads hand-made data bytes into the record. E_UNEXPECTED tells an input stream that could not be
// opened from a record that would not read. The default limit is the largest DWORD, so it refuses
// nothing by itself.
HRESULT readData(BinStruct &record, const Bytes &data, DWORD maxStoredSize = 0xFFFFFFFF)
{
    const Bytes bytes = StreamOf(data);
    COMPtr<IBinInStream> in = InputStream(bytes);
    if (!in)
        return E_UNEXPECTED;
    return record.Read(in.get(), maxStoredSize);
}

// A record with a single field and the bytes it must have in a stream, type word included.
struct Field
{
    const char *name;
    BinStruct record;
    Bytes form;
};

std::vector<Field> oneFieldRecords()
{
    std::vector<Field> fields;
    // Makes a record from the type word, lets fill set field 0 and puts the type word before the
    // expected bytes, so that a case lists just the form of its field.
    auto add = [&](const char *name, DWORD typeWord, const std::function<void(BinStruct &)> &fill,
                   Bytes form) {
        BinStruct record(typeWord);
        fill(record);
        fields.push_back({name, std::move(record), U32(typeWord) + form});
    };
    add(
        "uint32", 0x1, [](BinStruct &r) { r.SetUInt32(0, 7); }, U32(7));
    add(
        "int32", 0x2, [](BinStruct &r) { r.SetInt32(0, -3); }, U32(0xFFFFFFFD));
    // 2.5 is 0x4004000000000000 as an IEEE 754 double; lowest byte first, it ends in 04 40.
    add(
        "double", 0x3, [](BinStruct &r) { r.SetDouble(0, 2.5); }, Hex("0000000000000440"));
    add(
        "id", 0x4, [](BinStruct &r) { r.SetId(0, 0x80110001); }, U32(0x80110001));
    // The category goes into the upper half of a 32-bit word and the lower half stays zero: 0x8001
    // becomes 0x80010000.
    add(
        "dynamic id", 0x5, [](BinStruct &r) { r.SetDynamicId(0, 0x8001); }, U32(0x80010000));
    // Nothing is filled in: an object pointer that was never set is null and is written as a zero
    // word.
    add(
        "null object", 0x6, [](BinStruct &) {}, U32(0));
    add(
        "string", 0x7, [](BinStruct &r) { r.SetString(0, "Go"); }, stringForm("Go"));
    add(
        "rect", 0x8,
        [](BinStruct &r) {
            r.SetRect(0, RECT{1, 2, 3, -1});
        },
        U32(1) + U32(2) + U32(3) + U32(0xFFFFFFFF));
    add(
        "size", 0x9,
        [](BinStruct &r) {
            r.SetSizeValue(0, SIZE{4, 5});
        },
        U32(4) + U32(5));
    // An interface pointer has no stream form, so nothing follows the type word.
    add(
        "interface", 0xB, [](BinStruct &) {}, Bytes());
    const BYTE blob[] = {0x0A, 0xFF, 0x10};
    // A blob record has its own constructor from length and bytes, so it bypasses add: type word,
    // length 3, then the three bytes.
    fields.push_back({"blob", BinStruct(3, blob), U32(0xA) + U32(3) + Hex("0AFF10")});
    return fields;
}
} // namespace

TEST(BinStructStream, EachFieldHasItsStreamForm)
{
    // The streams come from the framework, so it has to be there before the first one is made. The
    // two tests at the end touch no stream and do without it.
    TestFramework();
    for (const Field &f : oneFieldRecords())
        EXPECT_BYTES(written(f.record), f.form) << f.name;
}

TEST(BinStructStream, EachFieldReadsBackAsWritten)
{
    TestFramework();
    for (const Field &f : oneFieldRecords())
    {
        const BinStruct back = readBack(f.record);
        EXPECT_EQ(back.TypeWord(), f.record.TypeWord()) << f.name;
        EXPECT_EQ(back.GetSize(), f.record.GetSize()) << f.name;
        // Writing the record a second time compares the contents of every field type without a
        // getter for each.
        EXPECT_BYTES(written(back), f.form) << f.name;
    }
}

TEST(BinStructStream, ARecordOfSeveralFieldsKeepsTheirOrder)
{
    TestFramework();
    // Read from the lowest nibble up: 1, 3, 2, 7, which makes field 0 a uint32, 1 a double, 2 an
    // int32 and 3 a string.
    BinStruct record(0x7231);
    record.SetUInt32(0, 9);
    record.SetDouble(1, -1.25);
    record.SetInt32(2, -9);
    record.SetString(3, "Cue 5");
    const BinStruct back = readBack(record);
    EXPECT_EQ(back.GetUInt32(0), 9u);
    EXPECT_EQ(back.GetDouble(1), -1.25);
    EXPECT_EQ(back.GetInt32(2), -9);
    ASSERT_TRUE(back.GetString(3));
    EXPECT_EQ(*back.GetString(3), "Cue 5");
}

TEST(BinStructStream, ADynamicIdKeepsItsCategoryThroughTheStreamsIdTable)
{
    TestFramework();
    constexpr GUID family = MakeGuid("{6E1F2A40-1B2C-4D3E-8F90-A1B2C3D4E5F6}");
    WORD category = 0;
    // Asks the factory for the family's category, so the word in the record belongs to a known
    // GUID when it passes through the stream's id table.
    ASSERT_EQ(GetDynamicIdFactory()->GetId(&family, &category), S_OK);
    BinStruct record(0x5);
    record.SetDynamicId(0, category);
    EXPECT_EQ(readBack(record).GetDynamicId(0), category);
}

TEST(BinStructStream, ObjectsTravelAsStreamObjectsAndInterfacesReadBackNull)
{
    TestFramework();
    COMPtr<IUnknown> key = NewTestKey(0x80110007);
    // The low nibble 6 makes field 0 an object, B makes field 1 an interface. The same key goes
    // into both, so the two ways of travelling can be compared.
    BinStruct record(0xB6);
    record.SetPersistObject(0, QueryAs<IPersistObject>(key.get()).get());
    record.SetInterface(1, key.get());
    const BinStruct back = readBack(record);
    COMPtr<ISettingsRegistrarKey_PersistID> object =
        QueryAs<ISettingsRegistrarKey_PersistID>(back.GetPersistObject(0));
    ASSERT_TRUE(object);
    // Another address but the same id: reading made a new object instead of handing back the old
    // pointer.
    EXPECT_NE(static_cast<IUnknown *>(object.get()), key.get());
    ZAFId id = 0;
    object->GetId(&id);
    EXPECT_EQ(id, 0x80110007u);
    EXPECT_EQ(back.GetInterface(1), nullptr);
}

TEST(BinStructStream, AFailedReadLeavesTheRecordAsItWas)
{
    TestFramework();
    struct Case
    {
        const char *name;
        Bytes data;
        DWORD maxStoredSize;
        HRESULT result;
    };
    // Limits include the type word: 0x31 needs 4 + 4 + 8 = 16 bytes, so it fails at 12 and passes
    // at 16. In 0xC01 the zero nibble ends the fields before the C is reached; in 0x1C1 the C
    // directly follows the first field and is refused.
    const Case cases[] = {
        {"short of the second field", U32(0x11) + U32(1) + Hex("0200"), 0xFFFFFFFF, E_FAIL},
        {"a blob longer than the limit", U32(0xA) + U32(100) + Bytes(100, 1), 50, E_FAIL},
        {"a blob longer than the stream", U32(0xA) + U32(0x7FFFFFFF) + Hex("01"), 0xFFFFFFFF, E_FAIL},
        {"a fixed field beyond the limit", U32(0x31) + U32(1) + Hex("0000000000000440"), 12, E_FAIL},
        {"a limit below the type word", U32(0x1) + U32(1), 3, E_FAIL},
        {"an unknown type code", U32(0x1C1) + U32(1), 0xFFFFFFFF, E_FAIL},
        {"an unknown code above a zero nibble", U32(0xC01) + U32(1), 0xFFFFFFFF, S_OK},
        {"within the limit", U32(0x31) + U32(1) + Hex("0000000000000440"), 16, S_OK},
    };
    for (const Case &c : cases)
    {
        // Filled before the read, with a string too, so a read that cleared or overwrote the
        // record before failing would show.
        BinStruct record(0x71);
        record.SetUInt32(0, 5);
        record.SetString(1, "kept");
        const HRESULT result = readData(record, c.data, c.maxStoredSize);
        // After a successful read the record holds the new data, so the checks for the old
        // contents do not apply.
        if (c.result == S_OK)
        {
            EXPECT_EQ(result, S_OK) << c.name;
            continue;
        }
        EXPECT_TRUE(FAILED(result)) << c.name;
        EXPECT_EQ(record.TypeWord(), 0x71u) << c.name;
        EXPECT_EQ(record.GetUInt32(0), 5u) << c.name;
        EXPECT_EQ(*record.GetString(1), "kept") << c.name;
    }
}

TEST(BinStructStream, TheStoredSizeCountsPointerFieldsAsFourBytes)
{
    // Fields 1, 6, 7 and B: a number and three pointers. With 8-byte pointers the record takes 4 +
    // 4 + 24 = 32 bytes in memory, but its stored size is 20.
    BinStruct record(0xB761);
    EXPECT_EQ(record.GetStoredSize(), 4u + 4u + 4u + 4u + 4u);
    EXPECT_EQ(record.GetSize(), 4u + 4u + 3u * sizeof(void *));
    const BYTE bytes[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(BinStruct(5, bytes).GetStoredSize(), 4u + 4u + 5u);
}

TEST(BinStructStream, GetFieldCopiesOneFieldIntoAValue)
{
    BinStruct record(0x71);
    record.SetUInt32(0, 7);
    record.SetString(1, "B");
    const PropertyValue second = record.GetField(1);
    EXPECT_EQ(second.Code(), DWORD(BinStruct::String));
    EXPECT_EQ(second.AsString(), "B");
    EXPECT_EQ(record.GetField(0), PropertyValue::OfUInt32(7));
    EXPECT_TRUE(record.GetField(2).IsEmpty());
    // 12 bytes is the longest blob that becomes a value; one byte more gives an empty value.
    const BYTE bytes[13] = {};
    EXPECT_TRUE(BinStruct(13, bytes).GetField(0).IsEmpty());
    EXPECT_EQ(BinStruct(12, bytes).GetField(0).Code(), DWORD(BinStruct::Blob));
}
