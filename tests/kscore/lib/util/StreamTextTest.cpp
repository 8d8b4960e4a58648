/*
 * Checks small helpers that read text from a stream, looking at both what they return and where
 * they leave the stream. The second matters as much as the first, since the next reader goes on
 * from there: each test reads the rest of the input to see what was consumed and what was put
 * back.
 */
#include "kscore/lib/util/StreamText.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
constexpr int kEof = std::char_traits<char>::eof();

// Reads the stream's buffer directly, without skipping white space, so spaces and tabs that were
// left behind show up in the comparison.
std::string Rest(std::istream &stream)
{
    stream.clear();
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

TEST(StreamText, MatchTextPutsTheStreamBackUnlessItConsumesAFullMatch)
{
    struct Case
    {
        const char *input;
        const char *text;
        bool consume;
        bool matched;
        const char *rest;
    };
    // Spaces in the input don't count, so "  Fix ture" matches "Fixture". "Fix" runs out in
    // mid-match and must still be put back whole.
    const Case cases[] = {
        {"Fixture = 1", "Fixture", true, true, " = 1"},
        {"Fixture = 1", "Fixture", false, true, "Fixture = 1"},
        {"  Fix ture", "Fixture", true, true, ""},
        {"Fixed", "Fixture", true, false, "Fixed"},
        {"Fixed", "Fixture", false, false, "Fixed"},
        {"Fix", "Fixture", true, false, "Fix"},
        {"", "Fixture", true, false, ""},
    };
    for (const Case &c : cases)
    {
        std::istringstream stream(c.input);
        EXPECT_EQ(StreamMatchText(stream, c.text, c.consume), c.matched) << "input \"" << c.input << "\"";
        EXPECT_EQ(Rest(stream), c.rest) << "input \"" << c.input << "\"";
    }
}

TEST(StreamText, MatchTextAfterTheEndReadsNothing)
{
    std::istringstream stream("ab");
    EXPECT_TRUE(StreamMatchText(stream, "ab", true));
    // At the end of the stream even the empty text doesn't match.
    EXPECT_FALSE(StreamMatchText(stream, "", true));
}

TEST(StreamText, SkipSpacesStopsAtOtherWhiteSpace)
{
    std::istringstream stream("   \tx");
    // The character returned is still in the stream, as the next line shows.
    EXPECT_EQ(SkipSpaces(stream), '\t');
    EXPECT_EQ(Rest(stream), "\tx");
    std::istringstream blank("  ");
    EXPECT_EQ(SkipSpaces(blank), kEof);
}

TEST(StreamText, SkipLineTakesTheLineFeed)
{
    std::istringstream stream("first line\r\nsecond");
    // Returns the last character taken: the line feed, the final 'd' of a line without one, or end
    // of file if there was nothing.
    EXPECT_EQ(SkipLine(stream), '\n');
    EXPECT_EQ(Rest(stream), "second");
    std::istringstream last("no feed");
    EXPECT_EQ(SkipLine(last), 'd');
    std::istringstream empty("");
    EXPECT_EQ(SkipLine(empty), kEof);
}

TEST(StreamText, SkipWhitespaceSkipsSpacesAndLineEnds)
{
    std::istringstream stream(" \r\n \tx");
    SkipWhitespace(stream);
    // Spaces, carriage returns and line feeds go, but a tab stops the skipping.
    EXPECT_EQ(Rest(stream), "\tx");
}

TEST(StreamText, ReadUntilTakesTheDelimiterAndStopsAtTheEnd)
{
    std::istringstream stream("Name,Value");
    EXPECT_EQ(ReadUntil(stream, ','), "Name");
    EXPECT_EQ(ReadUntil(stream, ','), "Value");
    EXPECT_EQ(ReadUntil(stream, ','), "");
    // Running into the end, even with nothing left to read, doesn't mark the stream as failed.
    EXPECT_FALSE(stream.fail());
}

TEST(StreamText, SkipPastTakesTheCharacter)
{
    std::istringstream stream("junk]rest");
    SkipPast(stream, ']');
    EXPECT_EQ(Rest(stream), "rest");
    std::istringstream none("junk");
    // If the character never comes, the whole rest is consumed.
    SkipPast(none, ']');
    EXPECT_EQ(Rest(none), "");
}
} // namespace
