/*
 * Reads the number at the front of a text by skipping white space, taking off the sign and handing
 * the rest to std::from_chars.
 */
#include "latticor/NumberText.h"

#include <charconv>

namespace NKGrid {

double LeadingDouble(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return 0.0;
    text.remove_prefix(start);
    bool negative = false;
    // from_chars accepts no plus sign, so either sign is taken off first: "+2.5kg" gives 2.5.
    if (text.front() == '+' || text.front() == '-')
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

} // namespace NKGrid
