/*
 * Makes fonts from point sizes and shares two standard ones, each built on first request and kept
 * until the program ends, so callers must not delete them.
 */
#include "kscore/lib/windows/StandardFonts.h"

#include "platform/owl/Screen.h"

#include <cstdint>

namespace OWLUtil {
namespace {
// MulDiv's rounding: halves away from zero.
int mulDiv(int value, int numerator, int denominator)
{
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    // Division truncates towards zero, so the half takes the product's sign: -960 / 72 becomes
    // -996 / 72, which is -13.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
} // namespace

TFont CreatePointFont(int points, int, bool bold, bool italic, const ORX::String &faceName, bool underline)
{
    // A negative height asks for the character height rather than the cell height.
    return TFont(faceName, mulDiv(-points, GetScreenDotsPerInch(), 72), bold ? FW_BOLD : FW_NORMAL, italic,
                 underline);
}

const TFont *GetStandardFont()
{
    static const TFont font = CreatePointFont(kStandardFontPoints, 0, false, false, ORX::String(), false);
    return &font;
}

const TFont *GetStandardBoldFont()
{
    static const TFont font = CreatePointFont(kStandardFontPoints, 0, true, false, ORX::String(), false);
    return &font;
}

} // namespace OWLUtil
