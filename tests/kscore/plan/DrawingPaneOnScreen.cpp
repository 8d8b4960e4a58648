// The drawing control on the X server, driven with real mouse, wheel and key events: a fixed plan (grid,
// origin, circle, arc, text) painted by the pane's frame and compared by pixels with the picture the test
// keeps; the wheel zooms by 1.2 a step (scrolls with H held), Page Up and Page Down by 2 and by 1/4; a
// right drag over 5 pixels pans without a menu while a shorter one opens the control's menu; the status
// bar shows the pointer from the drawing's origin and the angle of a drag; shapes whose ends lie 10^300 m out
// show where they cross the view. The pictures are left in build/artifacts/.

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"
#include "kscore/plan/model/TextItem.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TScrollBar.h"
#include "tests/kscore/plan/PlanTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <functional>
#include <numbers>

namespace {
// One screen pixel of a 96 dpi screen, and 40 pixels to the metre.
constexpr double kScreenPixel = 0.0254 / 96.0;
constexpr double kPaneScale = 40.0 * kScreenPixel;

// A tool that lets every press go on as a drag and every right click go to the menus.
class WaitingTool final : public MouseTool
{
public:
    WaitingTool() : MouseTool(100) {}
    bool OnLButtonDown(const ToolMouseEvent &) override { return false; }
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &) override { return true; }
    ORX::String GetName() const override { return "Waiting tool"; }
};

class DrawingPaneTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        plan.AddLayer("Stage", 0xFF000000);
        Add(Item<Circle>(Point{1.0, 1.0}, 1.0));
        Add(Item<ArcItem>(Point{-1.0, -1.0}, 1.5, 0.0, std::numbers::pi / 2));
        COMPtr<DrawingItem> text = Item<TextItem>();
        static_cast<TextItem *>(text.get())->SetText("Stage left");
        text->PointsMutable() = {{-3.0, 2.5}, {-0.5, 1.5}};
        Add(text);
        Add(Item<Line>(Point{1.23456, -2.0}, Point{3.0, -2.0}));
        frame = std::make_unique<TWindow>(nullptr, "Plan");
        control = new DrawingControl(nullptr, &plan, frame.get());
        ASSERT_TRUE(frame->Create());
        // The status line takes two rows at this width and the tools two columns at this height, which
        // leaves the pane the size of the kept picture.
        frame->MoveWindow(40, 40, 546, 460, true);
        control->MoveWindow(0, 0, 526, 420, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        pane = control->GetPane();
        ASSERT_TRUE(RunUntil([this] {
            return pane->GetClientRect().Width() == 458 && pane->GetClientRect().Height() == 364;
        }));
        canvas = pane->GetScreenCanvas();
        ASSERT_NE(canvas, nullptr);
        canvas->SetPixelSize(kScreenPixel, kScreenPixel);
        canvas->SetScale(kPaneScale, {0.0, 0.0});
        tool.Activate(pane);
    }
    void TearDown() override { frame.reset(); }
    void Add(const COMPtr<DrawingItem> &item) { plan.AddItem(item.get(), false); }
    QWidget *Widget() const { return pane->GetWidget(); }
    QPoint Where(Point p) const { return {canvas->WorldToDeviceX(p.x), canvas->WorldToDeviceY(p.y)}; }
    void Wheel(int delta)
    {
        const QPoint at(200, 150);
        QWheelEvent event(at, Widget()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Widget(), &event);
    }
    static bool SavePicture(const QImage &picture, const char *name)
    {
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
    }
    std::int32_t ScrollX() const
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        canvas->GetScrollPosition(x, y);
        return x;
    }
    std::int32_t ScrollY() const
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        canvas->GetScrollPosition(x, y);
        return y;
    }

    LayeredDrawing plan;
    std::unique_ptr<TWindow> frame;
    DrawingControl *control = nullptr;
    DrawingPane *pane = nullptr;
    ScreenCanvess *canvas = nullptr;
    WaitingTool tool;
};

// Pixels whose colour differs from the reference's by more than a little in any channel.
int DifferentPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QColor p(a.pixel(x, y));
            const QColor q(b.pixel(x, y));
            count += std::abs(p.red() - q.red()) > 48 || std::abs(p.green() - q.green()) > 48 ||
                     std::abs(p.blue() - q.blue()) > 48;
        }
    return count;
}

TEST_F(DrawingPaneTest, TheFramePaintsThePlanAsTheKeptPicture)
{
    // The timer draws frames while the pane is shown.
    const unsigned before = pane->FrameCount();
    ASSERT_TRUE(RunUntil([&] { return pane->FrameCount() >= before + 2; }, 20000));
    pane->RepaintNow();
    ASSERT_NE(canvas->Frame(), nullptr);
    const QImage frameImage = canvas->Frame()->GetImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SavePicture(frameImage, "plan-pane-frame"));
    ASSERT_TRUE(RunUntil([&] {
        const QImage shown = Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return DifferentPixels(shown, frameImage) == 0;
    }));
    EXPECT_TRUE(SavePicture(frame->GetWidget()->grab().toImage(), "plan-pane"));

    const QImage reference(QString(KESTRANE_TEST_DATA_DIR) + "/plan/plan-pane-reference.png");
    ASSERT_FALSE(reference.isNull());
    ASSERT_EQ(reference.size(), frameImage.size());
    // Lettering may differ by its smoothing; the shapes and lines must not.
    EXPECT_LT(DifferentPixels(reference.convertToFormat(QImage::Format_RGB32), frameImage), 60);

    struct Case
    {
        const char *name;
        QPoint at;
        QColor colour;
    };
    const QColor ivory(255, 255, 230);
    const QColor grid(207, 201, 181);
    const QColor originRed(128, 0, 0);
    const QColor black(0, 0, 0);
    const Case cases[] = {
        {"the background", Where({2.5, 2.7}) + QPoint(3, 3), ivory},
        {"a grid line at x = 4", Where({4.0, 3.5}), grid},
        {"the origin's vertical line", Where({0.0, 3.5}), originRed},
        {"the circle's right", Where({2.0, 1.0}), black},
        {"the circle's top", Where({1.0, 2.0}), black},
        {"the arc's start", Where({0.5, -1.0}), black},
        {"the arc at 30 degrees", Where({-1.0 + 1.5 * std::cos(std::numbers::pi / 6), -1.0 + 0.75}), black},
        {"the line", Where({2.0, -2.0}), black},
    };
    // The colour at the point or, for lines drawn through rounded points, a pixel beside it.
    for (const Case &c : cases)
    {
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = QColor(frameImage.pixel(c.at + QPoint(dx, dy))) == c.colour;
        EXPECT_TRUE(found) << c.name << ": " << QColor(frameImage.pixel(c.at)).name().toStdString();
    }
}

TEST_F(DrawingPaneTest, TheWheelAndPagingZoomAndTheWheelWithHScrolls)
{
    struct Case
    {
        const char *name;
        double scale;
        std::function<void()> act;
        double factor;
        int scrollX;
        int scrollY;
    };
    const auto withKey = [this](Qt::Key key, int delta) {
        return [this, key, delta] {
            QTest::keyPress(Widget(), key);
            Wheel(delta);
            QTest::keyRelease(Widget(), key);
        };
    };
    // At 100 times the scale a metre is 4000 pixels: a scroll bar's unit is many pixels there.
    const double close = kPaneScale * 100.0;
    const Case cases[] = {
        {"a wheel step forward", kPaneScale, [this] { Wheel(120); }, 1.2, 0, 0},
        {"two notches in one message are one step", kPaneScale, [this] { Wheel(240); }, 1.2, 0, 0},
        {"a wheel step back", kPaneScale, [this] { Wheel(-120); }, 1.0 / 1.2, 0, 0},
        {"Page Down", kPaneScale, [this] { QTest::keyClick(Widget(), Qt::Key_PageDown); }, 0.25, 0, 0},
        {"Page Up", kPaneScale, [this] { QTest::keyClick(Widget(), Qt::Key_PageUp); }, 2.0, 0, 0},
        {"the wheel with H held scrolls across", kPaneScale, withKey(Qt::Key_H, 120), 1.0, 10, 0},
        {"the wheel back with V held scrolls down", kPaneScale, withKey(Qt::Key_V, -240), 1.0, 0, -20},
        {"close up the wheel with H still scrolls 10 pixels", close, withKey(Qt::Key_H, 120), 1.0, 10, 0},
    };
    for (const Case &c : cases)
    {
        canvas->SetScale(c.scale, {0.0, 0.0});
        const std::int32_t x = ScrollX();
        const std::int32_t y = ScrollY();
        c.act();
        EXPECT_NEAR(canvas->GetScale(), c.scale * c.factor, c.scale * 1e-9) << c.name;
        EXPECT_EQ(ScrollX() - x, c.scrollX) << c.name;
        EXPECT_EQ(ScrollY() - y, c.scrollY) << c.name;
    }
}

TEST_F(DrawingPaneTest, ARightDragOverFivePixelsPansWithoutTheMenu)
{
    struct Case
    {
        const char *name;
        QPoint move;
        int menus;
        int scrolledX;
        int scrolledY;
    };
    const Case cases[] = {
        {"three pixels opens the menu", {3, 0}, 1, 0, 0},
        {"five pixels still opens it", {3, 4}, 1, 0, 0},
        {"thirty pixels pans", {30, 0}, 0, -30, 0},
        {"down and left pans", {-10, 20}, 0, 10, 20},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        canvas->SetScale(kPaneScale, {0.0, 0.0});
        const QPoint start(150, 150);
        QTest::mouseMove(Widget(), start);
        QTest::mousePress(Widget(), Qt::RightButton, Qt::NoModifier, start);
        // In steps, as a hand moves: the first steps decide that the button drags.
        QTest::mouseMove(Widget(), start + c.move / 5 * 3);
        QTest::mouseMove(Widget(), start + c.move);
        QTest::mouseRelease(Widget(), Qt::RightButton, Qt::NoModifier, start + c.move);
        EXPECT_EQ(static_cast<int>(script.PopupMenus().size()), c.menus) << c.name;
        if (c.menus == 1)
        {
            ASSERT_FALSE(script.PopupMenus().front().GetItems().empty()) << c.name;
            EXPECT_EQ(script.PopupMenus().front().GetItems().front().text, "Deselect All") << c.name;
        }
        // The whole way of the hand: the view follows it from the press on.
        std::int32_t endX = ScrollX();
        std::int32_t endY = ScrollY();
        canvas->SetScale(kPaneScale, {0.0, 0.0});
        EXPECT_EQ(endX - ScrollX(), c.scrolledX) << c.name;
        EXPECT_EQ(endY - ScrollY(), c.scrolledY) << c.name;
    }
}

TEST_F(DrawingPaneTest, TheStatusBarShowsThePointerFromTheOriginAndTheDragsAngle)
{
    plan.SetOrigin({1.0, 0.0});
    struct Case
    {
        const char *name;
        Point press;
        Point to;
        int field;
        const char *text;
    };
    const Case cases[] = {
        {"x from the origin, snapped onto the line's end", {}, {1.23456, -1.9}, 2, "x = 0.235 m"},
        {"y from the origin", {}, {1.23456, -1.9}, 3, "y = -2.000 m"},
        {"a drag along x is at 90 degrees", {-3.0, -3.0}, {-2.0, -3.0}, 7, "A = 90.0 deg"},
        {"its length", {-3.5, -3.0}, {-2.5, -3.0}, 6, "L = 1.000 m"},
        {"a drag upwards is at 0 degrees", {-3.0, -3.5}, {-3.0, -2.5}, 7, "A = 0.0 deg"},
        {"its dy", {-2.5, -3.5}, {-2.5, -2.5}, 5, "dy = 1.000 m"},
        {"a drag down and left", {-2.0, -2.0}, {-3.0, -3.0}, 7, "A = -135.0 deg"},
    };
    for (const Case &c : cases)
    {
        const bool drag = !(c.press == Point{});
        if (drag)
        {
            // The pointer rests on the press point first: a move without a button comes through the
            // window system, and must have arrived before the press.
            QTest::mouseMove(Widget(), Where(c.press));
            const std::string there = ("x = " + plan.FormatX(c.press.x)).narrow();
            ASSERT_TRUE(RunUntil([&] { return control->GetStatusText(2).narrow() == there; })) << c.name;
            QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, Where(c.press));
        }
        QTest::mouseMove(Widget(), Where(c.to));
        // A move without a button may reach the window through the window system.
        RunUntil([&] { return control->GetStatusText(c.field).narrow() == c.text; });
        EXPECT_EQ(control->GetStatusText(c.field).narrow(), c.text) << c.name;
        if (drag)
            QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, Where(c.to));
    }
}
} // namespace

// A plan zoomed out until its pages are a few pixels wide draws every tenth page boundary (or hundredth),
// never one closer than ten pixels to the next; a line to a point 10^12 m away, far past the device's
// integer range, is drawn in its direction.
TEST_F(DrawingPaneTest, DensePageBoundariesAreThinnedAndALineToAFarPointKeepsItsDirection)
{
    const QColor pageBlue(0, 0, 100);
    const auto frameImage = [this] {
        pane->RepaintNow();
        return canvas->Frame()->GetImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto [pageWidth, pageHeight] = plan.GetPageSize();
    const double cellWidth = pageWidth / plan.GetScale().Factor();
    struct Case
    {
        const char *name;
        double cellPixels;
    };
    const Case cases[] = {
        {"pages 4 pixels wide", 4.0},
        {"pages 0.3 pixels wide", 0.3},
        {"pages 30 pixels wide, drawn each", 30.0},
    };
    for (const Case &c : cases)
    {
        canvas->SetScale(c.cellPixels * kScreenPixel / cellWidth, {0.0, 0.0});
        const QImage shown = frameImage();
        // The page lines across a row of the top that no page line runs along.
        std::vector<int> columns;
        for (int y = 20; y < 40; ++y)
        {
            std::vector<int> across;
            for (int x = 0; x < shown.width(); ++x)
                if (QColor(shown.pixel(x, y)) == pageBlue)
                    across.push_back(x);
            if (y == 20 || across.size() < columns.size())
                columns = across;
        }
        ASSERT_GE(columns.size(), 2u) << c.name;
        for (std::size_t i = 1; i < columns.size(); ++i)
            EXPECT_GE(columns[i] - columns[i - 1], 10) << c.name << " at " << columns[i];
        if (c.cellPixels >= 10.0)
        {
            EXPECT_NEAR(columns[1] - columns[0], c.cellPixels, 1.0) << c.name;
        }
        SavePicture(shown, "plan-pane-thinned-pages");
    }

    canvas->SetScale(kPaneScale, {0.0, 0.0});
    Add(Item<Line>(Point{0.0, 0.0}, Point{1e12, -0.25e12}));
    const QImage shown = frameImage();
    SavePicture(shown, "plan-pane-far-line");
    bool found = false;
    const QPoint at = Where({5.5, -1.375});
    for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
            found = QColor(shown.pixel(at + QPoint(dx, dy))) == QColor(Qt::black);
    EXPECT_TRUE(found) << "the far line at 5.5 m is " << QColor(shown.pixel(at)).name().toStdString();
}

// Lines and shapes whose ends lie far out of view (10^15, 10^20 and 10^300 m at the pane's usual 40 pixels to
// the metre) but which cross it show where they cross it, read from the X server's pixels of the pane: a
// line, a polyline, a rectangle's edge and a circle's rim, each cut to the view before anything is rounded.
TEST_F(DrawingPaneTest, ShapesWithFarEndsThatCrossTheViewShowOnScreen)
{
    // The circle of 40 segments about (10^20, 0) through the origin: its segments from the origin to the
    // corners at 171 and 189 degrees cross the view nearly upright.
    const double corner = 2.0 * std::numbers::pi * 19 / 40;
    const Point rim{1e20 + 1e20 * std::cos(corner), 1e20 * std::sin(corner)};
    struct Case
    {
        const char *name;
        COMPtr<DrawingItem> item;
        std::vector<Point> on;
    };
    const std::vector<Point> diagonal{{-3.0, -3.0}, {-0.5, -0.5}, {0.75, 0.75}, {3.5, 3.5}};
    const Case cases[] = {
        {"a line reaching 10^15 m", Item<Line>(Point{-1e15, -1e15}, Point{1e15, 1e15}), diagonal},
        {"a line reaching 10^20 m", Item<Line>(Point{-1e20, -1e20}, Point{1e20, 1e20}), diagonal},
        {"a line of 10^300 m through the origin", Item<Line>(Point{1e300, 1e300}, Point{-1e300, -1e300}),
         diagonal},
        {"a level line from 10^300 m out",
         Item<Line>(Point{-1e300, 0.75}, Point{2.0, 0.75}),
         {{-4.0, 0.75}, {0.5, 0.75}, {1.75, 0.75}}},
        {"a polyline between far corners",
         Item<PolyLine>(std::vector<Point>{{-1e300, -1e300}, {1e300, 1e300}, {1e300, -1e300}}), diagonal},
        {"a rectangle 10^300 m across",
         Item<RectangleItem>(Point{-2.25, 1e300}, Point{1e300, -1e300}),
         {{-2.25, -3.0}, {-2.25, 0.5}, {-2.25, 3.0}}},
        {"a circle 10^20 m across through the origin",
         Item<Circle>(Point{1e20, 0.0}, 1e20),
         {{2.0 * rim.x / rim.y, 2.0}, {3.0 * rim.x / rim.y, -3.0}}},
    };
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area(Widget()->mapToGlobal(QPoint(0, 0)), Widget()->size());
    const auto inkedNear = [](const QImage &shown, QPoint at) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shown.rect().contains(at + QPoint(dx, dy)) &&
                    QColor(shown.pixel(at + QPoint(dx, dy))).lightness() < 96)
                    return true;
        return false;
    };
    // The plan's own items out of the way: only the case's item is drawn.
    for (const COMPtr<DrawingItem> &item : DrawingItemContainer(plan.Items()))
        plan.RemoveItem(item.get(), false);
    const auto grab = [&] {
        pane->RepaintNow();
        return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (const Case &c : cases)
    {
        // Without the item nothing dark lies there (no grid, page or axis line).
        ASSERT_TRUE(RunUntil(
            [&] {
                const QImage before = grab();
                for (const Point &p : c.on)
                    if (inkedNear(before, Where(p)))
                        return false;
                return true;
            },
            10000))
            << c.name << ": ink before the item";
        Add(c.item);
        QImage shown;
        const bool showsEverywhere = RunUntil(
            [&] {
                shown = grab();
                for (const Point &p : c.on)
                    if (!inkedNear(shown, Where(p)))
                        return false;
                return true;
            },
            10000);
        for (const Point &p : c.on)
            EXPECT_TRUE(inkedNear(shown, Where(p)))
                << c.name << ": nothing drawn at (" << p.x << ", " << p.y << ")";
        EXPECT_TRUE(showsEverywhere) << c.name;
        if (&c == &cases[2])
            SavePicture(shown, "plan-pane-far-ends-line");
        plan.RemoveItem(c.item.get(), false);
    }
}
