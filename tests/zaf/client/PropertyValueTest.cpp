/*
 * Pins down how a typed value compares, copies, prints and travels through a binary stream. The
 * helpers build values from raw payloads and turn them into bytes or text, so tests can check the
 * exact stream form and then read it back. Two rules recur: a value that cannot be built comes out
 * empty, and a read that fails leaves its target untouched.
 */
#include "zaf/client/PropertyValue.h"

#include "tests/zafcore/messages/MessageTestSupport.h"

#include <cmath>
#include <sstream>

namespace {
// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. The bytes come back even when the write has failed.
Bytes written(const PropertyValue &value)
{
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    EXPECT_EQ(value.Write(stream.get()), S_OK);
    return DataBytes(stream.get());
}

HRESULT readInto(PropertyValue &value, const Bytes &bytes)
{
    COMPtr<IBinInStream> in = InputStream(bytes);
    // A missing stream becomes a failure code, so the caller's check on the result reports it
    // instead of a null pointer being used below.
    if (!in)
        return E_UNEXPECTED;
    BinInStreamReader context(in.get());
    return value.Read(context);
}

std::string dump(const PropertyValue &value)
{
    std::ostringstream text;
    value.Dump(text);
    return text.str();
}

PropertyValue rect(LONG left, LONG top, LONG right, LONG bottom)
{
    // The rectangle is gone when the function returns, so the tests that write the value later
    // depend on the constructor having copied it.
    const RECT r{left, top, right, bottom};
    return PropertyValue(BinStruct::Rect, &r);
}

// A blob value made from the payload of a one-field blob record.
PropertyValue blob(std::initializer_list<BYTE> bytes)
{
    const BinStruct record(static_cast<DWORD>(bytes.size()), bytes.begin());
    // Steps over the record's first four bytes, so that the constructor sees the blob's length
    // word followed by its bytes.
    return PropertyValue(BinStruct::Blob, static_cast<const BYTE *>(record.Data()) + 4);
}

// Release returns the count left after it, so the pair reads the current count without changing
// it.
ULONG countOf(IUnknown *object)
{
    object->AddRef();
    return object->Release();
}
} // namespace

TEST(PropertyValue, ANewValueIsEmptyWithAFilledPayload)
{
    const PropertyValue value;
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(value.TypeWord(), 0u);
    for (std::size_t i = 0; i < PropertyValue::kPayloadSize; ++i)
        EXPECT_EQ(value.Payload()[i], 0xFF) << i;
    EXPECT_EQ(dump(value), "");
    // Code 12 makes an empty value, just as code 0 does, and the null data pointer does no harm
    // with either.
    EXPECT_TRUE(PropertyValue(12, nullptr).IsEmpty());
    EXPECT_TRUE(PropertyValue(0, nullptr).IsEmpty());
}

TEST(PropertyValue, ComparesOnlyValuesItCanCompare)
{
    const double nan = std::nan("");
    const ZAFId id = 0x80110001;
    const WORD category = 0x8001;
    struct Case
    {
        const char *name;
        PropertyValue a;
        PropertyValue b;
        bool equal;
    };
    const Case cases[] = {
        {"same unsigned", PropertyValue::OfUInt32(7), PropertyValue::OfUInt32(7), true},
        {"other unsigned", PropertyValue::OfUInt32(7), PropertyValue::OfUInt32(8), false},
        {"same signed", PropertyValue::OfInt32(-7), PropertyValue::OfInt32(-7), true},
        {"same double", PropertyValue::OfDouble(2.5), PropertyValue::OfDouble(2.5), true},
        {"NaN", PropertyValue::OfDouble(nan), PropertyValue::OfDouble(nan), false},
        {"same id", PropertyValue(BinStruct::Id, &id), PropertyValue(BinStruct::Id, &id), true},
        {"same category", PropertyValue(BinStruct::DynamicId, &category),
         PropertyValue(BinStruct::DynamicId, &category), true},
        {"same text", PropertyValue::OfString("Go"), PropertyValue::OfString("Go"), true},
        {"other text", PropertyValue::OfString("Go"), PropertyValue::OfString("go"), false},
        {"same rect", rect(1, 2, 3, 4), rect(1, 2, 3, 4), false},
        {"same blob", blob({1, 2}), blob({1, 2}), false},
        {"other codes", PropertyValue::OfUInt32(7), PropertyValue::OfInt32(7), false},
        {"two empties", PropertyValue(), PropertyValue(), false},
        {"null unsigned and 0", PropertyValue::Null(BinStruct::UInt32), PropertyValue::OfUInt32(0), true},
        {"null unsigned and 1", PropertyValue::Null(BinStruct::UInt32), PropertyValue::OfUInt32(1), false},
        {"null double and 0.0", PropertyValue::Null(BinStruct::Double), PropertyValue::OfDouble(0.0), true},
        {"null text and empty", PropertyValue::Null(BinStruct::String), PropertyValue::OfString(""), true},
    };
    // Rectangles and blobs never count as equal in these cases, not even with the same bytes, and
    // neither do two empty values or values of different type codes. A null value compares like
    // the zero or empty text of its type.
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Inequality is the plain negation of equality, so two identical rectangles, or a NaN and
        // itself, are "not equal".
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }
}

TEST(PropertyValue, CopiesHoldReferencesAndTextsOfTheirOwn)
{
    COMPtr<IUnknown> key = NewTestKey(1);
    const ULONG before = countOf(key.get());
    // The constructor takes the address of the payload data. For an interface the payload is the
    // pointer itself, hence the address of a pointer below.
    IUnknown *pointer = key.get();
    {
        PropertyValue value(BinStruct::Interface, &pointer);
        EXPECT_EQ(countOf(key.get()), before + 1);
        PropertyValue copy = value;
        EXPECT_EQ(countOf(key.get()), before + 2);
        // Assigning over an interface value must release the reference it held, which brings the
        // count back to the one held by value.
        copy = PropertyValue::OfUInt32(1);
        EXPECT_EQ(countOf(key.get()), before + 1);
        // A move hands the reference over without adding one. The source must end up empty, or
        // both objects would release it at the end of the scope.
        PropertyValue moved = std::move(value);
        EXPECT_EQ(countOf(key.get()), before + 1);
        EXPECT_TRUE(value.IsEmpty());
    }
    EXPECT_EQ(countOf(key.get()), before);

    PropertyValue text = PropertyValue::OfString("Go");
    PropertyValue copy = text;
    // Clearing the source must not touch the copy's characters, so the two cannot share one buffer
    // without counting its users.
    text.Clear();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(copy.AsString(), "Go");
    EXPECT_EQ(PropertyValue::Null(BinStruct::String).AsString(), "");
    // Asking a number for its text gives an empty string, not a conversion.
    EXPECT_EQ(PropertyValue::OfUInt32(1).AsString(), "");
}

TEST(PropertyValue, ABlobTooLongForThePayloadMakesNoValue)
{
    EXPECT_EQ(blob({1, 2, 3}).Code(), DWORD(BinStruct::Blob));
    // Dump prints bytes in lower-case hex without padding, so 0x0A shows as "a".
    EXPECT_EQ(dump(blob({0x0A, 0xFF, 0x10})), "Binary Blob: 3 bytes:a, ff, 10");
    // Twelve bytes and their four-byte length word take 16 bytes, and this is the longest blob
    // accepted. One byte more makes an empty value.
    EXPECT_EQ(blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Code(), DWORD(BinStruct::Blob));
    EXPECT_TRUE(blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}).IsEmpty());
    // A length word that would wrap around when the word's own size is added.
    const DWORD huge[4] = {0xFFFFFFFF, 0, 0, 0};
    // In 32 bits 0xFFFFFFFF + 4 is 3, a sum that would pass for a short blob.
    EXPECT_TRUE(PropertyValue(BinStruct::Blob, huge).IsEmpty());
}

TEST(PropertyValue, WritesVersionTypeWordAndPayload)
{
    TestFramework();
    struct Case
    {
        const char *name;
        PropertyValue value;
        Bytes form;
    };
    // Every form starts with the two-byte version 1, low byte first, then the type word and the
    // payload. A null value sets the top bit of the type word, 1 becoming 0x80000001, and still
    // writes a zero or empty payload.
    const Case cases[] = {
        {"empty", PropertyValue(), Hex("0100") + U32(0)},
        {"unsigned", PropertyValue::OfUInt32(7), Hex("0100") + U32(1) + U32(7)},
        {"double", PropertyValue::OfDouble(2.5), Hex("0100") + U32(3) + Hex("0000000000000440")},
        {"text", PropertyValue::OfString("Go"), Hex("0100") + U32(7) + stringForm("Go")},
        {"rect", rect(1, 2, 3, 4), Hex("0100") + U32(8) + U32(1) + U32(2) + U32(3) + U32(4)},
        {"null unsigned", PropertyValue::Null(BinStruct::UInt32), Hex("0100") + U32(0x80000001) + U32(0)},
        {"null text", PropertyValue::Null(BinStruct::String), Hex("0100") + U32(0x80000007) + stringForm("")},
    };
    for (const Case &c : cases)
        EXPECT_BYTES(written(c.value), c.form) << c.name;
}

TEST(PropertyValue, ReadsBackWhatItWrote)
{
    TestFramework();
    const PropertyValue values[] = {
        PropertyValue::OfUInt32(7),
        PropertyValue::OfInt32(-2),
        PropertyValue::OfDouble(0.5),
        PropertyValue::OfString("Cue"),
        PropertyValue::Null(BinStruct::UInt32),
    };
    for (const PropertyValue &value : values)
    {
        // A failed ASSERT inside the lambda leaves just the lambda; the test itself goes on to
        // read whatever bytes were written.
        const Bytes bytes = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(value.Write(out), S_OK); });
        // Starts as a text so that reading has to replace a value of another type.
        PropertyValue back = PropertyValue::OfString("old");
        ASSERT_EQ(readInto(back, bytes), S_OK) << value.TypeWord();
        EXPECT_EQ(back.TypeWord(), value.TypeWord());
        EXPECT_TRUE(back == value) << value.TypeWord();
    }
    PropertyValue rectangle;
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) { rect(1, 2, 3, 4).Write(out); });
    ASSERT_EQ(readInto(rectangle, bytes), S_OK);
    // Equality is false even for identical rectangles, so the round trip is judged by the written
    // bytes.
    EXPECT_BYTES(written(rectangle), written(rect(1, 2, 3, 4)));
}

TEST(PropertyValue, AnInterfaceValueReadsBackNullNeverAPointer)
{
    TestFramework();
    COMPtr<IUnknown> key = NewTestKey(1);
    IUnknown *pointer = key.get();
    const PropertyValue value(BinStruct::Interface, &pointer);
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(value.Write(out), S_OK); });
    // The target starts with a live pointer, as does the local one below, so a null at the end can
    // come only from what was read.
    PropertyValue back(BinStruct::Interface, &pointer);
    ASSERT_EQ(readInto(back, bytes), S_OK);
    EXPECT_EQ(back.Code(), DWORD(BinStruct::Interface));
    IUnknown *read = key.get();
    std::memcpy(&read, back.Payload(), sizeof read);
    EXPECT_EQ(read, nullptr);
}

TEST(PropertyValue, AnUnreadableValueLeavesTheTargetAsItWas)
{
    TestFramework();
    struct Case
    {
        const char *name;
        Bytes data;
    };
    // In order: a type code that is not accepted, a blob one byte over the limit of 12, three
    // bytes of an eight-byte double, and half of the four-byte type word.
    const Case cases[] = {
        {"code 12", Hex("0100") + U32(12) + U32(0)},
        {"a blob longer than the payload", Hex("0100") + U32(10) + U32(13) + Bytes(13, 1)},
        {"cut in the payload", Hex("0100") + U32(3) + Hex("000000")},
        {"cut in the type word", Hex("0100 0300")},
    };
    for (const Case &c : cases)
    {
        // The old text has to survive each failure, including one that strikes after the type word
        // has been read.
        PropertyValue value = PropertyValue::OfString("kept");
        EXPECT_TRUE(FAILED(readInto(value, StreamOf(c.data)))) << c.name;
        EXPECT_EQ(value.AsString(), "kept") << c.name;
    }
}
