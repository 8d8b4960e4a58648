#include "kscore/lib/naming/NameRules.h"

#include <cwctype>

bool HasVisibleCharacter(const ORX::String &name)
{
    for (std::size_t i = 0; i < name.length(); ++i)
        if (!std::iswspace(static_cast<wint_t>(name[i])))
            return true;
    return false;
}
