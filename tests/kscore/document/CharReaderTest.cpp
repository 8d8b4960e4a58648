// The character reader of the exchange formats: what each step takes and what it leaves for the next,
// bytes above 127 (0xFF among them) read as characters rather than the end, and runs held to their limit.

#include "kscore/document/exchange/CharReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace charreadertest {

// What is left after a step, read to the end.
std::string Rest(CharReader &reader)
{
    std::string rest;
    // The character stays an int until it has been compared with kEnd. Narrowed to char first, a
    // byte such as 0xFF could no longer be told from the end.
    for (int c = reader.Take(); c != CharReader::kEnd; c = reader.Take())
        rest.push_back(static_cast<char>(c));
    return rest;
}

// Puts the return value of TakeRun and the run it filled into one string, so a table row can check
// both with a single comparison.
std::string TakenRun(CharReader &reader, std::size_t longest, bool (*belongs)(int))
{
    std::string run;
    // With a limit of 9, "123456789 " comes back whole because the next character is no digit.
    // "1234567890" comes back cut: nine digits are in run and the 0 is still in the reader.
    const bool whole = reader.TakeRun(run, longest, belongs);
    return (whole ? "whole " : "cut ") + run;
}

TEST(CharReader, EachStepTakesItsCharactersAndLeavesTheRest)
{
    struct Case
    {
        const char *name;
        std::string text;
        // The step's own result, as text.
        std::function<std::string(CharReader &)> step;
        std::string result;
        std::string rest;
    };
    const Case cases[] = {
        {"blanks skipped up to a word", " \t\r\nab cd",
         [](CharReader &r) {
             r.SkipBlanks();
             // ReadUntil takes the delimiter but does not return it. From "ab cd" it gives "ab",
             // and the rest is "cd" without the blank.
             return r.ReadUntil(' ');
         },
         "ab", "cd"},
        {"a skip stops at the first character not named", " \r\n\tx",
         [](CharReader &r) {
             // The set here has no tab, so the skip ends at the tab even though SkipBlanks would
             // go past it.
             r.SkipAnyOf(" \r\n");
             return std::string();
         },
         "", "\tx"},
        {"a skip past a missing character reads to the end", "abc",
         [](CharReader &r) {
             r.SkipPast(']');
             return std::string(r.AtEnd() ? "at end" : "not at end");
         },
         "at end", ""},
        {"a skip past takes the character", "ab]cd",
         [](CharReader &r) {
             r.SkipPast(']');
             // Peek does not take the character, which is why c is both the result here and the
             // first character of the rest.
             return std::string(1, static_cast<char>(r.Peek()));
         },
         "c", "cd"},
        {"text up to a missing delimiter is the rest", "abc", [](CharReader &r) { return r.ReadUntil(']'); },
         "abc", ""},
        {"bytes above 127 are characters", "\xE9t\xE9]x", [](CharReader &r) { return r.ReadUntil(']'); },
         "\xE9t\xE9", "x"},
        {"the byte 0xFF is no end", "\xFF\xFF]x", [](CharReader &r) { return r.ReadUntil(']'); }, "\xFF\xFF",
         "x"},
        {"a skip past goes by 0xFF", "\xFFq]x",
         [](CharReader &r) {
             r.SkipPast(']');
             return std::string();
         },
         "", "x"},
        {"digits within the limit", "12345x",
         [](CharReader &r) { return TakenRun(r, 9, &CharReader::IsDigit); }, "whole 12345", "x"},
        {"digits exactly at the limit", "123456789 ",
         [](CharReader &r) { return TakenRun(r, 9, &CharReader::IsDigit); }, "whole 123456789", " "},
        {"digits beyond the limit leave the one that does not fit", "1234567890",
         [](CharReader &r) { return TakenRun(r, 9, &CharReader::IsDigit); }, "cut 123456789", "0"},
        {"a word ends at a blank", "FL\t50",
         [](CharReader &r) { return TakenRun(r, 30, &CharReader::IsWordCharacter); }, "whole FL", "\t50"},
        {"a word ends at the end", "word",
         [](CharReader &r) { return TakenRun(r, 30, &CharReader::IsWordCharacter); }, "whole word", ""},
        {"a word takes 0xFF", "a\xFF b",
         [](CharReader &r) { return TakenRun(r, 30, &CharReader::IsWordCharacter); }, "whole a\xFF", " b"},
        {"an empty text is at its end at once", "",
         [](CharReader &r) {
             // Taking at the end must be harmless and repeatable: Take, Peek and AtEnd all have to
             // agree after the end was already met once.
             const int first = r.Take();
             const int second = r.Peek();
             return std::string(
                 first == CharReader::kEnd && second == CharReader::kEnd && r.AtEnd() ? "end" : "more");
         },
         "end", ""},
    };
    for (const Case &c : cases)
    {
        std::istringstream in(c.text);
        CharReader reader(in);
        // The step has to run before Rest, which drains the same reader. A step that took one
        // character too many or too few shows up in the second comparison.
        EXPECT_EQ(c.step(reader), c.result) << c.name;
        EXPECT_EQ(Rest(reader), c.rest) << c.name;
        // Reading to the end may set the stream's eof and fail bits, so the check is for the bad
        // bit alone.
        EXPECT_FALSE(in.bad()) << c.name;
    }
}

} // namespace charreadertest
