#include "host/controls/KeyControl.h"

#include "platform/owl/VirtualKeys.h"

namespace {
constexpr UINT VK_F12 = VK_F1 + 11;

// Tab, Return and Escape (Shift held or not) belong to the dialog around the box: they move the keyboard on,
// press the default button and cancel. The box never hears them as a key of the shortcut, so the one it shows
// stays and is what OK stores, whichever way OK is reached.
bool dialogKey(UINT key)
{
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(KeyControl, TEdit)
    EV_WM_KEYDOWN,
    EV_WM_KEYUP,
END_RESPONSE_TABLE;
// clang-format on

KeyControl::KeyControl(TWindow *parent, int id, ShortcutKey *key) : TEdit(parent, id), mKey(key) {}

void KeyControl::SetupWindow()
{
    // No text limit: here a limit cuts the program's own texts too ("Ctrl+Shift+F12" is 14 characters),
    // and the text is rewritten at every key.
    TEdit::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    ShowKey();
}

void KeyControl::ShowKey()
{
    SetText(mKey->GetText());
}

void KeyControl::EvKeyDown(UINT key, UINT, UINT)
{
    if (dialogKey(key))
        return void(DefaultProcessing());
    if (key == VK_BACK)
    {
        *mKey = ShortcutKey();
        return ShowKey();
    }
    ShortcutKey current = mKey->Key() ? ShortcutKey() : *mKey;
    DWORD modifiers = current.Modifiers();
    DWORD code = 0;
    if (key == VK_SHIFT)
        modifiers |= ShortcutKey::Shift;
    else if (key == VK_CONTROL)
        modifiers |= ShortcutKey::Ctrl;
    else if (key >= VK_F1 && key <= VK_F12)
    {
        modifiers |= ShortcutKey::FunctionKey;
        code = key - VK_F1 + 1;
    }
    else if (key >= 'A' && key <= 'Z' && (modifiers & (ShortcutKey::Alt | ShortcutKey::Ctrl)))
        code = key;
    *mKey = ShortcutKey(modifiers, code);
    ShowKey();
}

void KeyControl::EvKeyUp(UINT key, UINT, UINT)
{
    if (dialogKey(key))
        return void(DefaultProcessing());
    if (mKey->Key() == 0)
    {
        DWORD modifiers = mKey->Modifiers();
        if (key == VK_SHIFT)
            modifiers &= ~ShortcutKey::Shift;
        else if (key == VK_CONTROL)
            modifiers &= ~ShortcutKey::Ctrl;
        *mKey = ShortcutKey(modifiers, 0);
    }
    ShowKey();
}
