#pragma once
// The placement of a window: its show state (normal, minimised or maximised) and its rectangle in the
// normal state, which a maximised or minimised window keeps to be restored to. For a top-level window
// the rectangle's corner is the window's position on the screen and its size the client area's (the
// window attributes' X, Y, W, H); for an MDI child or another child window it is in the client
// coordinates of its parent.

#include "platform/owl/WindowMessages.h"

struct WINDOWPLACEMENT
{
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED; also for a hidden window, which keeps its state.
    UINT showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition{-1, -1};
    POINT ptMaxPosition{-1, -1};
    RECT rcNormalPosition{};
};

// False for a stale handle or a null record.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT *placement);
// Gives the window the normal rectangle and then the show command (SW_xxx; SW_HIDE hides it).
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT *placement);

// The window's show command (TWindow::Show); answers whether it was visible.
BOOL ShowWindow(HWND window, int cmdShow);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Whether the window is maximised, or minimised.
BOOL IsZoomed(HWND window);
BOOL IsIconic(HWND window);
