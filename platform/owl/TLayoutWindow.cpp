/*
 * Keeps a map from child window to rectangle and, on each size message, lets Relayout update the
 * map before Layout moves the children.
 */
#include "platform/owl/TLayoutWindow.h"

#include "platform/owl/TPaintDC.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(TLayoutWindow, TWindow)
    EV_WM_SIZE,
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

TLayoutWindow::TLayoutWindow(TWindow *parent, const ORX::String &title, TModule *module)
    : TWindow(parent, title, module)
{
}

void TLayoutWindow::SetChildLayout(TWindow *child, const TRect &rect)
{
    mLayout[child] = rect;
}

// Without an entry for the child, answers false and leaves rect untouched.
bool TLayoutWindow::GetChildLayout(TWindow *child, TRect &rect) const
{
    auto it = mLayout.find(child);
    if (it == mLayout.end())
        return false;
    rect = it->second;
    return true;
}

// The map holds plain pointers that Layout dereferences, so a child must be taken out before it is
// deleted.
void TLayoutWindow::RemoveChildLayout(TWindow *child)
{
    mLayout.erase(child);
}

void TLayoutWindow::Layout()
{
    // A child not yet created is skipped but keeps its entry, so a later Layout places it.
    for (const auto &[child, rect] : mLayout)
        if (child->IsCreated())
            child->MoveWindow(rect, true);
}

void TLayoutWindow::EvSize(UINT, const TSize &)
{
    DefaultProcessing();
    Relayout();
    Layout();
}

void TLayoutWindow::EvPaint()
{
    TPaintDC dc(*this);
    dc.FillRect(GetClientRect(), TBrush(mBackground));
}
