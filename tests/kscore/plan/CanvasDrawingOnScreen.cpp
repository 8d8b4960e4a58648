// The plan's device canvas drawing into a picture in memory: shapes land on the pixels the view's mapping
// gives (through the local transforms), rubber bands drawn twice leave the picture as it was and draw no
// text, grips are six-pixel squares beside their point, and items take their colours and visibility from
// the layers of the drawing being drawn.

#include "kscore/plan/DeviceCanvess.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/ReferencedItem.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMemoryDC.h"
#include "tests/kscore/plan/PlanTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QImage>

#include <functional>

namespace {
constexpr int kSide = 200;
// One metre is 20 pixels; the drawing's (0, 0) sits at the picture's middle.
constexpr double kPixel = 0.001;
// One metre becomes 0.02 m of picture, which at 0.001 m a pixel is 20 pixels. With y pointing up,
// (x, y) lands on pixel (100 + 20x, 100 - 20y), so (1, 1) is (120, 80).
constexpr double kScale = 0.02;

class CanvasDrawingTest : public OwlTest
{
protected:
    void SetUp() override
    {
        canvas.SetPixelSize(kPixel, kPixel);
        canvas.SetViewport(TRect(0, 0, kSide, kSide));
        canvas.SetScale(kScale, {0.0, 0.0});
        dc.FillRect(TRect(0, 0, kSide, kSide), TBrush(TColor::White));
        canvas.PushDC(dc);
    }
    void TearDown() override { canvas.PopDC(); }
    // Converted to one format so that whole pictures can be compared with ==.
    QImage Picture() const { return bitmap.GetImage().convertToFormat(QImage::Format_RGB32); }
    // Any colour but white counts as ink, so the answer means something only over a ground that
    // was filled with white first.
    bool Inked(int x, int y) const { return QColor(bitmap.GetImage().pixel(x, y)) != QColor(Qt::white); }

    // The order of these members matters: the memory DC is built on the bitmap, so the bitmap has
    // to be declared before it and outlives it.
    TBitmap bitmap{kSide, kSide};
    TMemoryDC dc{bitmap};
    DeviceCanvess canvas{true};
};

TEST_F(CanvasDrawingTest, ShapesLandOnThePixelsOfTheMapping)
{
    struct Case
    {
        const char *name;
        std::function<void(DeviceCanvess &)> draw;
        std::vector<TPoint> inked;
        std::vector<TPoint> clear;
    };
    const Case cases[] = {
        {"a line along x",
         [](DeviceCanvess &c) {
             // Runs from pixel 100 to 140 on row 100; the points stop at 139, so the test does not
             // settle whether the end pixel is drawn.
             c.DrawLine({0.0, 0.0}, {2.0, 0.0});
         },
         {{100, 100}, {120, 100}, {139, 100}},
         {{100, 110}, {100, 90}, {150, 100}}},
        {"a line drawn after a turn by 90 degrees and a shift",
         [](DeviceCanvess &c) {
             // The call made last acts on the points first: (2, 0) is turned to (0, 2), then
             // shifted to (1, 2), which is pixel (120, 60). In the other order the line would
             // stand on column 100 instead of 120.
             c.PushTransform();
             c.Translate({1.0, 0.0});
             c.Rotate({0.0, 1.0});
             c.DrawLine({0.0, 0.0}, {2.0, 0.0});
             c.PopTransform();
         },
         {{120, 100}, {120, 90}, {120, 61}},
         {{130, 100}, {100, 100}, {120, 110}}},
        {"the transform is back after the pop",
         [](DeviceCanvess &c) {
             // If the factor 3 outlived the pop, the line would reach 60 pixels each way instead
             // of 20 and ink the clear points (100, 130) and (100, 70).
             c.PushTransform();
             c.Scale(3.0, 3.0);
             c.PopTransform();
             c.DrawLine({0.0, -1.0}, {0.0, 1.0});
         },
         {{100, 119}, {100, 100}, {100, 81}},
         {{100, 130}, {100, 70}}},
        {"a line reaching a kilometre out of view each way",
         [](DeviceCanvess &c) {
             // The ends lie 20000 pixels to either side, yet row 80 must be inked from the first
             // column to the last.
             c.DrawLine({-1000.0, 1.0}, {1000.0, 1.0});
         },
         {{0, 80}, {100, 80}, {199, 80}},
         {{100, 83}, {100, 77}}},
        {"a diagonal cut at the picture's edges",
         [](DeviceCanvess &c) {
             // In device coordinates this is x + y = 200, which passes through the centres of the
             // pixels whose column and row add up to 199, such as (90, 109). The clear points lie
             // on the other diagonal, where the line would run if y were not turned over.
             c.DrawLine({-100.0, -100.0}, {100.0, 100.0});
         },
         {{0, 199}, {90, 109}, {110, 89}, {199, 0}},
         {{90, 90}, {110, 110}}},
        {"a circle of 2 m",
         [](DeviceCanvess &c) {
             // The second argument is the radius: 2 m are 40 pixels, so the circle crosses row 100
             // at 60 and 140. The blank centre shows that it is not filled.
             c.DrawCircle({0.0, 0.0}, 2.0);
         },
         {{140, 100}, {100, 60}, {60, 100}, {100, 140}},
         {{100, 100}, {120, 100}, {150, 100}}},
        {"a quarter arc from 0 to 90 degrees",
         [](DeviceCanvess &c) {
             // Angles grow anticlockwise on the screen. The middle of the arc, at 45 degrees, is
             // 28 pixels right of and above the centre, at (128, 72); the point opposite, (72,
             // 128), must stay blank.
             c.DrawArc({0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}, 0.0f, 90.0f);
         },
         {{140, 100}, {100, 60}, {128, 72}},
         {{60, 100}, {100, 140}, {72, 128}}},
        {"a rectangle",
         [](DeviceCanvess &c) {
             // The corners are given as left, top, right, bottom, with the top the larger y: (-1,
             // 1) is pixel (80, 80) and (1, -1) is (120, 120).
             c.DrawRectangle({-1.0, 1.0, 1.0, -1.0});
         },
         {{80, 80}, {120, 80}, {120, 120}, {80, 120}, {100, 80}},
         {{100, 100}, {77, 77}, {100, 84}}},
    };
    for (const Case &c : cases)
    {
        // Wiped for each case, since ink from the one before could fill its clear points or stand
        // in for ink it failed to draw.
        dc.FillRect(TRect(0, 0, kSide, kSide), TBrush(TColor::White));
        c.draw(canvas);
        for (const TPoint &p : c.inked)
            EXPECT_TRUE(Inked(p.x, p.y)) << c.name << ": " << p.x << ", " << p.y << " is blank";
        for (const TPoint &p : c.clear)
            EXPECT_FALSE(Inked(p.x, p.y)) << c.name << ": " << p.x << ", " << p.y << " is inked";
    }
}

TEST_F(CanvasDrawingTest, RubberBandsDrawnTwiceLeaveThePictureAndDrawNoText)
{
    // Puts ink on the ground, so the bands are drawn across coloured pixels as well as white ones.
    canvas.DrawCircle({0.5, 0.5}, 1.0);
    FontHandle font = 0;
    canvas.CreateFont(font, "Arial", 0.5f);
    // Taken once and used for all cases, without wiping between them: a case that leaves a trace
    // makes the later ones fail as well.
    const QImage before = Picture();
    struct Case
    {
        const char *name;
        std::function<void(DeviceCanvess &)> draw;
        // Whether the first drawing must change the picture. For the text it must not, so both
        // comparisons expect the picture untouched.
        bool marks;
    };
    const Case cases[] = {
        {"a line",
         [](DeviceCanvess &c) {
             c.DrawLine({-2.0, -1.0}, {2.0, 1.5});
         },
         true},
        {"a rectangle",
         [](DeviceCanvess &c) {
             c.DrawRectangle({-1.5, 1.5, 1.5, -1.5});
         },
         true},
        {"a circle",
         [](DeviceCanvess &c) {
             c.DrawCircle({0.0, 0.0}, 1.2);
         },
         true},
        {"a text",
         [font](DeviceCanvess &c) {
             c.DrawString("Stage", font, {-2.0, 0.0}, 0xFF000000);
         },
         false},
    };
    for (const Case &c : cases)
    {
        canvas.SetXorMode(true);
        c.draw(canvas);
        EXPECT_EQ(Picture() != before, c.marks) << c.name << ": the first drawing";
        c.draw(canvas);
        canvas.SetXorMode(false);
        EXPECT_TRUE(Picture() == before) << c.name << ": the second drawing left a trace";
    }
}

TEST_F(CanvasDrawingTest, GripsAreSixPixelSquaresBesideTheirPoint)
{
    struct Case
    {
        const char *name;
        // As the squares below show, 0 puts the point in the middle of the square, 1 at its top
        // left corner, 5 at its bottom right corner and 6 at the middle of its bottom edge.
        std::int32_t placement;
        TRect square;
    };
    // The grip's point (1, 1) is device pixel (120, 80).
    const Case cases[] = {
        {"centred", 0, TRect(117, 77, 123, 83)},
        {"to the right and down", 1, TRect(120, 80, 126, 86)},
        {"to the left and up", 5, TRect(114, 74, 120, 80)},
        {"centred and up", 6, TRect(117, 74, 123, 80)},
    };
    for (const Case &c : cases)
    {
        dc.FillRect(TRect(0, 0, kSide, kSide), TBrush(TColor::White));
        canvas.DrawHandle({{1.0, 1.0}, c.placement, 0});
        int inked = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (Inked(x, y))
                {
                    ++inked;
                    EXPECT_TRUE(c.square.Contains(TPoint(x, y))) << c.name << ": " << x << ", " << y;
                }
        // All the ink lies inside the square, as checked above, so 36 pixels, 6 by 6, mean that it
        // is filled without a gap.
        EXPECT_EQ(inked, 36) << c.name;
    }
}

TEST_F(CanvasDrawingTest, ItemsTakeTheirLayersColoursAndVisibility)
{
    LayeredDrawing plan;
    // Colours are written as alpha, red, green, blue from the high byte down: this one is blue,
    // the next layer's is green, and the item's own 0xFFFF0000 is red.
    plan.AddLayer("Stage", 0xFF0000FF);
    plan.AddLayer("Rig", 0xFF00FF00);
    struct Case
    {
        const char *name;
        DWORD mode;
        bool rigVisible;
        DWORD itemLayer;
        DWORD active;
        bool byLayer;
        QColor expected;
    };
    const QColor white(Qt::white);
    const Case cases[] = {
        {"the active layer's colour", 4, true, 0, 0, true, QColor(0, 0, 255)},
        {"another layer's colour", 4, true, 1, 0, true, QColor(0, 255, 0)},
        {"the item's own colour", 4, true, 1, 0, false, QColor(255, 0, 0)},
        {"grey others greys another layer", 1, true, 1, 0, false, QColor(0xD3, 0xD3, 0xD3)},
        {"grey others keeps the active layer", 1, true, 0, 0, false, QColor(255, 0, 0)},
        {"a hidden layer is not drawn", 4, false, 1, 0, true, white},
        {"the active layer is drawn though hidden", 4, false, 1, 1, true, QColor(0, 255, 0)},
        {"active only leaves the others out", 0, true, 1, 0, true, white},
        {"active only draws the active layer", 0, true, 1, 1, true, QColor(0, 255, 0)},
    };
    for (const Case &c : cases)
    {
        // One plan serves all the cases, so the line of the last one has to go; the front item is
        // fetched anew each time because the removal changes the list.
        while (!plan.Items().empty())
            plan.RemoveItem(plan.Items().front().get(), false);
        plan.SetLayerMode(c.mode);
        // Set in every case, for a layer hidden by one case would stay hidden in the next.
        plan.LayerAt(1)->visible = c.rigVisible;
        plan.SetActiveLayer(c.itemLayer);
        COMPtr<DrawingItem> line = Item<Line>(Point{-2.0, 0.0}, Point{2.0, 0.0});
        plan.AddItem(line.get(), false);
        line->SetLayer(c.itemLayer);
        line->SetColour(0xFFFF0000, c.byLayer);
        // Only now does the case's active layer come into force, because the drawing below goes by
        // the one set at that time. In "a hidden layer is not drawn" the line was added with layer
        // 1 active and is drawn with layer 0 active.
        plan.SetActiveLayer(c.active);
        dc.FillRect(TRect(0, 0, kSide, kSide), TBrush(TColor::White));
        DrawDrawing(plan, canvas, nullptr, 0);
        // The line covers row 100 from about 60 to 140, so this pixel is its middle; white means
        // that the item was left out.
        EXPECT_EQ(QColor(bitmap.GetImage().pixel(100, 100)), c.expected) << c.name;
    }
}
// A symbol placed on the plan, as a fixture's is.
class PlacedSymbol final : public ReferencedItem
{
public:
    explicit PlacedSymbol(IDrawing *symbol) : ReferencedItem(symbol) {}
    // Copies through the private constructor below, so outside this class a copy can be had only
    // as a new object from here.
    COMPtr<DrawingItem> Clone() const override { return COMPtr<DrawingItem>(new PlacedSymbol(*this)); }
    WORD ClassNumber() const override { return 40; }

private:
    PlacedSymbol(const PlacedSymbol &) = default;
};

TEST_F(CanvasDrawingTest, ASymbolIsDrawnInsideItsBoundsAtAnyTurn)
{
    // A symbol of one line 2 m long without a reference point: it is centred on the item's point.
    COMPtr<CDrawing> symbol(new CDrawing());
    // The middle of the line, (1, 0), goes onto the item's point, so it covers pixels 80 to 120.
    // Without the centring it would start at pixel 100 and run 40 pixels on, through the clear
    // points (130, 100), (100, 60) and (60, 100) at the three angles.
    symbol->AddItem(Item<Line>(Point{0.0, 0.0}, Point{2.0, 0.0}).get(), false);
    struct Case
    {
        const char *name;
        double degrees;
        std::vector<TPoint> inked;
        std::vector<TPoint> clear;
    };
    // The item stands at (0, 0), device pixel (100, 100); a metre is 20 pixels.
    const Case cases[] = {
        {"unturned", 0.0, {{81, 100}, {118, 100}}, {{100, 90}, {130, 100}}},
        {"a quarter turn", 90.0, {{100, 81}, {100, 118}}, {{80, 100}, {80, 81}, {100, 60}}},
        {"half a turn", 180.0, {{81, 100}, {118, 100}}, {{60, 100}, {100, 81}}},
    };
    for (const Case &c : cases)
    {
        // A new item for each case starts without the angle of the last one; the symbol behind
        // them is shared.
        COMPtr<DrawingItem> placed(new PlacedSymbol(symbol.get()));
        placed->SetAngle(c.degrees);
        dc.FillRect(TRect(0, 0, kSide, kSide), TBrush(TColor::White));
        RenderItem(*placed.get(), canvas);
        // Turning must not move the bounds off the item's point; the tolerance is there for the
        // rounding of the turned corners.
        const WorldRect bounds = placed->GetBounds();
        EXPECT_NEAR(bounds.Centre().x, 0.0, 1e-9) << c.name;
        EXPECT_NEAR(bounds.Centre().y, 0.0, 1e-9) << c.name;
        for (const TPoint &p : c.inked)
            EXPECT_TRUE(Inked(p.x, p.y)) << c.name << ": " << p.x << ", " << p.y << " is blank";
        for (const TPoint &p : c.clear)
            EXPECT_FALSE(Inked(p.x, p.y)) << c.name << ": " << p.x << ", " << p.y << " is inked";
    }
}
} // namespace
