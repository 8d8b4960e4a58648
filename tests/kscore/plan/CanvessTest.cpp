/*
 * Checks how a canvas maps between world metres and device pixels, and how scale, zoom and scroll
 * act on that mapping. Most tests walk one table of views, bring a fresh canvas into each view
 * through a shared helper and compare results in both directions. Whole device pixels must survive
 * the trip to world and back exactly, while world points may move by half a pixel. The other tests
 * use worked numbers for single points, for line widths and for extreme positions and zooms.
 */
#include "kscore/plan/Canvess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// One view of a canvas: what the pane sets before its first frame, then a scroll of its own.
struct CanvasView
{
    const char *name;
    // Metres per device pixel: 0.0254 / 96 is one inch shared among 96 pixels.
    double pixelWidth;
    double pixelHeight;
    TRect viewport;
    // Device metres per world metre, so a world metre spans scale / pixelWidth pixels: 0.02 /
    // (0.0254 / 96) is about 75.6.
    double scale;
    Point centre;
    // Whole pixels. Zero in both means that no scroll is set and the centre given to SetScale
    // stands.
    std::int32_t scrollX;
    std::int32_t scrollY;
};

// The views differ in what can upset rounding: sides of odd length, a viewport that does not start
// at 0, pixels of unequal width and height, and a scroll of thousands of pixels.
const CanvasView kCanvasViews[] = {
    {"new canvas at unit scale", 1.0, 1.0, TRect(0, 0, 640, 480), 1.0, {0.0, 0.0}, 0, 0},
    {"96 dpi screen at 1:50", 0.0254 / 96, 0.0254 / 96, TRect(0, 0, 801, 601), 0.02, {3.25, -1.5}, 0, 0},
    {"unequal pixels, odd viewport", 0.00025, 0.0003, TRect(10, 20, 333, 257), 0.5, {-12.0, 7.75}, 0, 0},
    {"scrolled far off the origin",
     0.0254 / 120,
     0.0254 / 120,
     TRect(0, 0, 1024, 768),
     0.01,
     {0.0, 0.0},
     -9137,
     4411},
    {"printer page at 600 dpi", 0.0254 / 600, 0.0254 / 600, TRect(0, 0, 4961, 7016), 0.02, {10.0, 5.0}, 0, 0},
};

// The scroll comes last because SetScale brings the given centre to the middle of the view, which
// would undo a scroll set before it.
void ShowView(Canvess &canvas, const CanvasView &view)
{
    canvas.SetPixelSize(view.pixelWidth, view.pixelHeight);
    canvas.SetViewport(view.viewport);
    canvas.SetScale(view.scale, view.centre);
    if (view.scrollX != 0 || view.scrollY != 0)
        canvas.SetScrollPosition(view.scrollX, view.scrollY);
}

// Device points inside the viewport, on its edges and outside it on every side (a drag that leaves the
// window keeps sending points).
std::vector<TPoint> DevicePoints(const TRect &viewport)
{
    // Eight x values by six y values plus three fixed points make 51. For the 640 by 480 viewport
    // x takes -250, -1, 0, 1, 320, 639, 640 and 717.
    std::vector<TPoint> points;
    for (int x :
         {viewport.left - 250, viewport.left - 1, viewport.left, viewport.left + 1,
          (viewport.left + viewport.right) / 2, viewport.right - 1, viewport.right, viewport.right + 77})
        for (int y : {viewport.top - 3000, viewport.top - 1, viewport.top,
                      (viewport.top + viewport.bottom) / 2, viewport.bottom, viewport.bottom + 5})
            points.emplace_back(x, y);
    points.emplace_back(-1, -1);
    points.emplace_back(0, 0);
    points.emplace_back(-100000, 100000);
    return points;
}
} // namespace

// The trip starts from a whole pixel, so the result must be equal and not merely near. A mapping
// that truncated would fail wherever the division leaves 319.9999 for 320.
TEST(Canvess, DeviceToWorldAndBackGivesTheSamePixel)
{
    for (const CanvasView &view : kCanvasViews)
    {
        Canvess canvas;
        ShowView(canvas, view);
        for (const TPoint &device : DevicePoints(view.viewport))
        {
            Point world;
            canvas.DeviceToWorld(device, world);
            EXPECT_EQ(canvas.WorldToDeviceX(world.x), device.x)
                << view.name << ": device (" << device.x << ", " << device.y << ")";
            EXPECT_EQ(canvas.WorldToDeviceY(world.y), device.y)
                << view.name << ": device (" << device.x << ", " << device.y << ")";
        }
    }
}

// A world point lands on the nearest whole pixel, so coming back can move it by up to half a
// pixel. In the 96 dpi view that is 0.0254 / 96 / 0.02 / 2, about 0.0066 m.
TEST(Canvess, WorldToDeviceAndBackStaysWithinHalfAPixel)
{
    const Point worldPoints[] = {{0.0, 0.0},     {1.0, 1.0},     {-2.5, 3.125},
                                 {17.3, -0.001}, {-40.0, -40.0}, {0.0004, 12.0}};
    for (const CanvasView &view : kCanvasViews)
    {
        Canvess canvas;
        ShowView(canvas, view);
        // The factor leaves room for floating-point error when a point falls right on a half pixel
        // and uses up the whole allowance.
        const double halfX = canvas.DeviceToWorldLengthX(0.5) * (1 + 1e-9);
        const double halfY = canvas.DeviceToWorldLengthY(0.5) * (1 + 1e-9);
        for (const Point &p : worldPoints)
        {
            Point back;
            canvas.DeviceToWorld(TPoint(canvas.WorldToDeviceX(p.x), canvas.WorldToDeviceY(p.y)), back);
            EXPECT_LE(std::abs(back.x - p.x), halfX) << view.name << ": x " << p.x;
            EXPECT_LE(std::abs(back.y - p.y), halfY) << view.name << ": y " << p.y;
        }
    }
}

TEST(Canvess, PointsLandWhereTheMappingPutsThem)
{
    struct Case
    {
        const char *name;
        double pixelWidth;
        double pixelHeight;
        TRect viewport;
        double scale;
        Point centre;
        Point world;
        TPoint device;
    };
    // A half goes to the larger device coordinate on both axes: 50.5 gives 51 and 49.5 gives 50.
    // Below zero the nearest pixel still counts: 50 - 53.6 = -3.6 gives -4, where truncation would
    // give -3.
    const Case cases[] = {
        // A new canvas: (0, 0) at the viewport centre, one metre one device metre, y upwards.
        {"origin at the centre", 1.0, 1.0, TRect(0, 0, 640, 480), 1.0, {0, 0}, {0, 0}, TPoint(320, 240)},
        {"y grows upwards", 1.0, 1.0, TRect(0, 0, 640, 480), 1.0, {0, 0}, {10, 20}, TPoint(330, 220)},
        {"odd viewport centre by integer division",
         1.0,
         1.0,
         TRect(0, 0, 101, 51),
         1.0,
         {0, 0},
         {0, 0},
         TPoint(50, 25)},
        // Eighth-metre pixels at half scale: one metre is four pixels.
        {"scale and pixel size", 0.125, 0.125, TRect(0, 0, 200, 100), 0.5, {0, 0}, {3, -2}, TPoint(112, 58)},
        {"centred elsewhere", 0.125, 0.125, TRect(0, 0, 200, 100), 0.5, {5, 5}, {5, 5}, TPoint(100, 50)},
        {"centred elsewhere, another point",
         0.125,
         0.25,
         TRect(0, 0, 200, 100),
         0.5,
         {5, 5},
         {4, 7},
         TPoint(96, 46)},
        {"half pixels round upwards",
         1.0,
         1.0,
         TRect(0, 0, 100, 100),
         1.0,
         {0, 0},
         {0.5, 0.5},
         TPoint(51, 50)},
        {"left of the viewport",
         1.0,
         1.0,
         TRect(0, 0, 100, 100),
         1.0,
         {0, 0},
         {-53.4, 60.2},
         TPoint(-3, -10)},
        {"left of the viewport, past a half",
         1.0,
         1.0,
         TRect(0, 0, 100, 100),
         1.0,
         {0, 0},
         {-53.6, 60.6},
         TPoint(-4, -11)},
    };
    for (const Case &c : cases)
    {
        Canvess canvas;
        canvas.SetPixelSize(c.pixelWidth, c.pixelHeight);
        canvas.SetViewport(c.viewport);
        canvas.SetScale(c.scale, c.centre);
        EXPECT_EQ(canvas.WorldToDeviceX(c.world.x), c.device.x) << c.name;
        EXPECT_EQ(canvas.WorldToDeviceY(c.world.y), c.device.y) << c.name;
    }
}

// Each step multiplies the scale, so three in give 8 and two out give 0.0625. The steps are not
// inverses: one in and one out leave half the scale.
TEST(Canvess, ZoomInDoublesAndZoomOutQuartersAboutTheCentre)
{
    struct Case
    {
        const char *name;
        bool zoomIn;
        int times;
        double factor;
    };
    const Case cases[] = {
        {"one step in", true, 1, 2.0},
        {"three steps in", true, 3, 8.0},
        {"one step out", false, 1, 0.25},
        {"two steps out", false, 2, 0.0625},
    };
    for (const CanvasView &view : kCanvasViews)
        for (const Case &c : cases)
        {
            Canvess canvas;
            ShowView(canvas, view);
            Point before;
            // Read back from the canvas, because the scrolled view no longer has the centre that
            // SetScale was given.
            canvas.GetCentre(before);
            for (int i = 0; i < c.times; ++i)
                c.zoomIn ? canvas.ZoomIn() : canvas.ZoomOut();
            const std::string name = std::string(view.name) + ", " + c.name;
            EXPECT_DOUBLE_EQ(canvas.GetScale(), view.scale * c.factor) << name;
            // The scroll position is whole pixels: the centre may move by less than a pixel a step.
            Point after;
            canvas.GetCentre(after);
            // Two pixels a step, measured at the final scale. A shift made before a zoom in counts
            // double in pixels after it, which this allowance also has to cover.
            const double slack = 2.0 * c.times;
            EXPECT_LE(std::abs(after.x - before.x), canvas.DeviceToWorldLengthX(slack)) << name;
            EXPECT_LE(std::abs(after.y - before.y), canvas.DeviceToWorldLengthY(slack)) << name;
            EXPECT_NEAR(canvas.WorldToDeviceX(before.x), canvas.ViewportCentre().x, slack) << name;
            EXPECT_NEAR(canvas.WorldToDeviceY(before.y), canvas.ViewportCentre().y, slack) << name;
        }
}

// The tolerance is fixed on the device, so in metres it halves with each zoom in: about 0.0397 m
// in the 96 dpi view, then 0.0198 m.
TEST(Canvess, HitToleranceIsThreeDevicePixels)
{
    for (const CanvasView &view : kCanvasViews)
    {
        Canvess canvas;
        ShowView(canvas, view);
        for (int zoom = 0; zoom < 3; ++zoom)
        {
            const std::string name = std::string(view.name) + ", zoomed in " + std::to_string(zoom);
            EXPECT_DOUBLE_EQ(canvas.WorldToDeviceLengthX(canvas.HitTolerance()), 3.0) << name;
            EXPECT_DOUBLE_EQ(canvas.HitTolerance(), canvas.PixelsToWorld(3)) << name;
            // A point 3 pixels from another lands 3 device pixels away.
            const double x = canvas.DeviceToWorldX(canvas.ViewportCentre().x);
            EXPECT_EQ(canvas.WorldToDeviceX(x + canvas.HitTolerance()) - canvas.WorldToDeviceX(x), 3) << name;
            canvas.ZoomIn();
        }
    }
}

// The rectangle reaches the viewport's right and bottom coordinates themselves, not the last pixel
// inside. As y grows upwards, top is the larger value: the 640 by 480 view at unit scale runs from
// 240 down to -240.
TEST(Canvess, VisibleRectIsTheViewportInMetres)
{
    for (const CanvasView &view : kCanvasViews)
    {
        Canvess canvas;
        ShowView(canvas, view);
        WorldRect visible;
        canvas.GetVisibleRect(visible);
        EXPECT_EQ(canvas.WorldToDeviceX(visible.left), view.viewport.left) << view.name;
        EXPECT_EQ(canvas.WorldToDeviceY(visible.top), view.viewport.top) << view.name;
        EXPECT_EQ(canvas.WorldToDeviceX(visible.right), view.viewport.right) << view.name;
        EXPECT_EQ(canvas.WorldToDeviceY(visible.bottom), view.viewport.bottom) << view.name;
        EXPECT_LT(visible.left, visible.right) << view.name;
        EXPECT_GT(visible.top, visible.bottom) << view.name;
        EXPECT_NEAR(visible.right - visible.left, canvas.DeviceToWorldLengthX(view.viewport.Width()), 1e-9)
            << view.name;
    }
}

// The width in metres is pixels * pixelWidth / scale: 0.001 / 0.01 = 0.1 for one pixel, and 3 *
// 0.5 / 1.0 = 1.5 for three at unit scale.
TEST(Canvess, LineWidthCoversOneScreenPixelOrThreePrinterPixels)
{
    struct Case
    {
        const char *name;
        bool wideLines;
        double pixelWidth;
        double scale;
        double lineWidth;
    };
    const Case cases[] = {
        {"screen", false, 0.001, 0.01, 0.1},
        {"printer", true, 0.001, 0.01, 0.3},
        {"printer at unit scale", true, 0.5, 1.0, 1.5},
    };
    for (const Case &c : cases)
    {
        Canvess canvas(c.wideLines);
        // The width is 0 until a pixel size and scale are set, with wide lines or without.
        EXPECT_EQ(canvas.LineWidth(), 0.0) << c.name;
        canvas.SetPixelSize(c.pixelWidth, c.pixelWidth);
        canvas.SetScale(c.scale, {0, 0});
        EXPECT_DOUBLE_EQ(canvas.LineWidth(), c.lineWidth) << c.name;
    }
}

// At 10^12 m and 1,000 pixels to the metre the centre lies 10^15 pixels from the origin, far past
// a 32-bit integer but still below 2^53, up to which a double holds every whole number.
TEST(Canvess, ADrawingFarFromItsOriginOrZoomedWithoutEndKeepsItsCentreAndPixelsInRange)
{
    // 96 dpi; a drawing whose coordinates lie a million kilometres out, zoomed in or out without end.
    constexpr double pixel = 0.0254 / 96;
    struct Case
    {
        const char *name;
        double pixelsPerMetre;
        Point centre;
        int zoomSteps;
    };
    const Case cases[] = {
        {"a venue 10^9 m out at 80 pixels to the metre", 80.0, {1e9, -1e9}, 0},
        {"a venue 10^12 m out at 1,000 pixels to the metre", 1000.0, {1e12, 1e12}, 0},
        {"zoomed out two hundred times", 50.0, {0.0, 0.0}, -200},
        {"zoomed in five hundred times", 50.0, {3.0, 2.0}, 500},
    };
    for (const Case &c : cases)
    {
        Canvess canvas;
        canvas.SetPixelSize(pixel, pixel);
        canvas.SetViewport(TRect(0, 0, 1000, 800));
        canvas.SetScale(c.pixelsPerMetre * pixel, c.centre);
        // Without limits, 200 steps out would multiply the scale by 4^-200 and 500 steps in by
        // 2^500. The centre must also hold through steps that no longer change the scale.
        for (int i = 0; i < std::abs(c.zoomSteps); ++i)
            c.zoomSteps > 0 ? canvas.ZoomIn() : canvas.ZoomOut();
        const double perMetre = canvas.WorldToDeviceLengthX(1.0);
        EXPECT_GE(perMetre, Canvess::kFewestPixelsPerMetre * 0.999) << c.name;
        EXPECT_LE(perMetre, Canvess::kMostPixelsPerMetre * 1.001) << c.name;
        Point centre;
        canvas.GetCentre(centre);
        EXPECT_NEAR(centre.x, c.centre.x, canvas.DeviceToWorldLengthX(1.0)) << c.name;
        EXPECT_NEAR(centre.y, c.centre.y, canvas.DeviceToWorldLengthY(1.0)) << c.name;
        EXPECT_NEAR(canvas.WorldToDeviceX(c.centre.x), canvas.ViewportCentre().x, 1) << c.name;
        EXPECT_NEAR(canvas.WorldToDeviceY(c.centre.y), canvas.ViewportCentre().y, 1) << c.name;
        // A point far out of view on every side lands out of view, within the device's range.
        for (const double far : {1e300, -1e300})
        {
            // Converting a double that does not fit an int is undefined in C++, so the position
            // has to be held at the limit before it is converted. The signs are opposite for y,
            // which is reversed on the device.
            EXPECT_EQ(canvas.WorldToDeviceX(c.centre.x + far),
                      far > 0 ? Canvess::kDeviceLimit : -Canvess::kDeviceLimit)
                << c.name;
            EXPECT_EQ(canvas.WorldToDeviceY(c.centre.y + far),
                      far > 0 ? -Canvess::kDeviceLimit : Canvess::kDeviceLimit)
                << c.name;
        }
    }
}
