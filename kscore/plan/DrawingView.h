#pragma once
// The view state of a drawing on a screen canvas: the canvas with its zoom and scroll, the grid, the
// markers and the snapping of pointer positions. The drawing pane derives from it and gives the
// operations that need its window.

#include "kscore/plan/Canvess.h"
#include "kscore/plan/DrawingGrid.h"
#include "kscore/plan/model/DrawingGeometry.h"
#include "kscore/plan/model/DrawingItem.h"
#include "platform/owl/Geometry.h"

#include <memory>
#include <vector>

class Drawing;
class DrawingCanvess;
class MouseTool;

class DrawingView
{
public:
    // The range of both scroll bars; the middle shows the drawing's origin.
    static constexpr int kScrollRange = 32000;
    // The scroll bars span this many metres of drawing on each axis.
    static constexpr double kScrollSpanMetres = 200.0;
    // A pointer this close to a marker, in device pixels, snaps onto it.
    static constexpr double kMarkerSnapPixels = 5.0;

    DrawingView() = default;
    virtual ~DrawingView();
    DrawingView(const DrawingView &) = delete;
    DrawingView &operator=(const DrawingView &) = delete;

    virtual void SetActiveTool(MouseTool *tool) = 0;
    // Relative: the point is taken from the last marker, when there is one.
    virtual void AddMarker(const Point &point, bool relative);
    virtual void AddMarkerPolar(double angleDegrees, double distance, bool relative);
    virtual void ClearMarkers();
    // While a tool drags: the pointer held outside the pane scrolls it.
    virtual void SetAutoScroll(bool) {}
    // The item under the point shows its own menu at the screen point; false when none did.
    virtual bool ShowItemMenuAt(const Point &, const TPoint &) { return false; }
    // A cross-hair through the point in every frame, until hidden.
    virtual void ShowDragPoint(const Point &) {}
    virtual void HideDragPoint() {}
    virtual void ScrollPointTo(const Point &drawingPoint, const TPoint &clientPoint) = 0;
    virtual void ScrollByPixels(int dx, int dy) = 0;
    virtual void ScrollWindow(int dx, int dy) = 0;
    virtual void Invalidate() = 0;
    // Scroll-bar units; the vertical one counted upwards (kScrollRange minus the bar's position).
    virtual void SetScrollPositions(int horizontal, int vertical) = 0;
    virtual MouseTool *GetActiveTool() = 0;

    void SetCanvas(std::unique_ptr<Canvess> canvas) { mCanvas = std::move(canvas); }
    Canvess *GetCanvas() const { return mCanvas.get(); }
    // The canvas when it draws (the pane's screen canvas); null for a view state without one.
    DrawingCanvess *GetDrawingCanvas() const;
    void SetDrawing(Drawing *drawing) { mDrawing = drawing; }
    Drawing *GetDrawing() const { return mDrawing; }

    const std::vector<Point> &GetMarkers() const { return mMarkers; }

    // The drawing point under a client pixel and where it snaps to.
    void ClientToDrawing(const TPoint &client, Point &drawing, Point &snapped) const;
    // The override first, then the nearest marker within kMarkerSnapPixels, then the snap grid.
    void Snap(const Point &point, Point &result) const;
    void SetSnapOverride(const Point &point);
    void ClearSnapOverride() { mSnapOverride = false; }
    // The items whose points the pointer does not snap to (those a tool is dragging, which move with the
    // pointer); empty to snap to every item again.
    void SetItemsNotSnappedTo(DrawingItemContainer items) { mNotSnappedTo = std::move(items); }
    const DrawingItemContainer &ItemsNotSnappedTo() const { return mNotSnappedTo; }

    void SetGridSettings(const DrawingGrid &grid);
    const DrawingGrid &GetGrid() const { return mGrid; }

    void ZoomIn();
    void ZoomOut();
    // Fits the rectangle into the viewport about its centre; nothing for a rectangle without width or
    // height, or before the viewport has a size.
    void ZoomToRect(const WorldRect &rect);
    void ZoomAll();
    void SetScale(double scale);

    // Passed to the drawing as its reference-marker flag.
    void SetShowReference(bool show) { mShowReference = show; }
    bool GetShowReference() const { return mShowReference; }

    // A full frame on the canvas: the background (grid, pages, origin), the markers, the drawing and the
    // active tool's feedback.
    void PaintAll(DrawingCanvess &canvas);
    // The grid, the page tiles and the origin's cross lines over the rectangle.
    void PaintBackground(DrawingCanvess &canvas, const WorldRect &area);

    // The canvas's scroll position as scroll-bar units, handed to SetScrollPositions.
    void SyncScrollBars();
    // Scroll-bar units (vertical counted upwards) to the canvas's scroll position.
    void ApplyScrollPositions(int horizontal, int vertical);

private:
    std::vector<Point> mMarkers;
    std::unique_ptr<Canvess> mCanvas;
    Drawing *mDrawing = nullptr;
    DrawingGrid mGrid;
    Point mSnapOverridePoint;
    bool mSnapOverride = false;
    DrawingItemContainer mNotSnappedTo;
    bool mShowReference = false;
};
