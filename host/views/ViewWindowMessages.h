#pragma once
// Window messages and system commands that the view sites and the window manager follow, with the
// values of the Windows headers. They live in their own namespace so that they never collide with the
// window layer's own definitions of the same messages.

#include "platform/Types.h"

namespace ViewWindowMsg {
inline constexpr UINT GetMinMaxInfo = 0x0024;
inline constexpr UINT SysCommand = 0x0112;
inline constexpr UINT MdiActivate = 0x0222;
inline constexpr UINT EnterSizeMove = 0x0231;
inline constexpr UINT ExitSizeMove = 0x0232;

// System commands (WM_SYSCOMMAND's wParam). The system uses the low four bits itself (a double click
// on the caption sends SC_MAXIMIZE with some of them set), so a command is read with them masked off.
inline constexpr WPARAM CommandMask = 0xFFF0;
inline constexpr WPARAM Minimize = 0xF020;
inline constexpr WPARAM Maximize = 0xF030;
inline constexpr WPARAM Close = 0xF060;
inline constexpr WPARAM Restore = 0xF120;
} // namespace ViewWindowMsg
