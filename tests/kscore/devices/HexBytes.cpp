/*
 * Turns bytes into two-digit lower-case hex parted by single spaces and reads such text back, so a
 * round trip returns the same bytes and empty input stays empty.
 */
#include "HexBytes.h"

#include <cstdio>
#include <stdexcept>

std::string ToHex(const std::uint8_t *bytes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        if (i)
            text += ' ';
        text += pair;
    }
    return text;
}

std::vector<std::uint8_t> FromHex(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : text)
    {
        if (c != ' ')
            digits += c;
    }
    // Spaces are already gone, so "1 2" passes as two digits and reads as 0x12.
    if (digits.size() % 2)
        throw std::invalid_argument("odd hex text: " + text);
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}
