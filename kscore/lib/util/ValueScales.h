#pragma once
// The three scales of a level or attribute value (8-bit, 16-bit and 32-bit steps, and percent) and the
// conversions and clamps between them, so that every window showing a percentage rounds the same way.
// Percent conversions round to the nearest step, except PercentToDword, which truncates.

#include "platform/Types.h"

#include <cstdint>

BYTE ClampToByte(DWORD value);
WORD ClampToWord(DWORD value);
DWORD ClampToDword(std::int64_t value);
WORD ClampWord(std::int32_t value);
std::int32_t ClampPercent(std::int32_t value);

// (p x 65535 + 50) / 100 held to 0..65535.
WORD PercentToWord(std::int32_t percent);
// p / 100 of 0xFFFFFFFF, truncated; the percentage is held to 0..100 first.
DWORD PercentToDword(std::int32_t percent);

BYTE ByteToPercent(BYTE value);
BYTE WordToPercent(WORD value);
BYTE DwordToPercent(DWORD value);

// The raw widths of an attribute value, as the fixture model numbers them.
enum class RawWidth : int
{
    Byte = 1,
    Word = 2,
    Dword = 3,
};

// A raw value spread over 32 bits, so that the full value of every width is 0xFFFFFFFF and values of
// attributes of different widths compare and blend in one scale: an 8-bit value (its low byte) repeated in
// all four bytes, a 16-bit value (its low word) in both halves, a 32-bit value unchanged. 0 for any other
// width.
DWORD NormaliseRawValue(DWORD raw, int width);
