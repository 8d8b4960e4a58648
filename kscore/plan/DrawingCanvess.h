#pragma once
// The drawing surface of the plan: everything the drawing, its items, the tools and the pane draw goes
// through these operations, in drawing metres (y upwards), and the canvas maps them onto its device. On
// top of the view state it holds what an item's drawing needs to choose its colour: the current colour,
// the layers of the drawing being drawn with their visibility, the item classes shown, and the two
// counts a symbol raises while it is drawn with all its layers in its owner's colour.
//
// Colours of shapes and texts are ARGB (0xFF000000 opaque black); grid and cross-line colours are
// TColor. Text alignments: 0 near, 1 centre, 2 far.

#include "kscore/plan/Canvess.h"
#include "platform/OrxString.h"
#include "platform/owl/TColor.h"

#include <array>
#include <cstdint>
#include <optional>

class LayeredDrawing;
class TDC;

// A font of the canvas, valid as long as the canvas; callers never free it.
using FontHandle = std::uint32_t;

class DrawingCanvess : public Canvess
{
public:
    static constexpr std::uint32_t kNoLayer = 0xFFFFFFFF;
    static constexpr std::uint32_t kGreyColour = 0xFFD3D3D3;
    static constexpr std::size_t kLayerFlags = 255;
    static constexpr std::size_t kItemClasses = 16;

    explicit DrawingCanvess(bool wideLines);

    virtual void Translate(const Point &offset) = 0;
    // By the angle of the direction vector.
    virtual void Rotate(Point direction) = 0;
    virtual void Scale(double sx, double sy) = 0;
    virtual void PushTransform() = 0;
    virtual void PopTransform() = 0;

    // A font whose em is height metres tall; the same face and height give the same handle.
    virtual FontHandle &CreateFont(FontHandle &result, const ORX::String &face, float height) = 0;
    virtual void MeasureAlignedString(const ORX::String &text, FontHandle font, const Point &origin,
                                      std::int32_t horizontal, std::int32_t vertical, WorldRect &result) = 0;
    // The box of the text drawn from origin on its baseline: (origin.x, origin.y + text height,
    // origin.x + advance, origin.y).
    virtual void MeasureString(const ORX::String &text, FontHandle font, const Point &origin,
                               WorldRect &result) = 0;
    virtual void DrawStringInRect(const ORX::String &text, FontHandle font, const WorldRect &layout,
                                  std::int32_t horizontal, std::int32_t vertical, std::uint32_t argb) = 0;
    virtual void DrawAlignedString(const ORX::String &text, FontHandle font, const Point &origin,
                                   std::int32_t horizontal, std::int32_t vertical, std::uint32_t argb) = 0;
    // Upright from origin as its baseline.
    virtual void DrawString(const ORX::String &text, FontHandle font, const Point &origin,
                            std::uint32_t argb) = 0;

    // Outlines in the current colour.
    virtual void DrawLine(const Point &a, const Point &b) = 0;
    virtual void DrawPolygon(const Point *points, std::int32_t count) = 0;
    virtual void DrawCircle(const Point &centre, double radius) = 0;
    virtual void DrawEllipse(const Point &corner, const Point &opposite) = 0;
    virtual void DrawBox(const WorldRect &rect) = 0;
    virtual void DrawRectangle(const WorldRect &rect) = 0;
    // The arc of the circle through start about centre, sweep degrees counter-clockwise.
    virtual void DrawArc(const Point &centre, const Point &start, const Point &end, float startAngle,
                         float sweepAngle) = 0;
    virtual void DrawPolyline(std::int32_t count, const Point *points) = 0;
    virtual void DrawPixel(const Point &point) = 0;
    // A filled black square of twice the hit tolerance beside the grip's point.
    virtual void DrawHandle(const Grip &grip) = 0;
    virtual void DrawColouredRectangle(const WorldRect &rect, std::uint32_t argb) = 0;
    virtual void FillRectangle(const WorldRect &rect, std::uint32_t argb) = 0;
    // Lines across the whole viewport at origin + whole multiples of (dx, dy), the first past area's
    // left (bottom) edge.
    virtual void DrawGrid(const WorldRect &area, double dx, double dy, const Point &origin,
                          const TColor &colour) = 0;
    virtual void DrawCrossLines(const Point &point, const TColor &colour) = 0;
    virtual void DrawOriginMarker(const Point &point) = 0;
    virtual void SetClipRect(const WorldRect &rect) = 0;
    virtual void ResetClip() = 0;
    virtual void PushDC(TDC &dc) = 0;
    virtual void PopDC() = 0;
    virtual void XorRectangle(const WorldRect &rect) = 0;
    virtual bool IsVisible(const WorldRect &rect) = 0;
    virtual void XorCrosshair(const TPoint &device) = 0;
    virtual void XorDeviceRectangle(const TRect &device) = 0;
    virtual void WorldToDevice(const Point &point, TPoint &result) = 0;
    virtual void WorldToDeviceRect(const WorldRect &rect, TRect &result) = 0;
    virtual void DeviceToWorldRect(const TRect &rect, WorldRect &result) = 0;
    // A full repaint: clear the target, then show it.
    virtual void BeginFrame() {}
    virtual void EndFrame() {}

    bool IsScreenCanvas() const { return mScreen; }

    void SetColour(std::uint32_t argb) { mColour = argb; }
    std::uint32_t GetColour() const { return mColour; }
    // The layer's colour; black without layers, for no layer or for a slot without a layer.
    void SetLayerColour(std::uint32_t layer);
    void SelectItemColour(std::uint32_t layer, std::uint32_t argb, bool byLayer);
    bool IsLayerVisible(std::uint32_t layer) const;
    bool IsItemClassVisible(std::uint16_t index) const;
    void SetXorMode(bool on) { mXor = on; }
    bool IsXorMode() const { return mXor; }

    // The drawing being drawn gives its layers and item classes for the length of one draw.
    void SetLayers(const LayeredDrawing *layers) { mLayers = layers; }
    void SetItemClassFilter(const std::optional<std::array<bool, kItemClasses>> &filter) { mFilter = filter; }
    void SetActiveLayer(std::uint32_t layer) { mActiveLayer = layer; }
    void SetOthersShown(bool shown) { mOthersShown = shown; }
    bool OthersShown() const { return mOthersShown; }
    void SetGreyOthers(bool grey) { mGreyOthers = grey; }
    // Layers past the flags (other than none) count as visible.
    void SetLayerVisible(std::uint32_t layer, bool visible);

    // Raised and lowered in pairs while a symbol is drawn: every layer visible, the owner's colour kept.
    void BeginDrawAll() { ++mDrawAll; }
    void EndDrawAll() { --mDrawAll; }
    bool IsDrawingAll() const { return mDrawAll > 0; }
    void BeginKeepColour() { ++mKeepColour; }
    void EndKeepColour() { --mKeepColour; }

protected:
    void SetScreenCanvas() { mScreen = true; }

private:
    const LayeredDrawing *mLayers = nullptr;
    std::optional<std::array<bool, kItemClasses>> mFilter;
    std::uint32_t mActiveLayer = kNoLayer;
    bool mOthersShown = true;
    bool mGreyOthers = false;
    std::uint32_t mColour = 0xFF000000;
    std::array<bool, kLayerFlags> mLayerVisible;
    std::int32_t mDrawAll = 0;
    std::int32_t mKeepColour = 0;
    bool mXor = false;
    bool mScreen = false;
};
