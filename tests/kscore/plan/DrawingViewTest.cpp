/*
 * Checks a drawing view's snapping, point mapping, markers, zoom and scroll bars as arithmetic,
 * with no window or display. A stub view puts a 400 x 300 canvas under the real view code, counts
 * the repaints asked for and keeps the bar positions handed out. Each test runs a table of cases
 * and builds a new view for each, so no marker, override, scale or count passes from one case to
 * the next. Results are read back through the view, its canvas or the stub's counters.
 */
#include "kscore/plan/DrawingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {
// A view without a window: it counts repaint requests and keeps the scroll positions it is handed.
class WindowlessView : public DrawingView
{
public:
    // Eighth-metre pixels make every pixel distance exact in metres.
    explicit WindowlessView(double pixelWidth = 0.125, double pixelHeight = 0.125, double scale = 1.0)
    {
        // The canvas is set up before the view receives it, so these calls leave the repaint and
        // scroll counters at zero and a test can expect exact counts afterwards.
        auto canvas = std::make_unique<Canvess>();
        canvas->SetPixelSize(pixelWidth, pixelHeight);
        canvas->SetViewport(TRect(0, 0, 400, 300));
        canvas->SetScale(scale, {0, 0});
        // Ownership passes to the view here; the tests reach the canvas through GetCanvas() from
        // then on.
        SetCanvas(std::move(canvas));
    }

    void SetActiveTool(MouseTool *tool) override { activeTool = tool; }
    void ScrollPointTo(const Point &, const TPoint &) override {}
    void ScrollByPixels(int, int) override {}
    void ScrollWindow(int, int) override {}
    void Invalidate() override { ++invalidated; }
    // The last pair handed over wins, and the counter tells one update from several.
    void SetScrollPositions(int h, int v) override
    {
        horizontal = h;
        vertical = v;
        ++scrollUpdates;
    }
    MouseTool *GetActiveTool() override { return activeTool; }

    MouseTool *activeTool = nullptr;
    int invalidated = 0;
    // Starts at -1, below the bars' range, so a position that was never handed over can't pass for
    // a real one.
    int horizontal = -1;
    int vertical = -1;
    int scrollUpdates = 0;
};

std::string Describe(Point p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
} // namespace

// Snapping goes by distance in pixels, at most 5, measured along both axes together: 0.375 m and
// 0.5 m are 3 and 4 pixels, so 5 in all and the marker takes the point, while 4 and 4 make about
// 5.7 and the grid takes it. The grid step here is 0.1 m.
TEST(DrawingView, SnapTakesOverrideThenNearMarkerThenGrid)
{
    // One pixel is 0.125 m at scale 1 (and 0.25 m in y on the unequal canvas).
    struct Case
    {
        const char *name;
        // Varied alone to show that y is divided by the pixel's height: 1.0 m is 4 pixels of 0.25
        // m and snaps, but would be 8 if the width were used.
        double pixelHeight;
        // Order counts: of two markers equally near, the earlier one is taken.
        std::vector<Point> markers;
        bool snapToGrid;
        // When set, the point must land on (-7, 2) even with a marker exactly under it.
        bool overridden;
        Point point;
        Point snapped;
    };
    const Case cases[] = {
        {"marker 4 px away wins over the grid",
         0.125,
         {{10.0, 10.0}},
         true,
         false,
         {10.5, 10.0},
         {10.0, 10.0}},
        {"marker exactly 5 px away", 0.125, {{10.0, 10.0}}, true, false, {10.0, 10.625}, {10.0, 10.0}},
        {"marker 6 px away: the grid", 0.125, {{10.0, 10.0}}, true, false, {10.77, 10.0}, {10.8, 10.0}},
        {"3-4-5 pixels diagonally", 0.125, {{0.0, 0.0}}, true, false, {0.375, 0.5}, {0.0, 0.0}},
        {"4-4 pixels diagonally is too far", 0.125, {{0.0, 0.0}}, true, false, {0.5, 0.5}, {0.5, 0.5}},
        {"the nearer of two markers",
         0.125,
         {{1.0, 0.0}, {1.5, 0.0}},
         true,
         false,
         {1.3125, 0.0},
         {1.5, 0.0}},
        {"the first of two equally near",
         0.125,
         {{1.0, 0.0}, {1.5, 0.0}},
         true,
         false,
         {1.25, 0.0},
         {1.0, 0.0}},
        {"pixels counted on each axis", 0.25, {{0.0, 0.0}}, true, false, {0.0, 1.0}, {0.0, 0.0}},
        {"tall pixels: 6 in y is too far", 0.25, {{0.0, 0.0}}, true, false, {0.0, 1.5}, {0.0, 1.5}},
        {"grid halves go up", 0.125, {}, true, false, {0.149, -0.15}, {0.1, -0.1}},
        {"no grid snap: unchanged", 0.125, {}, false, false, {0.149, -0.15}, {0.149, -0.15}},
        {"override beats a marker on the point", 0.125, {{3.0, 3.0}}, true, true, {3.0, 3.0}, {-7.0, 2.0}},
    };
    for (const Case &c : cases)
    {
        WindowlessView view(0.125, c.pixelHeight);
        DrawingGrid grid;
        grid.snapToGrid = c.snapToGrid;
        view.SetGridSettings(grid);
        for (const Point &m : c.markers)
            view.AddMarker(m, false);
        if (c.overridden)
            view.SetSnapOverride({-7.0, 2.0});
        Point snapped;
        view.Snap(c.point, snapped);
        // Compared with a small tolerance because a grid point such as 10.8 is a multiple of 0.1,
        // which binary floating point can't hold exactly.
        EXPECT_NEAR(snapped.x, c.snapped.x, 1e-12) << c.name << ": got " << Describe(snapped);
        EXPECT_NEAR(snapped.y, c.snapped.y, 1e-12) << c.name << ": got " << Describe(snapped);
    }
}

// Client y grows downwards and drawing y upwards: (209, 141) is 9 pixels right of and 9 above the
// centre, so 9 * 0.125 = 1.125 m on both axes, which the grid brings to 1.1. The view's default
// grid settings are used, so they must snap.
TEST(DrawingView, ClientPointsMapAndSnap)
{
    struct Case
    {
        const char *name;
        // May lie outside the viewport: x = -3 is 203 pixels left of the centre, or -25.375 m.
        TPoint client;
        Point drawing;
        Point snapped;
    };
    // 400 x 300 viewport, origin at (200, 150), 8 pixels a metre.
    const Case cases[] = {
        {"viewport centre", TPoint(200, 150), {0.0, 0.0}, {0.0, 0.0}},
        {"right and up", TPoint(209, 141), {1.125, 1.125}, {1.1, 1.1}},
        {"left of the window", TPoint(-3, 150), {-25.375, 0.0}, {-25.4, 0.0}},
    };
    for (const Case &c : cases)
    {
        WindowlessView view;
        Point drawing;
        Point snapped;
        view.ClientToDrawing(c.client, drawing, snapped);
        EXPECT_NEAR(drawing.x, c.drawing.x, 1e-12) << c.name;
        EXPECT_NEAR(drawing.y, c.drawing.y, 1e-12) << c.name;
        EXPECT_NEAR(snapped.x, c.snapped.x, 1e-12) << c.name;
        EXPECT_NEAR(snapped.y, c.snapped.y, 1e-12) << c.name;
    }
}

TEST(DrawingView, MarkersAddAbsoluteRelativeAndPolar)
{
    struct Step
    {
        // Decides what the two numbers mean: an angle in degrees and a distance when set,
        // otherwise x and y. Angles run anticlockwise from the x axis, so 90 and 2 give (0, 2).
        bool polar;
        double a;
        double b;
        bool relative;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        std::vector<Point> markers;
    };
    const Case cases[] = {
        {"absolute", {{false, 1, 2, false}, {false, 3, 4, false}}, {{1, 2}, {3, 4}}},
        {"relative to the last", {{false, 1, 2, false}, {false, 3, 4, true}}, {{1, 2}, {4, 6}}},
        {"relative without markers is absolute", {{false, 3, 4, true}}, {{3, 4}}},
        {"polar at 90 degrees", {{true, 90, 2, false}}, {{0, 2}}},
        {"polar relative", {{false, 1, 1, false}, {true, 180, 3, true}}, {{1, 1}, {-2, 1}}},
    };
    for (const Case &c : cases)
    {
        WindowlessView view;
        // A marker is added and cleared first, so that a relative step which still used it would
        // show up: (3, 4) would become (103, 104).
        view.AddMarker({100, 100}, false);
        view.ClearMarkers();
        for (const Step &s : c.steps)
            s.polar ? view.AddMarkerPolar(s.a, s.b, s.relative) : view.AddMarker({s.a, s.b}, s.relative);
        // Stops the test on a wrong count, since the loop below indexes the view's markers by the
        // expected number.
        ASSERT_EQ(view.GetMarkers().size(), c.markers.size()) << c.name;
        for (size_t i = 0; i < c.markers.size(); ++i)
        {
            EXPECT_NEAR(view.GetMarkers()[i].x, c.markers[i].x, 1e-12) << c.name << " #" << i;
            EXPECT_NEAR(view.GetMarkers()[i].y, c.markers[i].y, 1e-12) << c.name << " #" << i;
        }
    }
}

// The tighter side sets the scale: 40 x 10 m in 400 x 300 pixels gives 10 pixels a metre by width
// and leaves the height at 100, while 10 x 40 m gives 7.5 by height and leaves the width at 75.
TEST(DrawingView, ZoomToRectFitsTheRectangleAboutItsCentre)
{
    struct Case
    {
        const char *name;
        // Left, top, right, bottom, with top the larger y when upright; corners given the other
        // way round must give the same view.
        WorldRect rect;
        bool changes;
        // Which pair of viewport edges the rectangle spans.
        bool byWidth;
        // Before the pane has a size: a fit would give a scale of 0.
        bool noViewport = false;
    };
    // The viewport is 400 x 300 pixels.
    const Case cases[] = {
        {"wide rectangle fits by width", {-10, 5, 30, -5}, true, true},
        {"tall rectangle fits by height", {0, 40, 10, 0}, true, false},
        {"given upside down", {30, -5, -10, 5}, true, true},
        {"no height: nothing", {0, 2, 10, 2}, false, true},
        {"no width: nothing", {4, 9, 4, 1}, false, true},
        {"no viewport yet: nothing", {-10, 5, 30, -5}, false, true, true},
    };
    for (const Case &c : cases)
    {
        WindowlessView view;
        if (c.noViewport)
            view.GetCanvas()->SetViewport(TRect());
        view.ZoomToRect(c.rect);
        Canvess &canvas = *view.GetCanvas();
        if (!c.changes)
        {
            // A rectangle or viewport without extent must leave the scale exactly as it was and
            // ask for no repaint.
            EXPECT_EQ(canvas.GetScale(), 1.0) << c.name;
            EXPECT_EQ(view.invalidated, 0) << c.name;
            continue;
        }
        EXPECT_EQ(view.invalidated, 1) << c.name;
        EXPECT_EQ(view.scrollUpdates, 1) << c.name;
        // Put upright first, so that right - left and bottom - top below come out positive in
        // device pixels.
        const WorldRect r = c.rect.Normalised();
        const int left = canvas.WorldToDeviceX(r.left);
        const int right = canvas.WorldToDeviceX(r.right);
        const int top = canvas.WorldToDeviceY(r.top);
        const int bottom = canvas.WorldToDeviceY(r.bottom);
        if (c.byWidth)
        {
            // Each edge is rounded to a whole pixel on its own, so a width may be one off and the
            // centre slightly more.
            EXPECT_NEAR(right - left, 400, 1) << c.name;
            EXPECT_LE(bottom - top, 301) << c.name;
        }
        else
        {
            EXPECT_NEAR(bottom - top, 300, 1) << c.name;
            EXPECT_LE(right - left, 401) << c.name;
        }
        EXPECT_NEAR((left + right) / 2.0, 200, 1.5) << c.name;
        EXPECT_NEAR((top + bottom) / 2.0, 150, 1.5) << c.name;
    }
}

// The steps in and out are not inverses: in doubles the scale, out divides it by four. Each call
// must cause one repaint and one bar update, not several.
TEST(DrawingView, ZoomStepsRepaintAndMoveTheScrollBars)
{
    struct Case
    {
        const char *name;
        // 0 calls ZoomIn, 1 ZoomOut and 2 SetScale with the 3.0 that its case expects.
        int step;
        double scale;
    };
    const Case cases[] = {
        {"zoom in", 0, 2.0},
        {"zoom out", 1, 0.25},
        {"set scale", 2, 3.0},
    };
    for (const Case &c : cases)
    {
        WindowlessView view;
        // Set on the canvas and not through the view, so the counters still stand at zero before
        // the step under test.
        view.GetCanvas()->SetScale(1.0, {20.0, -10.0});
        if (c.step == 0)
            view.ZoomIn();
        else if (c.step == 1)
            view.ZoomOut();
        else
            view.SetScale(3.0);
        Canvess &canvas = *view.GetCanvas();
        EXPECT_DOUBLE_EQ(canvas.GetScale(), c.scale) << c.name;
        EXPECT_EQ(view.invalidated, 1) << c.name;
        ASSERT_EQ(view.scrollUpdates, 1) << c.name;
        // Looking right of and below the origin puts the bars right of and below the middle; the
        // vertical one counted upwards.
        EXPECT_GT(view.horizontal, DrawingView::kScrollRange / 2) << c.name;
        EXPECT_LT(view.vertical, DrawingView::kScrollRange / 2) << c.name;
        // Zoomed out, the centre lies beyond the bars' travel: they stop at their ends.
        EXPECT_LE(view.horizontal, DrawingView::kScrollRange) << c.name;
        EXPECT_GE(view.vertical, 0) << c.name;
    }
}

// Goes both ways: bar positions to a pixel offset, then back to bar positions. A quarter is 8000
// of 16000 units from the middle, so half of 601 pixels, 300.5, cut to -300; the way back may
// therefore miss by about a pixel's worth of units.
TEST(DrawingView, ScrollBarsAndScrollPositionAgree)
{
    struct Case
    {
        const char *name;
        double scale;
        int horizontal;
        int vertical;
        // Device pixels of scroll offset for the bar positions; -1 when checked only by the way back.
        std::int32_t offsetX;
        std::int32_t offsetY;
        // Bar units that one device pixel of scroll covers, and one for the rounding.
        int slack;
    };
    // 200 m at 8 px a metre is 1600 px; with a 400 x 300 viewport half the travel is 601 x 651 px.
    const Case cases[] = {
        {"middle shows the origin", 1.0, 16000, 16000, 0, 0, 0},
        {"ends of the bars", 1.0, 32000, 0, 601, -651, 0},
        {"other ends", 1.0, 0, 32000, -601, 651, 0},
        {"a quarter", 1.0, 8000, 24000, -300, 325, 28},
        {"zoomed in", 16.0, 20000, 15000, -1, -1, 3},
        // 200 m in 100 px: nothing to scroll.
        {"zoomed out past the span", 1.0 / 16, 3000, 29000, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        WindowlessView view(0.125, 0.125, c.scale);
        view.ApplyScrollPositions(c.horizontal, c.vertical);
        std::int32_t x = 0;
        std::int32_t y = 0;
        view.GetCanvas()->GetScrollPosition(x, y);
        // The x offset alone carries the mark for both axes.
        if (c.offsetX != -1)
        {
            EXPECT_EQ(x, c.offsetX) << c.name;
            EXPECT_EQ(y, c.offsetY) << c.name;
        }
        view.SyncScrollBars();
        // With nothing to scroll the bars return to the middle whatever was applied: 3000 and
        // 29000 both come back as 16000. The middle case also has zero offsets, but belongs to the
        // exact round trip below.
        if (c.offsetX == 0 && c.offsetY == 0 && c.horizontal != 16000)
        {
            EXPECT_EQ(view.horizontal, DrawingView::kScrollRange / 2) << c.name;
            EXPECT_EQ(view.vertical, DrawingView::kScrollRange / 2) << c.name;
        }
        else
        {
            EXPECT_NEAR(view.horizontal, c.horizontal, c.slack) << c.name;
            EXPECT_NEAR(view.vertical, c.vertical, c.slack) << c.name;
        }
    }
}
