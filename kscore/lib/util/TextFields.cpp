/*
 * Cuts fields and parts out of one line of text by finding character positions and copying the
 * stretch between them. GetCommaField relies on FindUnquotedChar and so steps over quoted commas,
 * while SplitCommaList uses a plain search and splits at them too. The functions share no state.
 */
#include "kscore/lib/util/TextFields.h"

namespace {
constexpr std::size_t npos = ORX::String::npos;
} // namespace

std::size_t FindUnquotedChar(const ORX::String &text, std::size_t start, char16_t ch)
{
    // Each call begins outside quotes, so start must not lie inside a quoted part. GetCommaField
    // keeps to this by restarting just after an unquoted comma.
    bool quoted = false;
    for (std::size_t i = start; i < text.length(); ++i)
    {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (!quoted && text[i] == ch)
            return i;
    }
    return npos;
}

ORX::String GetCommaField(const ORX::String &text, std::size_t n)
{
    std::size_t start = 0;
    for (std::size_t field = 0; field < n; ++field)
    {
        const std::size_t comma = FindUnquotedChar(text, start, u',');
        if (comma == npos)
            return {};
        start = comma + 1;
    }
    // For a,"b,c",d and n = 1, start is 2 and the next unquoted comma is at 7, so five characters
    // are taken: "b,c" with its quotes.
    const std::size_t end = FindUnquotedChar(text, start, u',');
    return text.Mid(start, end == npos ? npos : end - start);
}

void SplitCommaList(const ORX::String &text, std::vector<ORX::String> &list)
{
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.Find(u',', start);
        if (comma == npos)
        {
            // What follows the last comma is a field as well, so an empty text still appends one
            // field.
            list.push_back(text.Mid(start));
            return;
        }
        list.push_back(text.Mid(start, comma - start));
        start = comma + 1;
    }
}

bool SplitAssignment(const ORX::String &text, ORX::String &name, ORX::String &value)
{
    const std::size_t equals = text.Find(u'=');
    if (equals == npos)
        return false;
    std::size_t nameEnd = equals;
    while (nameEnd > 0 && text[nameEnd - 1] == u' ')
        --nameEnd;
    std::size_t valueStart = equals + 1;
    while (valueStart < text.length() && text[valueStart] == u' ')
        ++valueStart;
    name = text.Left(nameEnd);
    value = text.Mid(valueStart);
    return true;
}

ORX::String ParenContent(const ORX::String &text)
{
    const std::size_t open = text.Find(u'(');
    const std::size_t close = text.ReverseFind(u')');
    const std::size_t start = open == npos ? 0 : open + 1;
    const std::size_t end = close == npos ? text.length() : close;
    // Comparing first keeps the unsigned subtraction from wrapping: a)b(c gives start 4 and end 1,
    // hence an empty result.
    return end > start ? text.Mid(start, end - start) : ORX::String();
}

void Unquote(ORX::String &text)
{
    const std::size_t first = text.Find(u'"');
    if (first == npos)
        return;
    const std::size_t last = text.ReverseFind(u'"');
    // With a single quote mark, first equals last and the length would wrap, so that case takes
    // the rest.
    text = last > first ? text.Mid(first + 1, last - first - 1) : text.Mid(first + 1);
}

ORX::String RemoveSpaces(const ORX::String &text)
{
    std::u16string kept;
    for (char16_t c : text.u16())
    {
        if (c != u' ')
            kept.push_back(c);
    }
    return ORX::String(std::move(kept));
}

bool IsAllDigits(const ORX::String &text)
{
    for (char16_t c : text.u16())
    {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
