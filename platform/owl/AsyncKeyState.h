#pragma once
// The keyboard at the moment of asking, between input messages: whether a key is down now and whether it
// was pressed since the last time it was asked about. GUI thread.

#include "platform/Types.h"

// The high bit (a negative value) while the key is down, the low bit when it was pressed since the last
// call for this key (the call clears it). Shift, Ctrl and Alt are asked of the window system; the left or
// right Shift or Ctrl key alone is down as GetKeyState says. A window
// system does not tell a program about other keys while the program does not have the keyboard, so they
// count only when pressed in one of this program's windows, from the first call on. 0 without a GUI
// application.
SHORT GetAsyncKeyState(int virtualKey);
