#pragma once
// The view state every plan canvas shares: scale, pixel size, scroll position and viewport, and the
// mapping between drawing metres (y upwards) and device pixels (y downwards) that items, tools and the
// pane use. The screen and print canvases derive from it and draw; this part draws nothing.

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/owl/Geometry.h"

#include <cstdint>

class Canvess
{
public:
    static constexpr std::int32_t kDeviceLimit = 1 << 30;
    static constexpr double kFewestPixelsPerMetre = 1e-20;
    static constexpr double kMostPixelsPerMetre = 1e12;
    static constexpr double kFarthestScroll = 1e280;

    // wideLines: a printing canvas, whose pens cover three device pixels.
    explicit Canvess(bool wideLines = false);
    virtual ~Canvess() = default;
    Canvess(const Canvess &) = delete;
    Canvess &operator=(const Canvess &) = delete;

    // In whole device pixels; held in a double, as a drawing's coordinates far from its origin take the
    // scroll position past any integer's range. Kept within kFarthestScroll.
    virtual void SetScrollPosition(double x, double y);
    // The centre is the viewport's middle by integer division.
    virtual void SetViewport(const TRect &viewport);
    // Rebuilds the device transform of a drawing canvas from the view state.
    virtual void ApplyView();

    void SetPixelSize(double width, double height);
    // Sets the scale and scrolls so that centre lands on the viewport centre. The scale is held between
    // kFewestPixelsPerMetre and kMostPixelsPerMetre device pixels to the metre, so that every length and
    // position of the view stays a finite number.
    void SetScale(double scale, const Point &centre);
    void Zoom(double factor);
    void ZoomIn();
    // Halves the scale twice: one step out shows four times as much on each axis.
    void ZoomOut();

    void GetCentre(Point &result) const;
    void GetScrollPosition(double &x, double &y) const;
    // The same held to the range of an int, for the scroll bars.
    void GetScrollPosition(std::int32_t &x, std::int32_t &y) const;

    // The device pixel, held within kDeviceLimit of the device's origin: far out of view, but in range
    // of the device's integer units and of a few pixels added to it.
    std::int32_t WorldToDeviceX(double x) const;
    std::int32_t WorldToDeviceY(double y) const;
    // Unrounded and unbounded device units, for geometry cut to the viewport before it is rounded.
    double WorldToDeviceExactX(double x) const;
    double WorldToDeviceExactY(double y) const;
    double DeviceToWorldX(std::int32_t px) const;
    double DeviceToWorldY(std::int32_t py) const;
    void DeviceToWorld(const TPoint &device, Point &result) const;
    void GetVisibleRect(WorldRect &result) const;

    double WorldToDeviceLengthX(double length) const;
    double WorldToDeviceLengthY(double length) const;
    double DeviceToWorldLengthX(double pixels) const;
    double DeviceToWorldLengthY(double pixels) const;
    double PixelsToWorld(std::int32_t n) const;
    // Three device pixels in metres: the pick distance of handles and items.
    double HitTolerance() const;

    double GetScale() const { return mScale; }
    double PixelWidth() const { return mPixelWidth; }
    double PixelHeight() const { return mPixelHeight; }
    // Zero until the first SetScale.
    double LineWidth() const { return mLineWidth; }
    const TRect &Viewport() const { return mViewport; }
    const TPoint &ViewportCentre() const { return mCentre; }

private:
    double mPixelWidth = 1.0;
    double mPixelHeight = 1.0;
    double mScale = 1.0;
    double mScrollX = 0.0;
    double mScrollY = 0.0;
    TPoint mCentre;
    TRect mViewport;
    double mLineWidth = 0.0;
    bool mWideLines = false;
};
