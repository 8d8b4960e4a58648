#include "host/controls/KeyControl.h"

#include "platform/owl/VirtualKeys.h"

namespace {
constexpr UINT VK_F12 = VK_F1 + 11;

// Tab, Return and Escape (Shift or Ctrl held or not) belong to the dialog around the box: they move the
// keyboard on, press the default button and cancel. The box never hears them as a key of the shortcut, and
// the modifiers held with them were the dialog key's, so the shortcut it shows stays and is what OK stores,
// whichever way OK is reached.
bool dialogKey(UINT key)
{
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
}

// Ctrl or Shift without a key: no key plays it.
bool modifiersAlone(const ShortcutKey &key)
{
    return key.Key() == 0 && key.Modifiers() != 0;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(KeyControl, TEdit)
    EV_WM_KEYDOWN,
    EV_WM_KEYUP,
    EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
// clang-format on

KeyControl::KeyControl(TWindow *parent, int id, ShortcutKey *key) : TEdit(parent, id), mKey(key) {}

void KeyControl::SetupWindow()
{
    // No text limit: here a limit cuts the program's own texts too ("Ctrl+Shift+F12" is 14 characters),
    // and the text is rewritten at every key.
    TEdit::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    // A record of modifiers alone (kept so by an earlier version) is no shortcut: the box starts empty.
    if (modifiersAlone(*mKey))
        *mKey = ShortcutKey();
    mHeld = 0;
    ShowKey();
}

ShortcutKey KeyControl::Shown() const
{
    return mHeld ? ShortcutKey(mHeld, 0) : *mKey;
}

void KeyControl::Take(const ShortcutKey &pressed)
{
    if (modifiersAlone(pressed))
        mHeld = pressed.Modifiers();
    else
    {
        mHeld = 0;
        *mKey = pressed;
    }
    ShowKey();
}

void KeyControl::DropHeld()
{
    if (!mHeld)
        return;
    mHeld = 0;
    ShowKey();
}

void KeyControl::ShowKey()
{
    SetText(Shown().GetText());
}

void KeyControl::EvKeyDown(UINT key, UINT, UINT)
{
    if (dialogKey(key))
    {
        DropHeld();
        return void(DefaultProcessing());
    }
    if (key == VK_BACK)
        return Take(ShortcutKey());
    const ShortcutKey shown = Shown();
    ShortcutKey current = shown.Key() ? ShortcutKey() : shown;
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
    Take(ShortcutKey(modifiers, code));
}

void KeyControl::EvKeyUp(UINT key, UINT, UINT)
{
    if (dialogKey(key))
        return void(DefaultProcessing());
    const ShortcutKey shown = Shown();
    if (shown.Key() != 0)
        return ShowKey();
    DWORD modifiers = shown.Modifiers();
    if (key == VK_SHIFT)
        modifiers &= ~ShortcutKey::Shift;
    else if (key == VK_CONTROL)
        modifiers &= ~ShortcutKey::Ctrl;
    Take(ShortcutKey(modifiers, 0));
}

void KeyControl::EvKillFocus(HWND)
{
    DropHeld();
    DefaultProcessing();
}
