/*
 * Moves a scroll bar in answer to the notifications its parent receives, then reports the result
 * to the client. SetupWindow hooks the parent and does so only if the parent's window already
 * exists. The hook hands this bar's messages to Scrolled, which works out the new position and
 * sets it.
 */
#include "kscore/lib/windows/OwlScrollBar.h"

namespace OWLUtil {

ScrollBar::ScrollBar(TWindow *parent, int id, bool horizontal, TModule *)
    : TScrollBar(parent, id, 0, 0, 0, 0, horizontal)
{
    Attr.Style &= ~WS_TABSTOP;
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::SetupWindow()
{
    TScrollBar::SetupWindow();
    // Dropping the earlier hook first keeps a repeated setup from leaving it on a former parent.
    mParentHook.Detach();
    if (TWindow *parent = GetParent(); parent && parent->IsCreated())
        mParentHook.Attach(parent->GetHandle(), [this](UINT message, WPARAM wParam, LPARAM lParam,
                                                       TMessageChain &next, const bool &) {
            // The parent hears every bar it holds, so the handle in lParam picks out this one's
            // messages.
            if ((message == WM_HSCROLL || message == WM_VSCROLL) &&
                reinterpret_cast<HWND>(lParam) == GetHandle())
                Scrolled(message, LOWORD(wParam));
            return next();
        });
}

void ScrollBar::Scrolled(UINT message, UINT code)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(info);
    int position = info.nPos;
    switch (code)
    {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The track position in full: the message carries only its low 16 bits.
        position = info.nTrackPos;
        break;
    case SB_LINEUP:
        position -= kLineMagnitude;
        break;
    case SB_LINEDOWN:
        position += kLineMagnitude;
        break;
    case SB_PAGEUP:
        position -= kPageMagnitude;
        break;
    case SB_PAGEDOWN:
        position += kPageMagnitude;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        // SB_ENDSCROLL: the move has been made.
        return;
    }
    // The client is given the position read back from the bar, not the one requested: a page down
    // from 95 requests 105, which may lie past the end.
    SetPosition(position);
    if (!mClient)
        return;
    if (message == WM_HSCROLL)
        mClient->HorizontalPosition(GetPosition());
    else
        mClient->VerticalPosition(GetPosition());
}

} // namespace OWLUtil
