/*
 * Pins down how the text field helpers cut fields out of a line: by comma, by the first equals
 * sign, by parentheses and by quotes. Most tests run a table of inputs through one helper and put
 * the input text into the failure message. The edge cases are empty text, missing delimiters and
 * unbalanced quotes or parentheses.
 */
#include "kscore/lib/util/TextFields.h"

#include <gtest/gtest.h>

namespace {
TEST(TextFields, CommaFieldsRespectQuotes)
{
    struct Case
    {
        const char *text;
        std::size_t n;
        const char *field;
    };
    // Quotes hide the comma but stay in the result, as in "b,c" for field 1. Blanks are kept too.
    // An index past the last field gives an empty string, the same answer as a field that is there
    // but empty.
    const Case cases[] = {
        {"a,\"b,c\",d", 0, "a"},
        {"a,\"b,c\",d", 1, "\"b,c\""},
        {"a,\"b,c\",d", 2, "d"},
        {"a,\"b,c\",d", 3, ""},
        {"whole text", 0, "whole text"},
        {"whole text", 1, ""},
        {" a , b ", 1, " b "},
        {"a,,b", 1, ""},
        {"", 0, ""},
        {"a,", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetCommaField(c.text, c.n), c.field) << "text " << c.text << " n " << c.n;
}

TEST(TextFields, FindUnquotedCharSkipsQuotedStretches)
{
    // The equals signs stand at 2, 4 and 6, and the one at 2 is inside quotes. The text has 7
    // characters, so a search from 7 starts at its end and finds nothing.
    const ORX::String text("x\"=\"=y=");
    EXPECT_EQ(FindUnquotedChar(text, 0, u'='), 4u);
    EXPECT_EQ(FindUnquotedChar(text, 5, u'='), 6u);
    EXPECT_EQ(FindUnquotedChar(text, 7, u'='), ORX::String::npos);
    // A quote that is not closed hides everything after it.
    EXPECT_EQ(FindUnquotedChar("\"open,", 0, u','), ORX::String::npos);
}

TEST(TextFields, SplitCommaListKeepsEmptyFields)
{
    struct Case
    {
        const char *text;
        std::vector<ORX::String> fields;
    };
    // Unlike GetCommaField, this split ignores quotes, so "a,b" in quotes falls into two pieces.
    // Empty text still gives one empty field.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"one", {"one"}},
        {"", {""}},
        {"\"a,b\"", {"\"a", "b\""}},
    };
    for (const Case &c : cases)
    {
        // The entry already in the list shows that the split appends and does not clear.
        std::vector<ORX::String> list{"kept"};
        SplitCommaList(c.text, list);
        std::vector<ORX::String> expected{"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(list, expected) << "text " << c.text;
    }
}

TEST(TextFields, SplitAssignmentTrimsOnlySpacesAroundTheFirstEquals)
{
    struct Case
    {
        const char *text;
        bool split;
        const char *name;
        const char *value;
    };
    // Only spaces touching the equals sign go: " lead = trail " keeps its outer blanks, and tabs
    // stay. Later equals signs belong to the value.
    const Case cases[] = {
        {"Name  =  Spot", true, "Name", "Spot"}, {"a=b=c", true, "a", "b=c"},
        {"Tab\t=\tx", true, "Tab\t", "\tx"},     {" lead = trail ", true, " lead", "trail "},
        {"Blank =   ", true, "Blank", ""},       {"=v", true, "", "v"},
        {"no equals", false, "old", "old"},
    };
    for (const Case &c : cases)
    {
        // Both start as "old" so that the case without an equals sign shows them left untouched.
        ORX::String name("old"), value("old");
        EXPECT_EQ(SplitAssignment(c.text, name, value), c.split) << "text " << c.text;
        EXPECT_EQ(name, c.name) << "text " << c.text;
        EXPECT_EQ(value, c.value) << "text " << c.text;
    }
}

TEST(TextFields, ParenContentAndUnquoteStayInsideTheText)
{
    struct Case
    {
        const char *text;
        const char *paren;
        const char *unquoted;
    };
    // Both helpers cut from the first opening mark to the last closing one, so f(a(b)c)d gives
    // a(b)c. A missing parenthesis is replaced by that end of the text, and a lone quote keeps
    // what follows it.
    const Case cases[] = {
        {"IADJ(1, 10, 1)", "1, 10, 1", "IADJ(1, 10, 1)"},
        {"f(a(b)c)d", "a(b)c", "f(a(b)c)d"},
        {"say \"hello\" now", "say \"hello\" now", "hello"},
        {"\"a\"b\"", "\"a\"b\"", "a\"b"},
        {"open(end", "end", "open(end"},
        {"start)close", "start", "start)close"},
        {")(", "", ")("},
        {"single\"quote", "single\"quote", "quote"},
        {"", "", ""},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(ParenContent(c.text), c.paren) << "text " << c.text;
        ORX::String text(c.text);
        Unquote(text);
        EXPECT_EQ(text, c.unquoted) << "text " << c.text;
    }
}

TEST(TextFields, SpacesAndDigits)
{
    EXPECT_EQ(RemoveSpaces(" 1 2\t3 "), "12\t3");
    EXPECT_TRUE(IsAllDigits("0123456789"));
    // Empty text counts as all digits, so a caller that needs a number must test for empty itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits("1 2"));
}
} // namespace
