// The writer's exact bytes: header, primitives, ids and the id table, objects and the object table, and
// how failures are reported.

#include "tests/zafcore/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {
// {5E7A1D3C-5EA1-4000-8000-00000000F00D} as Windows stores it.
const char *const kItemFamilyBytes = "3C 1D 7A 5E A1 5E 00 40 80 00 00 00 00 00 F0 0D";

// googletest builds a new fixture object for each test, so the ids, classes and extensions a test
// adds go through its own StreamWorld member. The Write helper runs the lambda on an output stream
// and returns the finished bytes, tables included, so an expected string is the complete stream
// unless the test takes a substr of it.
class BinOutStreamTest : public testing::Test
{
protected:
    StreamWorld world;
};

TEST_F(BinOutStreamTest, AnEmptyStreamIsTheHeaderWithBothTablePositionsZero)
{
    const std::string empty = Hex("AA AA 09 55 03 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_TRUE(SameBytes(world.Write([](IBinOutStream *) {}), empty));

    // Into a caller's block of exactly that size.
    std::string block(16, '\x5A');
    {
        // The inner scope releases the stream before the comparison. The block was filled with
        // 0x5A, so the zeros of the two table positions at offsets 8 and 12 must have been written
        // there by the stream.
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnBuffer(block.data(), 16, out.put()), S_OK);
    }
    EXPECT_TRUE(SameBytes(block, empty));
}

TEST_F(BinOutStreamTest, PrimitivesAreWrittenLittleEndianFieldByField)
{
    const std::string bytes = world.Write([](IBinOutStream *out) {
        EXPECT_EQ(out->WriteUInt8(0x12), S_OK);
        EXPECT_EQ(out->WriteUInt16(0x3456), S_OK);
        EXPECT_EQ(out->WriteUInt32(0x789ABCDE), S_OK);
        // 1.0f is 0x3F800000 and -2.5 is 0xC004000000000000; both go out with the low byte first,
        // like the integers.
        EXPECT_EQ(out->WriteFloat(1.0f), S_OK);
        EXPECT_EQ(out->WriteDouble(-2.5), S_OK);
        EXPECT_EQ(out->WriteBytes("xyz", 3), S_OK);
        EXPECT_EQ(out->WriteBytes(nullptr, 0), S_OK);
        DWORD position = 0;
        EXPECT_EQ(out->GetPosition(&position), S_OK);
        // The fields are packed without padding: 22 bytes after the 16-byte header give position
        // 38. The zero-length write from a null pointer is accepted and adds nothing.
        EXPECT_EQ(position, 16u + 1 + 2 + 4 + 4 + 8 + 3);
    });
    EXPECT_TRUE(
        SameBytes(bytes, Hex("AA AA 09 55 03 00 00 00 00 00 00 00 00 00 00 00"
                             "12 | 56 34 | DE BC 9A 78 | 00 00 80 3F | 00 00 00 00 00 00 04 C0 | 78 79 7A")));
}

TEST_F(BinOutStreamTest, StringsAreACountOfUtf16UnitsAndTheUnits)
{
    const std::string bytes = world.Write([](IBinOutStream *out) {
        // The first three characters take one unit each and U+1D11E takes the surrogate pair D834
        // DD1E, so four characters give a count of 5. No terminator follows. The null string is
        // refused before a count goes out, so the stream ends with the zero count of the empty
        // string.
        ORX::String text(u"A\u00E9\u20AC\U0001D11E");
        EXPECT_EQ(out->WriteString(&text), S_OK);
        ORX::String empty;
        EXPECT_EQ(out->WriteString(&empty), S_OK);
        EXPECT_EQ(out->WriteString(nullptr), E_POINTER);
    });
    EXPECT_TRUE(SameBytes(bytes.substr(16), Hex("05 00 00 00 41 00 E9 00 AC 20 34 D8 1E DD | 00 00 00 00")));
}

// The index word holds the object's index plus one, with the top bit set on a first occurrence; 0
// is left for null. Object 0 is therefore 0x80000001 the first time and 1 the second. Index word,
// class id, 13 bytes of fields and trailer make 25 bytes, so the back-reference stands at 0x10 +
// 0x19 = 0x29. The trailer repeats the position of the class id, 0x10 + 4 = 0x14.
TEST_F(BinOutStreamTest, ASharedObjectWrittenTwiceIsAFirstOccurrenceAndThenABackReference)
{
    COMPtr<TestItem> item = world.NewItem(7);
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        EXPECT_EQ(out->WriteSharedPersistObject(item.get()), S_OK);
        EXPECT_EQ(out->WriteSharedObject(static_cast<IPersistObject2 *>(item.get())), S_OK);
        EXPECT_EQ(out->WriteSharedPersistObject(nullptr), S_OK);
    });
    // The check word after a count is the count negated, so the two add up to zero: 1 is followed
    // by FFFFFFFF. The id table takes 2 + 8 + 16 + 4 = 30 bytes, which puts the object table at
    // 0x31 + 0x1E = 0x4F.
    const std::string expected = Hex(
        // header: id table at 0x31, object table at 0x4F
        "AA AA 09 55 03 00 00 00 31 00 00 00 4F 00 00 00"
        // 0x10: first occurrence of object 0; class id (category index 0, index 1); its fields; trailer 0x14
        "01 00 00 80 | 01 00 00 00 | 01 00 00 00 07 00 00 00 00 00 00 00 00 | 14 00 00 00"
        // 0x29: the back-reference (index 0 + 1), then the null object
        "01 00 00 00 | 00 00 00 00"
        // 0x31: id table version 1, one GUID with its check word, no run-time ids
        "01 00 | 01 00 00 00 FF FF FF FF" +
        std::string(kItemFamilyBytes) +
        "00 00 00 00"
        // 0x4F: object table version 1, one entry {1, position 0x10, length 0x15, extension 0}, one extension
        "01 00 00 00 | 01 00 00 00 FF FF FF FF | 01 00 00 00 10 00 00 00 15 00 00 00 00 00 00 00"
        "01 00 00 00 FF FF FF FF | 07 00 00 00 44 65 66 61 75 6C 74");
    EXPECT_TRUE(SameBytes(bytes, expected));
}

// The plain writers keep no link between two writes of one object: its body goes out again under
// index words 0x80000001 and 0x80000002, and each copy gets its own table entry. The second
// trailer follows its own position, 0x29 + 4 = 0x2D.
TEST_F(BinOutStreamTest, APlainObjectWrittenTwiceTakesTwoIndexes)
{
    COMPtr<TestItem> item(new TestItem(kUnregistered, 3));
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        EXPECT_EQ(out->WritePersistObject(item.get()), S_OK);
        EXPECT_EQ(out->WriteObject(static_cast<IPersistObject2 *>(item.get())), S_OK);
    });
    const std::string body = "01 00 77 80 | 01 00 00 00 03 00 00 00 00 00 00 00 00";
    const std::string expected = Hex(
        // no id table: the class id is static
        "AA AA 09 55 03 00 00 00 00 00 00 00 42 00 00 00"
        "01 00 00 80 |" +
        body +
        "| 14 00 00 00"
        "02 00 00 80 |" +
        body +
        "| 2D 00 00 00"
        // two entries without an extension (the class is not registered), no extension names
        "01 00 00 00 | 02 00 00 00 FE FF FF FF"
        "01 00 00 00 10 00 00 00 15 00 00 00 FF FF FF FF"
        "01 00 00 00 29 00 00 00 15 00 00 00 FF FF FF FF"
        "00 00 00 00 00 00 00 00");
    EXPECT_TRUE(SameBytes(bytes, expected));
}

// A category with the top bit set is static: 0x8001 goes out as 0x80008001 and the id 0x80010002
// unchanged, with no table entry. A dynamic category is replaced by its index in the id table,
// here 0, so its id with low word 5 becomes plain 5. The run-time id is written as it is, and
// listed once although it is written twice. Six words put the table at 16 + 24 = 0x28.
TEST_F(BinOutStreamTest, IdsOfDynamicCategoriesGoThroughTheIdTable)
{
    const WORD category = world.Category(StreamWorld::kItemFamily);
    DWORD runTime = 0;
    world.Ids()->NewRunTimeId(&runTime);
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        EXPECT_EQ(out->WriteDynamicId(0x8001), S_OK);
        EXPECT_EQ(out->WriteDynamicId(category), S_OK);
        EXPECT_EQ(out->WriteId(static_cast<DWORD>(category) << 16 | 0x0005), S_OK);
        EXPECT_EQ(out->WriteId(0x80010002), S_OK);
        EXPECT_EQ(out->WriteId(runTime), S_OK);
        EXPECT_EQ(out->WriteId(runTime), S_OK);
    });
    const std::string rt = Bytes().u32(runTime).str();
    const std::string expected =
        Hex("AA AA 09 55 03 00 00 00 28 00 00 00 00 00 00 00"
            "01 80 00 80 | 00 00 00 00 | 05 00 00 00 | 02 00 01 80") +
        rt + rt + Hex("01 00 | 01 00 00 00 FF FF FF FF" + std::string(kItemFamilyBytes) + "01 00 00 00") + rt;
    EXPECT_TRUE(SameBytes(bytes, expected));
}

// With no family to list, the GUID count and its check word are both 0, but the header still
// points to a table at 0x14 because of the one run-time id.
TEST_F(BinOutStreamTest, AStreamWithOnlyRunTimeIdsStillListsThemForItsReader)
{
    DWORD runTime = 0;
    world.Ids()->NewRunTimeId(&runTime);
    const std::string bytes = world.Write([&](IBinOutStream *out) { out->WriteId(runTime); });
    const std::string rt = Bytes().u32(runTime).str();
    EXPECT_TRUE(SameBytes(bytes, Hex("AA AA 09 55 03 00 00 00 14 00 00 00 00 00 00 00") + rt +
                                     Hex("01 00 | 00 00 00 00 00 00 00 00 | 01 00 00 00") + rt));
}

TEST_F(BinOutStreamTest, ACategoryWithoutAFamilyIsRefusedAndMakesTheStreamBad)
{
    // 0x7ABC lacks the top bit, so it counts as dynamic and needs a family GUID for the id table.
    // The failure sticks: the plain WriteUInt32 after it fails as well.
    world.Write([](IBinOutStream *out) {
        EXPECT_EQ(out->WriteId(0x7ABC0001), E_FAIL);
        EXPECT_EQ(out->GetStatus(), E_FAIL);
        EXPECT_EQ(out->WriteUInt32(1), E_FAIL);
    });
    // This needs a fresh stream, since the first one is already bad and would answer E_FAIL
    // whatever WriteDynamicId did.
    world.Write([](IBinOutStream *out) { EXPECT_EQ(out->WriteDynamicId(0x7ABC), E_FAIL); });
}

TEST_F(BinOutStreamTest, AnObjectWhoseClassIdFailsWritesNothingAndTakesNoIndex)
{
    COMPtr<TestItem> broken(new TestItem(kUnregistered, 1));
    broken->classIdAnswer = E_UNEXPECTED;
    COMPtr<TestItem> good(new TestItem(kUnregistered, 2));
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        // The class id is obtained before the index word is written, so a failure there leaves the
        // position at 16. The object's own error is passed on and the stream stays usable for the
        // next object.
        EXPECT_EQ(out->WritePersistObject(broken.get()), E_UNEXPECTED);
        EXPECT_EQ(out->WriteSharedPersistObject(broken.get()), E_UNEXPECTED);
        DWORD position = 0;
        out->GetPosition(&position);
        EXPECT_EQ(position, 16u);
        EXPECT_EQ(out->WritePersistObject(good.get()), S_OK);
    });
    // Bytes 12 to 19 are the object table position and the first index word: 0x29 = 16 + 25 leaves
    // room for one object only, and 0x80000001 says that it took index 0.
    EXPECT_TRUE(SameBytes(bytes.substr(12, 8), Hex("29 00 00 00 | 01 00 00 80")));
}

TEST_F(BinOutStreamTest, WritersAnswerTheFailureOfTheBody)
{
    COMPtr<TestItem> item(new TestItem(kUnregistered, 1));
    item->saveAnswer = E_ABORT;
    world.Write([&](IBinOutStream *out) {
        // Getting E_ABORT again from the later calls, not E_FAIL, shows that a failing body does
        // not make the stream bad.
        EXPECT_EQ(out->WritePersistObject(item.get()), E_ABORT);
        EXPECT_EQ(out->WriteSharedPersistObject(item.get()), E_ABORT);
        item->key = 9;
        EXPECT_EQ(out->WriteVersionedObject(static_cast<IPersistObject2 *>(item.get())), E_ABORT);
    });
}

// The key comes before the index word, so the object starts at 0x14 and its trailer is 0x18.
// WriteObjectVersion writes the key alone, or FFFFFFFF for null.
TEST_F(BinOutStreamTest, VersionedObjectsWriteTheirKeyFirst)
{
    COMPtr<TestItem> item(new TestItem(kUnregistered, 4));
    item->key = 0x42;
    COMPtr<IUnknown> plain(new TestStorage);
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        EXPECT_EQ(out->WriteVersionedObject(static_cast<IPersistObject2 *>(item.get())), S_OK);
        EXPECT_EQ(out->WriteObjectVersion(static_cast<IPersistObject2 *>(item.get())), S_OK);
        EXPECT_EQ(out->WriteObjectVersion(nullptr), S_OK);
        EXPECT_EQ(out->WriteVersionedObject(plain.get()), E_FAIL);
        EXPECT_EQ(out->WriteVersionedObject(nullptr), E_FAIL);
        EXPECT_EQ(out->WriteObjectVersion(plain.get()), E_FAIL);
    });
    EXPECT_TRUE(
        SameBytes(bytes.substr(16, 0x25), Hex("42 00 00 00 | 01 00 00 80 01 00 77 80 01 00 00 00 04 00 00 00"
                                              "00 00 00 00 00 18 00 00 00 | 42 00 00 00 | FF FF FF FF")));
    // The refused calls add no bytes. The data ends at 0x10 + 0x25 = 0x35, followed by the table
    // version, a count with its check word, one 16-byte entry and an empty extension list.
    EXPECT_EQ(bytes.size(), 0x35u + 4 + 8 + 16 + 8);
}

// Classes registered between BeginExtension and EndExtension belong to that extension. The last
// field of an object entry is an index into the list of names, or FFFFFFFF for a class that is not
// registered. Items a and b both hold 0, so "Lights" is stored once, as a length of 6 and one byte
// for each character.
TEST_F(BinOutStreamTest, ObjectEntriesNameTheExtensionOfTheirClassOnce)
{
    world.Factory()->BeginExtension(ORX::String("Lights"));
    COMPtr<TestItemClass> first(new TestItemClass(0x80770010));
    COMPtr<TestItemClass> second(new TestItemClass(0x80770011));
    world.Factory()->RegisterClassObject(static_cast<IPersistClassObject *>(first.get()));
    world.Factory()->RegisterClassObject(static_cast<IPersistClassObject *>(second.get()));
    world.Factory()->EndExtension();
    COMPtr<TestItem> a(new TestItem(0x80770010)), b(new TestItem(0x80770011)), c(new TestItem(kUnregistered));
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        out->WritePersistObject(a.get());
        out->WritePersistObject(c.get());
        out->WritePersistObject(b.get());
    });
    const std::string table = bytes.substr(16 + 3 * 25);
    EXPECT_TRUE(SameBytes(table, Hex("01 00 00 00 | 03 00 00 00 FD FF FF FF"
                                     "01 00 00 00 10 00 00 00 15 00 00 00 00 00 00 00"
                                     "01 00 00 00 29 00 00 00 15 00 00 00 FF FF FF FF"
                                     "01 00 00 00 42 00 00 00 15 00 00 00 00 00 00 00"
                                     "01 00 00 00 FF FF FF FF | 06 00 00 00 4C 69 67 68 74 73")));
}

TEST_F(BinOutStreamTest, RewindForgetsTheObjectsButKeepsTheIds)
{
    COMPtr<TestIStream> device(new TestIStream);
    COMPtr<TestItem> item = world.NewItem(5);
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnIStream(device.get(), out.put()), S_OK);
        out->WriteSharedPersistObject(item.get());
        out->WriteUInt32(0xDEADBEEF);
        // Rewind cuts the device back to the 16-byte header and restarts the object indexes. Had
        // the object been remembered, the next write would be a back-reference to data that is
        // gone.
        EXPECT_EQ(out->Rewind(), S_OK);
        DWORD position = 0;
        EXPECT_EQ(out->GetPosition(&position), S_OK);
        EXPECT_EQ(position, 16u);
        // The object is new to the rewound stream: a first occurrence with index 0 again.
        EXPECT_EQ(out->WriteSharedPersistObject(item.get()), S_OK);
    }
    EXPECT_EQ(device->sizesSet, std::vector<std::uint64_t>{16});
    EXPECT_TRUE(SameBytes(device->bytes.substr(0, 20), Hex("AA AA 09 55 03 00 00 00 29 00 00 00 47 00 00 00"
                                                           "01 00 00 80")));
    // The GUID stands 10 bytes into the id table, after the 2-byte version, the count and the
    // check word.
    EXPECT_TRUE(SameBytes(device->bytes.substr(0x29 + 10, 16), Hex(kItemFamilyBytes)));
}

TEST_F(BinOutStreamTest, TheTablesFollowTheDataWhereverTheClientLeftThePosition)
{
    COMPtr<TestItem> item(new TestItem(kUnregistered, 6));
    const std::string bytes = world.Write([&](IBinOutStream *out) {
        out->WriteUInt32(0x11111111);
        out->WritePersistObject(item.get());
        // Moving back and overwriting one word does not shorten the data; its end stays at the
        // furthest byte written.
        EXPECT_EQ(out->SetPosition(16), S_OK);
        out->WriteUInt32(0x22222222);
    });
    // The data ends after the object (0x14 + 0x19): the table starts there, not at the position left.
    EXPECT_TRUE(
        SameBytes(bytes.substr(0, 20), Hex("AA AA 09 55 03 00 00 00 00 00 00 00 2D 00 00 00 22 22 22 22")));
    EXPECT_TRUE(SameBytes(bytes.substr(0x2D, 12), Hex("01 00 00 00 | 01 00 00 00 FF FF FF FF")));
}

TEST_F(BinOutStreamTest, AStreamThatCameUpShortAnswersFailureForEveryWrite)
{
    // The block is declared before the stream so that it outlives it. It has room for the header
    // and one 4-byte word.
    std::string block(20, '\0');
    COMPtr<IBinOutStream> out;
    ASSERT_EQ(world.Out()->CreateOnBuffer(block.data(), 20, out.put()), S_OK);
    EXPECT_EQ(out->WriteUInt32(1), S_OK);
    // Two more bytes do not fit, and from here on even a single byte is refused. GetPosition fails
    // too, yet still fills in 20, the end of the last write that succeeded.
    EXPECT_EQ(out->WriteUInt16(2), E_FAIL);
    EXPECT_EQ(out->GetStatus(), E_FAIL);
    EXPECT_EQ(out->WriteUInt8(3), E_FAIL);
    COMPtr<TestItem> item(new TestItem(kUnregistered));
    EXPECT_EQ(out->WritePersistObject(item.get()), E_FAIL);
    DWORD position = 0;
    EXPECT_EQ(out->GetPosition(&position), E_FAIL);
    EXPECT_EQ(position, 20u);
}
} // namespace
