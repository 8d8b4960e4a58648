/*
 * Turns typed dimmer texts into 0-based output indices and indices back into text. ReadTypedDimmer
 * first settles the texts that mean "no dimmer" and passes the others to ParseDimmerNumber, so a
 * kNoDimmer coming back from there can only mean a refused text. DimmerCellText goes the other way
 * and leaves patched indices to DimmerNumberText.
 */
#include "kscore/lib/naming/DimmerNumber.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Past every index of the output: numbers are not summed beyond it, so no length of text overflows.
constexpr LONG kBeyond = kDimmerCount + kDimmersPerUniverse;

// The decimal number of a run of digits, held at kBeyond; 0 for an empty run.
LONG HeldDecimal(std::u16string_view digits)
{
    LONG value = 0;
    // Holding the value after each digit keeps the next step small: the largest sum is 4608 * 10 +
    // 9.
    for (char16_t c : digits)
        value = std::min<LONG>(value * 10 + (c - u'0'), kBeyond);
    return value;
}

bool IsBlank(std::u16string_view text)
{
    return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

// Ignores case for A to Z only. The length must match, so a blank beside the word makes it fail.
bool IsUnpatchedMark(std::u16string_view text)
{
    constexpr std::u16string_view kMark = u"unpatched";
    if (text.size() != kMark.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] - u'A' + u'a' : text[i];
        if (c != kMark[i])
            return false;
    }
    return true;
}

} // namespace

LONG ParseDimmerNumber(const ORX::String &text)
{
    const std::u16string_view all = text.u16();
    if (all.empty() || all.find_first_not_of(u"0123456789:") != std::u16string_view::npos)
        return kNoDimmer;
    const std::size_t colon = all.find(u':');
    if (colon == std::u16string_view::npos)
    {
        const LONG dimmer = HeldDecimal(all);
        return dimmer < 1 ? 0 : std::min(dimmer, kDimmersPerUniverse) - 1;
    }
    if (all.find(u':', colon + 1) != std::u16string_view::npos)
        return kNoDimmer;
    // An empty side reads as 0 and is raised to 1, so ":5" is dimmer 5 of universe 1, index 4.
    const LONG universe = std::max<LONG>(HeldDecimal(all.substr(0, colon)), 1);
    const LONG dimmer = std::max<LONG>(HeldDecimal(all.substr(colon + 1)), 1);
    if (universe > kDimmerUniverses)
        return kNoDimmer;
    // "8:512" gives 7 * 512 + 511 = 4095, the last index; "8:513" gives 4096 and is refused.
    const LONG index = (universe - 1) * kDimmersPerUniverse + (dimmer - 1);
    return index < kDimmerCount ? index : kNoDimmer;
}

bool ReadTypedDimmer(const ORX::String &text, LONG &index)
{
    const std::u16string_view all = text.u16();
    if (IsBlank(all) || IsUnpatchedMark(all))
    {
        index = kNoDimmer;
        return true;
    }
    const LONG parsed = ParseDimmerNumber(text);
    if (parsed == kNoDimmer)
        return false;
    index = parsed;
    return true;
}

ORX::String TypedDimmerRefusal(const ORX::String &typed)
{
    return ORX::String("\"") + typed +
           ORX::String(
               "\" is no dimmer. A dimmer is a number of the first universe (any number from 512 on is "
               "its last, 1:512), or a universe from 1 to 8, a colon and a dimmer counted on from that "
               "universe's first (1:600 is 2:88), up to 8:512; an empty dimmer or \"Unpatched\" "
               "unpatches the light.");
}

ORX::String DimmerNumberText(LONG index)
{
    // The shift and the mask split the index by 512: 599 gives 1 and 87, shown as "2:88". Callers
    // sort out kNoDimmer first, as -1 would read "0:512".
    return ORX::String(std::to_string((index >> 9) + 1) + ":" + std::to_string((index & 0x1FF) + 1));
}

ORX::String DimmerCellText(LONG index)
{
    return index == kNoDimmer ? ORX::String("Unpatched") : DimmerNumberText(index);
}
