#pragma once
// Painting a window's pending invalid areas now, and scrolling a window's pixels instead of painting
// them again.

#include "platform/owl/Geometry.h"
#include "platform/owl/WindowMessages.h"

class TWindow;

// ScrollWindowEx flags.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Paints what is invalid in the window's top-level window now, before this returns (the window itself
// included); nothing when nothing is invalid or the window has no widget.
bool UpdateWindow(TWindow &window);

// Moves the window's client pixels by (dx, dy) and invalidates what is uncovered, so that only that
// part is painted again. SW_SCROLLCHILDREN moves the child windows along. A window whose pixels live in
// a backing image (one a client DC drew on) is invalidated as a whole instead. Answers SIMPLEREGION, or
// 0 without a widget.
int ScrollWindowEx(TWindow &window, int dx, int dy, UINT flags);

// System metrics the window layer's own controls have.
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
// The width of the vertical scroll bar, the height of the horizontal one and of the vertical one's arrows,
// the edge sizes; 0 for others.
int GetSystemMetrics(int index);
// Logical pixels per inch of the screen, as LOGPIXELSY gives it.
int GetScreenLogPixelsY();
