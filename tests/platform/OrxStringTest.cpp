/*
 * Checks that a string holding UTF-16 text converts to and from UTF-8, wide characters,
 * Windows-1252 and raw file name bytes. The tests feed one form in and compare what the other
 * accessors give back, including for malformed input. Search, case and slicing functions are
 * checked on short literals.
 */
#include "platform/OrxString.h"

#include <gtest/gtest.h>

namespace {
TEST(OrxString, NarrowWideAndUtf16AccessAgree)
{
    // The literal is split because a hex escape takes every hex digit after it: joined, the "e"
    // would become part of \x9F.
    ORX::String s("Gr\xC3\xBC\xC3\x9F"
                  "e \xE2\x82\xAC");
    // The length counts UTF-16 units: G, r, ü, ß, e, blank and € make 7, though the UTF-8 form has
    // 11 bytes.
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
    // A character that Windows-1252 lacks becomes a question mark.
    EXPECT_EQ(ORX::String("\xE4\xB8\xAD").ansi(), "?");
}

TEST(OrxString, SurrogatePairsSurviveConversions)
{
    ORX::String s("\xF0\x9F\x8E\xAD");
    EXPECT_EQ(s.length(), 2u);
    EXPECT_STREQ(s.c_str(), "\xF0\x9F\x8E\xAD");
    // One wide character holds the whole code point here, where UTF-16 needs two units.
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
    // A start beyond the end gives an empty string, not an error.
    EXPECT_EQ(s.Mid(40), ORX::String());
    EXPECT_EQ(ORX::String("  x \r\n").Trimmed(), ORX::String("x"));
}

TEST(OrxString, NarrowCacheFollowsChanges)
{
    ORX::String s("a");
    // Read before the append, so that a narrow form kept from this call would show up as stale
    // below.
    const char *before = s.c_str();
    EXPECT_STREQ(before, "a");
    s += ORX::String("b");
    EXPECT_STREQ(s.c_str(), "ab");
}
} // namespace

namespace {
// File names are bytes; one that is not UTF-8 must come back byte for byte from the string, and no
// other spelling of a character (an overlong "/") may turn into that character on the way.
TEST(OrxString, FileNameBytesSurviveTheRoundTrip)
{
    struct Case
    {
        const char *label;
        std::string bytes;
        std::u16string text;
    };
    // A byte that is not part of valid UTF-8 becomes the lone surrogate U+DC00 plus its value, so
    // 0xE9 reads as U+DCE9 and can be turned back into the same byte.
    const Case cases[] = {
        {"ascii", "/shows/a.ksshow", u"/shows/a.ksshow"},
        {"utf-8", "/shows/\xc3\xa9t\xc3\xa9", u"/shows/\u00e9t\u00e9"},
        {"latin-1 bytes", "/shows/\xe9t\xe9", u"/shows/\xdce9t\xdce9"},
        {"truncated sequence", "a\xc3", u"a\xdcc3"},
        {"overlong slash", "\xc0\xaf", u"\xdcc0\xdcaf"},
        {"encoded surrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
        {"astral", "\xf0\x9f\x8e\xad", u"\U0001F3AD"},
    };
    for (const Case &c : cases)
    {
        ORX::String name = ORX::String::FromBytes(c.bytes);
        EXPECT_EQ(name.u16(), c.text) << c.label;
        EXPECT_EQ(name.narrow(), c.bytes) << c.label;
    }
    // A lone surrogate that no byte stands for still reads as the replacement character.
    EXPECT_EQ(ORX::Utf16ToUtf8(u"\xd800x\xdc20"), "\xef\xbf\xbdx\xef\xbf\xbd");
}
} // namespace
