#pragma once
// Bytes as spaced lower-case hex, so a failed comparison of a datagram shows where it differs.

#include <cstdint>
#include <string>
#include <vector>

std::string ToHex(const std::uint8_t *bytes, std::size_t count);
inline std::string ToHex(const std::vector<std::uint8_t> &bytes)
{
    return ToHex(bytes.data(), bytes.size());
}
// "41 72 74" to its bytes; spaces are ignored.
std::vector<std::uint8_t> FromHex(const std::string &text);
