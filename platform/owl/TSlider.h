#pragma once
// Sliders (trackbars): horizontal or, with TBS_VERT, vertical (minimum at the top), with tick marks
// (TBS_AUTOTICKS at every SetRuler step, else at the ends; TBS_NOTICKS none). A slider moves itself and
// reports each move to the parent as WM_HSCROLL or WM_VSCROLL with the TB_ code and its handle. The
// position may be bound for transfer.

#include "platform/owl/CommonControls.h"
#include "platform/owl/TControl.h"

class TSlider : public TControl
{
public:
    TSlider(TWindow *parent, int id, int x, int y, int w, int h, DWORD style = TBS_HORZ | TBS_AUTOTICKS)
        : TControl(parent, kTrackbarClass, id, {}, x, y, w, h, WS_TABSTOP | style)
    {
    }
    TSlider(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    void SetRange(int minimum, int maximum)
    {
        Send(TBM_SETRANGEMIN, FALSE, minimum);
        Send(TBM_SETRANGEMAX, TRUE, maximum);
    }
    void GetRange(int &minimum, int &maximum) const
    {
        minimum = static_cast<int>(Send(TBM_GETRANGEMIN));
        maximum = static_cast<int>(Send(TBM_GETRANGEMAX));
    }
    int GetPosition() const { return static_cast<int>(Send(TBM_GETPOS)); }
    // Moves the thumb without a report.
    void SetPosition(int position) { Send(TBM_SETPOS, TRUE, position); }
    // Tick marks every step positions.
    void SetRuler(int step) { Send(TBM_SETTICFREQ, static_cast<WPARAM>(step)); }
    // A tick mark at the position, besides those of the ends.
    bool SetTic(int position) { return Send(TBM_SETTIC, 0, position) != 0; }
    void ClearTics(bool redraw = true) { Send(TBM_CLEARTICS, redraw ? TRUE : FALSE); }
    // The ticks set by SetTic and the two ends.
    int GetNumTics() const { return static_cast<int>(Send(TBM_GETNUMTICS)); }
    // The position of the tick set by SetTic with the index, -1 for none.
    int GetTic(int index) const { return static_cast<int>(Send(TBM_GETTIC, static_cast<WPARAM>(index))); }
    void SetPageSize(int size) { Send(TBM_SETPAGESIZE, 0, size); }
    void SetLineSize(int size) { Send(TBM_SETLINESIZE, 0, size); }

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
