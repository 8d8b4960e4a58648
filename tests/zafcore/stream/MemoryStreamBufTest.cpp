// The memory buffers: growth that keeps what was written, seeks inside and beyond the data, and the fixed
// block that never grows.

#include "zafcore/stream/MemoryStreamBuf.h"

#include <gtest/gtest.h>
#include <string>

namespace {
const std::streampos kInvalid = std::streampos(-1);

// The 300 pieces make 1090 characters (10 of 2, 90 of 3 and 200 of 4), so a buffer made with 2 has
// to grow while it is being filled.
TEST(MemoryStreamBuf, AGrowingBufferKeepsEverythingWrittenAndTheEndItReached)
{
    MemoryOutStreamBuf buffer(2);
    std::string written;
    for (int i = 0; i < 300; ++i)
    {
        const std::string piece = std::to_string(i) + ",";
        buffer.sputn(piece.data(), static_cast<std::streamsize>(piece.size()));
        written += piece;
    }
    EXPECT_EQ(std::string(buffer.Data(), written.size()), written);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end, std::ios_base::out), std::streampos(written.size()));
    // Moving beyond the end grows the buffer with zeros.
    EXPECT_EQ(buffer.pubseekpos(written.size() + 10, std::ios_base::out),
              std::streampos(written.size() + 10));
    buffer.sputc('!');
    // The ten skipped bytes sit at 1090 to 1099 and the '!' at 1100, which puts the end at 1101.
    EXPECT_EQ(std::string(buffer.Data() + written.size(), 11), std::string(10, '\0') + "!");
    EXPECT_EQ(buffer.pubseekpos(0, std::ios_base::out), std::streampos(0));
    buffer.sputc('X');
    EXPECT_EQ(buffer.Data()[0], 'X');
    // The current position is 1 after the 'X', but the end stays at the furthest point reached,
    // 1101.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end, std::ios_base::out),
              std::streampos(written.size() + 11));
    EXPECT_EQ(buffer.pubseekoff(-1, std::ios_base::beg, std::ios_base::out), kInvalid);
}

TEST(MemoryStreamBuf, AFixedBlockTakesNoMoreThanItsSize)
{
    // The buffer is told of 4 bytes only; the two dots behind them would show a write past its
    // limit.
    char block[6] = {'.', '.', '.', '.', '.', '.'};
    MemoryOutStreamBuf buffer(block, 4);
    EXPECT_EQ(buffer.sputn("abcdef", 6), 4);
    EXPECT_EQ(buffer.sputc('g'), std::streambuf::traits_type::eof());
    EXPECT_EQ(std::string(block, 6), "abcd..");
    // A fixed block cannot grow to reach 5, so this seek fails where a growing buffer would fill
    // with zeros.
    EXPECT_EQ(buffer.pubseekpos(5, std::ios_base::out), kInvalid);
    EXPECT_EQ(buffer.pubseekpos(1, std::ios_base::out), std::streampos(1));
    buffer.sputc('B');
    EXPECT_EQ(std::string(block, 6), "aBcd..");

    MemoryOutStreamBuf empty(nullptr, 0);
    EXPECT_EQ(empty.sputn("x", 1), 0);
}

TEST(MemoryStreamBuf, AnInputBufferSeeksOnlyInsideItsBytes)
{
    const std::string bytes = "0123456789";
    MemoryInStreamBuf buffer(bytes.data(), 10);
    EXPECT_EQ(buffer.pubseekpos(7, std::ios_base::in), std::streampos(7));
    // sgetc looks without advancing, so the position is still 7 for the relative seeks that
    // follow.
    EXPECT_EQ(buffer.sgetc(), '7');
    EXPECT_EQ(buffer.pubseekoff(-3, std::ios_base::end, std::ios_base::in), std::streampos(7));
    EXPECT_EQ(buffer.pubseekoff(1, std::ios_base::cur, std::ios_base::in), std::streampos(8));
    // The position just behind the last byte is valid and reads as end of file; 11 is the first
    // one refused.
    EXPECT_EQ(buffer.pubseekpos(10, std::ios_base::in), std::streampos(10));
    EXPECT_EQ(buffer.sgetc(), std::streambuf::traits_type::eof());
    EXPECT_EQ(buffer.pubseekpos(11, std::ios_base::in), kInvalid);
    EXPECT_EQ(buffer.pubseekoff(-11, std::ios_base::end, std::ios_base::in), kInvalid);
    EXPECT_EQ(buffer.pubseekpos(0, std::ios_base::out), kInvalid);
    // The buffer reads the caller's bytes in place, so they must outlive it.
    EXPECT_EQ(buffer.Data(), bytes.data());
}
} // namespace
