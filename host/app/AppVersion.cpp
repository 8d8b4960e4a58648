/*
 * Reads a version as number, one character, number, and assigns the result only once both numbers
 * are in.
 */
#include "host/app/AppVersion.h"

#include <cctype>
#include <optional>

namespace {
std::optional<DWORD> readNumber(std::istream &text)
{
    if (!std::isdigit(text.peek()))
        return std::nullopt;
    std::uint64_t value = 0;
    while (std::isdigit(text.peek()))
    {
        value = value * 10 + static_cast<std::uint64_t>(text.get() - '0');
        // Checked after each digit, so the 64-bit value stays far from wrapping.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<DWORD>(value);
}
} // namespace

bool ParseVersion(std::istream &text, AppVersion &version)
{
    const std::optional<DWORD> major = readNumber(text);
    if (!major || text.get() == std::char_traits<char>::eof())
        return false;
    const std::optional<DWORD> minor = readNumber(text);
    if (!minor)
        return false;
    version.low = 0;
    // 5.2 gives 0x00050002; a number above 65535 loses its upper bits.
    version.high = (*major & 0xFFFF) << 16 | (*minor & 0xFFFF);
    return true;
}
