#include "kscore/lib/util/EngineeringText.h"

#include "kscore/lib/util/NumberScan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {
// Prefixes chosen when writing: large ones by index k (exponent 3k), small ones by index j
// (exponent -3(j + 1)).
constexpr char16_t kLargePrefixes[] = {0, u'K', u'M', u'G'};
constexpr double kLargeScales[] = {1.0, 1e3, 1e6, 1e9};
constexpr char16_t kSmallPrefixes[] = {u'm', kMicroSign, u'n', u'p', u'f', u'a'};
constexpr double kSmallScales[] = {1e-3, 1e-6, 1e-9, 1e-12, 1e-15, 1e-18};

// Ten times the double epsilon: exact powers of 1000 below 1 take the larger prefix (0.001 is
// written in m, not in µ).
constexpr double kSmallSideBias = 2.220446049250313e-15;

// Fixed notation of the smallest subnormal double needs 324 decimals; more only add zeros, and
// an absurd resolution exponent must not ask the stream for billions of them.
constexpr long long kMaxDecimals = 324;
// Beyond this exponent a power of ten is not a finite double.
constexpr long long kMaxRoundingExp = 308;

// Restores the flags and precision that a writer changes, so a caller's stream keeps its state.
class StreamStateSaver
{
public:
    explicit StreamStateSaver(std::ostream &stream)
        : mStream(stream), mFlags(stream.flags()), mPrecision(stream.precision())
    {
    }
    ~StreamStateSaver()
    {
        mStream.flags(mFlags);
        mStream.precision(mPrecision);
    }
    StreamStateSaver(const StreamStateSaver &) = delete;
    StreamStateSaver &operator=(const StreamStateSaver &) = delete;

private:
    std::ostream &mStream;
    std::ios_base::fmtflags mFlags;
    std::streamsize mPrecision;
};

// Applies a resolution exponent: returns the number of decimals for an exponent below
// firstRoundedExp, else rounds the value down to a multiple of 10^exp and returns 0.
long long ApplyResolution(long long exp, long long firstRoundedExp, double &value)
{
    if (exp < firstRoundedExp)
        return std::min(-exp, kMaxDecimals);
    const double p = std::pow(10.0, static_cast<double>(std::min(exp, kMaxRoundingExp)));
    value = std::floor(value / p) * p;
    return 0;
}

void WriteFixed(std::ostream &stream, double value, long long decimals)
{
    StreamStateSaver saver(stream);
    stream.precision(static_cast<std::streamsize>(decimals));
    stream.setf(std::ios_base::fixed, std::ios_base::floatfield);
    if (decimals != 0)
        stream.setf(std::ios_base::showpoint);
    else
        stream.unsetf(std::ios_base::showpoint);
    stream << value;
}

void WritePrefix(std::ostream &stream, char16_t prefix)
{
    stream << ' ';
    if (prefix != 0)
        stream << ORX::Utf16ToUtf8(std::u16string_view(&prefix, 1));
}

class SeparatorPunct : public std::numpunct<char>
{
public:
    explicit SeparatorPunct(char separator) : mSeparator(separator) {}

protected:
    char do_decimal_point() const override { return mSeparator; }
    std::string do_grouping() const override { return {}; }

private:
    char mSeparator;
};
} // namespace

int PrefixExponent(char16_t prefix)
{
    switch (prefix)
    {
    case u'K':
        return 3;
    case u'M':
        return 6;
    case u'G':
        return 9;
    case u'm':
        return -3;
    case kMicroSign:
    case u'u':
        return -6;
    case u'n':
        return -9;
    case u'p':
        return -12;
    case u'f':
        return -15;
    case u'a':
        return -18;
    default:
        return 0;
    }
}

double PrefixMultiplier(char16_t prefix)
{
    return std::pow(10.0, PrefixExponent(prefix));
}

bool IsPrefixChar(char16_t ch)
{
    return ch == 0 || PrefixExponent(ch) != 0;
}

bool IsNumberChar(char16_t ch, std::string_view decimalSeparator)
{
    if (ch == 0)
        return false;
    static constexpr std::u16string_view kNumberChars = u"0123456789+-EeFGMKmunpfa,\u00B5";
    if (kNumberChars.find(ch) != std::u16string_view::npos)
        return true;
    return ORX::Utf8ToUtf16(decimalSeparator).find(ch) != std::u16string::npos;
}

int DecimalExponent(double x)
{
    if (x == 0)
        return INT_MIN;
    const double exponent = std::floor(std::log10(std::fabs(x)));
    if (!(exponent > INT_MIN))
        return INT_MIN;
    return exponent < INT_MAX ? static_cast<int>(exponent) : INT_MAX;
}

char16_t ChoosePrefix(double value, int minExp, int maxExp, double *scale)
{
    const double magnitude = value == 0 ? 0.0 : std::log10(std::fabs(value));
    if (magnitude >= 0)
    {
        // Ranges that end below 1 still write large values without a prefix.
        const double whole = std::trunc(magnitude);
        long long k = whole >= 9 ? 3 : static_cast<long long>(whole) / 3;
        k = std::clamp(std::min(k, static_cast<long long>(maxExp) / 3), 0LL, 3LL);
        *scale = kLargeScales[k];
        return kLargePrefixes[k];
    }
    if (magnitude < 0)
    {
        // Ranges that start above 1 still write small values in m.
        const double t = std::max(-magnitude / 3 - kSmallSideBias, 0.0);
        long long j = t >= 5 ? 5 : static_cast<long long>(std::floor(t));
        j = std::clamp(std::min(j, -static_cast<long long>(minExp) / 3), 0LL, 5LL);
        *scale = kSmallScales[j];
        return kSmallPrefixes[j];
    }
    *scale = 1.0;
    return 0;
}

void WriteRounded(std::ostream &stream, double value, int resolutionExp)
{
    // Unlike the engineering writer, an exponent of 0 does not round the value down: the value is
    // only written without decimals.
    const long long decimals = ApplyResolution(resolutionExp, 1, value);
    const double magnitude = std::fabs(value);
    if (magnitude > 1000000.0 || (magnitude > 0 && magnitude < 0.000001))
    {
        // General notation with as many significant digits as there would be decimals.
        StreamStateSaver saver(stream);
        stream.precision(static_cast<std::streamsize>(decimals));
        stream.unsetf(std::ios_base::floatfield);
        if (decimals != 0)
            stream.setf(std::ios_base::showpoint);
        else
            stream.unsetf(std::ios_base::showpoint);
        stream << value;
        return;
    }
    WriteFixed(stream, value, decimals);
}

void WriteToStep(std::ostream &stream, double value, double step)
{
    WriteRounded(stream, value, DecimalExponent(step));
}

void WriteEngineering(std::ostream &stream, double value, int resolutionExp, int minExp, int maxExp)
{
    double scale = 1.0;
    const char16_t prefix = ChoosePrefix(value, minExp, maxExp, &scale);
    value /= scale;
    const long long decimals =
        ApplyResolution(static_cast<long long>(resolutionExp) - PrefixExponent(prefix), 0, value);
    WriteFixed(stream, value, decimals);
    WritePrefix(stream, prefix);
}

void WriteEngineeringToStep(std::ostream &stream, double value, double step, int minExp, int maxExp)
{
    WriteEngineering(stream, value, DecimalExponent(step), minExp, maxExp);
}

void WriteEngineeringFixed(std::ostream &stream, double value, int decimals, int minExp, int maxExp)
{
    double scale = 1.0;
    const char16_t prefix = ChoosePrefix(value, minExp, maxExp, &scale);
    WriteFixed(stream, value / scale, std::clamp(static_cast<long long>(decimals), 0LL, kMaxDecimals));
    WritePrefix(stream, prefix);
}

double ParseEngineering(const ORX::String &text, char16_t defaultPrefix, bool prefixAllowed)
{
    double value = 0;
    ReadEngineering(text, defaultPrefix, prefixAllowed, value);
    return value;
}

bool ReadEngineering(const ORX::String &text, char16_t defaultPrefix, bool prefixAllowed, double &value)
{
    std::u16string cleaned;
    for (char16_t c : text.u16())
    {
        if (c == u' ')
            continue;
        cleaned.push_back(c == u',' ? u'.' : c);
    }
    // The number itself is ASCII; the narrow copy stops at the first other character, so a
    // position in it is the same position in the cleaned text.
    std::string ascii;
    for (char16_t c : cleaned)
    {
        if (c >= 0x80)
            break;
        ascii.push_back(static_cast<char>(c));
    }
    std::size_t end = 0;
    const double number = LeadingDouble(ascii, &end);
    if (end == 0)
    {
        value = 0;
        return false;
    }

    char16_t prefix = 0;
    if (prefixAllowed && end < cleaned.size() && IsPrefixChar(cleaned[end]))
        prefix = cleaned[end];
    if (prefix == 0 && defaultPrefix != 0 && end == cleaned.size())
        prefix = defaultPrefix;
    value = number * PrefixMultiplier(prefix);
    return true;
}

void ClampToStep(double minimum, double maximum, double step, double &value)
{
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    // A step that is not positive has nothing to snap to: dividing by it would give NaN.
    if (!(step > 0))
        return;
    value = std::trunc((value - minimum) / step + 0.5) * step + minimum;
    // When the range is not a whole number of steps, rounding up can pass the maximum: take the
    // highest step inside the range instead.
    if (value > maximum && value - step >= minimum)
        value -= step;
    if (std::fabs(value) < step / 10)
        value = 0;
}

std::locale DecimalSeparatorLocale(char decimalSeparator)
{
    return std::locale(std::locale::classic(), new SeparatorPunct(decimalSeparator));
}
