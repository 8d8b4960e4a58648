#pragma once
// Scroll-bar controls ("scrollbar"): the user's clicks and drags report WM_HSCROLL or WM_VSCROLL (SB_
// codes, the control's handle) to the parent and move nothing; the program sets the position. Positions
// are 32-bit; a thumb being dragged has a track position. The position may be bound for transfer.

#include "platform/owl/TControl.h"

class TScrollBar : public TControl
{
public:
    TScrollBar(TWindow *parent, int id, int x, int y, int w, int h, bool isHScrollBar)
        : TControl(parent, "scrollbar", id, {}, x, y, w, h, isHScrollBar ? SBS_HORZ : SBS_VERT)
    {
    }
    TScrollBar(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    void SetRange(int minimum, int maximum) { Send(SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum); }
    void GetRange(int &minimum, int &maximum) const
    {
        Send(SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    }
    int GetPosition() const { return static_cast<int>(Send(SBM_GETPOS)); }
    // Answers the previous position; the new one is kept inside the range less the page.
    int SetPosition(int position)
    {
        return static_cast<int>(Send(SBM_SETPOS, static_cast<WPARAM>(position), TRUE));
    }
    int SetScrollInfo(const SCROLLINFO &info)
    {
        return static_cast<int>(Send(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info)));
    }
    void GetScrollInfo(SCROLLINFO &info) const
    {
        Send(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    // The thumb's place while dragged, else the position.
    int GetTrackPosition() const
    {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(info);
        return info.nTrackPos;
    }

    void BindTransfer(int *position) { mTransfer = position; }
    void Transfer(TTransferDirection direction) override
    {
        TransferValue(
            direction, mTransfer, [this] { return GetPosition(); },
            [this](int value) { SetPosition(value); });
    }

private:
    int *mTransfer = nullptr;
};
