/*
 * Turns window messages into calls on the active tool and the drawing control, and redraws the
 * plan from a timer. A mouse message becomes a ToolMouseEvent in MakeEvent and reaches the tool
 * through CallTool; after a button press or release the tool's answer says whether its interaction
 * is over. mToolEngaged, mToolCalls and mCaptureLostInToolCall together decide whether a lost
 * mouse capture cancels that interaction or only interrupts it. The right button has its own
 * state, so a pan can run while a tool is engaged.
 */
#include "kscore/plan/DrawingPane.h"

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/EditTextDialog.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/TextItem.h"
#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/VirtualKeys.h"

#include <cmath>
#include <utility>

// clang-format off
DEFINE_RESPONSE_TABLE1(DrawingPane, TWindow)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_SIZE,
    EV_WM_TIMER,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_LBUTTONUP,
    EV_WM_RBUTTONDOWN,
    EV_WM_RBUTTONUP,
    EV_WM_MOUSEMOVE,
    EV_WM_MOUSEWHEEL,
    EV_WM_KEYDOWN,
    EV_WM_CHAR,
    EV_WM_CONTEXTMENU,
    EV_WM_SETCURSOR,
    EV_WM_SHOWWINDOW,
    EV_WM_CANCELMODE,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

DrawingPane::DrawingPane(DrawingControl &control, Drawing *drawing, TWindow *parent)
    : TWindow(parent), mControl(control)
{
    SetDrawing(drawing);
}

// The drawing keeps this pane as an observer, so the pane must take itself off before it goes, or
// a later change would notify a destroyed object.
DrawingPane::~DrawingPane()
{
    SetDrawing(nullptr);
}

void DrawingPane::SetDrawing(Drawing *drawing)
{
    // The old drawing is fetched first, because GetDrawing answers the new one once the base class
    // has taken it.
    if (Drawing *old = GetDrawing())
        old->RemoveDrawingObserver(this);
    DrawingView::SetDrawing(drawing);
    if (drawing)
        drawing->AddDrawingObserver(this);
}

void DrawingPane::SetupWindow()
{
    TWindow::SetupWindow();
    mTimer = SetTimer(kTimerId, kFrameMilliseconds);
    auto canvas = std::make_unique<ScreenCanvess>(*this);
    // One screen pixel in metres, from the screen's dots per inch.
    const double pixel = 25.4 / GetScreenDotsPerInch() / 1000.0;
    // At 96 dots per inch this is 25.4 / 96 / 1000, about 0.000265 m.
    canvas->SetPixelSize(pixel, pixel);
    const TRect client = GetClientRect();
    canvas->SetViewport(TRect(0, 0, client.Width(), client.Height()));
    // A borrowed pointer to the canvas that the view holds from the next line on, taken first
    // because the move empties the local one.
    mScreen = canvas.get();
    SetCanvas(std::move(canvas));
    mControl.PaneSized();
}

void DrawingPane::Destroy(int retVal)
{
    TWindow::Destroy(retVal);
    if (mTimer != 0)
        KillTimer(mTimer);
    mTimer = 0;
}

void DrawingPane::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    // A size message can come before SetupWindow has made the canvas; SetupWindow then sets the
    // viewport itself.
    if (GetCanvas())
        GetCanvas()->SetViewport(TRect(0, 0, size.cx, size.cy));
    mControl.PaneSized();
}

void DrawingPane::EvTimer(UINT_PTR id)
{
    if (id != kTimerId)
    {
        TWindow::EvTimer(id);
        return;
    }
    // Auto-scroll moves before the frame is drawn, so the frame shows the new position. It ticks
    // for a hidden window too, which gets no frame.
    mControl.AutoScrollTick();
    if (IsWindowVisible())
        RepaintNow();
}

void DrawingPane::RepaintNow()
{
    if (!mScreen)
        return;
    mScreen->BeginFrame();
    PaintAll(*mScreen);
    // Drawn last, over the finished plan. The next frame repaints everything, so the crosshair
    // needs no second XOR to erase it.
    if (mCrosshairOn)
        mScreen->XorCrosshair(mCrosshairPoint);
    mScreen->EndFrame();
    ++mFrames;
}

ToolMouseEvent DrawingPane::MakeEvent(const TPoint &client, UINT keys) const
{
    ToolMouseEvent event;
    event.keys = keys;
    ClientToDrawing(client, event.drawingPoint, event.snappedPoint);
    event.clientPoint = client;
    // Without a window there is no screen position to work out, and the client point stands in.
    event.screenPoint = IsCreated() ? ClientToScreen(GetHandle(), client) : client;
    return event;
}

// The flags are cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once:
// CancelInteraction then finds no engaged tool and does not cancel what has just ended properly.
void DrawingPane::EndInteraction()
{
    mToolEngaged = false;
    mLeftDragging = false;
    mControl.SetAutoScroll(false);
    if (GetCapture() == GetHandle())
        ReleaseCapture();
}

// Counts the calls under way, since a dialog's message loop can bring further input into the tool.
// The cleanup sits in a destructor so that it runs after the tool's answer is worked out and
// serves calls with and without a result. The caller must have checked mTool.
template <class Call> auto DrawingPane::CallTool(Call call)
{
    ++mToolCalls;
    struct Leave
    {
        DrawingPane &pane;
        ~Leave()
        {
            // With two calls nested, the inner exit takes the count from 2 to 1 and returns before
            // the exchange, so the flag waits for the outer exit, which reads and clears it.
            if (--pane.mToolCalls > 0 || !std::exchange(pane.mCaptureLostInToolCall, false))
                return;
            // The tool's own dialog or menu took the mouse; its interaction goes on, with the mouse again.
            if (pane.mToolEngaged && pane.IsCreated())
            {
                SetCapture(pane.GetHandle());
                pane.mControl.SetAutoScroll(true);
            }
        }
    } leave{*this};
    return call(*mTool);
}

void DrawingPane::CancelInteraction()
{
    mRightDown = false;
    mRightDragging = false;
    if (!mToolEngaged)
        return;
    mControl.SetAutoScroll(false);
    // Inside a tool call the loss is only noted; CallTool settles it on the way out.
    if (mToolCalls > 0)
    {
        mCaptureLostInToolCall = true;
        return;
    }
    // Cleared before the tool is told and the capture released, so that the WM_CAPTURECHANGED this
    // causes returns at the check above instead of cancelling twice. With mLeftDown cleared, the
    // button's later release is ignored.
    mToolEngaged = false;
    mLeftDown = false;
    mLeftDragging = false;
    if (mTool)
        mTool->CancelInteraction();
    if (GetCapture() == GetHandle())
        ReleaseCapture();
}

void DrawingPane::EvCancelMode()
{
    CancelInteraction();
    // Windows' default handling also releases the capture, which CancelInteraction leaves in place
    // when only a right-button pan was running.
    DefaultProcessing();
}

void DrawingPane::EvCaptureChanged(HWND next)
{
    // The pane taking the capture again for itself is no loss.
    if (next != GetHandle())
        CancelInteraction();
}

void DrawingPane::EvLButtonDown(UINT modKeys, const TPoint &point)
{
    if (!mTool || !GetCanvas())
        return;
    mLeftDown = true;
    mLeftDragging = true;
    SetFocus();
    // Set before the tool is called, so a dialog it opens on this very press counts as part of the
    // interaction.
    mToolEngaged = true;
    const ToolMouseEvent event = MakeEvent(point, modKeys);
    mMouseDownPoint = event.snappedPoint;
    if (CallTool([&](MouseTool &tool) { return tool.OnLButtonDown(event); }))
        EndInteraction();
    else
    {
        SetCapture(GetHandle());
        mControl.SetAutoScroll(true);
    }
}

void DrawingPane::EvLButtonUp(UINT modKeys, const TPoint &point)
{
    if (!mTool || !mLeftDown || !GetCanvas())
        return;
    mLeftDown = false;
    const ToolMouseEvent event = MakeEvent(point, modKeys);
    // A tool that answers false stays engaged after the release, with the capture and auto-scroll
    // still on.
    if (mToolEngaged && CallTool([&](MouseTool &tool) { return tool.OnLButtonUp(event); }))
        EndInteraction();
}

// Records the press and nothing more: the menus wait for EvRButtonUp. mRightDownPoint stays put
// for the pan threshold, while mLastRightPoint follows the pan.
void DrawingPane::EvRButtonDown(UINT, const TPoint &point)
{
    mRightDown = true;
    mRightDragging = false;
    mRightDownPoint = point;
    mLastRightPoint = point;
    SetCapture(GetHandle());
}

void DrawingPane::EvRButtonUp(UINT, const TPoint &point)
{
    // Copied before the reset below. After a cancel wasDown is false, so the release opens no
    // menu.
    const bool dragged = mRightDragging;
    const bool wasDown = mRightDown;
    mRightDown = false;
    mRightDragging = false;
    // A tool's interaction keeps the capture through a pan with the right button.
    if (!mToolEngaged && GetCapture() == GetHandle())
        ReleaseCapture();
    if (wasDown && !dragged)
        ShowMenus(point, ClientToScreen(GetHandle(), point));
}

void DrawingPane::EvContextMenu(HWND, const TPoint &screen)
{
    // The one the right button's press raises: the menus wait for the release.
    if (mRightDown)
        return;
    TPoint at = screen;
    // From the keyboard: at the pane's middle.
    if (screen.x == -1 && screen.y == -1)
    {
        const TRect client = GetClientRect();
        at = ClientToScreen(GetHandle(), TPoint(client.Width() / 2, client.Height() / 2));
    }
    ShowMenus(ScreenToClient(GetHandle(), at), at);
}

// The first taker wins: the tool, the control's own menu on an empty spot, the control's menu for
// the item, the grip menu of a selected item, then the selection's menu. The client point serves
// hit testing, the screen point places the menu.
void DrawingPane::ShowMenus(const TPoint &client, const TPoint &screen)
{
    Drawing *drawing = GetDrawing();
    if (!mTool || !GetCanvas() || !drawing)
        return;
    const ToolMouseEvent event = MakeEvent(client);
    if (mTool->OnRButtonDown(event))
        return;
    const double tolerance = GetCanvas()->HitTolerance();
    DrawingItem *item = drawing->FindItemAt(event.drawingPoint, 2.0 * tolerance, true);
    if (!item)
    {
        mControl.ShowContextMenu(screen);
        return;
    }
    if (mControl.ShowItemMenu(*item, screen))
        return;
    int index = -1;
    if (item->IsSelected() && item->FindHandle(event.drawingPoint, tolerance, &index))
    {
        ShowHandleMenu(*item, index, screen);
        return;
    }
    const DrawingItemContainer selection = drawing->GetSelection();
    if (!selection.empty())
        mControl.ShowItemsMenu(selection, item, screen);
}

void DrawingPane::ShowHandleMenu(DrawingItem &item, int index, const TPoint &screen)
{
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kSetPositionCommand, "SetPosition");
    // TPM_RETURNCMD makes the call answer the chosen command, or 0 when the menu is dismissed, and
    // no command message is sent.
    if (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen, GetHandle()) !=
        static_cast<int>(kSetPositionCommand))
        return;
    Grip grip;
    if (!item.GetHandle(index, &grip))
        return;
    // The dialog edits a copy, so leaving it without OK keeps the grip where it was.
    Point point = grip.point;
    if (RunPointDialog(this, point, PointDialogKind::Absolute) != IDOK)
        return;
    item.SetHandle(index, point);
    item.OnGeometryChanged();
    if (Drawing *drawing = GetDrawing())
        drawing->NotifyItemChanged(item);
}

// Answers false when no text box lies at the point, in which case no menu was shown.
bool DrawingPane::ShowItemMenuAt(const Point &point, const TPoint &screen)
{
    Drawing *drawing = GetDrawing();
    if (!drawing || !GetCanvas())
        return false;
    DrawingItem *item = drawing->FindItemAt(point, 2.0 * GetCanvas()->HitTolerance(), true);
    auto *text = dynamic_cast<TextItem *>(item);
    if (!text)
        return false;
    // A text box's own menu is its text: answered as handled whether or not the text was edited.
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kEditTextCommand, "Edit Text...");
    if (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen, GetHandle()) !=
        static_cast<int>(kEditTextCommand))
        return true;
    ORX::String edited = text->Text();
    if (RunEditTextDialog(this, edited) == IDOK)
        text->SetText(edited);
    drawing->NotifyItemChanged(*text);
    return true;
}

void DrawingPane::UpdateSnapMarker(const TPoint &client)
{
    Drawing *drawing = GetDrawing();
    Canvess *canvas = GetCanvas();
    if (!drawing || !canvas)
        return;
    Point unsnapped;
    canvas->DeviceToWorld(client, unsnapped);
    Point found;
    // The reach is ten pixels turned into a drawing length, so it looks the same on screen at any
    // zoom.
    if (drawing->SnapToItems(unsnapped, canvas->PixelsToWorld(static_cast<int>(kItemSnapPixels)), &found,
                             ItemsNotSnappedTo()))
    {
        if (mSnapMarkerShown && found == mLastSnapPoint)
            return;
        mSnapMarkerPoint = {canvas->WorldToDeviceX(found.x), canvas->WorldToDeviceY(found.y)};
        mSnapMarkerShown = true;
        mLastSnapPoint = found;
        SetSnapOverride(found);
        return;
    }
    mSnapMarkerShown = false;
    ClearSnapOverride();
}

void DrawingPane::EvMouseMove(UINT modKeys, const TPoint &point)
{
    if (!GetCanvas())
        return;
    // Comes before MakeEvent, so that the event's snapped point takes in the item point found for
    // this position.
    UpdateSnapMarker(point);
    const ToolMouseEvent event = MakeEvent(point, modKeys);
    if (mRightDown)
    {
        const TPoint delta(point.x - mLastRightPoint.x, point.y - mLastRightPoint.y);
        if (mRightDragging)
        {
            // A move of 8 right and 3 down scrolls by (-8, 3). Returning here keeps the pan from
            // the tool and the status bar.
            ScrollByPixels(-delta.x, delta.y);
            mLastRightPoint = point;
            return;
        }
        const TPoint moved(point.x - mRightDownPoint.x, point.y - mRightDownPoint.y);
        // Compares squares: a move of (3, 4) gives 25, not more than 25, and is still a click; (4,
        // 4) gives 32 and pans. mLastRightPoint is still the press point, so the next move scrolls
        // by the whole distance since then.
        if (moved.x * moved.x + moved.y * moved.y > kPanThreshold * kPanThreshold)
            mRightDragging = true;
    }
    const Point offset = mLeftDragging ? event.snappedPoint - mMouseDownPoint : Point{};
    mControl.UpdateStatus(event.snappedPoint, offset);
    if (mTool)
        CallTool([&](MouseTool &tool) { tool.OnMouseMove(event); });
}

void DrawingPane::EvMouseWheel(UINT, int delta, const TPoint &)
{
    SetFocus();
    // Windows counts 120 per wheel notch: 240 makes 2 notches, or 20 pixels with H or V. Zooming
    // takes one step however many notches come at once.
    const int notches = delta / 120;
    if (GetAsyncKeyState('H') != 0)
        ScrollByPixels(notches * kWheelScrollPixels, 0);
    else if (GetAsyncKeyState('V') != 0)
        ScrollByPixels(0, notches * kWheelScrollPixels);
    else
        ZoomBy(notches > 0 ? kWheelZoom : 1.0 / kWheelZoom);
}

void DrawingPane::EvKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    mToolTookTab = false;
    if (mTool)
    {
        // The tool is asked first, and a key it takes skips the pane's own keys. Setting refresh
        // ends the interaction as well.
        bool refresh = false;
        if (CallTool(
                [&](MouseTool &tool) { return tool.OnKeyDown(*this, key, repeatCount, flags, refresh); }))
        {
            mToolTookTab = key == VK_TAB;
            if (refresh)
                EndInteraction();
            return;
        }
    }
    switch (key)
    {
    case VK_PRIOR:
        DrawingView::ZoomIn();
        break;
    case VK_NEXT:
        DrawingView::ZoomOut();
        break;
    case VK_END:
        break;
    case VK_DELETE:
        if (Drawing *drawing = GetDrawing())
            mControl.DeleteItems(drawing->GetSelection());
        break;
    default:
        TWindow::EvKeyDown(key, repeatCount, flags);
        break;
    }
}

void DrawingPane::EvChar(UINT character, UINT, UINT)
{
    // The exchange clears the mark, so one Tab character is dropped for one Tab key taken.
    if (character == '\t' && std::exchange(mToolTookTab, false))
        return;
    DefaultProcessing();
}

bool DrawingPane::EvSetCursor(HWND, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, mTool && mTool->GetCursorId() != 0 ? IDC_HAND : IDC_CROSS));
    // True stops Windows from putting the window class's cursor back.
    return true;
}

void DrawingPane::EvShowWindow(bool show, UINT status)
{
    mShown = show;
    TWindow::EvShowWindow(show, status);
}

// The pane keeps a plain pointer and deletes no tool, so a tool must live until another, or null,
// replaces it.
void DrawingPane::SetActiveTool(MouseTool *tool)
{
    if (mTool)
        mTool->Deactivate();
    mTool = tool;
}

void DrawingPane::SetAutoScroll(bool on)
{
    mControl.SetAutoScroll(on);
}

void DrawingPane::ShowDragPoint(const Point &point)
{
    if (!GetCanvas())
        return;
    mCrosshairPoint = {GetCanvas()->WorldToDeviceX(point.x), GetCanvas()->WorldToDeviceY(point.y)};
    mCrosshairOn = true;
}

void DrawingPane::ScrollPointTo(const Point &drawingPoint, const TPoint &clientPoint)
{
    mControl.ScrollPointTo(drawingPoint, clientPoint);
}

void DrawingPane::ScrollByPixels(int dx, int dy)
{
    mControl.ScrollByPixels(dx, dy);
}

// Nothing to shift: the next frame repaints the whole picture at the new position.
void DrawingPane::ScrollWindow(int, int) {}

void DrawingPane::SetScrollPositions(int horizontal, int vertical)
{
    // The view's own scroll position stays exact to the pixel: the bars only show it.
    mControl.ShowScrollPositions(horizontal, vertical);
}

// Unlike a mouse move, this reports a zero offset and leaves the tool alone.
void DrawingPane::ReportPointer(const TPoint &client)
{
    if (!GetCanvas())
        return;
    const ToolMouseEvent event = MakeEvent(client);
    mControl.UpdateStatus(event.snappedPoint, {});
}

void DrawingPane::ZoomBy(double factor)
{
    if (!GetCanvas())
        return;
    GetCanvas()->Zoom(factor);
    SyncScrollBars();
}
