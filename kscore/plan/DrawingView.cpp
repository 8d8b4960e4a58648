#include "kscore/plan/DrawingView.h"

#include "kscore/plan/model/Drawing.h"

#include <algorithm>
#include <cmath>

namespace {
// Half the scroll travel in device pixels on one axis: the pixels of the scroll span less the viewport.
// Zero or less when the whole span fits the viewport, which leaves nothing to scroll.
int HalfTravel(double scale, double pixelSize, int viewportPixels)
{
    const int span = static_cast<int>(std::trunc(DrawingView::kScrollSpanMetres * scale / pixelSize));
    return (span - viewportPixels + 2) / 2;
}

int OffsetToBar(std::int32_t offset, int half)
{
    if (half <= 0)
        return DrawingView::kScrollRange / 2;
    // A centre beyond the span (zoomed out, then scrolled far) holds the bar at its end.
    const double position =
        std::trunc((static_cast<double>(offset) / half + 1.0) * DrawingView::kScrollRange * 0.5);
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(DrawingView::kScrollRange)));
}

std::int32_t BarToOffset(int position, int half)
{
    if (half <= 0)
        return 0;
    return static_cast<std::int32_t>(std::trunc((2.0 * position / DrawingView::kScrollRange - 1.0) * half));
}
} // namespace

DrawingView::~DrawingView() = default;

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
    std::int32_t x = 0;
    std::int32_t y = 0;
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
