// The two stream class objects and every creation operation: memory, the caller's buffer, IStreams, named
// streams of a storage, the counting stream and files.

#include "tests/zafcore/stream/StreamTestSupport.h"

#include "tests/common/TestSupport.h"
#include "tests/zafcore/ZafTestObjects.h"
#include "zaf/client/XORX.h"

#include <gtest/gtest.h>

namespace {
// A complete stream without data. Both table positions are 0, which tells a reader that there is
// no table to load, so a test can append plain fields and use the result as input.
const std::string kEmptyStream = Hex("AA AA 09 55 03 00 00 00 00 00 00 00 00 00 00 00");

// The creation calls take 16-bit paths while TempDir gives narrow ones. Where c_str() is taken
// from the returned temporary, the pointer holds only until the end of that call expression.
std::u16string u16(const std::string &path)
{
    return ORX::String(path).u16();
}

// As in the writer tests, each test gets a new StreamWorld; Out() and In() give the two class
// objects whose creation operations are tested here.
class BinStreamClasses : public testing::Test
{
protected:
    StreamWorld world;
};

// Both class objects run through the same checks with the interface ids swapped, so each one must
// refuse the interface of the other.
TEST_F(BinStreamClasses, TheClassObjectsAnswerOnlyTheirOwnInterfaces)
{
    struct Case
    {
        const char *name;
        ClassId id;
        IID own;
        IID other;
        const char *className;
    };
    const Case cases[] = {
        {"output", ZafClass::BinOutStream, IBinOutStreamClass::iid, IBinInStreamClass::iid,
         "class BinOutStreamClass"},
        {"input", ZafClass::BinInStream, IBinInStreamClass::iid, IBinOutStreamClass::iid,
         "class BinInStreamClass"},
    };
    for (const Case &c : cases)
    {
        COMPtr<IZAFClassObject> classObject;
        ASSERT_EQ(world.Factory()->GetClassObject(c.id, IZAFClassObject::iid, classObject.putVoid()), S_OK)
            << c.name;
        // This COMPtr constructor asks the object for the given interface id and stays empty when
        // it is not supported, so its truth value is the answer.
        EXPECT_TRUE(COMPtr<IUnknown>(classObject.get(), c.own)) << c.name;
        EXPECT_FALSE(COMPtr<IUnknown>(classObject.get(), c.other)) << c.name;
        EXPECT_FALSE(QueryAs<IGenericClassObject>(classObject.get())) << c.name;
        ClassId id = 0;
        EXPECT_EQ(classObject->GetClassId(&id), S_OK);
        EXPECT_EQ(id, c.id) << c.name;
        ORX::String name;
        classObject->GetClassName(&name);
        EXPECT_EQ(name, c.className);
        COMPtr<IUnknown> instance;
        // The general creation path has no way to pass a buffer, an IStream or a path, so the
        // factory must refuse; streams come only from the operations of their own class object.
        EXPECT_EQ(world.Factory()->CreateInstance(nullptr, c.id, IID_IUnknown, instance.putVoid()), E_FAIL)
            << c.name;
    }
}

// The buffer is looked at while the stream is still open, so both table positions in the header
// are still 0 even though an object has been written. The loop writes 4000 bytes, far more than
// the 4 passed to CreateMemory.
TEST_F(BinStreamClasses, AMemoryStreamShowsTheHeaderAndTheDataWrittenSoFar)
{
    COMPtr<IBinOutStream> out;
    ASSERT_EQ(world.Out()->CreateMemory(4, out.put()), S_OK);
    COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(out.get());
    ASSERT_TRUE(buffer);
    for (DWORD i = 0; i < 1000; ++i)
        out->WriteUInt32(i);
    COMPtr<TestItem> item(new TestItem(kUnregistered));
    out->WritePersistObject(item.get());
    char *data = nullptr;
    DWORD length = 0;
    ASSERT_EQ(buffer->GetBuffer(&data, &length), S_OK);
    // 16 + 4000 + the object; the tables come only with the last release.
    ASSERT_EQ(length, 16u + 4000 + 25);
    EXPECT_TRUE(SameBytes(std::string(data, 24), kEmptyStream + Hex("00 00 00 00 01 00 00 00")));
    // The last word, 999 = 0x3E7, stands at 16 + 4 * 999 and is directly followed by the object's
    // index word 0x80000001.
    EXPECT_TRUE(SameBytes(std::string(data + 16 + 4 * 999, 8), Hex("E7 03 00 00 01 00 00 80")));
    EXPECT_FALSE(QueryAs<IBinInStream>(out.get()));
}

TEST_F(BinStreamClasses, ABufferStreamWritesIntoExactlyTheCallersBlock)
{
    struct Case
    {
        const char *name;
        DWORD size;
        HRESULT created;
    };
    const Case cases[] = {
        {"room for the header", 16, S_OK},
        {"smaller than the header", 15, E_FAIL},
        {"empty block", 0, E_FAIL},
    };
    for (const Case &c : cases)
    {
        // The block is larger than any size handed over, and its filler shows whether the stream
        // wrote past the size it was given.
        std::string block(32, '\x5A');
        COMPtr<IBinOutStream> out;
        EXPECT_EQ(world.Out()->CreateOnBuffer(block.data(), c.size, out.put()), c.created) << c.name;
        EXPECT_EQ(static_cast<bool>(out), SUCCEEDED(c.created)) << c.name;
        // Releasing first means that the bytes written on completion are covered by the check as
        // well.
        out.reset();
        // Nothing beyond the block is touched.
        EXPECT_EQ(block.substr(c.size), std::string(32 - c.size, '\x5A')) << c.name;
    }
    COMPtr<IBinOutStream> out;
    EXPECT_EQ(world.Out()->CreateOnBuffer(nullptr, 16, out.put()), E_FAIL);
    // A missing result pointer is answered with E_POINTER even though the block is null too, so it
    // takes precedence over E_FAIL.
    EXPECT_EQ(world.Out()->CreateOnBuffer(nullptr, 0, nullptr), E_POINTER);
}

TEST_F(BinStreamClasses, ABufferStreamIsCompletedIntoTheBlockAndReadsBack)
{
    COMPtr<TestItem> item = world.NewItem(12, "in the block");
    std::string block(200, '\0');
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnBuffer(block.data(), 200, out.put()), S_OK);
        out->WriteSharedPersistObject(item.get());
        out->WriteSharedPersistObject(item.get());
        // The status is read before the release, while there is still a stream to ask. The tables
        // go into the block after this point, which is why it needs more room than the data: 69
        // bytes up to the end of the back-reference, then 30 for the id table and 47 for the
        // object table.
        ASSERT_EQ(out->GetStatus(), S_OK);
    }
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnBuffer(block.data(), 200, in.put()), S_OK);
    COMPtr<IPersistObject> first, second;
    ASSERT_EQ(in->ReadSharedPersistObject(first.put()), S_OK);
    ASSERT_EQ(in->ReadSharedPersistObject(second.put()), S_OK);
    // One object written twice must come back as one object, not as two equal copies: the second
    // read resolves the back-reference.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(AsItem(first.get())->name, "in the block");

    COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(in.get());
    ASSERT_TRUE(buffer);
    char *data = nullptr;
    DWORD position = 0;
    EXPECT_EQ(buffer->GetBuffer(&data, &position), S_OK);
    EXPECT_EQ(data, block.data());
    // For an input stream the second value is the read position, not the size of the block. The
    // object takes 25 bytes plus 24 for the 12 characters of its name, and the back-reference 4
    // more, so 69 in all.
    EXPECT_EQ(position, 16u + 49 + 4);
}

TEST_F(BinStreamClasses, AnInputBufferIsExactlyTheSizeGiven)
{
    // The explicit length of 5 keeps the leading NUL, which would otherwise end the literal at
    // once. The bytes after offset 20 are really in memory, so a reader that ignored its size
    // would go on into them.
    const std::string bytes = kEmptyStream + Hex("07 00 00 00") + std::string("\0junk", 5);
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnBuffer(bytes.data(), 20, in.put()), S_OK);
    DWORD word = 0;
    EXPECT_EQ(in->ReadUInt32(&word), S_OK);
    EXPECT_EQ(word, 7u);
    BYTE beyond = 0;
    // The word ended exactly at the given size of 20, so even one more byte is refused.
    EXPECT_EQ(in->ReadUInt8(&beyond), E_FAIL);

    // Size 0 is an empty buffer, not the text up to a NUL.
    EXPECT_EQ(world.In()->CreateOnBuffer(bytes.data(), 0, in.put()), E_FAIL);
    EXPECT_FALSE(in);
    EXPECT_EQ(world.In()->CreateOnBuffer(nullptr, 4, in.put()), E_FAIL);
}

TEST_F(BinStreamClasses, ADamagedTableThrowsOutOfTheCreationAndLeavesNothingBehind)
{
    // The header points to an object table at 16 with version 1 and count 5. The check word should
    // be the count negated, FFFFFFFB, but is 5 again, so the table is rejected.
    const std::string bytes = Bytes().header(0, 16).u32(1).u32(5).u32(5);
    COMPtr<IBinInStream> in;
    try
    {
        // The tables are loaded during creation, so the damage shows here and not at the first
        // read. It is reported as an XORX exception, unlike the E_FAIL of a buffer that is too
        // small, and a caller has to handle both ways.
        world.In()->CreateOnBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), in.put());
        ADD_FAILURE() << "no exception";
    }
    catch (const XORX &e)
    {
        EXPECT_EQ(e.hr, static_cast<HRESULT>(0x80048203));
    }
    EXPECT_FALSE(in);
}

TEST_F(BinStreamClasses, AnIStreamStreamRoundTripsAndHoldsItsIStreamOnlyWhileItLives)
{
    COMPtr<TestIStream> device(new TestIStream);
    COMPtr<TestItem> item = world.NewItem(3, "over an IStream");
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnIStream(device.get(), out.put()), S_OK);
        EXPECT_FALSE(QueryAs<IBinStreamBuffer>(out.get()));
        // One reference is the test's own and one the stream's. Back at 1 after the scope, the
        // stream has let go of the device.
        EXPECT_EQ(CountOf(device.get()), 2u);
        // 1200 bytes of words span several 512-byte steps, so reading them back also covers the
        // borders between steps.
        for (DWORD i = 0; i < 300; ++i)
            out->WriteUInt32(i);
        out->WritePersistObject(item.get());
    }
    EXPECT_EQ(CountOf(device.get()), 1u);
    // Written in the buffer's 512-byte steps.
    EXPECT_EQ(device->writeSizes.front(), 512u);

    // A stream starts where its IStream stands.
    device->position = 0;
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnIStream(device.get(), in.put()), S_OK);
    // CreateOnIStream takes no object map, so the stream has none.
    EXPECT_EQ(in->GetObjectMap(), nullptr);
    DWORD word = 0;
    for (DWORD i = 0; i < 300; ++i)
    {
        in->ReadUInt32(&word);
        ASSERT_EQ(word, i);
    }
    COMPtr<IPersistObject> object;
    ASSERT_EQ(in->ReadPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->name, "over an IStream");
}

// The stream is placed behind ten foreign bytes to show which positions are relative to it and
// which are not. GetPosition, the sizes set on the device and the table positions in the header
// all count from the start of the IStream.
TEST_F(BinStreamClasses, AStreamStartsWhereItsIStreamStandsAndLeavesWhatLiesBefore)
{
    COMPtr<TestIStream> device(new TestIStream("prefix...."));
    device->position = 10;
    COMPtr<TestItem> item = world.NewItem(6, "after a prefix");
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnIStream(device.get(), out.put()), S_OK);
        DWORD position = 0;
        out->GetPosition(&position);
        // 10 bytes of prefix and 16 of header.
        EXPECT_EQ(position, 26u);
        out->WriteSharedPersistObject(item.get());
        out->WriteSharedPersistObject(item.get());
        // Rewind returns to the end of the header, so the device is cut to 26 bytes and not to 16.
        // The object is written again afterwards as a first occurrence.
        ASSERT_EQ(out->Rewind(), S_OK);
        EXPECT_EQ(device->sizesSet, std::vector<std::uint64_t>{26});
        out->WriteSharedPersistObject(item.get());
    }
    // The object takes 25 bytes plus 28 for its 14-character name, so the id table stands at 26 +
    // 53 = 0x4F and the object table 30 bytes further on, at 0x6D.
    EXPECT_EQ(device->bytes.substr(0, 10), "prefix....");
    // The header stands at 10; its table positions count from the start of the IStream.
    EXPECT_TRUE(
        SameBytes(device->bytes.substr(10, 16), Hex("AA AA 09 55 03 00 00 00 4F 00 00 00 6D 00 00 00")));

    device->position = 10;
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnIStream(device.get(), in.put()), S_OK);
    COMPtr<IPersistObject> object;
    ASSERT_EQ(in->ReadSharedPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->name, "after a prefix");
    // Reset goes back to the header of this stream, at device position 10, and not to its data:
    // the next word read is the stamp AA AA 09 55, taken as a little-endian number.
    ASSERT_EQ(in->Reset(), S_OK);
    DWORD stamp = 0;
    EXPECT_EQ(in->ReadUInt32(&stamp), S_OK);
    EXPECT_EQ(stamp, 0x5509AAAAu);
}

// The stream class asks the device for its mode and refuses a direction the mode does not allow.
// STGM_READ is 0, so read access cannot be tested as a flag; the access bits have to be compared
// as a value. When Stat fails the access is unknown, and both directions are refused.
TEST_F(BinStreamClasses, AnIStreamGivesTheAccessThatItsStatReports)
{
    struct Case
    {
        const char *name;
        DWORD mode;
        bool failStat;
        HRESULT output;
        HRESULT input;
    };
    const Case cases[] = {
        {"read and write", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, false, S_OK, S_OK},
        {"write only", STGM_WRITE, false, S_OK, E_FAIL},
        {"read only", STGM_READ | STGM_SHARE_EXCLUSIVE, false, E_FAIL, S_OK},
        {"Stat fails", STGM_READWRITE, true, E_FAIL, E_FAIL},
    };
    for (const Case &c : cases)
    {
        COMPtr<TestIStream> device(new TestIStream(kEmptyStream, c.mode));
        device->failStat = c.failStat;
        COMPtr<IBinOutStream> out;
        EXPECT_EQ(world.Out()->CreateOnIStream(device.get(), out.put()), c.output) << c.name;
        out.reset();
        // Where the output stream was created it has moved the device position, and a reader
        // expects its header where the device stands.
        device->position = 0;
        COMPtr<IBinInStream> in;
        EXPECT_EQ(world.In()->CreateOnIStream(device.get(), in.put()), c.input) << c.name;
        EXPECT_EQ(static_cast<bool>(in), SUCCEEDED(c.input)) << c.name;
    }
    COMPtr<IBinOutStream> out;
    EXPECT_EQ(world.Out()->CreateOnIStream(nullptr, out.put()), E_FAIL);
}

// TestStorage records its calls, so the order of operations and the modes can be checked along
// with the bytes.
TEST_F(BinStreamClasses, AStorageStreamIsOpenedOrCreatedWithTheModesOfItsAccess)
{
    COMPtr<TestStorage> storage(new TestStorage);
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnStorage(storage.get(), u"Main", out.put()), S_OK);
        out->WriteUInt32(0x01020304);
    }
    // The writer first tries to open the stream and creates it only when that fails. Both calls
    // use 0x11, which is STGM_SHARE_EXCLUSIVE | STGM_WRITE.
    ASSERT_EQ(storage->calls.size(), 2u);
    EXPECT_EQ(storage->calls[0].operation, "open");
    EXPECT_EQ(storage->calls[0].mode, 0x11u);
    EXPECT_EQ(storage->calls[1].operation, "create");
    EXPECT_EQ(storage->calls[1].name, u"Main");
    EXPECT_EQ(storage->calls[1].mode, 0x11u);
    EXPECT_TRUE(SameBytes(storage->streams[u"Main"]->bytes, kEmptyStream + Hex("04 03 02 01")));

    // Reading opens it with STGM_SHARE_EXCLUSIVE | STGM_READ and never creates it.
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnStorage(nullptr, storage.get(), u"Main", in.put()), S_OK);
    EXPECT_EQ(storage->calls.back().operation, "open");
    EXPECT_EQ(storage->calls.back().mode, 0x10u);
    DWORD word = 0;
    EXPECT_EQ(in->ReadUInt32(&word), S_OK);
    EXPECT_EQ(word, 0x01020304u);
    in.reset();

    const std::size_t calls = storage->calls.size();
    EXPECT_EQ(world.In()->CreateOnStorage(nullptr, storage.get(), u"Missing", in.put()), E_FAIL);
    // One more call means a failed open with no attempt to create the stream. The empty and the
    // null name below are refused without a call to the storage.
    EXPECT_EQ(storage->calls.size(), calls + 1);
    EXPECT_EQ(world.In()->CreateOnStorage(nullptr, storage.get(), u"", in.put()), E_FAIL);
    EXPECT_EQ(world.In()->CreateOnStorage(nullptr, storage.get(), nullptr, in.put()), E_FAIL);
    EXPECT_EQ(storage->calls.size(), calls + 1);

    storage->refuseCreate = true;
    COMPtr<IBinOutStream> out;
    EXPECT_EQ(world.Out()->CreateOnStorage(storage.get(), u"Refused", out.put()), E_FAIL);
    EXPECT_FALSE(out);
}

// A named stream that held more than its writer now writes is written from its start and, once complete,
// ends where the writing ended, its tables the last bytes: the bytes a fresh stream of that name gets from
// the same writer, whatever the writer did on the way (objects and their tables, a move back and a shorter
// write over what it had written, a rewind). An IStream handed over keeps its length: its owner sets it.
// What an older writer left past a stream's end is never read.
TEST_F(BinStreamClasses, AnExistingStorageStreamIsOverwrittenFromItsStartAndEndsWhereTheWritingEnded)
{
    COMPtr<TestItem> item = world.NewItem(4, "the tables follow");
    struct Case
    {
        const char *name;
        // The writing is kept as a function because it runs three times: into a new stream, over
        // an old one in a storage, and over an old one handed over as an IStream.
        std::function<void(IBinOutStream *)> write;
        // A rewind shortens an IStream handed over to the header (and so to what is written after it).
        bool rewinds = false;
    };
    const Case cases[] = {
        {"one word", [](IBinOutStream *out) { out->WriteUInt32(9); }},
        {"an object, then its tables",
         [&](IBinOutStream *out) {
             out->WriteUInt32(9);
             out->WriteSharedPersistObject(item.get());
         }},
        {"four words, back to the second and one word over it",
         [](IBinOutStream *out) {
             for (DWORD i = 0; i < 4; ++i)
                 out->WriteUInt32(i);
             // Position 20 is the second of the four words. The data still ends after the fourth,
             // at 32, so the stream must not be cut at 24 where the last write ended.
             out->SetPosition(20);
             out->WriteUInt32(0xEEEEEEEE);
         }},
        {"an object and words, rewound, one word",
         [&](IBinOutStream *out) {
             out->WriteSharedPersistObject(item.get());
             for (DWORD i = 0; i < 40; ++i)
                 out->WriteUInt32(i);
             out->Rewind();
             out->WriteUInt32(7);
         },
         true},
    };
    // The filler is longer than anything the cases write, which the ASSERT_LT below confirms;
    // otherwise there would be no old tail to cut off.
    const std::string old(2000, '\x77');
    for (const Case &c : cases)
    {
        COMPtr<TestStorage> fresh(new TestStorage);
        {
            COMPtr<IBinOutStream> out;
            ASSERT_EQ(world.Out()->CreateOnStorage(fresh.get(), u"Main", out.put()), S_OK) << c.name;
            c.write(out.get());
            ASSERT_EQ(out->GetStatus(), S_OK) << c.name;
        }
        const std::string &expected = fresh->streams[u"Main"]->bytes;
        ASSERT_LT(expected.size(), old.size()) << c.name;

        COMPtr<TestStorage> storage(new TestStorage);
        storage->streams[u"Main"] = COMPtr<TestIStream>(new TestIStream(old));
        {
            COMPtr<IBinOutStream> out;
            ASSERT_EQ(world.Out()->CreateOnStorage(storage.get(), u"Main", out.put()), S_OK) << c.name;
            c.write(out.get());
        }
        // The open succeeds on the existing stream, so no create follows it.
        EXPECT_EQ(storage->calls.size(), 1u) << c.name;
        EXPECT_EQ(storage->calls.front().operation, "open") << c.name;
        EXPECT_TRUE(SameBytes(storage->streams[u"Main"]->bytes, expected)) << c.name;
        // The last size set is the final one: after a rewind an earlier entry holds the header
        // length.
        EXPECT_EQ(storage->streams[u"Main"]->sizesSet.back(), expected.size()) << c.name;

        // Over the same stream handed over as an IStream, the writing is the same and the length stays.
        COMPtr<TestIStream> device(new TestIStream(old));
        {
            COMPtr<IBinOutStream> out;
            ASSERT_EQ(world.Out()->CreateOnIStream(device.get(), out.put()), S_OK) << c.name;
            c.write(out.get());
        }
        // Without a rewind the old bytes past the writing are still there, because completion does
        // not shorten an IStream handed over. With one, the device was already cut to the header,
        // and only what came after it remains.
        EXPECT_TRUE(SameBytes(device->bytes, c.rewinds ? expected : expected + old.substr(expected.size())))
            << c.name;
    }

    // A stream that an older writer left longer than its data reads as its writer wrote it: the header and
    // the tables bound what the reader takes.
    COMPtr<TestStorage> storage(new TestStorage);
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnStorage(storage.get(), u"Main", out.put()), S_OK);
        out->WriteUInt32(9);
        out->WriteSharedPersistObject(item.get());
    }
    // This imitates such a stream: valid data and tables, with 2000 bytes of filler behind them.
    storage->streams[u"Main"]->bytes += old;
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnStorage(nullptr, storage.get(), u"Main", in.put()), S_OK);
    DWORD word = 0;
    EXPECT_EQ(in->ReadUInt32(&word), S_OK);
    EXPECT_EQ(word, 9u);
    COMPtr<IPersistObject> object;
    ASSERT_EQ(in->ReadSharedPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->name, "the tables follow");
}

// The first read of a versioned object files it in the map under its key, and a stored key is
// later resolved through the map. The map belongs to the caller and can be asked directly.
TEST_F(BinStreamClasses, AStorageInputStreamKeepsItsObjectMapForVersionedObjects)
{
    COMPtr<TestStorage> storage(new TestStorage);
    COMPtr<TestItem> item = world.NewItem(17);
    item->key = 0x77;
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnStorage(storage.get(), u"Doc", out.put()), S_OK);
        out->WriteVersionedObject(static_cast<IPersistObject2 *>(item.get()));
        out->WriteObjectVersion(static_cast<IPersistObject2 *>(item.get()));
        out->WriteObjectVersion(nullptr);
        out->WriteVersionedObject(static_cast<IPersistObject2 *>(item.get()));
        out->WriteObjectVersion(static_cast<IPersistObject2 *>(item.get()));
    }
    COMPtr<IObjectMap> map;
    ASSERT_EQ(
        world.Factory()->CreateInstance(nullptr, ZafClass::StreamObjectMap, IObjectMap::iid, map.putVoid()),
        S_OK);
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnStorage(map.get(), storage.get(), u"Doc", in.put()), S_OK);
    EXPECT_EQ(in->GetObjectMap(), map.get());
    COMPtr<IPersistObject2> read, found, none;
    ASSERT_EQ(in->ReadVersionedObject(IPersistObject2::iid, read.putVoid()), S_OK);
    // Only the key 0x77 is stored at this place; the object comes from the map, so it is the very
    // one read just before.
    ASSERT_EQ(in->ReadObjectVersion(IPersistObject2::iid, found.putVoid()), S_OK);
    EXPECT_EQ(found.get(), read.get());
    // The FFFFFFFF written for null is a valid answer: success with no object, not a key that
    // failed to be found.
    EXPECT_EQ(in->ReadObjectVersion(IPersistObject2::iid, none.putVoid()), S_OK);
    EXPECT_FALSE(none);
    COMPtr<IUnknown> kept;
    EXPECT_EQ(map->Get(0x77, kept.put()), S_OK);

    // Without a map the object still reads, but no key can be looked up.
    const std::string bytes = storage->streams[u"Doc"]->bytes;
    in = world.Open(bytes);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->GetObjectMap(), nullptr);
    ASSERT_EQ(in->ReadVersionedObject(IPersistObject2::iid, read.putVoid()), S_OK);
    EXPECT_TRUE(read);
    // The key itself can be read, but without a map there is nothing to look it up in, so the
    // result stays empty and the call fails.
    EXPECT_EQ(in->ReadObjectVersion(IPersistObject2::iid, found.putVoid()), E_FAIL);
    EXPECT_FALSE(found);
}

// This uses the real structured storage functions with a file on disk, where the other storage
// tests use TestStorage or a storage in memory.
TEST_F(BinStreamClasses, StreamsOfACompoundFileReadBackAfterItIsSavedAndOpenedAgain)
{
    TempDir dir("stream");
    const std::u16string path = u16(dir.file("show.ksshow"));
    COMPtr<TestItem> item = world.NewItem(21, "in a compound file");
    {
        COMPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                   root.put()),
                  S_OK);
        for (const char16_t *name : {u"Main", u"DocSettings"})
        {
            // The stream is released at the end of each pass, so its tables are in the storage
            // before Commit. Committed earlier, the file could lack them.
            COMPtr<IBinOutStream> out;
            ASSERT_EQ(world.Out()->CreateOnStorage(root.get(), name, out.put()), S_OK);
            out->WriteSharedPersistObject(item.get());
            out->WriteSharedPersistObject(item.get());
            ASSERT_EQ(out->GetStatus(), S_OK);
        }
        // Commit comes before the root is released, and the release at the end of the scope must
        // come before the file is opened again below with writers shut out.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    COMPtr<IStorage> root;
    ASSERT_EQ(
        StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, root.put()),
        S_OK);
    for (const char16_t *name : {u"Main", u"DocSettings"})
    {
        COMPtr<IBinInStream> in;
        ASSERT_EQ(world.In()->CreateOnStorage(nullptr, root.get(), name, in.put()), S_OK);
        COMPtr<IPersistObject> first, second;
        ASSERT_EQ(in->ReadSharedPersistObject(first.put()), S_OK);
        ASSERT_EQ(in->ReadSharedPersistObject(second.put()), S_OK);
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(AsItem(first.get())->name, "in a compound file");
    }
}

// 500 words make the stream 2016 bytes long, so a rewind that moved only the position would leave
// old data behind the new word.
TEST_F(BinStreamClasses, AMemoryStorageStreamRewindsToTheHeaderLength)
{
    COMPtr<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnStorage(storage.get(), u"WindS", out.put()), S_OK);
        for (DWORD i = 0; i < 500; ++i)
            out->WriteUInt32(i);
        ASSERT_EQ(out->Rewind(), S_OK);
        out->WriteUInt32(2);
    }
    COMPtr<IStream> stream;
    ASSERT_EQ(storage->OpenStream(u"WindS", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, stream.put()),
              S_OK);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // 16 bytes of header and the one word written after the rewind; without objects or ids there
    // are no tables to add.
    EXPECT_EQ(stat.cbSize, 20u);
    // The stream was opened with exclusive sharing, so it has to be closed before CreateOnStorage
    // can open the same name again.
    stream.reset();
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnStorage(nullptr, storage.get(), u"WindS", in.put()), S_OK);
    DWORD word = 0;
    EXPECT_EQ(in->ReadUInt32(&word), S_OK);
    EXPECT_EQ(word, 2u);
}

// The counting stream lets a caller learn the size of an object before writing it anywhere. The
// count includes the 16-byte header but not the tables.
TEST_F(BinStreamClasses, ADummyStreamCountsTheBytesAnObjectWouldTake)
{
    COMPtr<TestItem> item = world.NewItem(1, "measured");
    COMPtr<IBinOutStream> out;
    ASSERT_EQ(world.Out()->CreateDummy(out.put()), S_OK);
    ASSERT_EQ(out->WritePersistObject(item.get()), S_OK);
    DWORD position = 0;
    EXPECT_EQ(out->GetPosition(&position), S_OK);
    // In order: header, index word, class id, two 4-byte fields, the count of the name, its 8
    // characters at 2 bytes each, a last 1-byte field and the trailer, 57 in all.
    EXPECT_EQ(position, 16u + 4 + 4 + 4 + 4 + 4 + 16 + 1 + 4);
    // After a rewind the count is back at the header length, so one counting stream can measure
    // several objects in turn.
    EXPECT_EQ(out->Rewind(), S_OK);
    EXPECT_EQ(out->GetPosition(&position), S_OK);
    EXPECT_EQ(position, 16u);
}

TEST_F(BinStreamClasses, AFileStreamEmptiesItsFileAndReadsBack)
{
    TempDir dir("stream");
    const std::string path = dir.file("objects.bin");
    WriteFile(path, std::string(100, 'x'));
    COMPtr<TestItem> item = world.NewItem(8, "on disk");
    {
        COMPtr<IBinOutStream> out;
        ASSERT_EQ(world.Out()->CreateOnFile(u16(path).c_str(), out.put()), S_OK);
        out->WriteSharedPersistObject(item.get());
    }
    const std::string bytes = ReadFile(path);
    // The header, the object (25 bytes plus 14 for the 7-character name), the id table with one
    // GUID and the object table with one entry and one extension name: 132 bytes, with nothing
    // behind them.
    EXPECT_EQ(bytes.size(), 16u + 39 + 30 + 47);
    EXPECT_TRUE(SameBytes(bytes.substr(0, 4), Hex("AA AA 09 55")));

    COMPtr<IObjectMap> map;
    world.Factory()->CreateInstance(nullptr, ZafClass::StreamObjectMap, IObjectMap::iid, map.putVoid());
    COMPtr<IBinInStream> in;
    ASSERT_EQ(world.In()->CreateOnFile(map.get(), u16(path).c_str(), in.put()), S_OK);
    // The stream hands back the caller's own map and not a copy, so objects filed through it can
    // be found by the caller.
    EXPECT_EQ(in->GetObjectMap(), map.get());
    COMPtr<IPersistObject> object;
    ASSERT_EQ(in->ReadSharedPersistObject(object.put()), S_OK);
    EXPECT_EQ(AsItem(object.get())->name, "on disk");
}

// In contrast to a damaged table, which throws, a file that gives no usable stream is answered
// with E_FAIL and an empty pointer. An empty file opens, but has no header to read.
TEST_F(BinStreamClasses, FilesThatCannotBeOpenedGiveNoStream)
{
    TempDir dir("stream");
    WriteFile(dir.file("empty.bin"), "");
    struct Case
    {
        const char *name;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", dir.file("missing.bin")},
        {"empty file", dir.file("empty.bin")},
        {"folder", dir.path()},
    };
    for (const Case &c : cases)
    {
        COMPtr<IBinInStream> in;
        EXPECT_EQ(world.In()->CreateOnFile(nullptr, u16(c.path).c_str(), in.put()), E_FAIL) << c.name;
        EXPECT_FALSE(in) << c.name;
    }
    COMPtr<IBinOutStream> out;
    // A missing folder is not created on the way. An empty or null path is refused with the same
    // answer.
    EXPECT_EQ(world.Out()->CreateOnFile(u16(dir.file("no/such/folder.bin")).c_str(), out.put()), E_FAIL);
    EXPECT_EQ(world.Out()->CreateOnFile(u"", out.put()), E_FAIL);
    EXPECT_EQ(world.Out()->CreateOnFile(nullptr, out.put()), E_FAIL);
}
} // namespace
