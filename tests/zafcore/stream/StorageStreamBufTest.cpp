// The IStream adapter: its 512-byte area, put-back, the hand-over between reading and writing, seeks, access
// and closing.

#include "tests/zafcore/stream/StreamTestSupport.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "zafcore/stream/StorageStreamBuf.h"

#include <gtest/gtest.h>

namespace {
std::string countingBytes(std::size_t n)
{
    std::string s(n, '\0');
    // 7 is odd, so the values run through all 256 bytes before repeating; index 37 gives 259,
    // stored as 3. Bytes of 0x80 and above, 0xFF among them, show that data is not mistaken for
    // end of file.
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7);
    return s;
}

TEST(StorageStreamBuf, ReadsTheIStreamInSteps512BytesLong)
{
    COMPtr<TestIStream> device(new TestIStream(countingBytes(1300)));
    StorageStreamBuf buffer(device.get(), true, false);
    std::string got(1300, '\0');
    EXPECT_EQ(buffer.sgetn(got.data(), 1300), 1300);
    EXPECT_EQ(got, device->bytes);
    EXPECT_EQ(buffer.sgetc(), std::streambuf::traits_type::eof());
    // 1300 bytes come as 512, 512 and 276, and the fourth request finds nothing, which is the end
    // of file. Each request is for a full area even when less is left.
    EXPECT_EQ(device->readSizes, (std::vector<ULONG>{512, 512, 512, 512}));
}

TEST(StorageStreamBuf, KeepsTheLastBytesReadForPutBack)
{
    COMPtr<TestIStream> device(new TestIStream(countingBytes(600)));
    StorageStreamBuf buffer(device.get(), true, false);
    std::string got(512, '\0');
    buffer.sgetn(got.data(), 512);
    // All 512 bytes of the first area are used up, so this look loads the second one. The
    // put-backs below then have to reach bytes from before that refill.
    EXPECT_EQ(buffer.sgetc(), static_cast<unsigned char>(device->bytes[512]));
    // Four bytes survive the refill, those at 511, 510, 509 and 508; a fifth step back is refused.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(buffer.sungetc(), static_cast<unsigned char>(device->bytes[512 - i])) << i;
    EXPECT_EQ(buffer.sungetc(), std::streambuf::traits_type::eof());
}

TEST(StorageStreamBuf, WritesPendingOutputOnSyncAndOnClose)
{
    COMPtr<TestIStream> device(new TestIStream);
    {
        // The inner scope destroys the buffer while the device lives on, so that what the
        // destructor writes can be checked.
        StorageStreamBuf buffer(device.get(), false, true);
        const std::string data = countingBytes(700);
        EXPECT_EQ(buffer.sputn(data.data(), 700), 700);
        // One full area has gone to the device; the other 188 bytes wait for the sync.
        EXPECT_EQ(device->bytes.size(), 512u);
        EXPECT_EQ(buffer.pubsync(), 0);
        EXPECT_EQ(device->bytes, data);
        buffer.sputn("tail", 4);
        // One reference is the test's and one the buffer's; the second is gone after the scope.
        EXPECT_EQ(CountOf(device.get()), 2u);
    }
    EXPECT_EQ(device->bytes.substr(700), "tail");
    EXPECT_EQ(CountOf(device.get()), 1u);
}

TEST(StorageStreamBuf, ReadingAfterWritingAndWritingAfterReadingMeetAtOnePosition)
{
    // Dots everywhere make a misplaced write visible, and the length must stay 1000 because the
    // write lands inside the data.
    COMPtr<TestIStream> device(new TestIStream(std::string(1000, '.')));
    StorageStreamBuf buffer(device.get(), true, true);
    char c = 0;
    // Reading one character moves the device to 512 while the buffer itself stands at 1. The write
    // has to use the second position.
    buffer.sgetn(&c, 1);
    // The area was filled by the read; the write goes where reading stopped.
    buffer.sputn("AB", 2);
    // The write ended at 3, so this reads the dot there; reading from the old area without the
    // hand-over would go wrong.
    buffer.sgetn(&c, 1);
    EXPECT_EQ(c, '.');
    buffer.pubsync();
    EXPECT_EQ(device->bytes.substr(0, 5), ".AB..");
    EXPECT_EQ(device->bytes.size(), 1000u);
}

TEST(StorageStreamBuf, SeeksSynchroniseFirstAndFollowTheIStream)
{
    COMPtr<TestIStream> device(new TestIStream);
    StorageStreamBuf buffer(device.get(), true, true);
    buffer.sputn("0123456789", 10);
    // The ten bytes are still pending; the end is 10 only if they reach the IStream before the
    // seek.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end, std::ios_base::out), std::streampos(10));
    EXPECT_EQ(device->bytes, "0123456789");
    EXPECT_EQ(buffer.pubseekpos(4, std::ios_base::in), std::streampos(4));
    EXPECT_EQ(buffer.sgetc(), '4');
    // The look at '4' filled the area and took the device to its end. The relative seek counts
    // from the reader's 4, not from there, and gives 2.
    EXPECT_EQ(buffer.pubseekoff(-2, std::ios_base::cur, std::ios_base::in), std::streampos(2));
    EXPECT_EQ(buffer.sgetc(), '2');
    // 2 - 20 lies before the start, which TestIStream::Seek refuses and the buffer reports as -1.
    EXPECT_EQ(buffer.pubseekoff(-20, std::ios_base::cur, std::ios_base::in), std::streampos(-1));
}

TEST(StorageStreamBuf, RefusesWhatItsAccessDoesNotAllow)
{
    COMPtr<TestIStream> device(new TestIStream("data"));
    StorageStreamBuf readOnly(device.get(), true, false);
    EXPECT_EQ(readOnly.sputc('x'), std::streambuf::traits_type::eof());
    StorageStreamBuf writeOnly(device.get(), false, true);
    EXPECT_EQ(writeOnly.sgetc(), std::streambuf::traits_type::eof());
    // The write-only buffer refuses without asking the device for anything.
    EXPECT_TRUE(device->readSizes.empty());
}

TEST(StorageStreamBuf, AShortWriteFailsTheSync)
{
    COMPtr<TestIStream> device(new TestIStream);
    // The device takes 3 of the 5 bytes and answers STG_E_MEDIUMFULL. The five fit the 512-byte
    // area, so the shortage first shows in pubsync.
    device->writeLimit = 3;
    StorageStreamBuf buffer(device.get(), false, true);
    buffer.sputn("12345", 5);
    EXPECT_EQ(buffer.pubsync(), -1);
}

TEST(StorageStreamBuf, AttachTakesTheAccessFromStat)
{
    struct Case
    {
        const char *name;
        DWORD mode;
        bool readable;
        bool writable;
    };
    // STGM_READ is zero, so access is a value to compare and not a bit to test. The sharing flags
    // are mixed in to show that they do not disturb it.
    const Case cases[] = {
        {"read", STGM_READ | STGM_SHARE_EXCLUSIVE, true, false},
        {"write", STGM_WRITE | STGM_SHARE_EXCLUSIVE, false, true},
        {"read and write", STGM_READWRITE | STGM_SHARE_DENY_NONE, true, true},
    };
    for (const Case &c : cases)
    {
        COMPtr<TestIStream> device(new TestIStream({}, c.mode));
        auto buffer = StorageStreamBuf::Attach(device.get());
        ASSERT_TRUE(buffer) << c.name;
        EXPECT_EQ(buffer->Readable(), c.readable) << c.name;
        EXPECT_EQ(buffer->Writable(), c.writable) << c.name;
    }
    // Without an answer from Stat the access is unknown, and Attach gives no buffer; a null stream
    // ends the same way.
    COMPtr<TestIStream> failing(new TestIStream);
    failing->failStat = true;
    EXPECT_FALSE(StorageStreamBuf::Attach(failing.get()));
    EXPECT_FALSE(StorageStreamBuf::Attach(nullptr));
}

TEST(StorageStreamBuf, AClosedBufferRefusesEverything)
{
    COMPtr<TestIStream> device(new TestIStream("data"));
    StorageStreamBuf buffer(device.get(), true, true);
    buffer.Close();
    EXPECT_FALSE(buffer.IsOpen());
    EXPECT_EQ(buffer.pubsync(), -1);
    EXPECT_EQ(buffer.sgetc(), std::streambuf::traits_type::eof());
    EXPECT_EQ(buffer.sputc('x'), std::streambuf::traits_type::eof());
    EXPECT_EQ(buffer.pubseekpos(0), std::streampos(-1));
    EXPECT_FALSE(buffer.SetSize(0));
    // Close has already released the buffer's reference although the buffer itself still exists.
    EXPECT_EQ(CountOf(device.get()), 1u);
}
} // namespace
