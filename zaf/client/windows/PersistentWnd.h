#pragma once
// A window of the core that remembers where the user put it. When it is built it asks the host's
// window manager for the placement stored for it and starts there (position, size, minimised or
// maximised); when its window exists it has the window manager track it, moves to the stored corner and
// marks itself open in its document's window positions, so that the placement is saved with the show.
// The window layer's TWindow is a virtual base, so dialogs and frames of the core can add it.

#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IWindowManager.h"

// Which window this is to the window manager. The layout is the window manager's window context: the
// key takes the place of the view class id and the index that of the view number.
struct WindowIdentity
{
    // The kind word of every persistent window of the core: moves are reported in screen coordinates.
    static constexpr DWORD kKind = 6;

    // The document whose root document keeps the placement; not reference counted.
    IUnknown *document = nullptr;
    // Tells the kinds of window apart within the store.
    DWORD key = 0;
    // Tells windows of one kind apart; 0 for a single window.
    DWORD index = 0;
    DWORD kind = kKind;
};
static_assert(sizeof(WindowIdentity) == sizeof(tagWindowContext), "a window identity is a window context");

// Where a window stood, as the window positions keep it; no rectangle is -1 on every edge.
using WindowPlacement = WindowPositionEntry;

// What a persistent window does for its placement, for a window that holds it beside its window base: a
// dialog of the window layer, whose TWindow base is not virtual. The window hands its creation attributes
// to TakeStored from its constructor and itself to Keep once its window exists (after the window layer's
// setup).
class WindowPlacementKeeper
{
public:
    WindowPlacementKeeper(IUnknown *document, DWORD key, DWORD index);

    const WindowIdentity &Identity() const { return mIdentity; }
    // The stored placement (position, size, minimised or maximised) into the window's creation attributes;
    // nothing when none is stored or its left edge is not positive. Whether it was taken.
    bool TakeStored(TWindow &window) const;
    // The window tracked by the window manager, moved to the stored corner (its size kept), and marked open
    // in its document's window positions. Whether the window stands at a stored corner.
    bool Keep(TWindow &window) const;

private:
    WindowIdentity mIdentity;
};

class PersistentWnd : public virtual TWindow
{
public:
    // Takes the stored placement into the window's creation attributes. The parent counts only where
    // this class builds the window base itself.
    PersistentWnd(IUnknown *document, DWORD key, DWORD index, TWindow *parent = nullptr);
    ~PersistentWnd() override = default;

    const WindowIdentity &Identity() const { return mPlacement.Identity(); }

    // The module's window manager, fetched on first use and kept; null while none is published.
    static IWindowManager *WindowManager();

protected:
    // The window layer's setup, then tracking, the stored corner and the open mark.
    void SetupWindow() override;

private:
    WindowPlacementKeeper mPlacement;
};
