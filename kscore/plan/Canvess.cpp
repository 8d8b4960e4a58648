#include "kscore/plan/Canvess.h"

#include <cmath>

namespace {
// Nearest whole pixel, halves upwards on both sides of zero: a point left of or above the viewport (a
// drag outside the window) maps back onto the pixel it came from.
std::int32_t RoundPixel(double v)
{
    return static_cast<std::int32_t>(std::floor(v + 0.5));
}
} // namespace

Canvess::Canvess(bool wideLines) : mWideLines(wideLines) {}

void Canvess::SetScrollPosition(std::int32_t x, std::int32_t y)
{
    mScrollX = x;
    mScrollY = y;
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
    mScale = scale;
    mScrollX = static_cast<std::int32_t>(std::trunc(scale * centre.x / mPixelWidth));
    mScrollY = static_cast<std::int32_t>(std::trunc(scale * centre.y / mPixelHeight));
    ApplyView();
    mLineWidth = (mWideLines ? 3.0 : 1.0) * mPixelWidth / scale;
}

void Canvess::Zoom(double factor)
{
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
    Point centre;
    GetCentre(centre);
    SetScale(mScale * 0.5, centre);
}

void Canvess::GetCentre(Point &result) const
{
    result = {mScrollX * mPixelWidth / mScale, mScrollY * mPixelHeight / mScale};
}

void Canvess::GetScrollPosition(std::int32_t &x, std::int32_t &y) const
{
    x = mScrollX;
    y = mScrollY;
}

std::int32_t Canvess::WorldToDeviceX(double x) const
{
    return RoundPixel(mCentre.x + x * mScale / mPixelWidth - mScrollX);
}

std::int32_t Canvess::WorldToDeviceY(double y) const
{
    return RoundPixel(mCentre.y - y * mScale / mPixelHeight + mScrollY);
}

double Canvess::DeviceToWorldX(std::int32_t px) const
{
    return (static_cast<double>(mScrollX) + px - mCentre.x) * mPixelWidth / mScale;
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
