#pragma once
// Up-down arrows: a 32-bit position in a range (the default runs from 100 down to 0, as in Windows). An
// arrow asks the parent first (UDN_DELTAPOS through WM_NOTIFY, refused by a nonzero answer), then moves
// (UDS_WRAP wraps at the ends), shows the position in the buddy control (UDS_SETBUDDYINT) and reports
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION. The position may be bound for transfer.

#include "platform/owl/CommonControls.h"
#include "platform/owl/TControl.h"

class TUpDown : public TControl
{
public:
    TUpDown(TWindow *parent, int id, int x, int y, int w, int h,
            DWORD style = UDS_SETBUDDYINT | UDS_ARROWKEYS)
        : TControl(parent, kUpDownClass, id, {}, x, y, w, h, style)
    {
    }
    TUpDown(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    void SetRange(int lower, int upper) { Send(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int &lower, int &upper) const
    {
        Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    int GetPos() const { return static_cast<int>(Send(UDM_GETPOS32)); }
    // Answers the previous position; no report.
    int SetPos(int position) { return static_cast<int>(Send(UDM_SETPOS32, 0, position)); }
    HWND SetBuddy(HWND buddy)
    {
        return reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)));
    }
    HWND GetBuddy() const { return reinterpret_cast<HWND>(Send(UDM_GETBUDDY)); }

    void BindTransfer(int *position) { mTransfer = position; }
    void Transfer(TTransferDirection direction) override
    {
        TransferValue(
            direction, mTransfer, [this] { return GetPos(); }, [this](int value) { SetPos(value); });
    }

private:
    int *mTransfer = nullptr;
};
