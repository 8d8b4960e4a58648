// The reader: what headers it accepts, round trips of every kind of value between two frameworks, objects of
// unknown classes, shared references, and damaged input of every kind.

#include "tests/zafcore/stream/StreamTestSupport.h"

#include "zaf/client/XORX.h"
#include "zafcore/stream/BinInStreamImpl.h"

#include <gtest/gtest.h>

namespace {
// The hand-built streams below name this class without an id table, so its id must read the same
// in any world.
constexpr ClassId kStaticItem = StreamWorld::kStaticItemClass;

// GoogleTest builds a new fixture for each test, so both worlds start afresh and categories or
// objects of one test do not reach the next. Writing with one world and reading with the other
// exposes any id that is copied raw instead of being translated.
class BinInStreamTest : public testing::Test
{
protected:
    StreamWorld writer;
    // The reader's process knows other families first, so the test family has another category there.
    StreamWorld reader{3};
};

// The stamp is the little-endian word 0x55vvAAAA with the version in vv. Streams of versions 8 and
// 9 here carry three more words: the header form, the position of the id table and the position of
// the object table. Versions 2 and 5 have data right after the stamp, and without a stamp the
// first four bytes are already data.
TEST_F(BinInStreamTest, HeadersAreAcceptedAsTheirVersionSays)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        HRESULT created;
        DWORD version;
        DWORD firstWord;
    };
    // In the unstamped case the bytes 01 02 03 04 read as 0x04030201, which shows that nothing was
    // skipped. Header form 1 is accepted only while both table positions are 0; with an object
    // table at 16 it is refused.
    const Case cases[] = {
        {"version 9, no tables", Bytes().header().u32(0x01020304), S_OK, 9, 0x01020304},
        {"no stamp: version 1 from offset 0", Hex("01 02 03 04 05"), S_OK, 1, 0x04030201},
        {"version 5: data after the stamp", Hex("AA AA 05 55 07 00 00 00"), S_OK, 5, 7},
        {"version 2", Hex("AA AA 02 55 08 00 00 00"), S_OK, 2, 8},
        {"header form 2 without tables", Bytes().u32(0x5509AAAA).u32(2).u32(0).u32(0).u32(9), S_OK, 9, 9},
        {"header form 1 without tables", Bytes().u32(0x5508AAAA).u32(1).u32(0).u32(0).u32(6), S_OK, 8, 6},
        {"header form 1 with a table", Bytes().u32(0x5508AAAA).u32(1).u32(0).u32(16).counted(0), E_FAIL, 0,
         0},
        {"shorter than a stamp", Hex("AA AA 09"), E_FAIL, 0, 0},
        {"empty", "", E_FAIL, 0, 0},
        {"version 9 header cut short", Hex("AA AA 09 55 03 00 00 00"), E_FAIL, 0, 0},
    };
    for (const Case &c : cases)
    {
        HRESULT hr = S_OK;
        COMPtr<IBinInStream> in = reader.Open(c.bytes, &hr);
        EXPECT_EQ(hr, c.created) << c.name;
        // A refused header gives a failure code and no stream. That differs from damaged tables,
        // which throw out of the creation.
        if (FAILED(c.created))
        {
            EXPECT_FALSE(in) << c.name;
            continue;
        }
        ASSERT_TRUE(in) << c.name;
        DWORD version = 0, word = 0;
        EXPECT_EQ(in->GetVersion(&version), S_OK);
        EXPECT_EQ(version, c.version) << c.name;
        EXPECT_EQ(in->ReadUInt32(&word), S_OK) << c.name;
        EXPECT_EQ(word, c.firstWord) << c.name;
    }
}

TEST_F(BinInStreamTest, EveryKindOfValueRoundTripsBetweenTwoFrameworks)
{
    const WORD writerCategory = writer.Category(StreamWorld::kItemFamily);
    const WORD readerCategory = reader.Category(StreamWorld::kItemFamily);
    // Without this difference the test would also pass for a reader that hands the writer's
    // category straight through.
    ASSERT_NE(writerCategory, readerCategory);

    COMPtr<TestItem> child = writer.NewItem(22, "child");
    COMPtr<TestItem> parent = writer.NewItem(11, "parent");
    parent->child = COMPtr<IPersistObject>(child.get());
    // Holds characters beyond ASCII and one beyond U+FFFF, which takes two UTF-16 units.
    ORX::String text(u"Licht \u00FCber B\u00FChne \U0001F3AD");
    const std::string bytes = writer.Write([&](IBinOutStream *out) {
        out->WriteUInt8(0xAB);
        out->WriteUInt16(0xBEEF);
        out->WriteUInt32(0xCAFEF00D);
        out->WriteFloat(0.25f);
        out->WriteDouble(-1e300);
        out->WriteBytes("raw", 3);
        out->WriteString(&text);
        out->WriteDynamicId(writerCategory);
        // A category with the high bit set, like the id 0x80000013 below, has to arrive unchanged,
        // while the test family's category is translated.
        out->WriteDynamicId(0x8005);
        // An id carries its category in the high word. Only that half changes on reading: the low
        // half 0x1234 stays and the reader's category takes the place of the writer's.
        out->WriteId(static_cast<DWORD>(writerCategory) << 16 | 0x1234);
        out->WriteId(0x80000013);
        out->WritePersistObject(parent.get());
        out->WritePersistObject(nullptr);
    });

    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    BYTE u8 = 0;
    WORD u16 = 0, category = 0;
    DWORD u32 = 0, id = 0;
    float f = 0;
    double d = 0;
    char raw[3] = {};
    ORX::String readText;
    // The reads must follow the order of the writes, because plain values carry no type mark that
    // would reveal a mix-up.
    EXPECT_EQ(in->ReadUInt8(&u8), S_OK);
    EXPECT_EQ(in->ReadUInt16(&u16), S_OK);
    EXPECT_EQ(in->ReadUInt32(&u32), S_OK);
    EXPECT_EQ(in->ReadFloat(&f), S_OK);
    EXPECT_EQ(in->ReadDouble(&d), S_OK);
    EXPECT_EQ(in->ReadBytes(raw, 3), S_OK);
    EXPECT_EQ(in->ReadString(&readText), S_OK);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(u32, 0xCAFEF00Du);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(d, -1e300);
    EXPECT_EQ(std::string(raw, 3), "raw");
    EXPECT_EQ(readText, text);
    EXPECT_EQ(in->ReadDynamicId(&category), S_OK);
    EXPECT_EQ(category, readerCategory);
    EXPECT_EQ(in->ReadDynamicId(&category), S_OK);
    EXPECT_EQ(category, 0x8005);
    EXPECT_EQ(in->ReadId(&id), S_OK);
    EXPECT_EQ(id, static_cast<DWORD>(readerCategory) << 16 | 0x1234);
    EXPECT_EQ(in->ReadId(&id), S_OK);
    EXPECT_EQ(id, 0x80000013u);

    COMPtr<IPersistObject> object;
    ASSERT_EQ(in->ReadPersistObject(object.put()), S_OK);
    COMPtr<TestItem> readParent = AsItem(object.get());
    ASSERT_TRUE(readParent);
    // The class id is translated as well, so the object is made by the reader's class and not
    // looked up under the writer's number.
    EXPECT_EQ(readParent->classId, reader.ItemClass());
    EXPECT_EQ(readParent->value, 11u);
    EXPECT_EQ(readParent->name, "parent");
    COMPtr<TestItem> readChild = AsItem(readParent->child.get());
    ASSERT_TRUE(readChild);
    EXPECT_EQ(readChild->value, 22u);
    EXPECT_EQ(readChild->name, "child");
    // A null object is a valid value: the read succeeds and leaves the pointer empty, replacing
    // the parent it held before.
    EXPECT_EQ(in->ReadPersistObject(object.put()), S_OK);
    EXPECT_FALSE(object);
    EXPECT_EQ(in->GetStatus(), S_OK);
    // Parent and child; the null object makes nothing.
    EXPECT_EQ(reader.Items().made, 2);
}

// Run-time ids are numbers handed out by one process, so the writer's number means nothing to the
// reader. The reader replaces it with a new one of its own and remembers the pairing for the rest
// of the stream.
TEST_F(BinInStreamTest, ARunTimeIdReadsAsOneFreshRunTimeIdOfTheReader)
{
    DWORD written = 0;
    writer.Ids()->NewRunTimeId(&written);
    writer.Ids()->NewRunTimeId(&written);
    const std::string bytes = writer.Write([&](IBinOutStream *out) {
        // Written twice so that the reader has to give the same replacement both times.
        out->WriteId(written);
        out->WriteId(written);
    });
    DWORD alreadyTaken = 0;
    // Taken before the stream is opened; the replacement must not collide with an id already in
    // use in the reader.
    reader.Ids()->NewRunTimeId(&alreadyTaken);
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    DWORD first = 0, second = 0;
    EXPECT_EQ(in->ReadId(&first), S_OK);
    EXPECT_EQ(in->ReadId(&second), S_OK);
    EXPECT_GE(first, 0xFFF80000u);
    EXPECT_NE(first, alreadyTaken);
    EXPECT_EQ(first, second);

    // A run-time id that the table does not list reads as 0.
    const std::string unlisted = Bytes().header().u32(0xFFF80077);
    in = reader.Open(unlisted);
    ASSERT_TRUE(in);
    // Starts at 1 so that the 0 is known to come from the read. The call still answers S_OK: an
    // unlisted id is not treated as damage.
    DWORD id = 1;
    EXPECT_EQ(in->ReadId(&id), S_OK);
    EXPECT_EQ(id, 0u);
}

// The unknown object carries a nested child, and both must be passed over in one step. The third
// write stores only a reference, since the object has already been written.
TEST_F(BinInStreamTest, AnObjectOfAnUnknownClassIsSteppedOverAndTheNextReadsIntact)
{
    COMPtr<TestItem> unknown(new TestItem(kUnregistered, 1, "lost"));
    unknown->child = COMPtr<IPersistObject>(writer.NewItem(2).get());
    COMPtr<TestItem> known = writer.NewItem(3, "kept");
    const std::string bytes = writer.Write([&](IBinOutStream *out) {
        out->WriteSharedPersistObject(unknown.get());
        out->WritePersistObject(known.get());
        out->WriteSharedPersistObject(unknown.get());
        out->WriteUInt32(0x600D600D);
    });
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> object;
    // An unknown class is reported for this object alone: no pointer comes out, but the stream's
    // status stays good and reading goes on.
    EXPECT_EQ(in->ReadSharedPersistObject(object.put()), kUnknownClass);
    EXPECT_FALSE(object);
    EXPECT_EQ(in->GetStatus(), S_OK);
    ASSERT_EQ(in->ReadPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->value, 3u);
    EXPECT_EQ(AsItem(object.get())->name, "kept");
    // A reference to the object that could not be read answers the same.
    EXPECT_EQ(in->ReadSharedPersistObject(object.put()), kUnknownClass);
    // Stands directly after the reference, so reading it whole proves that the failed reference
    // used up exactly its own bytes.
    DWORD marker = 0;
    EXPECT_EQ(in->ReadUInt32(&marker), S_OK);
    EXPECT_EQ(marker, 0x600D600Du);
    // The later reference repeats the answer without counting a second failure. The cast relies on
    // the world's streams being BinInStreamImpl objects.
    EXPECT_EQ(static_cast<BinInStreamImpl *>(in.get())->FailedObjects(), 1u);
}

// The shared item's only body lies within the bytes that are stepped over. The later reference
// therefore has to send the reader back to that body, and afterwards to the place just behind the
// reference, which the marker checks.
TEST_F(BinInStreamTest, ASharedObjectFirstStoredInsideASkippedObjectIsReadWhereItIsStored)
{
    COMPtr<TestItem> shared = writer.NewItem(44, "shared");
    COMPtr<TestItem> unknown(new TestItem(kUnregistered, 1));
    unknown->child = COMPtr<IPersistObject>(shared.get());
    // Makes the parent store its child as a shared object, so that the second write below becomes
    // a reference to it.
    unknown->childShared = true;
    const std::string bytes = writer.Write([&](IBinOutStream *out) {
        out->WritePersistObject(unknown.get());
        out->WriteSharedPersistObject(shared.get());
        out->WriteUInt32(0x600D600D);
    });
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> object;
    EXPECT_EQ(in->ReadPersistObject(object.put()), kUnknownClass);
    ASSERT_EQ(in->ReadSharedPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->value, 44u);
    DWORD marker = 0;
    EXPECT_EQ(in->ReadUInt32(&marker), S_OK);
    EXPECT_EQ(marker, 0x600D600Du);
    EXPECT_EQ(in->GetStatus(), S_OK);
}

// The two writes go through different interfaces of one item, and still the second has to be
// recognised as the same object. On reading, one object is made and both pointers lead to it.
TEST_F(BinInStreamTest, SharedObjectsReadTwiceAreOneObject)
{
    COMPtr<TestItem> shared = writer.NewItem(5);
    const std::string bytes = writer.Write([&](IBinOutStream *out) {
        out->WriteSharedPersistObject(shared.get());
        out->WriteSharedObject(static_cast<IPersistObject2 *>(shared.get()));
    });
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> first;
    COMPtr<IPersistObject2> second;
    ASSERT_EQ(in->ReadSharedPersistObject(first.put()), S_OK);
    ASSERT_EQ(in->ReadSharedObject(IPersistObject2::iid, second.putVoid()), S_OK);
    EXPECT_EQ(static_cast<IPersistObject *>(second.get()), first.get());
    EXPECT_EQ(reader.Items().made, 1);
}

// The stored form is a, inside it b, and inside b a reference back to a, whose loading has not
// finished. Answering that reference by loading a again would never end.
TEST_F(BinInStreamTest, ASharedReferenceIntoAnObjectBeingReadFailsInsteadOfRecursing)
{
    COMPtr<TestItem> a = writer.NewItem(1);
    COMPtr<TestItem> b = writer.NewItem(2);
    a->child = COMPtr<IPersistObject>(b.get());
    a->childShared = true;
    b->child = COMPtr<IPersistObject>(a.get());
    b->childShared = true;
    const std::string bytes =
        writer.Write([&](IBinOutStream *out) { out->WriteSharedPersistObject(a.get()); });
    // Breaks the reference cycle between a and b so that both can be freed. It has to come after
    // the write, which needs the cycle.
    b->child.reset();

    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> object;
    EXPECT_EQ(in->ReadSharedPersistObject(object.put()), E_FAIL);
    EXPECT_EQ(in->GetStatus(), E_FAIL);
    // One a and one b: the failure came at the back reference, before a second a was made.
    EXPECT_EQ(reader.Items().made, 2);
}

TEST_F(BinInStreamTest, ObjectsNestedTooDeepAreRefused)
{
    COMPtr<TestItem> top = writer.NewItem(0);
    TestItem *last = top.get();
    // The loop adds one object per allowed level below top, so the chain is one longer than the
    // limit. With a limit of 3 it would hold objects 0 to 3.
    for (unsigned i = 1; i <= BinInStreamImpl::kMaximumNesting; ++i)
    {
        COMPtr<TestItem> next = writer.NewItem(i);
        last->child = COMPtr<IPersistObject>(next.get());
        // The raw pointer stays valid after next goes out of scope because the parent's child
        // pointer holds a reference.
        last = next.get();
    }
    const std::string bytes = writer.Write([&](IBinOutStream *out) { out->WritePersistObject(top.get()); });
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> object;
    EXPECT_EQ(in->ReadPersistObject(object.put()), E_FAIL);
    EXPECT_EQ(in->GetStatus(), E_FAIL);
    // The innermost object is refused before it is made, so the count equals the limit and not the
    // length of the chain.
    EXPECT_EQ(reader.Items().made, static_cast<int>(BinInStreamImpl::kMaximumNesting));
}

// Streams whose data refers to what the tables do not hold: the read answers the damage and the stream turns
// bad, so that nothing after it is believed.
TEST_F(BinInStreamTest, DamagedReferencesInTheDataAnswerTheDamagedTableCode)
{
    using Read = std::function<HRESULT(IBinInStream *)>;
    // Each case gives the stream, how many sound words to read first, the read that meets the
    // damage and the code it must answer.
    struct Case
    {
        const char *name;
        std::string bytes;
        int wordsBefore; // data words read before the damaged value
        Read read;
        HRESULT expected;
    };
    const Read readCategory = [](IBinInStream *in) {
        WORD c = 0;
        return in->ReadDynamicId(&c);
    };
    // The high word of a stored id is an index into the stream's id table: 0x00070001 asks for
    // entry 7, and here there is no table at all.
    const Read readId = [](IBinInStream *in) {
        DWORD id = 0;
        return in->ReadId(&id);
    };
    // A tag with the high bit set, such as 0x80000001, announces an object stored at this place; a
    // shared read also takes a bare number, such as 3, as a reference to an object stored
    // elsewhere.
    const Read readObject = [](IBinInStream *in) {
        COMPtr<IPersistObject> o;
        return in->ReadPersistObject(o.put());
    };
    const Read readShared = [](IBinInStream *in) {
        COMPtr<IPersistObject> o;
        return in->ReadSharedPersistObject(o.put());
    };
    const Read readString = [](IBinInStream *in) {
        ORX::String s;
        return in->ReadString(&s);
    };
    // One object of the static test class after `before` words of data, with the given trailer; the object
    // table puts its one entry at entryPosition.
    const auto oneObject = [](int before, DWORD entryPosition, DWORD trailer) {
        Bytes data;
        for (int i = 0; i < before; ++i)
            data.u32(0);
        // Tag, class id, the item's 13 bytes, trailer and a marker make 29 bytes. With no words
        // before it the tag is at 0x10 and the class id at 0x14, and each leading word moves both
        // by 4.
        data.u32(0x80000001).u32(kStaticItem).u32(1).u32(7).u32(0).u8(0).u32(trailer).u32(0x600D600D);
        Bytes b;
        // The object table follows the data directly, so its position is the 16-byte header plus
        // the data size: 45 with no leading word, 49 with one.
        b.header(0, static_cast<DWORD>(16 + data.size())).raw(data.str());
        return std::string(b.u32(1).counted(1).u32(1).u32(entryPosition).u32(21).u32(0xFFFFFFFF).counted(0));
    };
    // Readable data behind the damage. Without it the later failing read could be blamed on the
    // end of the stream.
    const std::string more = Bytes().u32(0x600D600D);
    // In the misplaced-tag case one leading word puts the tag at 0x14 while the entry says 0x10.
    // The trailer case holds 0x99 where 0x14 belongs, and it answers plain E_FAIL instead of the
    // damaged-table code.
    const Case cases[] = {
        {"category index outside the id table", Bytes().header().u32(5).raw(more), 0, readCategory, kDamaged},
        {"id whose category index is outside the id table", Bytes().header().u32(0x00070001).raw(more), 0,
         readId, kDamaged},
        {"first occurrence outside the object table", Bytes().header().u32(0x80000001).raw(more), 0,
         readObject, kDamaged},
        {"shared reference outside the object table", Bytes().header().u32(3).raw(more), 0, readShared,
         kDamaged},
        {"tag not where its entry stands", oneObject(1, 0x10, 0x14), 1, readObject, kDamaged},
        {"string longer than the stream", Bytes().header().u32(0xFFFFFFFF).raw(more), 0, readString,
         kDamaged},
        {"old string longer than the stream",
         Bytes().u32(0x5508AAAA).u32(3).u32(0).u32(0).u32(0x7FFFFFFF).raw(more), 0, readString, kDamaged},
        {"trailer that does not point at the class id", oneObject(0, 0x10, 0x99), 0, readObject, E_FAIL},
    };
    for (const Case &c : cases)
    {
        COMPtr<IBinInStream> in = reader.Open(c.bytes);
        ASSERT_TRUE(in) << c.name;
        DWORD word = 0;
        for (int i = 0; i < c.wordsBefore; ++i)
            in->ReadUInt32(&word);
        EXPECT_EQ(c.read(in.get()), c.expected) << c.name;
        // Whatever code the read itself answered, the stream's status becomes E_FAIL, and the next
        // word is refused and delivered as 0 instead of 0x600D600D.
        EXPECT_EQ(in->GetStatus(), E_FAIL) << c.name;
        EXPECT_EQ(in->ReadUInt32(&word), E_FAIL) << c.name;
        EXPECT_EQ(word, 0u) << c.name;
    }
}

// The counterpart of the damaged cases above: the same object with a correct entry and trailer
// loads, so those cases fail through their one wrong value and not through the hand-built layout.
TEST_F(BinInStreamTest, AnObjectOfTheStaticClassReadsWhenItsEntryIsRight)
{
    // The tag is at 0x10, the class id at 0x14, the trailer at 0x25 and the marker at 0x29, so the
    // table begins at 0x2D, which is 16 + 29. The entry's length of 21 runs from the class id
    // through the trailer and leaves out the tag.
    const std::string bytes = Bytes()
                                  .header(0, 16 + 29)
                                  .u32(0x80000001)
                                  .u32(kStaticItem)
                                  .u32(1)
                                  .u32(7)
                                  .u32(0)
                                  .u8(0)
                                  .u32(0x14)
                                  .u32(0x600D600D)
                                  .u32(1)
                                  .counted(1)
                                  .u32(1)
                                  .u32(0x10)
                                  .u32(21)
                                  .u32(0xFFFFFFFF)
                                  .counted(0);
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> object;
    ASSERT_EQ(in->ReadPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->value, 7u);
    DWORD marker = 0;
    EXPECT_EQ(in->ReadUInt32(&marker), S_OK);
    EXPECT_EQ(marker, 0x600D600Du);
}

// Tables that cannot be right: the creation throws the framework exception with the damaged-table code.
TEST_F(BinInStreamTest, DamagedTablesThrowOutOfTheCreation)
{
    const std::string data = Bytes().u32(0x80000001).u32(0x80770001).u32(0x14).str(); // 12 bytes at 0x10
    // Puts an object table behind the 12 data bytes, at 0x10 + 12 = 0x1C. The id table position is
    // 0, meaning there is none.
    const auto objects = [&](const std::function<void(Bytes &)> &table) {
        Bytes b;
        b.header(0, 0x1C).raw(data);
        table(b);
        return std::string(b);
    };
    // Puts an id table at 0x14, behind a single data word, and leaves out the object table.
    const auto ids = [](const std::function<void(Bytes &)> &table) {
        Bytes b;
        b.header(0x14, 0).u32(0);
        table(b);
        return std::string(b);
    };
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    // The huge counts are picked for overflow: 0x10000000 GUIDs of 16 bytes, 0x40000000 ids of 4
    // bytes and 0x20000000 entries of 16 bytes all come to 0 in 32-bit arithmetic, so a size check
    // done that way would let them pass. For the entries, 8 is the right length, a class id plus a
    // trailer; 12 would run from 0x14 to 0x20, past the table's start at 0x1C.
    const Case cases[] = {
        {"id count and check word disagree",
         ids([](Bytes &b) { b.u16(1).u32(1).u32(0).guid(GUID_NULL).u32(0); })},
        {"more GUIDs than bytes", ids([](Bytes &b) { b.u16(1).counted(0x10000000).guid(GUID_NULL); })},
        {"id table cut short", ids([](Bytes &b) { b.u16(1).u32(1); })},
        {"more run-time ids than bytes",
         ids([](Bytes &b) { b.u16(1).counted(0).u32(0x40000000).u32(0xFFF80000); })},
        {"listed run-time id below the run-time range",
         ids([](Bytes &b) { b.u16(1).counted(0).u32(1).u32(7); })},
        {"object count and check word disagree", objects([](Bytes &b) {
             // The count of 1 is followed by a check word of 1, which does not match it; the entry
             // itself is sound, so nothing else can cause the failure.
             b.u32(1).u32(1).u32(1).u32(1).u32(0x10).u32(8).u32(0xFFFFFFFF).counted(0);
         })},
        {"more entries than bytes", objects([](Bytes &b) { b.u32(1).counted(0x20000000).u32(0); })},
        {"entry before the data",
         objects([](Bytes &b) { b.u32(1).counted(1).u32(1).u32(0x08).u32(8).u32(0xFFFFFFFF).counted(0); })},
        {"entry running into the table",
         objects([](Bytes &b) { b.u32(1).counted(1).u32(1).u32(0x10).u32(12).u32(0xFFFFFFFF).counted(0); })},
        {"entry shorter than a class id and a trailer",
         objects([](Bytes &b) { b.u32(1).counted(1).u32(1).u32(0x10).u32(4).u32(0xFFFFFFFF).counted(0); })},
        {"extension index outside the list",
         objects([](Bytes &b) { b.u32(1).counted(1).u32(1).u32(0x10).u32(8).u32(0).counted(0); })},
        {"extension count and check word disagree",
         objects([](Bytes &b) { b.u32(1).counted(0).u32(1).u32(1).u32(1).raw("x"); })},
        {"extension name longer than the stream",
         objects([](Bytes &b) { b.u32(1).counted(0).counted(1).u32(0x100).raw("Default"); })},
        {"object table cut inside an entry", objects([](Bytes &b) { b.u32(1).counted(1).u32(1).u32(0x10); })},
        {"table position beyond the stream", Bytes().header(0x1000, 0).u32(0)},
        {"table position inside the header", Bytes().header(0, 8).u32(0)},
    };
    for (const Case &c : cases)
    {
        // The exception is expected while the stream is being created; no read is made.
        // ADD_FAILURE records a missing exception and lets the remaining cases run.
        try
        {
            COMPtr<IBinInStream> in = reader.Open(c.bytes);
            ADD_FAILURE() << c.name << ": no exception";
        }
        catch (const XORX &e)
        {
            EXPECT_EQ(e.hr, kDamaged) << c.name;
        }
    }
}

// Two bytes are left when four are asked for. That first failure turns the stream bad, so the
// later reads fail too, even the 16-bit one that the two bytes would have satisfied.
TEST_F(BinInStreamTest, ReadsOnAStreamThatCameUpShortDeliverNothing)
{
    const std::string bytes = Bytes().header().u16(0x1234);
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    DWORD word = 0xFFFFFFFF;
    EXPECT_EQ(in->ReadUInt32(&word), E_FAIL);
    EXPECT_EQ(word, 0u);
    float f = 3.0f;
    EXPECT_EQ(in->ReadFloat(&f), E_FAIL);
    // A failed float read leaves the caller's variable alone, whereas the integer reads set theirs
    // to 0 and the string read empties its string.
    EXPECT_EQ(f, 3.0f);
    WORD w = 7;
    EXPECT_EQ(in->ReadUInt16(&w), E_FAIL);
    EXPECT_EQ(w, 0);
    COMPtr<IPersistObject> object;
    EXPECT_EQ(in->ReadPersistObject(object.put()), E_FAIL);
    ORX::String s("kept?");
    EXPECT_EQ(in->ReadString(&s), E_FAIL);
    EXPECT_TRUE(s.empty());
}

// Unlike a short integer read, a short ReadBytes delivers the part that exists. It still answers
// E_FAIL, and the zeros keep old buffer contents from passing for data.
TEST_F(BinInStreamTest, ReadBytesTakesWhatIsThereAndClearsTheRest)
{
    const std::string bytes = Bytes().header().raw("abc");
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(in->ReadBytes(buffer, 6), E_FAIL);
    // Both strings are built with an explicit length, since the expected text contains NUL bytes.
    EXPECT_EQ(std::string(buffer, 6), std::string("abc\0\0\0", 6));
}

TEST_F(BinInStreamTest, OldStreamsHoldEightBitStrings)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        ORX::String expected;
    };
    // The length is a 32-bit byte count before the text. Byte 0x80 must become the euro sign
    // U+20AC, which tells Windows-1252 from Latin-1. In the second case the count is 4, but the
    // text stops at the NUL after two characters.
    const Case cases[] = {
        {"version 8, Windows-1252", Bytes().u32(0x5508AAAA).u32(3).u32(0).u32(0).u32(5).raw("Caf\xE9\x80"),
         ORX::String(u"Caf\u00E9\u20AC")},
        {"a NUL ends the text",
         Bytes().u32(0x5508AAAA).u32(3).u32(0).u32(0).u32(4).raw(std::string("ab\0c", 4)), ORX::String("ab")},
        {"version 5", Hex("AA AA 05 55 02 00 00 00 6F 6B"), ORX::String("ok")},
        {"version 1", Hex("03 00 00 00 61 62 63"), ORX::String("abc")},
    };
    for (const Case &c : cases)
    {
        COMPtr<IBinInStream> in = reader.Open(c.bytes);
        ASSERT_TRUE(in) << c.name;
        ORX::String s;
        EXPECT_EQ(in->ReadString(&s), S_OK) << c.name;
        EXPECT_EQ(s, c.expected) << c.name;
    }
}

// Reset goes back to offset 0, before the header, and not to the start of the data. A caller that
// wants the data again has to pass over the header itself.
TEST_F(BinInStreamTest, ResetForgetsTheObjectsReadAndStartsAgainAtOffsetZero)
{
    COMPtr<TestItem> item = writer.NewItem(9);
    const std::string bytes =
        writer.Write([&](IBinOutStream *out) { out->WriteSharedPersistObject(item.get()); });
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> first, second;
    ASSERT_EQ(in->ReadSharedPersistObject(first.put()), S_OK);
    ASSERT_EQ(in->Reset(), S_OK);
    DWORD position = 1;
    EXPECT_EQ(in->GetPosition(&position), S_OK);
    EXPECT_EQ(position, 0u);
    DWORD word = 0;
    EXPECT_EQ(in->ReadUInt32(&word), S_OK);
    EXPECT_EQ(word, 0x5509AAAAu);
    // Passes over the remaining three header words, so the next read starts at 0x10, where the
    // data begins.
    for (int i = 0; i < 3; ++i)
        in->ReadUInt32(&word);
    ASSERT_EQ(in->ReadSharedPersistObject(second.put()), S_OK);
    // The first object is still held here, so its address cannot have been reused and a different
    // pointer does mean a new object.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(AsItem(second.get())->value, 9u);
}

// The item is written twice without sharing, so each read gets a full object of its own. The
// second read asks for an interface the item does not answer, which must give E_NOINTERFACE and an
// empty pointer.
TEST_F(BinInStreamTest, ObjectsAreHandedOutAsTheInterfaceAskedFor)
{
    COMPtr<TestItem> item = writer.NewItem(1);
    const std::string bytes = writer.Write([&](IBinOutStream *out) {
        out->WritePersistObject(item.get());
        out->WritePersistObject(item.get());
    });
    COMPtr<IBinInStream> in = reader.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject2> versioned;
    EXPECT_EQ(in->ReadObject(IPersistObject2::iid, versioned.putVoid()), S_OK);
    EXPECT_TRUE(versioned);
    COMPtr<IObjectMap> notAnswered;
    EXPECT_EQ(in->ReadObject(IObjectMap::iid, notAnswered.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(notAnswered);
}
} // namespace
