/*
 * Draws a dimmer profile's curve and turns mouse input into changes of its points. Everything
 * works on the one borrowed profile: each change is written straight into it, then the touched
 * band is invalidated and EvPaint reads the points back, so no copy of the curve is kept here. A
 * drag is the only state between messages: the button press sets the flag and index and captures
 * the mouse, moves write levels, and release or loss of capture ends it with one Rebuild.
 * Painting, hit testing and repainting share the pixel mapping, so they agree on where a point
 * lies.
 */
#include "kscore/dialogs/ProfileControl.h"

#include "kscore/model/IProfile.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"

#include <algorithm>
#include <utility>

// clang-format off
DEFINE_RESPONSE_TABLE1(ProfileControl, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_CAPTURECHANGED,
    EV_WM_CONTEXTMENU,
    EV_WM_SETCURSOR,
END_RESPONSE_TABLE;
// clang-format on

ProfileControl::ProfileControl(TWindow *parent) : TWindow(parent, "") {}

// A running drag is dropped because its index belongs to the previous profile; moves that still
// arrive are then ignored. Null is allowed and leaves the control blank. Before the window exists
// there is nothing to invalidate.
void ProfileControl::SetProfile(IProfile *profile)
{
    mProfile = profile;
    mDragging = false;
    mDragIndex = -1;
    if (IsCreated())
        Invalidate();
}

int ProfileControl::IndexOfColumn(int x, int width)
{
    // In a control 512 wide, x = 100 gives 100 * 256 / 512 = 50, and XOfIndex(50, 512) leads back
    // to 100. The clamp catches columns outside the control, and a zero width would otherwise
    // divide by zero.
    return width > 0 ? std::clamp(x * 256 / width, 0, 255) : 0;
}

int ProfileControl::LevelOfRow(int y, int height)
{
    // Rows count downwards and levels upwards, hence height - y. At height 200, row 50 gives 150 *
    // 256 / 200 = 192. While the mouse is captured y may lie outside: row -10 gives 268, clamped
    // to 255, and a row below the control goes negative and becomes 0.
    return height > 0 ? std::clamp((height - y) * 256 / height, 0, 255) : 0;
}

int ProfileControl::HitTest(const TPoint &point) const
{
    if (!mProfile)
        return -1;
    const TRect client = GetClientRect();
    // The counter is an int because a BYTE would wrap round before reaching a size of 256.
    for (int i = 0; i < static_cast<int>(mProfile->GetSize()); ++i)
    {
        if (!mProfile->IsPointSet(static_cast<BYTE>(i)))
            continue;
        const int x = XOfIndex(i, client.Width());
        const int y = YOfLevel(mProfile->GetPoint(static_cast<BYTE>(i)), client.Height());
        // The square is half open: with kHitHalf = 2 it takes in x - 2 to x + 1, four pixels each
        // way, far less than the drawn marker.
        if (point.x >= x - kHitHalf && point.x < x + kHitHalf && point.y >= y - kHitHalf &&
            point.y < y + kHitHalf)
            return i;
    }
    return -1;
}

void ProfileControl::EvPaint()
{
    // The paint DC is made before the profile is checked: without it the update region would stay
    // invalid and Windows would go on sending WM_PAINT.
    TPaintDC dc(*this);
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    dc.FillRect(TRect(0, 0, w, h), TBrush(TColor::White));
    if (!mProfile)
        return;
    const TPen curve(TColor(BYTE(0), BYTE(0), BYTE(255)), 1);
    const TPen marker(TColor::Black, 1);
    const TBrush white(TColor::White);
    const int half = kMarkerSize / 2;
    dc.SelectObject(curve);
    dc.MoveTo(XOfIndex(0, w), YOfLevel(mProfile->GetPoint(0), h));
    for (int i = 0; i < static_cast<int>(mProfile->GetSize()); ++i)
    {
        if (!mProfile->IsPointSet(static_cast<BYTE>(i)))
            continue;
        const int x = XOfIndex(i, w);
        const int y = YOfLevel(mProfile->GetPoint(static_cast<BYTE>(i)), h);
        // The previous point's marker left the black pen selected, so the curve pen is chosen
        // again for each segment.
        dc.SelectObject(curve);
        dc.LineTo(x, y);
        // The marker covers the curve around the point: white, a cross-hair and a 7-pixel square.
        dc.FillRect(TRect(x - half, y - half, x - half + kMarkerSize, y - half + kMarkerSize), white);
        dc.SelectObject(marker);
        dc.MoveTo(x - half, y);
        // LineTo leaves out its end pixel, so with a half of 8 the line from x - 8 to x + 9 covers
        // the 17 pixels up to x + 8.
        dc.LineTo(x - half + kMarkerSize, y);
        dc.MoveTo(x, y - half);
        dc.LineTo(x, y - half + kMarkerSize);
        const TPoint square[] = {
            {x - 3, y - 3}, {x + 3, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}, {x - 3, y - 3}};
        dc.Polyline(square);
        // Drawing the cross-hair moved the current position; it goes back to the point so that the
        // next segment starts there.
        dc.MoveTo(x, y);
    }
}

// Moving, adding or removing a point changes only the segments to its two defined neighbours, so
// just that band is invalidated. With points at 0, 100 and 255, a change at 100 repaints
// everything, while one at 50 stops at 100. The searches start beside the index, so this also
// works once the point itself has been cleared. The background need not be erased, as EvPaint
// fills it.
void ProfileControl::repaintAround(int index)
{
    if (!mProfile || !IsCreated())
        return;
    const int size = static_cast<int>(mProfile->GetSize());
    int lower = 0;
    for (int i = index - 1; i >= 1; --i)
        if (mProfile->IsPointSet(static_cast<BYTE>(i)))
        {
            lower = i;
            break;
        }
    int upper = size - 1;
    for (int i = index + 1; i < size; ++i)
        if (mProfile->IsPointSet(static_cast<BYTE>(i)))
        {
            upper = i;
            break;
        }
    const TRect client = GetClientRect();
    // Wide enough for the markers of both ends.
    const int margin = kMarkerSize / 2 + 1;
    InvalidateRect(TRect(XOfIndex(lower, client.Width()) - margin, 0,
                         XOfIndex(upper, client.Width()) + margin, client.Height()),
                   false);
}

bool ProfileControl::EvSetCursor(HWND window, UINT hitTest, UINT)
{
    // Borders, child windows and a control without a profile keep the default cursor.
    if (window != GetHandle() || hitTest != HTCLIENT || !mProfile)
        return DefaultProcessing() != 0;
    // WM_SETCURSOR carries no position, so the cursor's own is asked for.
    const TPoint point = ScreenToClient(GetHandle(), GetCursorPos());
    if (!GetClientRect().Contains(point))
        return DefaultProcessing() != 0;
    // A point is dragged up and down only: the cursor over it says so.
    ::SetCursor(LoadCursor(nullptr, HitTest(point) >= 0 ? IDC_SIZENS : IDC_ARROW));
    return true;
}

void ProfileControl::EvLButtonDown(UINT, const TPoint &point)
{
    if (!mProfile)
        return;
    const int hit = HitTest(point);
    if (hit >= 0)
    {
        // The press alone changes no level. Capturing the mouse keeps the moves coming when it
        // leaves the control, which is how a point can be pulled fully to either limit.
        mDragIndex = hit;
        mDragging = true;
        SetCapture(GetHandle());
        return;
    }
    const TRect client = GetClientRect();
    const int index = IndexOfColumn(point.x, client.Width());
    // A click off the points sets the column's point but starts no drag; moving it further takes a
    // second press on the point. The last argument is true here, while a drag passes false and
    // leaves the rebuilding to its end.
    mProfile->SetPoint(static_cast<BYTE>(index), static_cast<BYTE>(LevelOfRow(point.y, client.Height())),
                       true);
    repaintAround(index);
}

void ProfileControl::EvMouseMove(UINT, const TPoint &point)
{
    if (!mProfile || !mDragging)
        return;
    // Only the row counts: the index stays that of the grabbed point however far the mouse strays
    // sideways.
    mProfile->SetPoint(static_cast<BYTE>(mDragIndex),
                       static_cast<BYTE>(LevelOfRow(point.y, GetClientRect().Height())), false);
    repaintAround(mDragIndex);
}

void ProfileControl::EvLButtonUp(UINT, const TPoint &)
{
    // The flag is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
    // EvCaptureChanged then finds no drag and Rebuild runs only once.
    if (std::exchange(mDragging, false))
    {
        ReleaseCapture();
        if (mProfile)
            mProfile->Rebuild();
    }
    mDragIndex = -1;
}

void ProfileControl::EvCaptureChanged(HWND next)
{
    // The point stays where the drag took it, its curve rebuilt as a release does.
    if (next == GetHandle() || !std::exchange(mDragging, false))
        return;
    mDragIndex = -1;
    if (mProfile)
        mProfile->Rebuild();
}

void ProfileControl::EvContextMenu(HWND, const TPoint &screenPoint)
{
    if (!mProfile)
        return;
    const int hit = HitTest(ScreenToClient(GetHandle(), screenPoint));
    if (hit < 0)
        return;
    TPopupMenu menu;
    // The first and last points hold the ends of the curve: with a size of 256 these are 0 and
    // 255.
    const bool fixed = hit == 0 || hit == static_cast<int>(mProfile->GetSize()) - 1;
    menu.AppendMenu(MF_STRING | (fixed ? MF_GRAYED : 0), kRemoveCommand, ORX::String("Remove"));
    // TPM_RETURNCMD makes the call answer the chosen command itself, or 0 when the menu is
    // dismissed, so no WM_COMMAND handler is needed.
    if (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenPoint, GetHandle()) !=
            static_cast<int>(kRemoveCommand) ||
        fixed)
        return;
    mProfile->ClearPoint(static_cast<BYTE>(hit));
    repaintAround(hit);
}
