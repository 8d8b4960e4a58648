/*
 * Pairs a level pane with a vertical scroll bar in one window and, on each resize, gives the bar
 * the system's width at the right edge and the pane the rest.
 */
#include "kscore/windows/DMXWnd.h"

#include "platform/owl/WindowUpdate.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(DMXWnd, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

DMXWnd::DMXWnd(TWindow *parent, TModule *module)
    : DMXWnd(parent, module,
             [](DMXWnd &window) { return new DMXPane(&window, nullptr, nullptr, &window.ScrollBar()); })
{
}

// makePane receives the window while it is still being constructed and may ask for its scroll bar,
// so mScrollBar must be initialized before mPane, an order the members' declaration decides.
DMXWnd::DMXWnd(TWindow *parent, TModule *module, DMXPane *(*makePane)(DMXWnd &window))
    : TWindow(parent, ORX::String(), module),
      mScrollBar(new OWLUtil::ScrollBar(this, kScrollBarId, false, module)), mPane(makePane(*this))
{
}

void DMXWnd::SetCellCount(int count)
{
    mPane->SetCellCount(count);
    mPane->Relayout();
    if (mPane->IsCreated())
        mPane->Invalidate(false);
}

void DMXWnd::EvSize(UINT, const TSize &size)
{
    Layout(size);
}

void DMXWnd::Layout(const TSize &size)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    mScrollBar->MoveWindow(size.cx - bar, 0, bar, size.cy, true);
    mPane->MoveWindow(0, 0, size.cx - bar, size.cy, true);
}
