#include "kscore/lib/naming/LevelTexts.h"

#include <charconv>

void FillLevelTexts(LevelTextTable &table)
{
    for (unsigned v = 0; v < table.size(); ++v)
    {
        std::array<char, 4> &entry = table[v];
        entry.fill('\0');
        const unsigned percent = (v * 100 + 128) / 255;
        if (percent == 100)
        {
            entry[0] = 'F';
            entry[1] = 'L';
        }
        else
            std::to_chars(entry.data(), entry.data() + entry.size() - 1, percent);
    }
}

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
