/*
 * Builds a shortcut's display text: the modifiers in the order Ctrl, Shift, Alt, then the key.
 */
#include "kscore/lib/client/ShortcutKey.h"

#include <string>

namespace
{
const char *virtualKeyName(DWORD key)
{
    switch (key)
    {
    case 35:
        return "End";
    case 36:
        return "Home";
    case 37:
        return "Left";
    case 38:
        return "Up";
    case 39:
        return "Right";
    case 40:
        return "Down";
    case 46:
        return "Delete";
    default:
        return "";
    }
}
} // namespace

// The character is sign-extended, so 0xE9 becomes 0xFFFFFFE9; GetText masks the low byte to get it
// back.
ShortcutKey::ShortcutKey(char character)
    : mModifiers(Ctrl), mKey(static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(character))))
{
}

ORX::String ShortcutKey::GetText() const
{
    ORX::String text;
    if (mModifiers & Ctrl)
        text += "Ctrl+";
    if (mModifiers & Shift)
        text += "Shift+";
    if (mModifiers & Alt)
        text += "Alt+";
    // The flags decide how the number reads: 5 is "F5" with FunctionKey, but "E", the fifth
    // letter, with neither key flag.
    if (mModifiers & FunctionKey)
        text += "F" + ORX::String(std::to_string(mKey));
    else if (mModifiers & VirtualKey)
        text += virtualKeyName(mKey);
    else if (mKey >= 1 && mKey <= 26)
        text += static_cast<char16_t>(u'A' + mKey - 1);
    else if (mKey != 0)
        text += ORX::String::FromAnsi(std::string(1, static_cast<char>(mKey & 0xFF)));
    return text;
}
