#include "kscore/lib/naming/NameRules.h"

namespace {
// Characters that show nothing on their own: the white space of every script (the no-break spaces among
// them), the zero-width spaces and joiners, the byte-order mark, and the control characters. A name made
// only of these looks empty in a list or a menu, whatever the locale's idea of white space.
bool ShowsNothing(char16_t c)
{
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0))
        return true;
    switch (c)
    {
    case 0x1680: // Ogham space mark
    case 0x180E: // Mongolian vowel separator
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0x202F: // narrow no-break space
    case 0x205F: // medium mathematical space
    case 0x2060: // word joiner
    case 0x3000: // ideographic space
    case 0xFEFF: // zero-width no-break space
        return true;
    default:
        // En quad to hair space, then the zero-width space, non-joiner and joiner.
        return c >= 0x2000 && c <= 0x200D;
    }
}
} // namespace

bool HasVisibleCharacter(const ORX::String &name)
{
    for (std::size_t i = 0; i < name.length(); ++i)
        if (!ShowsNothing(name[i]))
            return true;
    return false;
}
