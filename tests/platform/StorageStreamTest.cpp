/*
 * Checks the contract of IStream on two kinds of stream: nameless ones made in memory and named
 * ones inside a memory storage. The helpers make a filled stream and read back its text, position
 * and size, expecting S_OK on the way, so a test states just the bytes and numbers it cares about.
 * A position belongs to one stream object, while clones and streams opened on the same element
 * share the bytes. Much of the code therefore seeks before it reads, and many out values start at
 * a number the call must overwrite.
 */
#include "platform/StorageStream.h"

#include "tests/platform/StorageTestSupport.h"

#include <cstring>

namespace {
// The position is left behind the contents, so a test that wants to read them seeks back first,
// and a further write appends.
Ref<IStream> MemoryStream(const std::string &contents = {})
{
    Ref<IStream> stream;
    EXPECT_EQ(CreateStreamOnMemory(stream.out()), S_OK);
    if (!contents.empty())
        WriteAll(stream.get(), Bytes(contents));
    return stream;
}

// Returns up to count bytes, cut to what the stream delivered. A short read still has to answer
// S_OK, so an empty result means the position is at or past the end.
std::string ReadText(IStream *stream, ULONG count)
{
    std::string text(count, '\0');
    ULONG got = 0;
    EXPECT_EQ(stream->Read(text.data(), count, &got), S_OK);
    text.resize(got);
    return text;
}

ULARGE_INTEGER Position(IStream *stream)
{
    ULARGE_INTEGER position = 0;
    // A move of zero from the current position reports where the stream stands without changing
    // it.
    EXPECT_EQ(stream->Seek(0, STREAM_SEEK_CUR, &position), S_OK);
    return position;
}

ULARGE_INTEGER SizeOf(IStream *stream)
{
    STATSTG stat;
    // Without the name there is no string for the caller to free.
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    return stat.cbSize;
}

TEST(StorageStream, SeeksFromEachOriginAndRefusesBeforeTheStart)
{
    struct Case
    {
        const char *label;
        LARGE_INTEGER move;
        DWORD origin;
        HRESULT expected;
        ULARGE_INTEGER position; // after the seek, starting from position 4 of a 10-byte stream
    };
    // Starting from 4 of 10 bytes: back 4 gives 0, which is still allowed, while back 5 gives -1
    // and is refused. From the end, 10 - 2 = 8 and 10 + 5 = 15, so a position may lie past the
    // end. INT64_MAX + 4 does not fit and must be refused rather than wrap.
    const Case cases[] = {
        {"set", 7, STREAM_SEEK_SET, S_OK, 7},
        {"forward from current", 3, STREAM_SEEK_CUR, S_OK, 7},
        {"back from current", -4, STREAM_SEEK_CUR, S_OK, 0},
        {"back from end", -2, STREAM_SEEK_END, S_OK, 8},
        {"beyond the end", 5, STREAM_SEEK_END, S_OK, 15},
        {"before the start from current", -5, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 4},
        {"before the start from end", -11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 4},
        {"negative set", -1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 4},
        {"most negative", INT64_MIN, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 4},
        {"overflowing", INT64_MAX, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 4},
        {"unknown origin", 0, 3, STG_E_INVALIDFUNCTION, 4},
    };
    for (const auto &c : cases)
    {
        auto stream = MemoryStream("0123456789");
        ASSERT_EQ(stream->Seek(4, STREAM_SEEK_SET, nullptr), S_OK);
        // No case expects 99, so a successful seek that reports nothing fails the comparison.
        ULARGE_INTEGER reported = 99;
        EXPECT_EQ(stream->Seek(c.move, c.origin, &reported), c.expected) << c.label;
        if (c.expected == S_OK)
        {
            EXPECT_EQ(reported, c.position) << c.label;
        }
        // Checked for refused moves as well: they must leave the position at 4.
        EXPECT_EQ(Position(stream.get()), c.position) << c.label;
    }
}

TEST(StorageStream, PutBackRereadsTheSameBytes)
{
    auto stream = MemoryStream("Hello, lighting desk");
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadText(stream.get(), 8), "Hello, l");
    // A buffer on top gives back what it read ahead by seeking back from the current position.
    ASSERT_EQ(stream->Seek(-3, STREAM_SEEK_CUR, nullptr), S_OK);
    // Eight bytes read, three given back: reading resumes at 5, on the comma, and six bytes lead
    // to 11.
    EXPECT_EQ(ReadText(stream.get(), 6), ", ligh");
    // Nine bytes remain of the 100 asked for; the read after it finds none and still succeeds.
    EXPECT_EQ(ReadText(stream.get(), 100), "ting desk");
    EXPECT_EQ(ReadText(stream.get(), 100), "");
}

TEST(StorageStream, WritingPastTheEndFillsTheGapWithZeros)
{
    auto stream = MemoryStream("ab");
    // Three past the end of two bytes is position 5, so bytes 2 to 4 become the gap and the size
    // ends at 7.
    ASSERT_EQ(stream->Seek(3, STREAM_SEEK_END, nullptr), S_OK);
    WriteAll(stream.get(), Bytes("cd"));
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream.get()), (std::vector<BYTE>{'a', 'b', 0, 0, 0, 'c', 'd'}));

    // A zero-length write does not grow the stream.
    ASSERT_EQ(stream->Seek(100, STREAM_SEEK_SET, nullptr), S_OK);
    ULONG written = 1;
    EXPECT_EQ(stream->Write("x", 0, &written), S_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(SizeOf(stream.get()), 7u);
}

TEST(StorageStream, SetSizeCutsAndGrowsWithoutMovingThePosition)
{
    auto stream = MemoryStream("0123456789");
    ASSERT_EQ(stream->Seek(6, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->SetSize(4), S_OK);
    EXPECT_EQ(SizeOf(stream.get()), 4u);
    // The position now lies two bytes past the new end, where a read succeeds with nothing.
    EXPECT_EQ(Position(stream.get()), 6u);
    EXPECT_EQ(ReadText(stream.get(), 10), "");

    // Growing again must yield zeros in bytes 4 to 7, not the digits that were cut off.
    ASSERT_EQ(stream->SetSize(8), S_OK);
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream.get()), (std::vector<BYTE>{'0', '1', '2', '3', 0, 0, 0, 0}));
}

TEST(StorageStream, SizesBeyondACompoundFileStreamAreRefused)
{
    auto stream = MemoryStream("abc");
    EXPECT_EQ(stream->SetSize(kMaxStreamSize + 1), STG_E_MEDIUMFULL);
    // Seeking to the limit itself is allowed; the one byte written there would end beyond it.
    ASSERT_EQ(stream->Seek(static_cast<LARGE_INTEGER>(kMaxStreamSize), STREAM_SEEK_SET, nullptr), S_OK);
    ULONG written = 7;
    EXPECT_EQ(stream->Write("x", 1, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(SizeOf(stream.get()), 3u);
}

TEST(StorageStream, CopyToTakesFromThePositionUpToTheCount)
{
    struct Case
    {
        const char *label;
        ULARGE_INTEGER count;
        std::string copied;
    };
    // From position 2, a count of 4 takes "2345". UINT64_MAX asks for more than the 8 bytes left
    // and simply takes them all.
    const Case cases[] = {
        {"part", 4, "2345"},
        {"rest", UINT64_MAX, "23456789"},
        {"none", 0, ""},
    };
    for (const auto &c : cases)
    {
        auto source = MemoryStream("0123456789");
        // The target stands behind its ">", so the copy must land after it and not over it.
        auto target = MemoryStream(">");
        ASSERT_EQ(source->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
        ULARGE_INTEGER read = 99, written = 99;
        ASSERT_EQ(source->CopyTo(target.get(), c.count, &read, &written), S_OK) << c.label;
        EXPECT_EQ(read, c.copied.size()) << c.label;
        EXPECT_EQ(written, c.copied.size()) << c.label;
        EXPECT_EQ(Position(source.get()), 2 + c.copied.size()) << c.label;
        ASSERT_EQ(target->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
        EXPECT_EQ(ReadRest(target.get()), Bytes(">" + c.copied)) << c.label;
    }
}

TEST(StorageStream, CopyToItselfAppendsWhatWasThere)
{
    auto stream = MemoryStream("abcd");
    Ref<IStream> reader;
    ASSERT_EQ(stream->Clone(reader.out()), S_OK);
    ASSERT_EQ(reader->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    // The target grows while the source is being read, since both share the same bytes. The copy
    // has to stop at the four bytes present at the start, or it would chase its own output.
    ASSERT_EQ(reader->CopyTo(stream.get(), UINT64_MAX, nullptr, nullptr), S_OK);
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream.get()), Bytes("abcdabcd"));
}

TEST(StorageStream, CloneSharesTheBytesButNotThePosition)
{
    auto stream = MemoryStream("0123456789");
    ASSERT_EQ(stream->Seek(3, STREAM_SEEK_SET, nullptr), S_OK);
    Ref<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.out()), S_OK);
    // A clone starts where the original stands; from then on each moves alone.
    EXPECT_EQ(Position(clone.get()), 3u);
    EXPECT_EQ(ReadText(clone.get(), 2), "34");
    EXPECT_EQ(Position(stream.get()), 3u);

    // The original is still at 3, so "xy" replaces the "34" that the clone has already read.
    WriteAll(stream.get(), Bytes("xy"));
    ASSERT_EQ(clone->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadRest(clone.get()), Bytes("012xy56789"));
    EXPECT_EQ(stream->Clone(nullptr), STG_E_INVALIDPOINTER);
}

// Rights belong to each opened stream, not to the element: three streams on "Main" are open
// together, each with its own mode.
TEST(StorageStream, AccessFollowsTheModeItWasOpenedWith)
{
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.out()), S_OK);
    Ref<IStream> created;
    ASSERT_EQ(storage->CreateStream(u"Main", kReadWrite, 0, 0, created.out()), S_OK);
    WriteAll(created.get(), Bytes("data"));

    Ref<IStream> reading;
    ASSERT_EQ(storage->OpenStream(u"Main", nullptr, kRead, 0, reading.out()), S_OK);
    ULONG written = 5;
    EXPECT_EQ(reading->Write("x", 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(reading->SetSize(0), STG_E_ACCESSDENIED);
    EXPECT_EQ(ReadText(reading.get(), 4), "data");

    Ref<IStream> writing;
    ASSERT_EQ(storage->OpenStream(u"Main", nullptr, kWrite, 0, writing.out()), S_OK);
    char buffer[4];
    ULONG got = 5;
    EXPECT_EQ(writing->Read(buffer, 4, &got), STG_E_ACCESSDENIED);
    EXPECT_EQ(got, 0u);
    auto sink = MemoryStream();
    // Copying reads from the source, so a write-only stream refuses this too.
    EXPECT_EQ(writing->CopyTo(sink.get(), 4, nullptr, nullptr), STG_E_ACCESSDENIED);
    // The refused read and copy did not move the position: "DA" lands at the start and leaves "ta"
    // in place.
    WriteAll(writing.get(), Bytes("DA"));
    ASSERT_EQ(reading->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadText(reading.get(), 4), "DAta");
}

TEST(StorageStream, StatReportsNameSizeAndMode)
{
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(u"DocSettings", STGM_CREATE | kWrite, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes("12345"));

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"DocSettings");
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize, 5u);
    // The create flag is a request to CreateStream and not part of the mode reported afterwards.
    EXPECT_EQ(stat.grfMode, kWrite);
    // The name is allocated for the caller, who has to free it.
    CoTaskMemFree(stat.pwcsName);

    auto memory = MemoryStream("abc");
    ASSERT_EQ(memory->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // The structure still holds the freed pointer from above, so null shows that Stat cleared it
    // for a stream without a name.
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.grfMode, STGM_READWRITE);
    EXPECT_EQ(stat.cbSize, 3u);
    EXPECT_EQ(memory->Stat(nullptr, STATFLAG_DEFAULT), STG_E_INVALIDPOINTER);
}

TEST(StorageStream, AnswersItsInterfacesOnlyAndRefusesRegionLocks)
{
    auto stream = MemoryStream();
    void *out = nullptr;
    ASSERT_EQ(stream->QueryInterface(IStream::iid, &out), S_OK);
    EXPECT_EQ(out, stream.get());
    // Each successful query adds a reference, which has to be released to keep the count balanced.
    static_cast<IStream *>(out)->Release();
    ASSERT_EQ(stream->QueryInterface(IID_IUnknown, &out), S_OK);
    static_cast<IUnknown *>(out)->Release();
    EXPECT_EQ(stream->QueryInterface(IStorage::iid, &out), E_NOINTERFACE);
    // The pointer from the previous query is still in out, so a refusal must reset it to null.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(stream->LockRegion(0, 1, 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->UnlockRegion(0, 1, 0), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
}

// The stream object outlives its element: the reference stays valid, but reading, writing, seeking
// and Stat all answer STG_E_REVERTED.
TEST(StorageStream, StreamsOfADestroyedElementAreReverted)
{
    Ref<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(storage->CreateStream(u"Macros", kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes("old"));
    ASSERT_EQ(storage->DestroyElement(u"Macros"), S_OK);

    ULONG done = 0;
    EXPECT_EQ(stream->Write("x", 1, &done), STG_E_REVERTED);
    EXPECT_EQ(stream->Read(&done, 1, &done), STG_E_REVERTED);
    EXPECT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), STG_E_REVERTED);
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
}
} // namespace
