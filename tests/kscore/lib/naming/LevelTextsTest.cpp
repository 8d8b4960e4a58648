/*
 * Checks two lookups: the percentage text of a level from 0 to 255, and the largest value of a
 * width code. The texts are compared with hand-picked samples and then, for the whole table, with
 * a computed percentage.
 */
#include "kscore/lib/naming/LevelTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(LevelTexts, TheLibrarysTableShowsLevelsAsPercentagesWithFullAsFL)
{
    struct Case
    {
        int level;
        const char *text;
    };
    const Case cases[] = {{0, "0"},    {1, "0"},    {2, "1"},    {3, "1"},    {26, "10"}, {127, "50"},
                          {128, "50"}, {252, "99"}, {253, "99"}, {254, "FL"}, {255, "FL"}};
    for (const Case &c : cases)
    {
        EXPECT_STREQ(LevelPercentText[c.level].data(), c.text) << "level " << c.level;
        EXPECT_STREQ(LevelText(static_cast<BYTE>(c.level)), c.text) << "level " << c.level;
    }
    // Every entry: the rounded percentage in decimal, at most three characters and terminated.
    for (int level = 0; level < 256; ++level)
    {
        // Adding 128 rounds the division: level 1 gives 228 / 255 = 0 and level 2 gives 328 / 255
        // = 1. Level 254 already reaches 25528 / 255 = 100, so it shows FL like 255.
        const int percent = (level * 100 + 128) / 255;
        const std::string expected = percent == 100 ? "FL" : std::to_string(percent);
        EXPECT_EQ(std::string(LevelPercentText[level].data()), expected) << "level " << level;
        EXPECT_EQ(LevelPercentText[level][3], '\0') << "level " << level;
    }
}

TEST(LevelTexts, WidthMaximumOfEachWidthCode)
{
    struct Case
    {
        int code;
        DWORD maximum;
    };
    // Codes 1, 2 and 3 stand for four, two and one bytes; other codes, negative ones included,
    // give 0.
    const Case cases[] = {{1, 0xFFFFFFFF}, {2, 0xFFFF}, {3, 0xFF}, {0, 0}, {4, 0}, {-1, 0}, {80, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(WidthMaximum(c.code), c.maximum) << "code " << c.code;
}
} // namespace
