#include "kscore/lib/windows/OwlScrollBar.h"

namespace OWLUtil {

class ScrollBar::ParentHook : public TMessageHook
{
public:
    explicit ParentHook(ScrollBar &bar) : mBar(&bar) {}

    LRESULT HookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, TMessageChain &next) override
    {
        if (mBar && (message == WM_HSCROLL || message == WM_VSCROLL) &&
            reinterpret_cast<HWND>(lParam) == mBar->GetHandle())
            mBar->Scrolled(message, LOWORD(wParam));
        return next();
    }
    void WindowDestroyed(HWND) override
    {
        if (mBar)
            mBar->mHookedParent = nullptr;
    }
    void Forget() { mBar = nullptr; }

private:
    ScrollBar *mBar;
};

ScrollBar::ScrollBar(TWindow *parent, int id, bool horizontal, TModule *)
    : TScrollBar(parent, id, 0, 0, 0, 0, horizontal)
{
    Attr.Style &= ~WS_TABSTOP;
}

ScrollBar::~ScrollBar()
{
    Unhook();
}

void ScrollBar::SetupWindow()
{
    TScrollBar::SetupWindow();
    Unhook();
    if (TWindow *parent = GetParent(); parent && parent->IsCreated())
    {
        mHook = std::make_shared<ParentHook>(*this);
        if (AddMessageHook(parent->GetHandle(), mHook))
            mHookedParent = parent->GetHandle();
    }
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
    SetPosition(position);
    if (!mClient)
        return;
    if (message == WM_HSCROLL)
        mClient->HorizontalPosition(GetPosition());
    else
        mClient->VerticalPosition(GetPosition());
}

void ScrollBar::Unhook()
{
    if (mHook)
    {
        mHook->Forget();
        if (mHookedParent)
            RemoveMessageHook(mHookedParent, mHook.get());
    }
    mHook.reset();
    mHookedParent = nullptr;
}

} // namespace OWLUtil
