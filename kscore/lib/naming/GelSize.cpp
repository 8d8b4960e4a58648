#include "kscore/lib/naming/GelSize.h"

#include "kscore/lib/util/NumberScan.h"

#include <algorithm>
#include <string>

GelSize::GelSize(const ORX::String &text) : value(0)
{
    const std::string narrow = text.narrow();
    const std::size_t underscore = narrow.find('_');
    if (underscore == std::string::npos)
        return;
    const DWORD first = static_cast<DWORD>(LeadingInt(narrow.substr(0, underscore))) & 0xFFFF;
    const DWORD second = static_cast<DWORD>(LeadingInt(narrow.substr(underscore + 1))) & 0xFFFF;
    value = first << 16 | second;
}

ORX::String GelSize::Text() const
{
    if (value == 0)
        return "NA";
    const DWORD first = value >> 16;
    const DWORD second = value & 0xFFFF;
    return ORX::String(std::to_string(std::max(first, second)) + "_" +
                       std::to_string(std::min(first, second)));
}
