// Channel expressions typed on the command line: the channel sets and levels they give, the two error
// messages with the offset where the parse stopped, and the bounds that keep hostile text harmless.

#include "kscore/model/ChannelExpression.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Both ends are included, and a first above last gives an empty vector.
std::vector<LONG> IndexRange(LONG first, LONG last)
{
    std::vector<LONG> indices;
    for (LONG i = first; i <= last; ++i)
        indices.push_back(i);
    return indices;
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's. Nothing is sorted here, so the cases pass their pieces in ascending order.
std::vector<LONG> Joined(std::vector<LONG> a, const std::vector<LONG> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The error position of a text whose terms were read to the end. The empty text is the exception:
// it parses, but reports position 0.
constexpr DWORD kTermsRead = 0xFFFFFFFF;

struct ExpressionCase
{
    const char *text;
    bool parsed;
    std::vector<LONG> channels;
    LONG level;
    const char *error;
    DWORD position;
};

// Parses one text in a fresh expression, so no set or level carries over between cases. The
// channels, the position and the kept text are compared after a failure as well.
void CheckExpression(const ExpressionCase &c, DWORD channelCount = kMaxChannels)
{
    ChannelExpression expression(channelCount);
    EXPECT_EQ(expression.Parse(c.text), c.parsed) << '"' << c.text << '"';
    EXPECT_EQ(std::vector<LONG>(expression.Channels().begin(), expression.Channels().end()), c.channels)
        << '"' << c.text << '"';
    EXPECT_EQ(expression.ErrorPosition(), c.position) << '"' << c.text << '"';
    // The level counts only after a success and the message only after a failure, so the 0 in the
    // failing rows and the empty error in the passing ones are mere fillers.
    if (c.parsed)
        EXPECT_EQ(expression.Level(), c.level) << '"' << c.text << '"';
    else
        EXPECT_EQ(expression.ErrorText(), c.error) << '"' << c.text << '"';
    EXPECT_EQ(expression.Text(), c.text);
}

TEST(ChannelExpression, TermsGiveTheChannelIndicesAndTheLevel)
{
    // Typed numbers start at 1 and indices at 0: "1/10-5+12*50" adds 0 to 9, takes 4 out, adds 11
    // and sets level 50. Level -1 means none was given, while a bare "*" gives 0 and the last of
    // several levels wins. A minus still holds through a following plus, so "1/10-+5" removes
    // channel 5.
    const ExpressionCase cases[] = {
        {"1/10-5+12*50", true, Joined(Joined(IndexRange(0, 3), IndexRange(5, 9)), {11}), 50, "", kTermsRead},
        {"10/1", true, IndexRange(0, 9), -1, "", kTermsRead},
        {"5", true, {4}, -1, "", kTermsRead},
        {"5*", true, {4}, 0, "", kTermsRead},
        {"-+5", true, {}, -1, "", kTermsRead},
        {"1/10-+5", true, Joined(IndexRange(0, 3), IndexRange(5, 9)), -1, "", kTermsRead},
        {"", true, {}, -1, "", 0},
        {"*75", true, {}, 75, "", kTermsRead},
        {"3*20*30", true, {2}, 30, "", kTermsRead},
        {"-3/1+2", true, {1}, -1, "", kTermsRead},
        {"512", true, {511}, -1, "", kTermsRead},
        {"0007", true, {6}, -1, "", kTermsRead},
    };
    for (const ExpressionCase &c : cases)
        CheckExpression(c);
}

TEST(ChannelExpression, FailuresNameTheMessageAndTheOffsetAndKeepWhatWasTaken)
{
    // Terms finished before the failure stay in the set, but a broken range adds nothing: "3/x"
    // does not even leave channel 3. A plus may follow a minus, yet in "4+-2" the minus after the
    // plus stops the parse at offset 2.
    const ExpressionCase cases[] = {
        {"1 2", false, {0}, 0, ChannelExpression::kSyntaxError, 1},
        {"3/x", false, {}, 0, ChannelExpression::kExpectedDigitError, 2},
        {"3/", false, {}, 0, ChannelExpression::kExpectedDigitError, 2},
        {"5-", false, {4}, 0, ChannelExpression::kSyntaxError, 2},
        {"4+-2", false, {3}, 0, ChannelExpression::kSyntaxError, 2},
        {"1/4*50 6", false, IndexRange(0, 3), 0, ChannelExpression::kSyntaxError, 6},
    };
    for (const ExpressionCase &c : cases)
        CheckExpression(c);
}

TEST(ChannelExpression, TextFromAnywhereIsBoundedToTheChannelMap)
{
    // Four digits are still read as a channel number and held to the map, as in "500/9999"; five
    // are a syntax error at the number's first digit.
    const ExpressionCase cases[] = {
        // A character that starts no term ends the parse at once.
        {"A", false, {}, 0, ChannelExpression::kSyntaxError, 0},
        {"1A", false, {0}, 0, ChannelExpression::kSyntaxError, 1},
        {"2*5A", false, {1}, 0, ChannelExpression::kSyntaxError, 3},
        // Channel 0 and channels past the map are no channels: skipped, not taken.
        {"0", true, {}, -1, "", kTermsRead},
        {"513", true, {}, -1, "", kTermsRead},
        {"-0", true, {}, -1, "", kTermsRead},
        // Numbers longer than a channel number or a level are refused where they start.
        {"99999", false, {}, 0, ChannelExpression::kSyntaxError, 0},
        {"1/2000000000*50", false, {}, 0, ChannelExpression::kSyntaxError, 2},
        {"4*123456", false, {3}, 0, ChannelExpression::kSyntaxError, 2},
        // The ends of a range are held to the map.
        {"0/3", true, IndexRange(0, 2), -1, "", kTermsRead},
        {"500/9999", true, IndexRange(499, 511), -1, "", kTermsRead},
    };
    for (const ExpressionCase &c : cases)
        CheckExpression(c);

    // With 24 channels the last index is 23, so "20/40" is cut to 19 to 23, and 25 alone is
    // skipped without an error.
    const ExpressionCase small[] = {
        {"20/40", true, IndexRange(19, 23), -1, "", kTermsRead},
        {"25", true, {}, -1, "", kTermsRead},
    };
    for (const ExpressionCase &c : small)
        CheckExpression(c, 24);
}

// A line naming a channel past the show skips that channel and keeps the rest: on a show of 21 channels
// "2+40*30" is channel 2 at 30, as the line would be without "+40".
TEST(ChannelExpression, AChannelPastTheShowIsSkippedAndTheRestOfTheLineStands)
{
    // The last channel of this show is 21, index 20. A skipped term is still read in full, so the
    // failure in "2+40 3" is at offset 4, the blank after it.
    const ExpressionCase cases[] = {
        {"2+40*30", true, {1}, 30, "", kTermsRead},
        {"40*30", true, {}, 30, "", kTermsRead},
        {"40+2+0+21*5", true, {1, 20}, 5, "", kTermsRead},
        {"1/3-40-2*50", true, {0, 2}, 50, "", kTermsRead},
        {"22/30+1*10", true, {0}, 10, "", kTermsRead},
        {"2+40 3", false, {1}, 0, ChannelExpression::kSyntaxError, 4},
    };
    for (const ExpressionCase &c : cases)
        CheckExpression(c, 21);
}

TEST(ChannelExpression, LongHostileTextsEndAfterOneReading)
{
    ChannelExpression expression;
    EXPECT_FALSE(expression.Parse(std::string(1 << 20, 'A')));
    EXPECT_EQ(expression.ErrorPosition(), 0u);

    std::string terms;
    // The numbers run from 1 to 512 again and again, so the 100000 terms name each channel many
    // times and the set still ends at 512 entries.
    for (int i = 0; i < 100000; ++i)
        terms += "+" + std::to_string(i % 512 + 1);
    EXPECT_TRUE(expression.Parse(terms + "*10"));
    EXPECT_EQ(expression.Channels().size(), 512u);
    EXPECT_EQ(expression.Level(), 10);

    // The same expression still holds 512 channels from the parse before. The refused number must
    // leave none of them behind.
    EXPECT_FALSE(expression.Parse(std::string(1 << 20, '7')));
    EXPECT_EQ(expression.ErrorText(), ChannelExpression::kSyntaxError);
    EXPECT_TRUE(expression.Channels().empty());
}

TEST(ChannelExpression, AddRemoveAndRangesWorkOnIndices)
{
    ChannelExpression expression(10);
    expression.Add(3);
    // With 10 channels the valid indices are 0 to 9, so 10 and -1 are both ignored.
    expression.Add(10);
    expression.Add(-1);
    expression.ApplyRange(8, 20, true);
    EXPECT_EQ(std::vector<LONG>(expression.Channels().begin(), expression.Channels().end()),
              (std::vector<LONG>{3, 8, 9}));
    EXPECT_EQ(expression.Remove(3), 1u);
    EXPECT_EQ(expression.Remove(3), 0u);
    // The ends may come in either order and are held to the map: 9 down to -4 clears 0 to 9.
    expression.ApplyRange(9, -4, false);
    EXPECT_TRUE(expression.Channels().empty());
}

TEST(ChannelExpression, WritesItsSetAndLevel)
{
    struct WrittenExpression
    {
        const char *text;
        const char *shown;
    };
    // Each index is followed by a comma and a blank, the last one too, and the line ends in a
    // carriage return and a line feed.
    const WrittenExpression cases[] = {
        {"1/3*50", "{0, 1, 2, } Value = 50\r\n"},
        {"", "{} Value = -1\r\n"},
        {"7*", "{6, } Value = 0\r\n"},
    };
    for (const WrittenExpression &c : cases)
    {
        ChannelExpression expression;
        ASSERT_TRUE(expression.Parse(c.text)) << c.text;
        std::ostringstream out;
        out << expression;
        EXPECT_EQ(out.str(), c.shown) << c.text;
    }
}

} // namespace
