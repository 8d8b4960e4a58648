#pragma once
// The screen as window code sees it: the mouse cursor's position, the primary screen's size and its work
// area (the screen less the panels and docks of the desktop). GUI thread.

#include "platform/Types.h"
#include "platform/owl/Geometry.h"

// The cursor's position in screen coordinates.
TPoint GetCursorPos();
// Moves the mouse cursor to the screen point.
void SetCursorPos(const TPoint &point);
// The size of the primary screen in pixels (SM_CXSCREEN, SM_CYSCREEN).
TSize GetScreenSize();
// The primary screen's logical dots per inch, vertically (a screen context's LOGPIXELSY); 96 without a
// screen.
int GetScreenDotsPerInch();
// The part of the primary screen that windows may cover (SPI_GETWORKAREA).
TRect GetWorkArea();
// Height of a window caption in pixels (SM_CYCAPTION).
int GetCaptionHeight();
// Between screen coordinates and a window's client coordinates; the point unchanged for a stale handle.
TPoint ScreenToClient(HWND window, const TPoint &point);
TPoint ClientToScreen(HWND window, const TPoint &point);
// A window's or control's rectangle in screen coordinates; empty for a stale handle.
TRect GetWindowRect(HWND window);
// Moves the rectangle, keeping its size, onto the area: up when its bottom is below it, left when its
// right edge is beyond it, then down when its top is above it and right when its left edge is left of it,
// so a rectangle larger than the area ends at the area's top-left corner.
void KeepRectInArea(TRect &rect, const TRect &area);
