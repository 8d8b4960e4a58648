/*
 * Tests the packed record in memory: a type word whose nibbles, from the lowest up, name the
 * fields, followed by the field values without gaps. The tests set and read fields by index and
 * compare sizes, raw bytes and dump texts. The later ones follow strings and counted pointers
 * through copy, assignment, move and Clear, where each record has to hold its own text or its own
 * reference.
 */
#include "zaf/client/BinStruct.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {
std::string dump(const BinStruct &record)
{
    std::ostringstream text;
    record.Dump(text);
    return text.str();
}
} // namespace

TEST(BinStruct, FieldsEndAtTheFirstZeroNibble)
{
    constexpr DWORD P = sizeof(void *);
    struct Case
    {
        DWORD typeWord;
        unsigned fields;
        DWORD size;
    };
    // 0x231 has the fields 1, 3 and 2: 4 + 8 + 4 bytes after the type word. 0x301 ends at its zero
    // nibble, so the 3 above it does not count. 0x11111111 has no zero nibble and ends after all
    // eight. The unknown code in 0x1C1 ends the fields too.
    const Case cases[] = {
        {0x0, 0, 4},           {0x231, 3, 4 + 4 + 8 + 4},  {0x301, 1, 4 + 4},
        {0x98, 2, 4 + 16 + 8}, {0x54, 2, 4 + 4 + 2},       {0xB76, 3, 4 + 3 * P},
        {0xA, 1, 4 + 4},       {0x11111111, 8, 4 + 8 * 4}, {0x1C1, 1, 4 + 4},
    };
    for (const Case &c : cases)
    {
        BinStruct record(c.typeWord);
        EXPECT_EQ(record.FieldCount(), c.fields) << std::hex << c.typeWord;
        EXPECT_EQ(record.GetSize(), c.size) << std::hex << c.typeWord;
        EXPECT_EQ(BinStruct::SizeOfType(c.typeWord), c.size) << std::hex << c.typeWord;
        EXPECT_EQ(BinStruct::SizeOfRecord(record.Data()), c.size) << std::hex << c.typeWord;
        EXPECT_EQ(record.TypeWord(), c.typeWord) << std::hex << c.typeWord;
    }
}

TEST(BinStruct, FieldsArePackedOneAfterAnother)
{
    BinStruct record(0x231);
    EXPECT_TRUE(record.SetUInt32(0, 7));
    EXPECT_TRUE(record.SetDouble(1, 2.5));
    EXPECT_TRUE(record.SetInt32(2, -3));
    const BYTE *bytes = static_cast<const BYTE *>(record.Data());
    // The type word comes lowest byte first, then 7 at offset 4, 2.5 at offset 8 and -3 at offset
    // 16.
    const BYTE expected[] = {0x31, 0x02, 0, 0, 7,    0,    0,    0,    0,    0,
                             0,    0,    0, 0, 0x04, 0x40, 0xFD, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(record.GetSize(), sizeof expected);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + sizeof expected),
              std::vector<BYTE>(expected, expected + sizeof expected));
    EXPECT_EQ(record.GetUInt32(0), 7u);
    EXPECT_EQ(record.GetDouble(1), 2.5);
    EXPECT_EQ(record.GetInt32(2), -3);
}

TEST(BinStruct, TypedAccessRefusesAbsentAndMismatchedFields)
{
    // Field 0 is a uint32, field 1 an int32, and there is no field 2. Setters refuse with false,
    // getters answer zero or null.
    BinStruct record(0x21);
    EXPECT_FALSE(record.SetDouble(0, 1.0));
    EXPECT_FALSE(record.SetUInt32(2, 1));
    EXPECT_EQ(record.GetInt32(0), 0);
    EXPECT_EQ(record.GetString(1), nullptr);
    EXPECT_EQ(record.FieldCode(1), DWORD(BinStruct::Int32));
    EXPECT_EQ(record.FieldCode(2), DWORD(BinStruct::None));
}

TEST(BinStruct, ABlobRecordCarriesItsBytes)
{
    const BYTE bytes[] = {0x0A, 0xFF, 0x10};
    BinStruct blob(3, bytes);
    EXPECT_EQ(blob.TypeWord(), DWORD(BinStruct::Blob));
    EXPECT_EQ(blob.GetSize(), 4u + 4u + 3u);
    EXPECT_EQ(blob.GetBlobLength(0), 3u);
    EXPECT_EQ(std::vector<BYTE>(blob.GetBlobBytes(0), blob.GetBlobBytes(0) + 3),
              std::vector<BYTE>(bytes, bytes + 3));
    EXPECT_EQ(dump(blob), "Binary Blob: 3 bytes:a, ff, 10");
    // CopyOf gets just an address, so the size has to come from the data itself, the blob's length
    // word included.
    BinStruct copy = BinStruct::CopyOf(blob.Data());
    EXPECT_EQ(copy.GetSize(), blob.GetSize());
    EXPECT_EQ(copy.GetBlobBytes(0)[1], 0xFF);
}

TEST(BinStruct, DumpTexts)
{
    // Field codes 1, 2, 3, 4, 5, 8 and 9, in this order.
    BinStruct record(0x9854321);
    record.SetUInt32(0, 12);
    record.SetInt32(1, -5);
    record.SetDouble(2, 0.5);
    record.SetId(3, 0x80010005);
    record.SetDynamicId(4, 3);
    record.SetRect(5, RECT{1, 2, 3, 300});
    record.SetSizeValue(6, SIZE{16, 0});
    // Ids are printed in decimal, rect and size as hex bytes, lowest first: 300 is 0x12C and shows
    // as 2c, 1.
    EXPECT_EQ(dump(record),
              "12, -5, 0.5, ZAFId ( 2147549189), DynId ( 3),  {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2c, 1, "
              "0, 0} ,  {10, 0, 0, 0, 0, 0, 0, 0} ");
}

TEST(BinStruct, ByteListsLeaveTheStreamsNumberBaseAsItWas)
{
    // The rect is field 0 and is dumped in hex before the number. Were the stream left in hex, 255
    // would come out as ff.
    BinStruct record(0x18);
    record.SetUInt32(1, 255);
    EXPECT_EQ(dump(record).substr(dump(record).rfind(", ") + 2), "255");
}

TEST(BinStruct, StringsAreCopiedAndFreedWithTheRecord)
{
    BinStruct record(0x71);
    record.SetUInt32(0, 7);
    EXPECT_TRUE(record.SetString(1, "A"));
    const ORX::String *held = record.GetString(1);
    ASSERT_NE(held, nullptr);
    BinStruct copy(record);
    ASSERT_NE(copy.GetString(1), nullptr);
    EXPECT_NE(copy.GetString(1), held) << "each record owns its text";
    EXPECT_EQ(*copy.GetString(1), "A");
    EXPECT_EQ(dump(copy), "7, \"A\"");
    // Frees the source's text; the copy's must survive it.
    record.Clear();
    EXPECT_EQ(record.TypeWord(), 0u);
    EXPECT_EQ(*copy.GetString(1), "A");
    EXPECT_TRUE(copy.SetString(1, "B"));
    EXPECT_EQ(*copy.GetString(1), "B");
}

TEST(BinStruct, CountedPointersGainAReferenceForEachCopy)
{
    std::vector<std::string> released;
    // Starts without a reference, so each count below is the number of records that hold the
    // object.
    auto *object = new LoggedObject(&released, "object");
    {
        BinStruct record(0xB);
        EXPECT_TRUE(record.SetInterface(0, object));
        EXPECT_EQ(object->refs, 1u);
        BinStruct copy = BinStruct::CopyOf(record.Data());
        EXPECT_EQ(object->refs, 2u);
        EXPECT_EQ(copy.GetInterface(0), object);
        BinStruct assigned;
        assigned = copy;
        EXPECT_EQ(object->refs, 3u);
        copy.Clear();
        EXPECT_EQ(object->refs, 2u);
        // A move takes over the reference, so the count stays at 2: record and moved.
        BinStruct moved(std::move(assigned));
        EXPECT_EQ(object->refs, 2u);
        EXPECT_TRUE(record.SetInterface(0, nullptr));
        EXPECT_EQ(object->refs, 1u);
    }
    // moved held the last reference, and its destruction at the end of the block releases the
    // object.
    EXPECT_EQ(released, (std::vector<std::string>{"object"}));
}

TEST(BinStruct, CopyingAnEmptyOrMissingRecordGivesAnEmptyRecord)
{
    EXPECT_EQ(BinStruct::CopyOf(nullptr).TypeWord(), 0u);
    EXPECT_EQ(BinStruct::CopyOf(nullptr).GetSize(), 4u);
    EXPECT_EQ(BinStruct::SizeOfRecord(nullptr), 4u);
    BinStruct record(0x1);
    record.SetUInt32(0, 9);
    // The source is the record's own data, so it must not be freed before it has been copied.
    record.Copy(record.Data());
    EXPECT_EQ(record.GetUInt32(0), 9u) << "copying a record onto itself keeps it";
}
