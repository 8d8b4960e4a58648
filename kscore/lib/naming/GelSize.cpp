/*
 * Converts a gel size between its text and its packed word. FromText keeps the order of the two
 * numbers while Text puts the larger first, so "10_20" is packed as 0x000A0014 and shown as
 * "20_10".
 */
#include "kscore/lib/naming/GelSize.h"

#include "kscore/lib/util/NumberScan.h"

#include <algorithm>
#include <string>

std::optional<GelSize> GelSize::FromText(const ORX::String &text)
{
    const std::string narrow = text.narrow();
    const std::size_t underscore = narrow.find('_');
    if (underscore == std::string::npos)
        return GelSize(0);
    const long long first = LeadingInt64(narrow.substr(0, underscore));
    const long long second = LeadingInt64(narrow.substr(underscore + 1));
    constexpr long long kLargest = 0xFFFF;
    // This has to come before the packing, where a second number above 16 bits would spill into
    // the first.
    if (first < 0 || first > kLargest || second < 0 || second > kLargest)
        return std::nullopt;
    return GelSize(static_cast<DWORD>(first) << 16 | static_cast<DWORD>(second));
}

ORX::String GelSize::Text() const
{
    // "0_0" packs to 0 as well and so also shows as "NA".
    if (value == 0)
        return "NA";
    const DWORD first = value >> 16;
    const DWORD second = value & 0xFFFF;
    return ORX::String(std::to_string(std::max(first, second)) + "_" +
                       std::to_string(std::min(first, second)));
}
