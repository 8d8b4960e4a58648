/*
 * Parses Intel HEX text into a flat 64 KiB image and lets a caller walk the written parts as
 * blocks. FromStream goes line by line; readLine checks a whole record before it stores a byte,
 * and on failure leaves a bare reason in mError, to which refuse adds the line number. NextBlock
 * moves a cursor held in the image itself, so two walks over one image disturb each other.
 */
#include "kscore/devices/HexImage.h"

#include <fstream>
#include <optional>
#include <vector>

namespace {
constexpr int kDataRecord = 0;
constexpr int kEndRecord = 1;

std::optional<std::uint8_t> hexByte(const std::string &text, std::size_t at)
{
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (at + 2 > text.size())
        return std::nullopt;
    const int high = digit(text[at]);
    const int low = digit(text[at + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high << 4 | low);
}
} // namespace

HexImage::HexImage(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        mError = "cannot open " + path;
        return;
    }
    *this = FromStream(in);
}

HexImage HexImage::FromStream(std::istream &in)
{
    HexImage image;
    // Valid until a line is refused, so a stream without lines gives a valid but empty image.
    image.mValid = true;
    std::string line;
    std::size_t number = 0;
    bool ended = false;
    while (!ended && std::getline(in, line))
    {
        ++number;
        if (!image.readLine(line, ended))
        {
            image.refuse(number, image.mError);
            break;
        }
    }
    return image;
}

// The reason is taken by value because the caller passes this image's own mError, which the
// assignment below clears.
void HexImage::refuse(std::size_t lineNumber, std::string why)
{
    *this = HexImage();
    mError = "line " + std::to_string(lineNumber) + ": " + why;
}

bool HexImage::readLine(const std::string &line, bool &ended)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
    {
        ended = true;
        return true;
    }
    // Count, address (two bytes), type, data, checksum: every byte as two hex digits.
    std::vector<std::uint8_t> bytes;
    std::size_t at = colon + 1;
    const auto take = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, at += 2)
        {
            const std::optional<std::uint8_t> byte = hexByte(line, at);
            if (!byte)
                return false;
            bytes.push_back(*byte);
        }
        return true;
    };
    if (!take(4))
    {
        // A failed take leaves the position on the pair it could not read, which tells a line that
        // ended from a bad digit.
        mError = at + 2 > line.size() ? "record shorter than its header" : "bad hex digit";
        return false;
    }
    const std::size_t count = bytes[0];
    if (!take(count + 1))
    {
        mError = at + 2 > line.size() ? "record longer than its line" : "bad hex digit";
        return false;
    }
    // The checksum byte brings the sum of the record to 0 modulo 256: 01 00 00 00 42 BD adds up to
    // 0x100.
    std::uint8_t sum = 0;
    for (std::uint8_t byte : bytes)
        sum = static_cast<std::uint8_t>(sum + byte);
    if (sum != 0)
    {
        mError = "wrong checksum";
        return false;
    }
    const int type = bytes[3];
    if (type == kEndRecord)
    {
        ended = true;
        return true;
    }
    if (type != kDataRecord)
        return true;
    std::uint32_t address = std::uint32_t(bytes[1]) << 8 | bytes[2];
    for (std::size_t i = 0; i < count; ++i)
    {
        mData[address] = bytes[4 + i];
        mWritten[address] = true;
        if (address > mHighest)
            mHighest = address;
        // A record that runs past 0xFFFF goes on at address 0.
        address = (address + 1) & 0xFFFF;
    }
    return true;
}

// With 0x10 to 0x13 and 0x20 written, a walk from 0 gives 0x10 with length 4, then 0x20 with
// length 1, then false. A cursor set inside a run gives the rest of that run.
bool HexImage::NextBlock(const std::uint8_t *&data, std::size_t &length, std::uint32_t &start)
{
    while (mCursor <= mHighest && mCursor < kSize && !mWritten[mCursor])
        ++mCursor;
    // The highest address is 0 both for an empty image and for one with only address 0 written, so
    // the flag must be checked too.
    if (mCursor > mHighest || mCursor >= kSize || !mWritten[mCursor])
        return false;
    start = mCursor;
    while (mCursor < kSize && mWritten[mCursor])
        ++mCursor;
    length = mCursor - start;
    data = mData.data() + start;
    return true;
}
