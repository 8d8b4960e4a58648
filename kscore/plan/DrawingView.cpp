#include "kscore/plan/DrawingView.h"

#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/model/Drawing.h"

#include <algorithm>
#include <cmath>

namespace {
// Half the scroll travel in device pixels on one axis: the pixels of the scroll span less the viewport.
// Zero or less when the whole span fits the viewport, which leaves nothing to scroll.
double HalfTravel(double scale, double pixelSize, int viewportPixels)
{
    const double span = std::trunc(DrawingView::kScrollSpanMetres * scale / pixelSize);
    return std::trunc((span - viewportPixels + 2) / 2);
}

int OffsetToBar(double offset, double half)
{
    if (half <= 0)
        return DrawingView::kScrollRange / 2;
    // A centre beyond the span (zoomed out, then scrolled far) holds the bar at its end.
    const double position = std::trunc((offset / half + 1.0) * DrawingView::kScrollRange * 0.5);
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(DrawingView::kScrollRange)));
}

double BarToOffset(int position, double half)
{
    if (half <= 0)
        return 0;
    return std::trunc((2.0 * position / DrawingView::kScrollRange - 1.0) * half);
}
} // namespace

DrawingView::~DrawingView() = default;

DrawingCanvess *DrawingView::GetDrawingCanvas() const
{
    return dynamic_cast<DrawingCanvess *>(mCanvas.get());
}

namespace {
// A marker: a cross of two diagonals 15 pixels across with a ring round its point, in blue.
constexpr std::uint32_t kMarkerColour = 0xFF0000FF;
constexpr double kMarkerHalfPixels = 7.0;
constexpr double kMarkerRingPixels = 4.0;
} // namespace

void DrawingView::PaintBackground(DrawingCanvess &canvas, const WorldRect &area)
{
    const Point origin = mDrawing ? mDrawing->Origin() : Point{};
    // Nothing is drawn outside the view: the area cut to the visible rectangle.
    WorldRect visible;
    canvas.GetVisibleRect(visible);
    visible = visible.Normalised();
    WorldRect r = area.Normalised();
    r = {std::max(r.left, visible.left), std::min(r.top, visible.top), std::min(r.right, visible.right),
         std::max(r.bottom, visible.bottom)};
    const double step = mGrid.showGrid ? VisibleGridStep(mGrid.visibleSpacing, canvas) : 0.0;
    if (step > 0.0 && mGrid.gridStyle == 0 && r.right > r.left && r.top > r.bottom)
    {
        // By whole multiples of the step: far from the origin adding the step may not move a position.
        const double firstX = std::floor((r.left - origin.x) / step) + 1;
        const double firstY = std::floor((r.bottom - origin.y) / step) + 1;
        const double columns = std::ceil((r.right - origin.x) / step) - firstX;
        const double rows = std::ceil((r.top - origin.y) / step) - firstY;
        for (double i = 0; i < columns; ++i)
            for (double j = 0; j < rows; ++j)
                canvas.DrawPixel({origin.x + (firstX + i) * step, origin.y + (firstY + j) * step});
    }
    else if (step > 0.0)
        canvas.DrawGrid(r, step, step, origin, mGrid.gridColour);
    if (mGrid.showPages && mDrawing)
    {
        const double factor = mDrawing->GetScale().Factor();
        const auto [pageWidth, pageHeight] = mDrawing->GetPageSize();
        if (factor > 0.0 && pageWidth > 0.0 && pageHeight > 0.0)
        {
            // Page boundaries thinned as the grid is: every tenth (hundredth...) one while the pages would
            // stand closer than the grid's pixels, so that a plan zoomed far out draws a few lines, not one
            // for every page of a drawing kilometres wide.
            const double cellWidth = pageWidth / factor;
            const double cellHeight = pageHeight / factor;
            const double width = ThinnedStep(cellWidth, canvas.WorldToDeviceLengthX(cellWidth));
            const double height = ThinnedStep(cellHeight, canvas.WorldToDeviceLengthY(cellHeight));
            if (width > 0.0 && height > 0.0)
                canvas.DrawGrid(r, width, height, origin, mGrid.pageColour);
        }
    }
    if (mGrid.showOrigin)
        canvas.DrawCrossLines(origin, mGrid.originColour);
}

void DrawingView::PaintAll(DrawingCanvess &canvas)
{
    WorldRect visible;
    canvas.GetVisibleRect(visible);
    PaintBackground(canvas, visible);
    const std::uint32_t colour = canvas.GetColour();
    canvas.SetColour(kMarkerColour);
    const double dx = canvas.DeviceToWorldLengthX(kMarkerHalfPixels);
    const double dy = canvas.DeviceToWorldLengthY(kMarkerHalfPixels);
    for (const Point &m : mMarkers)
    {
        canvas.DrawLine({m.x - dx, m.y - dy}, {m.x + dx, m.y + dy});
        canvas.DrawLine({m.x - dx, m.y + dy}, {m.x + dx, m.y - dy});
        canvas.DrawCircle(m, canvas.DeviceToWorldLengthX(kMarkerRingPixels));
    }
    canvas.SetColour(colour);
    if (mDrawing)
        DrawDrawing(*mDrawing, canvas, nullptr, mShowReference ? render::kReferenceMarker : 0);
    if (MouseTool *tool = GetActiveTool())
        tool->RepaintFeedback();
}

void DrawingView::AddMarker(const Point &point, bool relative)
{
    if (relative && !mMarkers.empty())
        mMarkers.push_back(mMarkers.back() + point);
    else
        mMarkers.push_back(point);
}

void DrawingView::AddMarkerPolar(double angleDegrees, double distance, bool relative)
{
    const double radians = ToRadians(angleDegrees);
    AddMarker({distance * std::cos(radians), distance * std::sin(radians)}, relative);
}

void DrawingView::ClearMarkers()
{
    mMarkers.clear();
}

void DrawingView::ClientToDrawing(const TPoint &client, Point &drawing, Point &snapped) const
{
    mCanvas->DeviceToWorld(client, drawing);
    Snap(drawing, snapped);
}

void DrawingView::Snap(const Point &point, Point &result) const
{
    if (mSnapOverride)
    {
        result = mSnapOverridePoint;
        return;
    }
    if (mCanvas && !mMarkers.empty())
    {
        // Distances in device pixels, each axis with its own pixel size.
        const double unitX = mCanvas->DeviceToWorldLengthX(1.0);
        const double unitY = mCanvas->DeviceToWorldLengthY(1.0);
        // The first of equally near markers wins.
        const Point *nearest = nullptr;
        double nearestSquared = 0.0;
        for (const Point &marker : mMarkers)
        {
            const double dx = (marker.x - point.x) / unitX;
            const double dy = (marker.y - point.y) / unitY;
            const double squared = dx * dx + dy * dy;
            if (squared <= kMarkerSnapPixels * kMarkerSnapPixels && (!nearest || squared < nearestSquared))
            {
                nearest = &marker;
                nearestSquared = squared;
            }
        }
        if (nearest)
        {
            result = *nearest;
            return;
        }
    }
    if (mGrid.snapToGrid)
    {
        result = {SnapToSpacing(point.x, mGrid.snapSpacing), SnapToSpacing(point.y, mGrid.snapSpacing)};
        return;
    }
    result = point;
}

void DrawingView::SetSnapOverride(const Point &point)
{
    mSnapOverridePoint = point;
    mSnapOverride = true;
}

void DrawingView::SetGridSettings(const DrawingGrid &grid)
{
    mGrid = grid;
    Invalidate();
}

void DrawingView::ZoomIn()
{
    mCanvas->Zoom(2.0);
    SyncScrollBars();
    Invalidate();
}

void DrawingView::ZoomOut()
{
    mCanvas->ZoomOut();
    SyncScrollBars();
    Invalidate();
}

void DrawingView::ZoomToRect(const WorldRect &rect)
{
    const WorldRect r = rect.Normalised();
    const double width = r.right - r.left;
    const double height = r.top - r.bottom;
    const TRect &viewport = mCanvas->Viewport();
    if (width < 1e-7 || height < 1e-7 || viewport.Width() <= 0 || viewport.Height() <= 0)
        return;
    const double byWidth = viewport.Width() * mCanvas->PixelWidth() / width;
    const double byHeight = viewport.Height() * mCanvas->PixelHeight() / height;
    const bool wider = width / height > static_cast<double>(viewport.Width()) / viewport.Height();
    mCanvas->SetScale(wider ? byWidth : byHeight, r.Centre());
    SyncScrollBars();
    Invalidate();
}

void DrawingView::ZoomAll()
{
    if (mDrawing)
        ZoomToRect(mDrawing->GetExtent());
}

void DrawingView::SetScale(double scale)
{
    Point centre;
    mCanvas->GetCentre(centre);
    mCanvas->SetScale(scale, centre);
    SyncScrollBars();
    Invalidate();
}

void DrawingView::SyncScrollBars()
{
    double x = 0;
    double y = 0;
    mCanvas->GetScrollPosition(x, y);
    const TRect &viewport = mCanvas->Viewport();
    const double scale = mCanvas->GetScale();
    SetScrollPositions(OffsetToBar(x, HalfTravel(scale, mCanvas->PixelWidth(), viewport.Width())),
                       OffsetToBar(y, HalfTravel(scale, mCanvas->PixelHeight(), viewport.Height())));
}

void DrawingView::ApplyScrollPositions(int horizontal, int vertical)
{
    const TRect &viewport = mCanvas->Viewport();
    const double scale = mCanvas->GetScale();
    mCanvas->SetScrollPosition(
        BarToOffset(horizontal, HalfTravel(scale, mCanvas->PixelWidth(), viewport.Width())),
        BarToOffset(vertical, HalfTravel(scale, mCanvas->PixelHeight(), viewport.Height())));
}
