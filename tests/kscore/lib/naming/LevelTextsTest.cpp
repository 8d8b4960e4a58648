#include "kscore/lib/naming/LevelTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(LevelTexts, LevelsArePercentagesWithFullAsFL)
{
    LevelTextTable table;
    for (auto &entry : table)
        entry.fill('#');
    FillLevelTexts(table);
    struct Case
    {
        int level;
        const char *text;
    };
    const Case cases[] = {{255, "FL"}, {254, "FL"}, {253, "99"}, {128, "50"}, {127, "50"},
                          {1, "0"},    {0, "0"},    {3, "1"},    {26, "10"}};
    for (const Case &c : cases)
        EXPECT_STREQ(table[c.level].data(), c.text) << "level " << c.level;
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ(table[level][3], '\0') << "level " << level;
}

TEST(LevelTexts, WidthMaximumOfEachWidthCode)
{
    struct Case
    {
        int code;
        DWORD maximum;
    };
    const Case cases[] = {{1, 0xFFFFFFFF}, {2, 0xFFFF}, {3, 0xFF}, {0, 0}, {4, 0}, {-1, 0}, {80, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(WidthMaximum(c.code), c.maximum) << "code " << c.code;
}
} // namespace
