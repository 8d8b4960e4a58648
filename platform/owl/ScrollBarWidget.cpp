/*
 * Makes a Qt scroll bar behave like a Win32 one, whose position belongs to the program. User
 * actions leave the stored position alone and go out as scroll notifications; the program answers
 * with SBM_ messages, which change the stored range, page and position through SetInfo, and Apply
 * copies these to Qt. After an action the slider is put back to the stored position, so it moves
 * only as far as the program agreed. A drag keeps its own track position until the thumb is
 * released.
 */
#include "platform/owl/ScrollBarWidget.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

using owl_detail::ScrollBarWidget;

ScrollBarWidget::ScrollBarWidget(Qt::Orientation orientation, QWidget *parent, ControlNotify notify)
    : QScrollBar(orientation, parent), mNotify(std::move(notify)),
      mMessage(orientation == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL)
{
    // Dragging moves the thumb on screen only; the position is the program's.
    setTracking(false);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
        mDragging = true;
        mTrack = position;
        mReported = true;
        mNotify.Scroll(mMessage, SB_THUMBTRACK, position);
    });
    // A press without movement reports nothing. The final position is sent while mDragging is
    // still set, so a program that asks for the track position in its handler gets the dragged
    // one. Clearing mReported keeps mouseReleaseEvent from sending a second SB_ENDSCROLL.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        if (!mDragging)
            return;
        mNotify.Scroll(mMessage, SB_THUMBPOSITION, mTrack);
        mDragging = false;
        mNotify.Scroll(mMessage, SB_ENDSCROLL, 0);
        mReported = false;
    });
    Apply();
}

// The highest position the thumb can reach: range 0 to 99 with page 10 gives 90, and page 0 counts
// as 1 and gives 99. It never falls below mMin, even when the page is larger than the range, so
// SetInfo can clamp with it.
int ScrollBarWidget::MaxPosition() const
{
    // The thumb's page covers the last positions of the range.
    return std::max(mMin, mMax - std::max(static_cast<int>(mPage), 1) + 1);
}

void ScrollBarWidget::Apply()
{
    // Changes made by the program must not come back to it as user actions, so signals are blocked
    // while the values are set.
    const QSignalBlocker quiet(this);
    setRange(mMin, MaxPosition());
    setPageStep(std::max(static_cast<int>(mPage), 1));
    setSingleStep(1);
    // During a drag the thumb stays under the mouse; only the stored position changes.
    if (!isSliderDown())
        setValue(mPos);
}

// The order matters: the page is limited by the new range, and the position by both. Range 0 to 99
// with page 200 stores page 100, which leaves 0 as the only position. The position is clamped even
// when the mask does not name it, since a new range or page may exclude the old one. The result is
// the position after clamping.
int ScrollBarWidget::SetInfo(const SCROLLINFO &info)
{
    if (info.fMask & SIF_RANGE)
    {
        mMin = info.nMin;
        mMax = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        mPage = std::min(info.nPage, static_cast<UINT>(mMax - mMin + 1));
    if (info.fMask & SIF_POS)
        mPos = info.nPos;
    mPos = std::clamp(mPos, mMin, MaxPosition());
    Apply();
    return mPos;
}

void ScrollBarWidget::GetInfo(SCROLLINFO &info) const
{
    if (info.fMask & SIF_RANGE)
    {
        info.nMin = mMin;
        info.nMax = mMax;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = mPage;
    if (info.fMask & SIF_POS)
        info.nPos = mPos;
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = mDragging ? mTrack : mPos;
}

// Translates a Qt slider action to a scroll code. The vertical names serve horizontal bars too, as
// the left and right codes have the same values.
void ScrollBarWidget::Action(int action)
{
    UINT code;
    switch (action)
    {
    case SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case SliderToMinimum:
        code = SB_TOP;
        break;
    case SliderToMaximum:
        code = SB_BOTTOM;
        break;
    default:
        // The end of a drag, reported by sliderReleased: the thumb goes back to the program's position.
        setSliderPosition(mPos);
        return;
    }
    mReported = true;
    mNotify.Scroll(mMessage, code, 0);
    // Qt applies the slider position after this signal: keep the one the program set.
    setSliderPosition(mPos);
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the base class handles the release, which ends the drag and clears the
    // slider-down state.
    bool dragging = isSliderDown();
    QScrollBar::mouseReleaseEvent(event);
    // Line and page scrolling end with the button; a drag has ended itself.
    if (mReported && !dragging)
    {
        mReported = false;
        mNotify.Scroll(mMessage, SB_ENDSCROLL, 0);
    }
}

bool ScrollBarWidget::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message)
    {
    case SBM_SETSCROLLINFO:
        result = lParam ? SetInfo(*reinterpret_cast<const SCROLLINFO *>(lParam)) : mPos;
        return true;
    case SBM_GETSCROLLINFO:
        if (lParam)
            GetInfo(*reinterpret_cast<SCROLLINFO *>(lParam));
        result = lParam ? TRUE : FALSE;
        return true;
    case SBM_SETPOS: {
        // SBM_SETPOS answers the position before the change, so it is saved before SetInfo
        // overwrites it.
        int previous = mPos;
        SCROLLINFO info{
            sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(static_cast<std::intptr_t>(wParam)), 0};
        SetInfo(info);
        result = previous;
        return true;
    }
    case SBM_GETPOS:
        result = mPos;
        return true;
    case SBM_SETRANGE: {
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_RANGE,
                        static_cast<int>(static_cast<std::intptr_t>(wParam)),
                        static_cast<int>(lParam),
                        0,
                        0,
                        0};
        SetInfo(info);
        // The position may have been clamped by the new range: 50 becomes 20 when the range
        // shrinks to 0 to 20 with no page.
        result = mPos;
        return true;
    }
    case SBM_GETRANGE:
        // Either pointer may be null, and that bound is then skipped.
        if (wParam)
            *reinterpret_cast<int *>(wParam) = mMin;
        if (lParam)
            *reinterpret_cast<int *>(lParam) = mMax;
        result = 0;
        return true;
    case WM_SCROLL_TRACKPOS:
        result = mDragging ? mTrack : mPos;
        return true;
    default:
        return false;
    }
}

QWidget *owl_detail::MakeScrollBar(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    return new ScrollBarWidget(item.style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent,
                               std::move(notify));
}
