/*
 * Converts cue numbers between typed text and an integer count of hundredths, and finds a free
 * number between two others. Parse walks the text once with a single index, and both text
 * constructors go through it, so they accept the same forms.
 */
#include "kscore/lib/util/CueNumber.h"

#include "kscore/lib/util/OStringStream.h"

#include <cstdint>

namespace {
constexpr LONG kWholeLimit = 10000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLetter(char c, char upper)
{
    return c == upper || c == upper - 'A' + 'a';
}

void SkipBlanks(std::string_view text, std::size_t &at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
}
} // namespace

// Null reads as empty text, which gives the invalid number.
CueNumber::CueNumber(const char *text)
    : value(Parse(text ? std::string_view(text) : std::string_view()).value)
{
}

CueNumber::CueNumber(const ORX::String &text) : value(Parse(text.narrow()).value) {}

CueNumber CueNumber::Parse(std::string_view text)
{
    const CueNumber invalid(kInvalid);
    std::size_t at = 0;
    SkipBlanks(text, at);
    if (at < text.size() && IsLetter(text[at], 'Q'))
        ++at;
    if (at < text.size() && IsLetter(text[at], 'L'))
    {
        if (++at == text.size() || !IsLetter(text[at], 'X'))
            return invalid;
        ++at;
    }
    SkipBlanks(text, at);

    LONG whole = 0;
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++digits)
    {
        whole = whole * 10 + (text[at] - '0');
        // Testing after each digit keeps the value below 100000, so a long run of digits cannot
        // overflow.
        if (whole >= kWholeLimit)
            return invalid;
    }

    LONG hundredths = 0;
    if (at < text.size() && text[at] == '.')
    {
        ++at;
        std::size_t decimals = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at, ++decimals)
        {
            if (decimals == 2)
                return invalid;
            // The first decimal counts tens: ".5" adds 50, ".05" adds 5.
            hundredths += (text[at] - '0') * (decimals == 0 ? 10 : 1);
        }
        if (decimals == 0)
            return invalid;
        digits += decimals;
    }
    SkipBlanks(text, at);
    // Decimals count as digits, so ".5" passes, while "5 6" stops at the 6 and is refused.
    if (digits == 0 || at != text.size())
        return invalid;
    return CueNumber(whole * 100 + hundredths);
}

CueNumber CueNumber::MakeBetween(CueNumber first, CueNumber second)
{
    static constexpr std::int64_t kSteps[] = {100, 50, 20, 10, 5, 2, 1};
    for (std::int64_t step : kSteps)
    {
        // Widened to 64 bits so that adding a step cannot overflow. Between 500 and 600, 600 is
        // not below the second, so 550 is taken.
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
