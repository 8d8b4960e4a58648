/*
 * Turns hexadecimal text into bytes for the tests and composes the message for two byte strings
 * that are not equal. Hex stands alone, while SameBytes compares first and only on a difference
 * builds its listing, calling hexRow once for each side of a row. No state is kept between calls.
 */
#include "tests/zafcore/stream/StreamTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

std::string Hex(std::string_view text)
{
    std::string bytes;
    // Holds the first digit of a byte until the second arrives; -1 means none is waiting. Skipped
    // characters leave it alone, so "A A" is the single byte AA.
    int pending = -1;
    for (char c : text)
    {
        int nibble = -1;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else if (c == ' ' || c == '\n' || c == '|')
            continue;
        else
            throw std::invalid_argument("not a hexadecimal byte text");
        if (pending < 0)
            pending = nibble;
        else
        {
            // The first digit is the high half: '0' then '9' gives 0x09.
            bytes.push_back(static_cast<char>(pending << 4 | nibble));
            pending = -1;
        }
    }
    // A digit left without a partner is an error, so a mistyped text cannot quietly lose half a
    // byte.
    if (pending >= 0)
        throw std::invalid_argument("odd number of hexadecimal digits");
    return bytes;
}

namespace {
constexpr std::size_t kRow = 8;

std::string hexRow(const std::string &bytes, std::size_t offset)
{
    std::string row;
    // Two digits, a blank and the terminator fill the cell exactly. The cast to unsigned char
    // below keeps a byte such as 0xAA from being widened with its sign and printed as FFFFFFAA.
    char cell[4];
    // Positions behind the end become three blanks, so a row is 24 characters wide however few
    // bytes it has and the second column stays aligned.
    for (std::size_t i = offset; i < offset + kRow; ++i)
    {
        if (i < bytes.size())
            std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(bytes[i]));
        else
            std::snprintf(cell, sizeof cell, "   ");
        row += cell;
    }
    return row;
}
} // namespace

testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    // The form with four iterators stops at the end of the shorter string. If one string is the
    // beginning of the other, the offset is therefore the shorter length.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto first = static_cast<std::size_t>(mismatch.first - actual.begin());
    std::ostringstream s;
    char line[64];
    std::snprintf(line, sizeof line, "bytes differ from offset 0x%zX (actual %zu bytes, expected %zu)\n",
                  first, actual.size(), expected.size());
    s << line << "offset   actual                    expected\n";
    const std::size_t longest = std::max(actual.size(), expected.size());
    for (std::size_t offset = 0; offset < longest; offset += kRow)
    {
        const bool differs =
            actual.compare(offset, kRow, expected, offset, kRow) != 0 ||
            std::min(actual.size(), offset + kRow) != std::min(expected.size(), offset + kRow);
        std::snprintf(line, sizeof line, "%06zX %c ", offset, differs ? '*' : ' ');
        s << line << hexRow(actual, offset) << " " << hexRow(expected, offset) << "\n";
    }
    return testing::AssertionFailure() << s.str();
}
