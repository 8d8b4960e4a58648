/*
 * Splits a byte stream into lines at CR, carrying the unfinished text and the last byte's CR state
 * between blocks.
 */
#include "kscore/devices/RemoteLineReader.h"

namespace {
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
} // namespace

bool RemoteLineReader::Feed(const std::uint8_t *bytes, std::size_t count,
                            const std::function<void(std::string)> &line)
{
    for (std::size_t i = 0; i < count && !mOverflowed; ++i)
    {
        const std::uint8_t byte = bytes[i];
        const bool afterCr = mAfterCr;
        mAfterCr = byte == kCr;
        if (byte == kCr)
        {
            line(std::move(mPending));
            // A moved-from string has unspecified content, so it is emptied explicitly.
            mPending.clear();
            continue;
        }
        if (byte == kLf && afterCr)
            continue;
        // A line of exactly 4096 bytes still passes if a CR follows.
        if (mPending.size() == kMaxLine)
        {
            mOverflowed = true;
            mPending.clear();
            mPending.shrink_to_fit();
            break;
        }
        mPending.push_back(static_cast<char>(byte));
    }
    return !mOverflowed;
}
