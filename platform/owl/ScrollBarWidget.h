#pragma once
// The scroll bar of the window layer, as a control ("scrollbar") and as a window's own bars. It behaves
// as Windows' does: the user's clicks and drags are reported (WM_HSCROLL or WM_VSCROLL with the SB_ code)
// and move nothing by themselves; the program moves the thumb by setting the position. While the thumb is
// dragged its 32-bit track position is kept for SIF_TRACKPOS.

#include "platform/owl/DialogControls.h"

#include <QScrollBar>

namespace owl_detail {
class ScrollBarWidget : public QScrollBar, public ControlWidget
{
public:
    ScrollBarWidget(Qt::Orientation orientation, QWidget *parent, ControlNotify notify);

    // SetScrollInfo: answers the position after the change (clamped to the range and page).
    int SetInfo(const SCROLLINFO &info);
    void GetInfo(SCROLLINFO &info) const;
    int Position() const { return mPos; }
    int TrackPosition() const { return mTrack; }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Apply();
    void Action(int action);
    int MaxPosition() const;

    ControlNotify mNotify;
    UINT mMessage;
    int mMin = 0;
    int mMax = 100;
    UINT mPage = 0;
    int mPos = 0;
    int mTrack = 0;
    bool mReported = false;
    // From the thumb's first move to the end of the reports of its release.
    bool mDragging = false;
};

QWidget *MakeScrollBar(const DialogItem &item, QWidget *parent, ControlNotify notify);
} // namespace owl_detail
