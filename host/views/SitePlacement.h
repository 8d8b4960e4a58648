#pragma once
// The placement part of the host's windows that remember where the user put them (the view sites): at
// construction it asks the window manager for the stored placement of its view and makes it the
// window's creation position, size and show state; once the window exists it has the window manager
// track it, moves it to the stored corner and marks the view open in the root document's positions
// (with no rectangle when none was stored).
// It is a part of the window, not a window: the window it serves is given to it.

#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IWindowManager.h"

// Which window this is to the window manager: its root document, view id and placement flags.
class WindowContextInfo : public tagWindowContext
{
public:
    WindowContextInfo(IUnknown *document, DWORD viewClassId, DWORD viewNumber, DWORD flags);
};

class SitePlacement
{
public:
    // The placement record before the window manager fills it: no rectangle, no flags.
    static WindowPositionEntry EmptyPlacement();
    // The process's window manager, fetched on first use and kept; null while none is published.
    static IWindowManager *WindowManager();

    SitePlacement(const SitePlacement &) = delete;
    SitePlacement &operator=(const SitePlacement &) = delete;

    const WindowContextInfo &Context() const { return mContext; }

protected:
    // document is the view's root document (null for a view of no document); the window's creation
    // attributes take the stored placement.
    SitePlacement(TWindow &window, IUnknown *document, DWORD viewClassId, DWORD viewNumber, DWORD flags);
    ~SitePlacement() = default;

    // Run from the window's SetupWindow, after the window layer's own setup: from then on the window
    // manager follows the window's moves, system commands and destruction through a hook on it.
    void SetupPlacement();

private:
    // The window's top-left corner where the positions keep it: in the parent's client area, or on the
    // screen for a window without a parent or one that reports screen coordinates.
    TPoint StoredCorner() const;

    TWindow &mWindow;
    WindowContextInfo mContext;
};
