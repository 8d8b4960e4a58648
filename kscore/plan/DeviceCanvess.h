#pragma once
// A canvas that draws on a device context of the window layer: a printed or previewed page (wide lines,
// three device pixels), and the base of the screen canvas. Points go through the view's mapping and a
// stack of local transforms (translate, rotate, scale) onto device pixels, rounded to the nearest; circles,
// ellipses and arcs are drawn as strips of straight segments (every 9 degrees round a circle, every 2
// degrees along an arc), so a drawing has the same geometry on every device. Texts stand on their origin
// as baseline, one em as tall as the font's height in metres.
//
// In rubber-band mode (SetXorMode) outlines are drawn with NOT-XOR, black and one pixel wide, so drawing
// the same shape twice leaves the device as it was; texts are not drawn then.

#include "kscore/plan/DrawingCanvess.h"
#include "platform/owl/GdiObjects.h"

#include <map>
#include <utility>
#include <vector>

class TDC;

class DeviceCanvess : public DrawingCanvess
{
public:
    explicit DeviceCanvess(bool wideLines);
    ~DeviceCanvess() override;

    void ApplyView() override;
    void Translate(const Point &offset) override;
    void Rotate(Point direction) override;
    void Scale(double sx, double sy) override;
    void PushTransform() override;
    void PopTransform() override;

    FontHandle &CreateFont(FontHandle &result, const ORX::String &face, float height) override;
    void MeasureAlignedString(const ORX::String &text, FontHandle font, const Point &origin,
                              std::int32_t horizontal, std::int32_t vertical, WorldRect &result) override;
    void MeasureString(const ORX::String &text, FontHandle font, const Point &origin,
                       WorldRect &result) override;
    void DrawStringInRect(const ORX::String &text, FontHandle font, const WorldRect &layout,
                          std::int32_t horizontal, std::int32_t vertical, std::uint32_t argb) override;
    void DrawAlignedString(const ORX::String &text, FontHandle font, const Point &origin,
                           std::int32_t horizontal, std::int32_t vertical, std::uint32_t argb) override;
    void DrawString(const ORX::String &text, FontHandle font, const Point &origin,
                    std::uint32_t argb) override;

    void DrawLine(const Point &a, const Point &b) override;
    void DrawPolygon(const Point *points, std::int32_t count) override;
    void DrawCircle(const Point &centre, double radius) override;
    void DrawEllipse(const Point &corner, const Point &opposite) override;
    void DrawBox(const WorldRect &rect) override;
    void DrawRectangle(const WorldRect &rect) override;
    void DrawArc(const Point &centre, const Point &start, const Point &end, float startAngle,
                 float sweepAngle) override;
    void DrawPolyline(std::int32_t count, const Point *points) override;
    void DrawPixel(const Point &point) override;
    void DrawHandle(const Grip &grip) override;
    void DrawColouredRectangle(const WorldRect &rect, std::uint32_t argb) override;
    void FillRectangle(const WorldRect &rect, std::uint32_t argb) override;
    void DrawGrid(const WorldRect &area, double dx, double dy, const Point &origin,
                  const TColor &colour) override;
    void DrawCrossLines(const Point &point, const TColor &colour) override;
    void DrawOriginMarker(const Point &point) override;
    void SetClipRect(const WorldRect &rect) override;
    void ResetClip() override;
    void PushDC(TDC &dc) override;
    void PopDC() override;
    void XorRectangle(const WorldRect &rect) override;
    bool IsVisible(const WorldRect &rect) override;
    void XorCrosshair(const TPoint &device) override;
    void XorDeviceRectangle(const TRect &device) override;
    void WorldToDevice(const Point &point, TPoint &result) override;
    void WorldToDeviceRect(const WorldRect &rect, TRect &result) override;
    void DeviceToWorldRect(const TRect &rect, WorldRect &result) override;

    // The device pixel of a drawing point through the local transforms.
    TPoint Map(const Point &point) const;
    // The same unrounded and unbounded.
    Point MapExact(const Point &point) const;
    // The em height in device pixels of a font of the canvas, through the local transforms.
    double FontPixels(FontHandle font) const;

protected:
    // The drawing target, null when no context is pushed.
    TDC *Target() const { return mDCs.empty() ? nullptr : mDCs.back(); }

private:
    // x' = a x + c y + e, y' = b x + d y + f.
    struct Affine
    {
        double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;
        Affine Then(const Affine &inner) const;
        Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    };
    struct Font
    {
        ORX::String face;
        float height = 0.0f;
    };

    // A point through the local transforms into the drawing's own metres, and one of those onto the device,
    // unrounded and unbounded.
    Point World(const Point &point) const;
    Point Device(const Point &world) const;
    // Draws the points (drawing metres, through the local transforms) as a line strip in the current
    // colour, or in rubber-band mode: each segment cut to the viewport in metres, however far its ends lie,
    // before it is mapped and rounded to pixels.
    void Strip(const std::vector<Point> &points);
    // The same in the pen given.
    void StripWith(const std::vector<Point> &points, const TPen &pen);
    // The polygon (drawing metres) cut to the viewport in metres before it is mapped, rounded and filled.
    void FillPolygon(const std::vector<Point> &points, std::uint32_t argb);
    void DrawText(const ORX::String &text, FontHandle font, const Point &origin, std::uint32_t argb);
    // Unit circle points through centre and the two half axes, in drawing metres.
    std::vector<Point> Loop(const Point &centre, double rx, double ry) const;
    // The rectangle's corners, closed, in drawing metres.
    std::vector<Point> Outline(const WorldRect &rect) const;
    int PenWidth() const;

    std::vector<TDC *> mDCs;
    Affine mLocal;
    std::vector<Affine> mSaved;
    std::vector<Font> mFonts;
    std::map<std::pair<std::u16string, float>, FontHandle> mFontIndex;
    WorldRect mVisible;
    // The viewport grown by the clip margin, in drawing metres: what every shape is cut to.
    WorldRect mClipArea;
    bool mWideLines;
};
