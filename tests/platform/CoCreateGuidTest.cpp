/*
 * Makes 200 identifiers and checks that each carries its version and variant bits where the
 * Windows structure keeps them, survives the way into text and back, and does not repeat.
 */
#include "platform/Guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {
TEST(CoCreateGuid, MakesVersion4GuidsInWindowsLayout)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4) << GuidToString(g);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80) << GuidToString(g);
        std::string text = GuidToString(g);
        // In the text the version leads the third group and the variant the fourth.
        EXPECT_EQ(text[15], '4');
        // Top bits 10 leave 8, 9, A or B here.
        EXPECT_NE(std::string("89AB").find(text[20]), std::string::npos) << text;
        GUID back;
        ASSERT_EQ(CLSIDFromString(text.c_str(), &back), S_OK);
        EXPECT_EQ(back, g);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}
} // namespace
