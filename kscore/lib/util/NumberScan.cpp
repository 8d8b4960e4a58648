/*
 * Reads numbers from the front of a text without regard to the process's locale. Integers are
 * scanned by hand in LeadingInt64, which LeadingInt narrows to int, while LeadingDouble hands the
 * text to strtod_l with a fixed "C" locale. Text after the number is not an error; callers that
 * care compare *end with the length.
 */
#include "kscore/lib/util/NumberScan.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A "C" locale object made once and kept for the life of the process, so strtod_l reads '.'
// whatever setlocale has made of the global locale.
locale_t ClassicCLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

long long LeadingInt64(std::string_view text, std::size_t *end)
{
    // Half the long long range, so a saturated magnitude can be negated without overflow.
    constexpr long long kLimit = 1LL << 62;
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    long long magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        const int digit = text[i] - '0';
        // Tests before multiplying, so the product cannot overflow. With 461168601842738790 read
        // so far, a next digit 4 gives exactly 2^62, while 5 saturates; once there, further digits
        // keep the limit.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
        ++i;
    }
    // A sign or white space alone is no number, so *end goes back to 0 rather than past them.
    if (i == digitsStart)
    {
        if (end)
            *end = 0;
        return 0;
    }
    if (end)
        *end = i;
    return negative ? -magnitude : magnitude;
}

int LeadingInt(std::string_view text, std::size_t *end)
{
    // *end still covers every digit read, even when the value is clamped.
    return static_cast<int>(std::clamp<long long>(LeadingInt64(text, end), INT_MIN, INT_MAX));
}

double LeadingDouble(std::string_view text, std::size_t *end)
{
    // strtod_l needs a terminating NUL, which a string_view does not promise.
    const std::string copy(text);
    char *stop = nullptr;
    const double value = strtod_l(copy.c_str(), &stop, ClassicCLocale());
    if (end)
        *end = static_cast<std::size_t>(stop - copy.c_str());
    return value;
}
