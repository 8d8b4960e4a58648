/*
 * Builds the table of level texts at compile time and gives the largest value for a width code.
 */
#include "kscore/lib/naming/LevelTexts.h"

namespace {
constexpr LevelTextTable makeLevelTexts()
{
    // The zero fill supplies the terminators: the longest text has two characters.
    LevelTextTable table{};
    for (unsigned v = 0; v < table.size(); ++v)
    {
        std::array<char, 4> &entry = table[v];
        // Level 128 gives 12928 / 255 = 50, level 253 gives 99 and level 254 already 100.
        const unsigned percent = (v * 100 + 128) / 255;
        if (percent == 100)
        {
            entry[0] = 'F';
            entry[1] = 'L';
        }
        else if (percent >= 10)
        {
            entry[0] = static_cast<char>('0' + percent / 10);
            entry[1] = static_cast<char>('0' + percent % 10);
        }
        else
            entry[0] = static_cast<char>('0' + percent);
    }
    return table;
}
} // namespace

// With constinit, an initialiser that needed run time would not compile.
constinit const LevelTextTable LevelPercentText = makeLevelTexts();

DWORD WidthMaximum(int widthCode)
{
    switch (widthCode)
    {
    case 1:
        return 0xFFFFFFFF;
    case 2:
        return 0xFFFF;
    case 3:
        return 0xFF;
    default:
        return 0;
    }
}
