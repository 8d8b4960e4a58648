/*
 * Arranges a pane and its two scroll bars inside one page and passes the bars' positions on
 * through callbacks. Both bars exist whatever the flags; a clear bit hides its bar and gives the
 * strip to the pane. Layout runs on creation and on each resize, and calls onLayout last so the
 * owner can set scroll ranges from the new size.
 */
#include "kscore/windows/MimicViewMode.h"

#include "platform/owl/WindowUpdate.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(MimicViewMode, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

MimicViewMode::MimicViewMode(TWindow *parent, DWORD flags)
    : TWindow(parent), mFlags(flags), mHorizontal(new OWLUtil::ScrollBar(this, kHorizontalId, true)),
      mVertical(new OWLUtil::ScrollBar(this, kVerticalId, false))
{
    mHorizontal->SetClient(this);
    mVertical->SetClient(this);
    if (!(mFlags & kHorizontal))
        mHorizontal->Show(SW_HIDE);
    if (!(mFlags & kVertical))
        mVertical->Show(SW_HIDE);
}

void MimicViewMode::SetupWindow()
{
    TWindow::SetupWindow();
    Layout();
}

void MimicViewMode::EvSize(UINT, const TSize &)
{
    Layout();
}

void MimicViewMode::Layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int v = (mFlags & kVertical) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int g = (mFlags & kHorizontal) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int w = client.Width();
    const int h = client.Height();
    // With 17-pixel bars, a 300 by 200 page gives the pane 283 by 183 and leaves the corner square
    // uncovered.
    mVertical->MoveWindow(w - v, 0, v, h - g, true);
    mHorizontal->MoveWindow(0, h - g, w - v, g, true);
    if (mPane)
        mPane->MoveWindow(0, 0, w - v, h - g, true);
    if (onLayout)
        onLayout();
}

void MimicViewMode::HorizontalPosition(int position)
{
    if (onHorizontal)
        onHorizontal(position);
}

void MimicViewMode::VerticalPosition(int position)
{
    if (onVertical)
        onVertical(position);
}
