#include "kscore/lib/util/StreamText.h"

namespace {
constexpr int kEof = std::char_traits<char>::eof();

// The next character without taking it; EOF at the end. A stream that has already reached its
// end is left as it is (peeking again would mark it failed).
int Peek(std::istream &stream)
{
    return stream.good() ? stream.peek() : kEof;
}

// Takes the next character; EOF at the end, which marks only the end of the stream.
int Take(std::istream &stream)
{
    const int c = Peek(stream);
    if (c != kEof)
        stream.get();
    return c;
}
} // namespace

bool StreamMatchText(std::istream &stream, std::string_view text, bool consume)
{
    if (Peek(stream) == kEof)
        return false;
    const std::istream::pos_type start = stream.tellg();
    const auto putBack = [&stream, start] {
        stream.clear();
        stream.seekg(start);
    };
    for (char expected : text)
    {
        char c = 0;
        if (!(stream >> c) || c != expected)
        {
            putBack();
            return false;
        }
    }
    if (!consume)
        putBack();
    return true;
}

int SkipSpaces(std::istream &stream)
{
    while (Peek(stream) == ' ')
        stream.get();
    return Peek(stream);
}

int SkipLine(std::istream &stream)
{
    int last = kEof;
    for (int c = Take(stream); c != kEof; c = Take(stream))
    {
        last = c;
        if (c == '\n')
            break;
    }
    return last;
}

void SkipWhitespace(std::istream &stream)
{
    for (int c = Peek(stream); c == ' ' || c == '\r' || c == '\n'; c = Peek(stream))
        stream.get();
}

std::string ReadUntil(std::istream &stream, char delimiter)
{
    const int stop = std::char_traits<char>::to_int_type(delimiter);
    std::string text;
    for (int c = Take(stream); c != kEof && c != stop; c = Take(stream))
        text.push_back(static_cast<char>(c));
    return text;
}

void SkipPast(std::istream &stream, char ch)
{
    const int stop = std::char_traits<char>::to_int_type(ch);
    int c = Take(stream);
    while (c != kEof && c != stop)
        c = Take(stream);
}
