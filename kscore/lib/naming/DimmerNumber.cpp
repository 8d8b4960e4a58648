#include "kscore/lib/naming/DimmerNumber.h"

#include "kscore/lib/util/NumberScan.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

LONG ParseDimmerNumber(const ORX::String &text)
{
    for (char16_t c : text.u16())
    {
        if (c != u':' && (c < u'0' || c > u'9'))
            return -1;
    }
    const std::string narrow = text.narrow();
    const std::size_t colon = narrow.find(':');
    if (colon == std::string::npos)
        return std::clamp(LeadingInt(narrow), 1, kDimmersPerUniverse) - 1;

    const std::int64_t universe = std::max(LeadingInt(narrow.substr(0, colon)), 1);
    const std::int64_t dimmer = std::max(LeadingInt(narrow.substr(colon + 1)), 1);
    const std::int64_t index = (universe - 1) * kDimmersPerUniverse + (dimmer - 1);
    return index <= std::numeric_limits<LONG>::max() ? static_cast<LONG>(index) : -1;
}

namespace {

// The decimal number of a run of digits, or -1 when the run is empty, holds anything else or passes
// limit (the digits are not summed further, so no length of text overflows).
LONG CheckedDecimal(std::u16string_view digits, LONG limit)
{
    if (digits.empty())
        return -1;
    LONG value = 0;
    for (char16_t c : digits)
    {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
        if (value > limit)
            return -1;
    }
    return value;
}

} // namespace

HRESULT ParseDimmerAddress(const ORX::String &text, LONG *index)
{
    if (!index)
        return E_POINTER;
    const std::u16string_view all = text.u16();
    const std::size_t colon = all.find(u':');
    if (colon == std::u16string_view::npos)
        return E_INVALIDARG;
    const LONG universe = CheckedDecimal(all.substr(0, colon), kDimmerUniverses);
    const LONG dimmer = CheckedDecimal(all.substr(colon + 1), kDimmersPerUniverse);
    if (universe < 1 || dimmer < 1)
        return E_INVALIDARG;
    *index = (universe - 1) * kDimmersPerUniverse + (dimmer - 1);
    return S_OK;
}

ORX::String DimmerNumberText(LONG index)
{
    return ORX::String(std::to_string((index >> 9) + 1) + ":" + std::to_string((index & 0x1FF) + 1));
}
