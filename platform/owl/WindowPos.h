#pragma once
// Moving and sizing a window apart (SetWindowPos): a window can be sized where it stands, or moved keeping
// its size. A top-level window sized without a move stays where the window system would place it.

#include "platform/Types.h"

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// Moves the window to (x, y) (a child within its parent's client area, a top-level window on the screen)
// and sizes it to cx by cy, leaving out what the flags say; the stacking order and activation do not
// change (the insert-after window is not read). False for a handle that names no window.
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// Raises the window above its siblings (a top-level window above the program's others) and activates a
// top-level one. False for a handle that names no window.
bool BringWindowToTop(HWND window);
