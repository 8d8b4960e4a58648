#pragma once
// The window in a drawing control where the plan is seen and edited. It owns the screen canvas and
// repaints the whole picture on a 40 ms timer (paint messages draw nothing), hands mouse and key input
// to the active tool, zooms with the wheel and Page Up / Page Down, pans with a right-button drag of more
// than 5 pixels, and offers the control's menus on a right click that did not drag.
//
// The window system raises its context-menu message when the right button goes down; the pane takes
// that one as nothing and opens its menus itself when the button comes up without having dragged, so a
// drag pans without a menu. A context-menu message from the keyboard opens them at once.
//
// While a tool's interaction runs the pane holds the mouse capture and auto-scrolls towards a pointer held
// outside it. A menu, pop-up or dialog that opens (the window layer's WM_CANCELMODE), or another window
// taking the capture, ends it: the tool drops its band, line or drag and auto-scroll stops, so nothing
// scrolls under an open menu. A dialog or menu the tool opens itself while the pane hands it input (Tab's
// point dialog) is part of the interaction: auto-scroll stops while it is open, and the capture and
// auto-scroll come back after it when the interaction goes on.

#include "kscore/plan/DrawingView.h"
#include "kscore/plan/model/DrawingObserver.h"
#include "platform/owl/TWindow.h"

class DrawingControl;
class DrawingItem;
class ScreenCanvess;
struct ToolMouseEvent;

class DrawingPane final : public TWindow, public DrawingView, public DrawingObserver
{
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kFrameMilliseconds = 40;
    // A right-button move longer than this (pixels) pans instead of opening the menu.
    static constexpr int kPanThreshold = 5;
    // The nearest item point within this many pixels of the pointer becomes the snapped point.
    static constexpr double kItemSnapPixels = 10.0;
    static constexpr double kWheelZoom = 1.2;
    static constexpr int kWheelScrollPixels = 10;
    static constexpr UINT kSetPositionCommand = 100;
    // The one entry of a text box's menu.
    static constexpr UINT kEditTextCommand = 100;

    DrawingPane(DrawingControl &control, Drawing *drawing, TWindow *parent);
    ~DrawingPane() override;

    // Stops observing the drawing held and observes the new one (null: none).
    void SetDrawing(Drawing *drawing);

    // DrawingView
    void SetActiveTool(MouseTool *tool) override;
    MouseTool *GetActiveTool() override { return mTool; }
    void SetAutoScroll(bool on) override;
    // A text box's menu: its one entry "Edit Text..." opens the Edit Text dialog on the box's text.
    bool ShowItemMenuAt(const Point &point, const TPoint &screen) override;
    void ShowDragPoint(const Point &point) override;
    void HideDragPoint() override { mCrosshairOn = false; }
    void ScrollPointTo(const Point &drawingPoint, const TPoint &clientPoint) override;
    void ScrollByPixels(int dx, int dy) override;
    void ScrollWindow(int dx, int dy) override;
    void Invalidate() override {}
    void SetScrollPositions(int horizontal, int vertical) override;

    // DrawingObserver: the next frame shows every change, so areas need no marking.
    void OnAreaChanged(const WorldRect &) override {}
    void OnRedraw() override {}
    void OnPointChanged(const Point &, std::int32_t) override {}
    void OnUpdatesEnabled(bool enabled) override { mDrawingEnabled = enabled; }
    void OnSelectionChanged() override {}

    // The pointer's drawing and snapped points to the control's status bar.
    void ReportPointer(const TPoint &client);
    void ZoomBy(double factor);
    // The frame the timer draws, drawn now.
    void RepaintNow();
    ScreenCanvess *GetScreenCanvas() const { return mScreen; }
    bool IsToolEngaged() const { return mToolEngaged; }
    bool IsPanning() const { return mRightDragging; }
    bool IsCrosshairOn() const { return mCrosshairOn; }
    // Frames drawn since the window was set up.
    unsigned FrameCount() const { return mFrames; }

protected:
    void SetupWindow() override;
    void Destroy(int retVal = 0) override;

private:
    void EvPaint() {}
    bool EvEraseBkgnd(TDC &) { return true; }
    void EvSize(UINT sizeType, const TSize &size);
    void EvTimer(UINT_PTR id);
    void EvLButtonDown(UINT modKeys, const TPoint &point);
    // The pane's class asks for no double clicks: a second click is a press like the first.
    void EvLButtonDblClk(UINT modKeys, const TPoint &point) { EvLButtonDown(modKeys, point); }
    void EvLButtonUp(UINT modKeys, const TPoint &point);
    void EvRButtonDown(UINT modKeys, const TPoint &point);
    void EvRButtonUp(UINT modKeys, const TPoint &point);
    void EvMouseMove(UINT modKeys, const TPoint &point);
    void EvMouseWheel(UINT modKeys, int delta, const TPoint &point);
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvChar(UINT character, UINT repeatCount, UINT flags);
    void EvContextMenu(HWND window, const TPoint &screen);
    bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);
    void EvShowWindow(bool show, UINT status);
    void EvCancelMode();
    void EvCaptureChanged(HWND next);

    ToolMouseEvent MakeEvent(const TPoint &client, UINT keys = 0) const;
    void EndInteraction();
    // The mouse lost: the tool's interaction and a right-button pan end without effect.
    void CancelInteraction();
    // Runs a call into the active tool; a dialog or menu it opens meanwhile leaves its interaction going.
    template <class Call> auto CallTool(Call call);
    // The menus of a right click at the client point: the tool's, an item's grip, the selection's or
    // the control's.
    void ShowMenus(const TPoint &client, const TPoint &screen);
    void ShowHandleMenu(DrawingItem &item, int index, const TPoint &screen);
    void UpdateSnapMarker(const TPoint &client);

    DrawingControl &mControl;
    ScreenCanvess *mScreen = nullptr;
    MouseTool *mTool = nullptr;
    bool mToolEngaged = false;
    Point mMouseDownPoint;
    UINT_PTR mTimer = 0;
    TPoint mCrosshairPoint;
    TPoint mRightDownPoint;
    TPoint mLastRightPoint;
    Point mLastSnapPoint;
    TPoint mSnapMarkerPoint;
    bool mSnapMarkerShown = false;
    bool mLeftDown = false;
    bool mLeftDragging = false;
    bool mDrawingEnabled = true;
    bool mShown = false;
    bool mRightDown = false;
    bool mRightDragging = false;
    bool mCrosshairOn = false;
    Point mDragPoint;
    unsigned mFrames = 0;
    // Calls into the tool under way, and whether the capture went during one while the interaction goes on.
    int mToolCalls = 0;
    bool mCaptureLostInToolCall = false;
    // The tool took the Tab key being pressed (for its point dialog): its character is handled with it, so
    // a dialog round the pane does not move the keyboard on as well.
    bool mToolTookTab = false;

    DECLARE_RESPONSE_TABLE(DrawingPane);
};
