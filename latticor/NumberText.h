#pragma once
// Numbers in the texts of cells, read the same under every locale of the program: the C library's
// number reading follows the user's locale (a German user's decimal comma), while the grid shows
// numbers with a point.

#include <string_view>

namespace NKGrid {

// The number the text begins with (after white space, with an optional sign) as the "C" locale reads
// it; 0 when it begins with none.
double LeadingDouble(std::string_view text);

} // namespace NKGrid
