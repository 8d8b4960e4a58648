#pragma once
// Virtual-key codes, the keyboard's names for keys in key messages, accelerators and stored hot keys,
// and their translation from Qt's key codes. Keys that Qt reports by the character they type (shifted
// digits and punctuation) are mapped to the key that types them on a US keyboard layout.

#include "platform/Types.h"

constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0' to '9' and 'A' to 'Z' are their own codes.
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
// One of the two Shift or Ctrl keys; VK_SHIFT and VK_CONTROL are either.
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_OEM_1 = 0xBA;      // ;:
constexpr UINT VK_OEM_PLUS = 0xBB;   // =+
constexpr UINT VK_OEM_COMMA = 0xBC;  // ,<
constexpr UINT VK_OEM_MINUS = 0xBD;  // -_
constexpr UINT VK_OEM_PERIOD = 0xBE; // .>
constexpr UINT VK_OEM_2 = 0xBF;      // /?
constexpr UINT VK_OEM_3 = 0xC0;      // `~
constexpr UINT VK_OEM_4 = 0xDB;      // [{
constexpr UINT VK_OEM_5 = 0xDC;      // \|
constexpr UINT VK_OEM_6 = 0xDD;      // ]}
constexpr UINT VK_OEM_7 = 0xDE;      // '"

// The virtual-key code of a Qt key (Qt::Key); keypad says the key came from the numeric keypad.
// 0 for keys without a code.
UINT VirtualKeyFromQt(int qtKey, bool keypad);

// The state of a key now, for the mouse buttons and the Shift, Ctrl and Alt keys: the high bit
// (a negative value) when the key is down, else 0. Other keys answer 0. Shift, Ctrl and Alt are what the
// key-state tracker saw of the program's input (for VK_SHIFT and VK_CONTROL either of the two keys
// counts), once the window layer runs; before, the window system's answer, which does not tell the two
// keys apart and counts as the left one. The tracker tells left from right by the key's X11 key symbol
// (Shift_L, Shift_R, Control_L, Control_R); a Shift or Ctrl known only from an event's modifiers or from
// a key event without a symbol counts as the left key. GUI thread.
SHORT GetKeyState(int virtualKey);

namespace owl_detail {
// Starts the key-state tracker of the application (once; the application must exist). The application
// object and the first window start it.
void TrackKeyState();
} // namespace owl_detail
