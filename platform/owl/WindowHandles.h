#pragma once
// Window handles: an HWND names a widget of the window layer (a window's own widget or a control) and
// maps both ways, to the widget and to the TWindow that owns it. Handles are numbers from a table, never
// pointers, so a handle of a window that is gone finds nothing instead of freed memory. A handle is never
// given out again.

#include "platform/Types.h"

class QWidget;
class TWindow;

// The handle of a widget, made on first use; null for a null widget.
HWND HandleFromWidget(QWidget *widget);
// The widget of a live handle, or null.
QWidget *WidgetFromHandle(HWND window);
// The window object that owns the handle's widget, or null (also for controls).
TWindow *GetWindowPtr(HWND window);
// The window object that owns the widget or, for a control, the nearest window that contains it.
TWindow *WindowFromWidget(QWidget *widget);
bool IsWindow(HWND window);
// The handle of the widget that the window's widget sits in, whose client origin places the window: a
// child's parent window (an MDI child's is its client's area), an owned top-level window's owner. Null
// for a top-level window without an owner and for a stale handle.
HWND GetParent(HWND window);

// The handle of the widget with the keyboard focus, or null.
HWND GetFocus();

namespace owl_detail {
// A window's own widget gets its handle when the window is created and loses it when it is destroyed.
HWND RegisterWindowWidget(QWidget *widget, TWindow *owner);
void ForgetWindowWidget(HWND window);
} // namespace owl_detail
