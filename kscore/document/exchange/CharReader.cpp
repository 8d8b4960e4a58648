/*
 * Reads a stream one character ahead. The methods that skip or collect text go through Peek and
 * Take, so the test for the end sits in one place.
 */
#include "kscore/document/exchange/CharReader.h"

int CharReader::Peek()
{
    // The state is tested first because peek on a stream already at its end would set its fail
    // bit.
    return mIn.good() ? mIn.peek() : kEnd;
}

int CharReader::Take()
{
    const int c = Peek();
    if (c != kEnd)
        mIn.get();
    return c;
}

void CharReader::SkipAnyOf(std::string_view characters)
{
    for (int c = Peek(); c != kEnd && characters.find(static_cast<char>(c)) != std::string_view::npos;
         c = Peek())
        Take();
}

void CharReader::SkipBlanks()
{
    while (IsBlank(Peek()))
        Take();
}

void CharReader::SkipPast(char wanted)
{
    // Take returns unsigned values, so the wanted character is converted the same way; otherwise
    // one above 127 might never match.
    const int stop = std::char_traits<char>::to_int_type(wanted);
    for (int c = Take(); c != kEnd && c != stop; c = Take())
    {
    }
}

std::string CharReader::ReadUntil(char delimiter)
{
    const int stop = std::char_traits<char>::to_int_type(delimiter);
    std::string text;
    for (int c = Take(); c != kEnd && c != stop; c = Take())
        text.push_back(static_cast<char>(c));
    return text;
}

bool CharReader::TakeRun(std::string &run, std::size_t longest, bool (*belongs)(int c))
{
    while (belongs(Peek()))
    {
        // The limit counts what run held on entry too: with longest 9, nine digits pass and a
        // tenth gives false.
        if (run.size() >= longest)
            return false;
        run.push_back(static_cast<char>(Take()));
    }
    return true;
}

bool CharReader::IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool CharReader::IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool CharReader::IsWordCharacter(int c)
{
    return c != kEnd && !IsBlank(c);
}
