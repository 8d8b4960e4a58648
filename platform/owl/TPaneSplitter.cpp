/*
 * Keeps the split as a share rather than a pixel position, and works out both panes and the bar
 * from it in layout() whenever the share, the bar's width or the window's size changes. A drag
 * starts on the bar, turns mouse positions into new shares while mDragOffset is not negative, and
 * ends on button release or loss of the capture. Either end calls SplitMoved if the share differs
 * from the one at the start.
 */
#include "platform/owl/TPaneSplitter.h"

#include "platform/owl/TPaintDC.h"

#include <algorithm>
#include <cmath>

// clang-format off
DEFINE_RESPONSE_TABLE1(TPaneSplitter, TWindow)
    EV_WM_SIZE,
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_CAPTURECHANGED,
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

TPaneSplitter::TPaneSplitter(TWindow *parent, const ORX::String &title, int splitterWidth, TModule *module)
    : TWindow(parent, title, module), mBarWidth(std::max(splitterWidth, 0))
{
}

bool TPaneSplitter::SplitPane(TWindow *target, TWindow *newPane, TSplitDirection direction, float percent)
{
    if (!target || target->GetParent() != this)
        return false;
    if (direction == psNone)
    {
        if (mPanes[0] || newPane)
            return false;
        mPanes[0] = target;
    }
    else
    {
        // The target must be the first pane already placed, so a split before the psNone call
        // fails, and so does a third pane.
        if (target != mPanes[0] || mPanes[1] || !newPane || newPane->GetParent() != this)
            return false;
        mPanes[1] = newPane;
        mDirection = direction;
    }
    SetSplitPercent(percent);
    return true;
}

void TPaneSplitter::SetSplitterWidth(int width)
{
    mBarWidth = std::max(width, 0);
    layout();
}

void TPaneSplitter::SetSplitPercent(float percent)
{
    // clamp passes NaN through and lround has no usable result for it, so a share that is not
    // finite becomes one half.
    mPercent = std::isfinite(percent) ? std::clamp(percent, 0.0f, 1.0f) : 0.5f;
    layout();
}

TWindow *TPaneSplitter::GetPane(int index) const
{
    return index == 0 || index == 1 ? mPanes[index] : nullptr;
}

int TPaneSplitter::span() const
{
    const TRect client = GetClientRect();
    const int whole = mDirection == psVertical ? client.Width() : client.Height();
    return std::max(whole - mBarWidth, 0);
}

TRect TPaneSplitter::GetBarRect() const
{
    if (!mPanes[1] || !IsCreated())
        return {};
    const TRect client = GetClientRect();
    // With a client width of 206, a bar of 6 and a share of 0.25, span() is 200 and the bar covers
    // 50 to 56, leaving the second pane 150.
    const int first = static_cast<int>(std::lround(span() * mPercent));
    if (mDirection == psVertical)
        return {first, 0, first + mBarWidth, client.Height()};
    return {0, first, client.Width(), first + mBarWidth};
}

void TPaneSplitter::SetupWindow()
{
    TWindow::SetupWindow();
    layout();
}

void TPaneSplitter::layout()
{
    // Until the window is created the share is only stored; SetupWindow does the first placing.
    if (!IsCreated() || !mPanes[0])
        return;
    const TRect client = GetClientRect();
    if (!mPanes[1])
    {
        mPanes[0]->MoveWindow(client, true);
        return;
    }
    const TRect bar = GetBarRect();
    if (mDirection == psVertical)
    {
        mPanes[0]->MoveWindow(0, 0, bar.left, client.Height(), true);
        mPanes[1]->MoveWindow(bar.right, 0, client.Width() - bar.right, client.Height(), true);
    }
    else
    {
        mPanes[0]->MoveWindow(0, 0, client.Width(), bar.top, true);
        mPanes[1]->MoveWindow(0, bar.bottom, client.Width(), client.Height() - bar.bottom, true);
    }
    InvalidateRect(bar);
}

void TPaneSplitter::EvSize(UINT, const TSize &)
{
    layout();
}

void TPaneSplitter::EvLButtonDown(UINT, const TPoint &point)
{
    const TRect bar = GetBarRect();
    if (bar.IsEmpty() || !bar.Contains(point))
        return;
    mDragOffset = mDirection == psVertical ? point.x - bar.left : point.y - bar.top;
    mDragStart = mPercent;
    SetCapture(GetHandle());
}

void TPaneSplitter::EvMouseMove(UINT, const TPoint &point)
{
    if (mDragOffset < 0 || span() == 0)
        return;
    // Taking off the offset keeps the grabbed point of the bar under the mouse: grabbed 2 in, a
    // mouse at 102 puts the bar at 100, half of a span of 200.
    const int along = (mDirection == psVertical ? point.x : point.y) - mDragOffset;
    SetSplitPercent(static_cast<float>(std::clamp(along, 0, span())) / static_cast<float>(span()));
}

void TPaneSplitter::EvLButtonUp(UINT keys, const TPoint &point)
{
    if (mDragOffset < 0)
        return;
    EvMouseMove(keys, point);
    // Cleared before the capture is released, so that EvCaptureChanged finds no drag and
    // SplitMoved is not called twice.
    mDragOffset = -1;
    ReleaseCapture();
    if (mPercent != mDragStart)
        SplitMoved();
}

void TPaneSplitter::EvCaptureChanged(HWND next)
{
    if (next == GetHandle() || mDragOffset < 0)
        return;
    mDragOffset = -1;
    if (mPercent != mDragStart)
        SplitMoved();
}

void TPaneSplitter::EvPaint()
{
    TPaintDC dc(*this);
    const TRect bar = GetBarRect();
    if (!bar.IsEmpty())
        dc.FillRect(bar, TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
}
