#pragma once
// One character at a time from a narrow text stream, for the hand-written readers of the exchange
// formats (the Vardelle cue text, Strand libraries). It never marks the stream failed at its end, so a
// reader can always tell "no more text" (kEnd) from a character; every run it collects has a length
// limit, so no file can make it grow a text without bound.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

class CharReader
{
public:
    static constexpr int kEnd = std::char_traits<char>::eof();

    explicit CharReader(std::istream &in) : mIn(in) {}

    // The next character without taking it (as an unsigned char's value), or kEnd.
    int Peek();
    // The next character, taken; kEnd at the end.
    int Take();
    bool AtEnd() { return Peek() == kEnd; }
    // Takes characters while they are among the given ones.
    void SkipAnyOf(std::string_view characters);
    // Takes blanks (IsBlank).
    void SkipBlanks();
    // Takes characters up to and including the first one equal to wanted, or to the end.
    void SkipPast(char wanted);
    // The characters before the delimiter, which is taken and dropped; the rest of the text when there is
    // no delimiter.
    std::string ReadUntil(char delimiter);
    // Appends the characters for which belongs holds; false as soon as the run would grow longer than
    // longest characters (the character that would not fit is left unread).
    bool TakeRun(std::string &run, std::size_t longest, bool (*belongs)(int c));

    // The classes of characters that runs are taken of.
    static bool IsDigit(int c);
    // Space, tab, CR or LF.
    static bool IsBlank(int c);
    // Anything but a blank and the end.
    static bool IsWordCharacter(int c);

private:
    std::istream &mIn;
};
