#include "kscore/lib/naming/DimmerNumber.h"

#include <string>
#include <string_view>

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

LONG ParseDimmerNumber(const ORX::String &text)
{
    const std::u16string_view all = text.u16();
    if (all.find(u':') == std::u16string_view::npos)
    {
        const LONG dimmer = CheckedDecimal(all, kDimmersPerUniverse);
        return dimmer >= 1 ? dimmer - 1 : kNoDimmer;
    }
    LONG index = kNoDimmer;
    return SUCCEEDED(ParseDimmerAddress(text, &index)) ? index : kNoDimmer;
}

ORX::String DimmerNumberText(LONG index)
{
    return ORX::String(std::to_string((index >> 9) + 1) + ":" + std::to_string((index & 0x1FF) + 1));
}
