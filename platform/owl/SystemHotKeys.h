#pragma once
// System-wide hot keys as Windows offers them: RegisterHotKey takes a key combination from the whole
// desktop for a window, which hears of each press as WM_HOTKEY (wParam the id; lParam the modifiers in
// the low word and the virtual key in the high word), wherever the keyboard focus is.
//
// On X11 the key is grabbed on the root window of the application's display, also with NumLock or
// CapsLock on (X11 tells those states apart, Windows does not), so it fires while another program has the
// focus. Without X11 (offscreen, Wayland) the key stands in as a shortcut of the program's own windows:
// it fires while one of them has the focus, before the window itself sees the key.
//
// GUI thread; a QGuiApplication must exist.

#include "platform/Types.h"
#include "platform/owl/WindowHandles.h"

constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT MOD_ALT = 0x1;
constexpr UINT MOD_CONTROL = 0x2;
constexpr UINT MOD_SHIFT = 0x4;

// FALSE for a null window, an id the window has taken already, a key the layer cannot name to the window
// system, or (X11) a key another program holds.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// FALSE when the window has no key of that id.
BOOL UnregisterHotKey(HWND window, int id);

namespace owl_detail {
// Whether hot keys are grabbed from the X11 display (else they are shortcuts of the program's windows).
bool HotKeysGrabbedFromDisplay();
} // namespace owl_detail
