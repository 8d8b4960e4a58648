#include "kscore/lib/util/CueNumber.h"

#include "kscore/lib/util/OStringStream.h"

#include <cstdint>
#include <sstream>
#include <string_view>

namespace {
constexpr std::string_view kCueNumberChars = "QqLlXx.1234567890";
constexpr LONG kWholeLimit = 10000;

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Every character from here to the end (white space skipped) may belong to a cue number. The
// stream is put back where it was.
bool OnlyCueNumberChars(std::istream &stream)
{
    const std::istream::pos_type start = stream.tellg();
    char c = 0;
    bool valid = true;
    while (valid && stream >> c)
        valid = kCueNumberChars.find(c) != std::string_view::npos;
    stream.clear();
    stream.seekg(start);
    return valid;
}
} // namespace

CueNumber::CueNumber(const char *text) : CueNumber(ORX::String(text)) {}

CueNumber::CueNumber(const ORX::String &text) : value(kInvalid)
{
    std::istringstream stream(text.narrow());
    value = Read(stream).value;
}

CueNumber CueNumber::Read(std::istream &stream)
{
    const CueNumber invalid(kInvalid);
    if (!OnlyCueNumberChars(stream))
        return invalid;

    // Q and LX are alternatives: both are tested on the same first character.
    const int first = stream.peek();
    if (first == 'Q' || first == 'q')
        stream.get();
    if (first == 'L' || first == 'l')
    {
        stream.get();
        const int x = stream.get();
        if (x != 'X' && x != 'x')
            return invalid;
    }

    stream >> std::ws;
    stream.clear(stream.rdstate() & ~std::ios_base::eofbit);
    LONG whole = 0;
    while (IsDigit(stream.peek()))
    {
        whole = whole * 10 + (stream.get() - '0');
        if (whole >= kWholeLimit)
            return invalid;
    }
    stream.clear(stream.rdstate() & ~std::ios_base::eofbit);

    LONG hundredths = 0;
    if (stream.peek() == '.')
    {
        stream.get();
        char d1 = 0;
        if (!(stream >> d1) || !IsDigit(d1))
            return invalid;
        hundredths = (d1 - '0') * 10;
        const int d2 = stream.peek();
        if (d2 != std::char_traits<char>::eof())
        {
            if (!IsDigit(d2))
                return invalid;
            stream.get();
            hundredths += d2 - '0';
        }
    }
    return CueNumber(whole * 100 + hundredths);
}

CueNumber CueNumber::MakeBetween(CueNumber first, CueNumber second)
{
    static constexpr std::int64_t kSteps[] = {100, 50, 20, 10, 5, 2, 1};
    for (std::int64_t step : kSteps)
    {
        const std::int64_t candidate = static_cast<std::int64_t>(first.value) + step;
        if (candidate < second.value)
            return CueNumber(static_cast<LONG>(candidate));
    }
    return first;
}

ORX::String CueNumber::GetText() const
{
    ORX::OStringStream stream;
    stream << value / 100.0;
    return stream.GetString();
}

ORX::String CueNumber::GetQText() const
{
    return "Q" + GetText();
}
