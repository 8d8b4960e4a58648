#include "platform/OrxString.h"

#include <gtest/gtest.h>

namespace {
TEST(OrxString, NarrowWideAndUtf16AccessAgree)
{
    ORX::String s("Gr\xC3\xBC\xC3\x9F"
                  "e \xE2\x82\xAC");
    EXPECT_EQ(s.length(), 7u);
    EXPECT_EQ(std::u16string(s.utf16()), u"Grüße €");
    EXPECT_EQ(s.wide(), L"Grüße €");
    EXPECT_STREQ(s.c_str(), "Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x82\xAC");
    EXPECT_EQ(ORX::String(L"Grüße €"), s);
}

TEST(OrxString, Windows1252RoundTripsItsHighRange)
{
    std::string ansi = "caf\xE9 \x80 \x96";
    ORX::String s = ORX::String::FromAnsi(ansi);
    EXPECT_EQ(std::u16string(s.utf16()), u"café € –");
    EXPECT_EQ(s.ansi(), ansi);
    EXPECT_EQ(ORX::String("\xE4\xB8\xAD").ansi(), "?");
}

TEST(OrxString, SurrogatePairsSurviveConversions)
{
    ORX::String s("\xF0\x9F\x8E\xAD");
    EXPECT_EQ(s.length(), 2u);
    EXPECT_STREQ(s.c_str(), "\xF0\x9F\x8E\xAD");
    EXPECT_EQ(s.wide(), std::wstring(1, wchar_t(0x1F3AD)));
}

TEST(OrxString, InvalidUtf8BecomesReplacementCharacters)
{
    ORX::String s(std::string_view("a\xC3", 2));
    EXPECT_EQ(std::u16string(s.utf16()), u"a\uFFFD");
}

TEST(OrxString, ComparisonSearchAndCase)
{
    ORX::String s("Front Wash");
    EXPECT_EQ(s.CompareNoCase("FRONT wash"), 0);
    EXPECT_LT(ORX::String("abc").CompareNoCase("ABD"), 0);
    EXPECT_EQ(s.Find("Wash"), 6u);
    EXPECT_EQ(s.Find("wash"), ORX::String::npos);
    EXPECT_EQ(s.ReverseFind(u'a'), 7u);
    EXPECT_EQ(s.ToUpper(), ORX::String("FRONT WASH"));
    EXPECT_EQ(ORX::String("ÉTÉ").ToLower(), ORX::String("été"));
    EXPECT_EQ(s.Mid(6), ORX::String("Wash"));
    EXPECT_EQ(s.Right(4), ORX::String("Wash"));
    EXPECT_EQ(s.Mid(40), ORX::String());
    EXPECT_EQ(ORX::String("  x \r\n").Trimmed(), ORX::String("x"));
}

TEST(OrxString, NarrowCacheFollowsChanges)
{
    ORX::String s("a");
    const char *before = s.c_str();
    EXPECT_STREQ(before, "a");
    s += ORX::String("b");
    EXPECT_STREQ(s.c_str(), "ab");
}
} // namespace
