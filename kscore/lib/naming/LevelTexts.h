#pragma once
// DMX levels shown as percentages, and the largest value of each attribute width.

#include "platform/Types.h"

#include <array>

// Entry v is the NUL-terminated percentage text of DMX level v.
using LevelTextTable = std::array<std::array<char, 4>, 256>;

// The library's table of level texts: entry v holds (v x 100 + 128) / 255 in decimal, with 100 written "FL"
// (levels 254 and 255). It is constant-initialised, so code run by other static initialisers reads it
// filled.
extern const LevelTextTable LevelPercentText;

// The percentage text of a DMX level, from the table.
inline const char *LevelText(BYTE level)
{
    return LevelPercentText[level].data();
}

// The largest value of a width code: 1 (32-bit) 0xFFFFFFFF, 2 (16-bit) 0xFFFF, 3 (8-bit) 0xFF;
// 0 for any other code.
DWORD WidthMaximum(int widthCode);
