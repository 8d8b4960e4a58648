#include "kscore/lib/naming/KSTime.h"

#include "kscore/lib/util/NumberScan.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {
constexpr std::size_t kMaxTextLength = 31;
constexpr std::int64_t kMsPerMinute = 60000;
constexpr std::int64_t kMsPerSecond = 1000;

double SecondsOf(std::string text)
{
    for (char &c : text)
    {
        if (c == ',')
            c = '.';
    }
    return LeadingDouble(text);
}

// Seconds to whole milliseconds, cut toward zero. A product that lies within rounding noise of a
// whole number is that number: 1.005 s is 1005 ms although 1.005 has no exact binary form.
double SecondsToMs(double seconds)
{
    const double ms = seconds * kMsPerSecond;
    const double nearest = std::round(ms);
    if (std::fabs(ms - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(ms)))
        return nearest;
    return std::trunc(ms);
}

void AppendPadded(std::string &out, std::int64_t number, std::size_t digits)
{
    const std::string text = std::to_string(number);
    if (text.size() < digits)
        out.append(digits - text.size(), '0');
    out += text;
}
} // namespace

KSTime::KSTime(const ORX::String &text) : value(kNotSet)
{
    if (text.empty())
        return;
    const std::string narrow = ORX::Utf16ToUtf8(std::u16string_view(text.u16()).substr(0, kMaxTextLength));
    double ms = 0;
    const std::size_t colon = narrow.find(':', 1);
    if (colon != std::string::npos)
        ms = static_cast<double>(LeadingInt(narrow.substr(0, colon))) * kMsPerMinute +
             SecondsToMs(SecondsOf(narrow.substr(colon + 1)));
    else
        ms = SecondsToMs(SecondsOf(narrow.substr(narrow[0] == ':' ? 1 : 0)));
    // Out-of-range times are held at the ends of the range; the largest value means "not set",
    // so a typed time stops just below it.
    if (std::isnan(ms))
        ms = 0;
    value = static_cast<LONG>(std::fmin(std::fmax(ms, -2147483648.0), kNotSet - 1.0));
}

ORX::String KSTime::Text() const
{
    if (!IsSet())
        return {};
    std::string text;
    std::int64_t ms = value;
    if (ms < 0)
    {
        text = "-";
        ms = -ms;
    }
    const std::int64_t minutes = ms / kMsPerMinute;
    const std::int64_t seconds = (ms - minutes * kMsPerMinute) / kMsPerSecond;
    AppendPadded(text, minutes, 2);
    text += ':';
    AppendPadded(text, seconds, 2);
    text += '.';
    AppendPadded(text, ms % kMsPerSecond, 3);
    return ORX::String(text);
}
