#include "kscore/lib/naming/DimmerNumber.h"

#include "kscore/lib/util/NumberScan.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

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

ORX::String DimmerNumberText(LONG index)
{
    return ORX::String(std::to_string((index >> 9) + 1) + ":" + std::to_string((index & 0x1FF) + 1));
}
