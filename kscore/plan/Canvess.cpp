/*
 * Converts between drawing metres and device pixels from one shared state: scale, pixel size,
 * scroll position and viewport centre. The two directions are inverses apart from rounding, with y
 * negated because it runs upwards in the drawing. The setters store their values and then call
 * ApplyView, so that a derived canvas can follow. Set the pixel size before the scale: SetScale
 * derives the scale limits, scroll and line width from it, and SetPixelSize does not recompute
 * them.
 */
#include "kscore/plan/Canvess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Nearest whole pixel, halves upwards on both sides of zero: a point left of or above the viewport (a
// drag outside the window) maps back onto the pixel it came from. Held to the device limit: a point far
// out of view stays out of view without overflowing the integer.
std::int32_t RoundPixel(double v)
{
    // NaN would pass through the clamp unchanged, and its conversion to an integer is undefined.
    if (std::isnan(v))
        return 0;
    const double limit = Canvess::kDeviceLimit;
    // 2.5 becomes 3 and -2.5 becomes -2.
    return static_cast<std::int32_t>(std::clamp(std::floor(v + 0.5), -limit, limit));
}

// A whole-pixel scroll position within the farthest one (a centre at infinity too).
double WholeScroll(double pixels)
{
    if (std::isnan(pixels))
        return 0.0;
    return std::clamp(std::trunc(pixels), -Canvess::kFarthestScroll, Canvess::kFarthestScroll);
}

// The clamp comes before the cast, which is undefined for a value out of range. NaN cannot arrive
// here, since WholeScroll filters what the scroll members hold.
std::int32_t HeldToInt(double v)
{
    return static_cast<std::int32_t>(
        std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}
} // namespace

Canvess::Canvess(bool wideLines) : mWideLines(wideLines) {}

void Canvess::SetScrollPosition(double x, double y)
{
    mScrollX = WholeScroll(x);
    mScrollY = WholeScroll(y);
    ApplyView();
}

void Canvess::SetViewport(const TRect &viewport)
{
    mViewport = viewport;
    mCentre = TPoint((viewport.left + viewport.right) / 2, (viewport.top + viewport.bottom) / 2);
    ApplyView();
}

void Canvess::ApplyView() {}

void Canvess::SetPixelSize(double width, double height)
{
    mPixelWidth = width;
    mPixelHeight = height;
    ApplyView();
}

void Canvess::SetScale(double scale, const Point &centre)
{
    // A scale that is no number keeps the one there was.
    if (!std::isnan(scale))
        mScale = std::clamp(scale, kFewestPixelsPerMetre * mPixelWidth, kMostPixelsPerMetre * mPixelWidth);
    // The scroll is the centre's distance from the drawing's origin in pixels: at scale 0.01 and
    // pixel size 0.00025, a centre at 10 m gives 400.
    mScrollX = WholeScroll(mScale * centre.x / mPixelWidth);
    mScrollY = WholeScroll(mScale * centre.y / mPixelHeight);
    ApplyView();
    // Set after ApplyView, so an override that reads LineWidth there gets the previous width.
    mLineWidth = (mWideLines ? 3.0 : 1.0) * mPixelWidth / mScale;
}

void Canvess::Zoom(double factor)
{
    // Read before SetScale changes the scale that GetCentre divides by.
    Point centre;
    GetCentre(centre);
    SetScale(mScale * factor, centre);
}

void Canvess::ZoomIn()
{
    Zoom(2.0);
}

void Canvess::ZoomOut()
{
    Zoom(0.5);
    // Read again from the scroll the first halving truncated: at scale and pixel size 1, a scroll
    // of 401 becomes 200, then 100.
    Point centre;
    GetCentre(centre);
    SetScale(mScale * 0.5, centre);
}

void Canvess::GetCentre(Point &result) const
{
    result = {mScrollX * mPixelWidth / mScale, mScrollY * mPixelHeight / mScale};
}

void Canvess::GetScrollPosition(double &x, double &y) const
{
    x = mScrollX;
    y = mScrollY;
}

void Canvess::GetScrollPosition(std::int32_t &x, std::int32_t &y) const
{
    x = HeldToInt(mScrollX);
    y = HeldToInt(mScrollY);
}

double Canvess::WorldToDeviceExactX(double x) const
{
    return mCentre.x + x * mScale / mPixelWidth - mScrollX;
}

double Canvess::WorldToDeviceExactY(double y) const
{
    return mCentre.y - y * mScale / mPixelHeight + mScrollY;
}

std::int32_t Canvess::WorldToDeviceX(double x) const
{
    return RoundPixel(WorldToDeviceExactX(x));
}

std::int32_t Canvess::WorldToDeviceY(double y) const
{
    return RoundPixel(WorldToDeviceExactY(y));
}

double Canvess::DeviceToWorldX(std::int32_t px) const
{
    // Adding px to the double scroll first keeps the sum out of integer arithmetic.
    return (mScrollX + px - mCentre.x) * mPixelWidth / mScale;
}

double Canvess::DeviceToWorldY(std::int32_t py) const
{
    return -(static_cast<double>(py) - mScrollY - mCentre.y) * mPixelHeight / mScale;
}

void Canvess::DeviceToWorld(const TPoint &device, Point &result) const
{
    result = {DeviceToWorldX(device.x), DeviceToWorldY(device.y)};
}

void Canvess::GetVisibleRect(WorldRect &result) const
{
    // The top edge gets the larger y, as the drawing's y grows upwards.
    result = {DeviceToWorldX(mViewport.left), DeviceToWorldY(mViewport.top), DeviceToWorldX(mViewport.right),
              DeviceToWorldY(mViewport.bottom)};
}

double Canvess::WorldToDeviceLengthX(double length) const
{
    return length * mScale / mPixelWidth;
}

double Canvess::WorldToDeviceLengthY(double length) const
{
    return length * mScale / mPixelHeight;
}

double Canvess::DeviceToWorldLengthX(double pixels) const
{
    return pixels * mPixelWidth / mScale;
}

double Canvess::DeviceToWorldLengthY(double pixels) const
{
    return pixels * mPixelHeight / mScale;
}

double Canvess::PixelsToWorld(std::int32_t n) const
{
    return n * mPixelWidth / mScale;
}

double Canvess::HitTolerance() const
{
    return 3.0 * mPixelWidth / mScale;
}
