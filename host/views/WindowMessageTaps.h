#pragma once
// Followers of another window's messages. The window manager follows the moves, system commands and
// destruction of the windows it tracks; the windows that keep their placement hand those messages to
// the taps on their handle from their own handlers, as the window layer has no way yet to sub-class a
// window it does not own. GUI thread only.

#include "platform/Types.h"

#include <cstddef>

class WindowMessageTap
{
public:
    virtual void OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~WindowMessageTap() = default;
};

// A tap is added to a handle once; adding it again does nothing.
void AddWindowMessageTap(HWND window, WindowMessageTap *tap);
void RemoveWindowMessageTap(HWND window, WindowMessageTap *tap);
// Offers the message to the handle's taps in the order they were added. A tap may remove itself, or
// any other tap, while it runs; a removed tap is not called afterwards.
void TapWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The number of taps on the handle.
std::size_t WindowMessageTapCount(HWND window);
