#pragma once
// Helpers of the binary stream tests: byte texts and a readable byte diff, over the stream test world.

#include "tests/zafcore/stream/StreamWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

// A class id that no class registers, and what reading answers for damaged data and for an object of an
// unknown class.
inline constexpr ClassId kUnregistered = 0x80770001;
inline constexpr HRESULT kDamaged = static_cast<HRESULT>(0x80048203);
inline constexpr HRESULT kUnknownClass = static_cast<HRESULT>(0x80048209);

// Bytes from their hexadecimal text ("AA AA 09 55"); blanks, line breaks and '|' separate nothing.
std::string Hex(std::string_view text);
// Succeeds when the bytes are equal; else shows both side by side, 8 bytes a row, the differing rows
// marked, with the first differing offset and both lengths.
testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected);
