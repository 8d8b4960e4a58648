#pragma once
// Messages and command ids of frames, MDI windows and the system menu, with the values of the Windows
// headers and of the standard frame commands, so that tables and recorded macros keep their meaning.

#include "platform/owl/WindowMessages.h"

constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
// Sent to the MDI child deactivated and then to the one activated: wParam the child deactivated, lParam
// the child activated (either may be null). Sent to the MDI client, it activates the child in wParam.
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// WM_SYSCOMMAND wParam. The system sets the four low bits for its own purposes (a double click on a
// caption gives SC_MAXIMIZE | HTCAPTION); a handler masks them with 0xFFF0 to compare.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_COMMAND_MASK = 0xFFF0;
// Hit code of a window's caption.
constexpr WPARAM HTCAPTION = 2;

// WM_MDITILE wParam.
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;

// The MDI client's own commands, which a Window menu sends.
constexpr UINT CM_CASCADECHILDREN = 24337;
constexpr UINT CM_TILECHILDREN = 24338;
constexpr UINT CM_TILECHILDRENHORIZ = 24339;
constexpr UINT CM_ARRANGEICONS = 24340;
constexpr UINT CM_CLOSECHILDREN = 24341;
