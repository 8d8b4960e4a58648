// The drawing control's tools under real mouse events on the X server: the palette's buttons choose them;
// a line takes two clicks and is one "Add drawing item" step, with Shift snapping its direction to 22.5
// degrees; the selection tool moves nothing for a 2-pixel drag and makes one "Move items" step for 3
// pixels, and its rubber band replaces the selection without Ctrl and adds to it with Ctrl; Tab opens the
// point dialog; the Delete key takes the selection out as one undoable step; a DXF file comes in as one
// "Import DXF" step; the menu's "Edit Text Size" sets the selection's text size as one step; the layer
// bar's next channel is typed within 1 to 512; a drag held outside the pane scrolls it. With the user's own
// pointer and keys on the X server: a tool chosen on the palette takes Tab and the page keys at once, the
// pane keeps the keyboard through Tab (the point dialog's and the one no tool takes), the
// properties pane lets go of an item Undo took out, the status fields show their whole texts, the tool bar
// groups its buttons, a line dragged by its middle moves by the drag, and a menu, pop-up or dialog that
// opens ends every tool's interaction and its scrolling. The pictures are left in build/artifacts/.

#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/DrawingPreferences.h"
#include "kscore/plan/FontSizeDialog.h"
#include "kscore/plan/ImportDxfDialog.h"
#include "kscore/plan/ItemTools.h"
#include "kscore/plan/LayerBar.h"
#include "kscore/plan/PlanTools.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/PropertiesPane.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/SelectionTool.h"
#include "kscore/plan/ViewTools.h"
#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/TPropertySheet.h"
#include "platform/owl/TStatic.h"
#include "tests/common/RealFramework.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/plan/PaletteButton.h"
#include "tests/kscore/plan/PlanTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <numbers>

namespace {
constexpr double kToolPixel = 0.0254 / 96.0;
// 50 pixels to the metre; the snap grid's 0.1 m is 5 pixels.
constexpr double kToolScale = 50.0 * kToolPixel;

// The undo history of the test: it runs each action, keeps it and can take the last one back.
class RecordingHistory final : public ComObject<IExecutor>
{
public:
    HRESULT Execute(IAction *action) override
    {
        SHORT flags = 0;
        const HRESULT hr = action->Execute(&flags);
        if (hr == S_OK)
            done.emplace_back(action);
        return hr;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const COMPtr<IAction> &action : done)
        {
            ORX::String name;
            action->GetName(&name);
            names.push_back(name.narrow());
        }
        return names;
    }
    void UndoLast()
    {
        SHORT flags = 0;
        done.back()->Undo(&flags);
        done.pop_back();
    }
    std::vector<COMPtr<IAction>> done;
};

class PlanToolsTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        // The layer bar's fields follow their adjusters through the framework's event map.
        ASSERT_TRUE(EnsureRealFramework());
        plan.AddLayer("Stage", 0xFF000000);
        history = new RecordingHistory();
        frame = std::make_unique<TWindow>(nullptr, "Plan tools");
        // As the show's plan has it: with the layer bar, without the reference tool and the image turns.
        control = new DrawingControl(history.get(), &plan, frame.get(),
                                     DrawingControl::kLayerPane | DrawingControl::kNoImageRotation |
                                         DrawingControl::kNoReferenceTool);
        properties = new PropertiesPane(frame.get(), *control);
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(60, 60, 820, 480, true);
        control->MoveWindow(0, 0, 600, 460, true);
        properties->MoveWindow(600, 0, 200, 460, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        pane = control->GetPane();
        ASSERT_TRUE(RunUntil([this] { return pane->GetClientRect().Width() > 500; }));
        canvas = pane->GetScreenCanvas();
        ASSERT_NE(canvas, nullptr);
        canvas->SetPixelSize(kToolPixel, kToolPixel);
        canvas->SetScale(kToolScale, {0.0, 0.0});
    }
    void TearDown() override { frame.reset(); }

    QWidget *Widget() const { return pane->GetWidget(); }
    QPoint Where(Point p) const { return {canvas->WorldToDeviceX(p.x), canvas->WorldToDeviceY(p.y)}; }
    // The palette button of the tool with that name, clicked.
    void Choose(const char *name)
    {
        const auto [bar, at] = PaletteButton(*control, name);
        ASSERT_NE(bar, nullptr) << "no button for " << name;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(RunUntil([&] { return control->GetStatusText(1).narrow() == name; })) << name;
    }
    // A move of the mouse over the pane, delivered at once, with the keys and buttons held.
    void Move(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(Widget()->mapToGlobal(at)), Qt::NoButton,
                          buttons, keys);
        QApplication::sendEvent(Widget(), &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Move(at, keys);
        QTest::mouseClick(Widget(), Qt::LeftButton, keys, at);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Move(from, keys);
        QTest::mousePress(Widget(), Qt::LeftButton, keys, from);
        // The first move decides that the press drags, the next one carries the items along.
        Move(to, keys, Qt::LeftButton);
        Move(to, keys, Qt::LeftButton);
        QTest::mouseRelease(Widget(), Qt::LeftButton, keys, to);
    }
    static bool SavePicture(QWidget *widget, const char *name)
    {
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
    }
    COMPtr<DrawingItem> Add(const COMPtr<DrawingItem> &item)
    {
        plan.AddItem(item.get(), false);
        return item;
    }
    static bool WriteDxf(const QString &path, const std::string &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    }
    // The import of the file as the user asks for it: Import DXF chosen from the plan's menu, the file named
    // in the open dialog, the units taken as they stand.
    static void ScriptImport(ScriptedModalResponder &script, const QString &path)
    {
        script.ChooseMenuItem(DrawingControl::kImportDxf);
        script.WorkCommonDialog([path](TCommonDialog &dialog) {
            dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(path.toStdString());
            return IDOK;
        });
        script.WorkDialog([](TDialog &dialog) { ClickButton(dialog, IDOK); });
    }

    LayeredDrawing plan;
    COMPtr<RecordingHistory> history;
    std::unique_ptr<TWindow> frame;
    DrawingControl *control = nullptr;
    PropertiesPane *properties = nullptr;
    DrawingPane *pane = nullptr;
    ScreenCanvess *canvas = nullptr;
};

TEST_F(PlanToolsTest, ALineTakesTwoClicksAsOneStepAndShiftSnapsItsDirection)
{
    Choose("Line tool");
    struct Case
    {
        const char *name;
        Point first;
        Point second;
        Qt::KeyboardModifiers keys;
        Point end;
    };
    // 36.87 degrees snaps to 45, keeping the length of 5.
    const double diagonal = 5.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"a plain line", {-4.0, -3.0}, {-1.0, 1.0}, Qt::NoModifier, {-1.0, 1.0}},
        {"with Shift 36.87 degrees becomes 45",
         {0.0, -3.0},
         {4.0, 0.0},
         Qt::ShiftModifier,
         {diagonal, -3.0 + diagonal}},
        // The pointer snaps to (-3.5, 4) first: 80.5 degrees from the first point, which becomes 90.
        {"with Shift 80.5 degrees becomes 90",
         {-4.0, 1.0},
         {-3.5, 4.0},
         Qt::ShiftModifier,
         {-4.0, 1.0 + std::sqrt(0.25 + 9.0)}},
    };
    for (const Case &c : cases)
    {
        const std::size_t steps = history->done.size();
        const std::size_t items = plan.Items().size();
        Click(Where(c.first));
        EXPECT_EQ(plan.Items().size(), items) << c.name << ": one click adds nothing";
        // Moves without Shift, then the last one with it: the end follows the pointer.
        Move(Where(c.second) - QPoint(7, 7));
        Move(Where(c.second), c.keys);
        pane->RepaintNow();
        if (c.keys == Qt::NoModifier)
        {
            EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-tool-line-placing"));
        }
        QTest::mouseClick(Widget(), Qt::LeftButton, c.keys, Where(c.second));
        ASSERT_EQ(plan.Items().size(), items + 1) << c.name;
        EXPECT_EQ(history->done.size(), steps + 1) << c.name;
        EXPECT_EQ(history->Names().back(), "Add drawing item") << c.name;
        auto *line = dynamic_cast<Line *>(plan.Items().back().get());
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_NEAR(line->Point1().x, c.first.x, 1e-9) << c.name;
        EXPECT_NEAR(line->Point1().y, c.first.y, 1e-9) << c.name;
        // The end as the snapped pointer gave it: within the grid's snap of the exact point.
        EXPECT_NEAR(line->Point2().x, c.end.x, 0.06) << c.name;
        EXPECT_NEAR(line->Point2().y, c.end.y, 0.06) << c.name;
        if (c.keys != Qt::NoModifier)
        {
            const double degrees =
                std::atan2(line->Point2().y - line->Point1().y, line->Point2().x - line->Point1().x) * 180.0 /
                std::numbers::pi;
            EXPECT_NEAR(std::remainder(degrees, 22.5), 0.0, 1e-6) << c.name << ": " << degrees;
        }
    }
    // Undo takes the last line out again.
    history->UndoLast();
    EXPECT_EQ(plan.Items().size(), 2u);
}

TEST_F(PlanToolsTest, TheSelectionToolDragsFromThreePixelsAsOneMoveStep)
{
    COMPtr<DrawingItem> first = Add(Item<Circle>(Point{-2.0, 0.0}, 1.0));
    COMPtr<DrawingItem> second = Add(Item<RectangleItem>(Point{1.0, 1.0}, Point{3.0, -1.0}));
    Choose("Selection tool");
    struct Case
    {
        const char *name;
        bool selectBoth;
        QPoint by;
        std::size_t steps;
        Point firstMoved;
        Point secondMoved;
    };
    const Case cases[] = {
        {"2 pixels is a click", false, {2, 0}, 0, {}, {}},
        {"3 pixels moves the item under the pointer", false, {3, 0}, 1, {0.0, 0.0}, {0.1, 0.0}},
        {"a drag of a metre", false, {50, 0}, 1, {0.0, 0.0}, {1.0, 0.0}},
        {"a drag of both selected", true, {0, -50}, 1, {0.0, 1.0}, {0.0, 1.0}},
    };
    for (const Case &c : cases)
    {
        plan.DeselectAll();
        const Point firstAt = first->Position();
        const Point secondAt = second->Position();
        const std::size_t steps = history->done.size();
        // The rectangle's top edge, away from its grips.
        const QPoint grip = Where({1.5, 1.0});
        if (c.selectBoth)
        {
            Click(Where({-2.0, 1.0}));
            Click(grip, Qt::ControlModifier);
            ASSERT_EQ(plan.CountSelected(), 2u) << c.name;
        }
        Drag(grip, grip + c.by);
        ASSERT_EQ(history->done.size(), steps + c.steps) << c.name;
        if (c.steps)
        {
            EXPECT_EQ(history->Names().back(), "Move items") << c.name;
        }
        EXPECT_NEAR(first->Position().x - firstAt.x, c.firstMoved.x, 1e-9) << c.name;
        EXPECT_NEAR(first->Position().y - firstAt.y, c.firstMoved.y, 1e-9) << c.name;
        EXPECT_NEAR(second->Position().x - secondAt.x, c.secondMoved.x, 1e-9) << c.name;
        EXPECT_NEAR(second->Position().y - secondAt.y, c.secondMoved.y, 1e-9) << c.name;
        if (c.steps)
        {
            history->UndoLast();
            EXPECT_EQ(second->Position(), secondAt) << c.name << ": undone";
            EXPECT_EQ(first->Position(), firstAt) << c.name << ": undone";
        }
    }
}

TEST_F(PlanToolsTest, TheRubberBandReplacesTheSelectionOrAddsWithCtrl)
{
    COMPtr<DrawingItem> left = Add(Item<Circle>(Point{-3.0, 0.0}, 0.5));
    COMPtr<DrawingItem> right = Add(Item<Circle>(Point{3.0, 0.0}, 0.5));
    Choose("Selection tool");
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers keys;
        bool leftSelected;
        bool rightSelected;
    };
    const Case cases[] = {
        {"without Ctrl the band's items alone", Qt::NoModifier, false, true},
        {"with Ctrl they join the selection", Qt::ControlModifier, true, true},
    };
    for (const Case &c : cases)
    {
        plan.DeselectAll();
        Click(Where({-3.0, 0.5}));
        ASSERT_TRUE(left->IsSelected()) << c.name;
        // Opened by a click on empty space, closed by the next one.
        Click(Where({2.0, 1.0}), c.keys);
        EXPECT_EQ(static_cast<SelectionTool *>(pane->GetActiveTool())->GetState(), SelectionTool::kBand)
            << c.name;
        Move(Where({4.0, -1.0}), c.keys);
        pane->RepaintNow();
        Click(Where({4.0, -1.0}), c.keys);
        EXPECT_EQ(left->IsSelected(), c.leftSelected) << c.name;
        EXPECT_EQ(right->IsSelected(), c.rightSelected) << c.name;
    }
}
} // namespace

namespace {
// One line and one circle, in metres.
const char *const kSmallDxf = "0\nSECTION\n2\nENTITIES\n"
                              "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n2.0\n21\n1.0\n31\n0.0\n"
                              "0\nCIRCLE\n8\n0\n10\n1.0\n20\n1.0\n30\n0.0\n40\n0.5\n"
                              "0\nENDSEC\n0\nEOF\n";

TEST_F(PlanToolsTest, TabTypesTheFirstPointAndThenAnOffset)
{
    Choose("Line tool");
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    std::vector<std::string> labels;
    auto typeValues = [&labels](const char *first, const char *second, int button) {
        return [&labels, first, second, button](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            auto *label = dynamic_cast<TStatic *>(dialog.ChildWithId(PointDialogId::FirstLabel));
            ASSERT_NE(label, nullptr);
            labels.push_back(label->GetText().narrow());
            ASSERT_TRUE(TypeInto(dialog, PointDialogId::First, first));
            ASSERT_TRUE(TypeInto(dialog, PointDialogId::Second, second));
            ClickButton(dialog, button);
        };
    };
    struct Case
    {
        const char *name;
        const char *first;
        const char *second;
        int button;
        std::size_t placed;
    };
    // The first point absolute, a cancelled offset, then the offset that finishes the line.
    const Case cases[] = {
        {"the first point", "1", "2", IDOK, 2},
        {"a cancelled offset changes nothing", "9", "9", IDCANCEL, 2},
        {"an offset finishes the line", "3", "-0.5", IDOK, 0},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog(typeValues(c.first, c.second, c.button));
        QTest::keyClick(Widget(), Qt::Key_Tab);
        auto *tool = static_cast<SimpleItemTool *>(pane->GetActiveTool());
        EXPECT_EQ(tool->PlacedPoints().size(), c.placed) << c.name;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"X:", "dX:", "dX:"}));
    ASSERT_EQ(plan.Items().size(), 1u);
    auto *line = dynamic_cast<Line *>(plan.Items().front().get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Point1(), (Point{1.0, 2.0}));
    EXPECT_EQ(line->Point2(), (Point{4.0, 1.5}));
    EXPECT_EQ(history->Names(), std::vector<std::string>{"Add drawing item"});
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(PlanToolsTest, DeleteTakesTheSelectionOutAsOneStepTheMenusDeleteToo)
{
    COMPtr<DrawingItem> left = Add(Item<Circle>(Point{-3.0, 0.0}, 0.5));
    COMPtr<DrawingItem> right = Add(Item<Circle>(Point{3.0, 0.0}, 0.5));
    COMPtr<DrawingItem> other = Add(Item<Line>(Point{-1.0, -2.0}, Point{1.0, -2.0}));
    Choose("Selection tool");
    struct Case
    {
        const char *name;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"the Delete key", [this] { QTest::keyClick(Widget(), Qt::Key_Delete); }},
        {"the menu's Selection, Delete",
         [this] {
             ScriptedModalResponder script;
             ScopedModalResponder scope(script);
             script.ChooseMenuItem(DrawingControl::kDeleteSelection);
             QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, Where({0.0, 2.0}));
             EXPECT_EQ(script.PopupMenus().size(), 1u);
         }},
    };
    for (const Case &c : cases)
    {
        Click(Where({-3.0, 0.5}));
        Click(Where({3.0, 0.5}), Qt::ControlModifier);
        ASSERT_EQ(plan.CountSelected(), 2u) << c.name;
        const std::size_t steps = history->done.size();
        c.remove();
        EXPECT_EQ(plan.Items().size(), 1u) << c.name;
        EXPECT_TRUE(plan.ContainsItem(other.get())) << c.name;
        ASSERT_EQ(history->done.size(), steps + 1) << c.name;
        EXPECT_EQ(history->Names().back(), "Remove drawing item") << c.name;
        history->UndoLast();
        EXPECT_EQ(plan.Items().size(), 3u) << c.name << ": undone";
    }
}

TEST_F(PlanToolsTest, ADxfFileChosenFromTheMenuComesInAsOneStepInItsUnits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("room.dxf");
    ASSERT_TRUE(WriteDxf(path, kSmallDxf));
    struct Case
    {
        const char *name;
        int fileAnswer;
        int unitsDown;
        int unitsButton;
        std::size_t items;
        std::size_t steps;
        double width;
    };
    // The file's drawing is 2 units wide: the line's run.
    const Case cases[] = {
        {"the file dialog cancelled", IDCANCEL, 0, IDOK, 0, 0, 0.0},
        {"the units cancelled", IDOK, 1, IDCANCEL, 0, 0, 0.0},
        {"in metres", IDOK, 0, IDOK, 2, 1, 2.0},
        {"in centimetres", IDOK, 1, IDOK, 4, 2, 0.02},
    };
    std::vector<std::string> unitsShown;
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(DrawingControl::kImportDxf);
        script.WorkCommonDialog([&](TCommonDialog &dialog) {
            dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(path.toStdString());
            return c.fileAnswer;
        });
        if (c.fileAnswer == IDOK)
        {
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog));
                auto *list = dynamic_cast<TComboBox *>(dialog.ChildWithId(ImportDxfDialogId::Units));
                ASSERT_NE(list, nullptr);
                unitsShown.push_back(list->GetString(list->GetSelIndex()).narrow());
                ASSERT_TRUE(FocusItem(dialog, ImportDxfDialogId::Units));
                for (int i = 0; i < c.unitsDown; ++i)
                    QTest::keyClick(list->GetWidget(), Qt::Key_Down);
                ClickButton(dialog, c.unitsButton);
            });
        }
        QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, Where({0.0, 3.0}));
        EXPECT_EQ(plan.Items().size(), c.items) << c.name;
        EXPECT_EQ(history->done.size(), c.steps) << c.name;
        if (c.steps)
        {
            EXPECT_EQ(history->Names().back(), "Import DXF") << c.name;
            WorldRect bounds = plan.Items()[c.items - 2]->GetBounds();
            bounds = bounds.United(plan.Items()[c.items - 1]->GetBounds());
            EXPECT_NEAR(bounds.right - bounds.left, c.width, 1e-9) << c.name;
        }
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
    }
    // The options start in metres every time.
    EXPECT_EQ(unitsShown, (std::vector<std::string>{"Meters", "Meters", "Meters"}));
    pane->RepaintNow();
    EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-dxf-imported"));
}

// A DXF file the plan cannot take is refused with a box naming the file and the reason, and nothing is
// added: a polyline of more than the 32,768 points the DXF reader holds (which overran the reader before),
// an empty file, one cut short, one with nothing to draw. The right click reaches the pane through the X
// server, the menu and the two dialogs are answered as the user answers them.
TEST_F(PlanToolsTest, ADxfFileThePlanCannotTakeIsRefusedWithTheReasonAndAddsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string polyline = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n5\n2F\n8\nWalls\n90\n40000\n";
    for (int i = 0; i < 40000; ++i)
        polyline += "10\n" + std::to_string(i % 200) + "\n20\n" + std::to_string(i / 200) + "\n";
    polyline += "0\nENDSEC\n0\nEOF\n";
    const std::string small = kSmallDxf;
    struct Case
    {
        const char *file;
        std::string content;
        const char *reason;
    };
    const Case cases[] = {
        {"walls.dxf", polyline,
         "walls.dxf was not imported.\n\nThe drawing holds the LWPOLYLINE at line 6 (handle 2F, layer Walls) "
         "of "
         "40,000 points; the DXF reader takes at most 32,768 points in one polyline."},
        {"empty.dxf", "", "empty.dxf was not imported.\n\nThe file is empty."},
        {"cut.dxf", small.substr(0, small.size() - 8), "seems cut short"},
        {"words.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nSTAGE\n0\nENDSEC\n0\nEOF\n",
         "The drawing holds no lines, circles, arcs or polylines."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(c.file);
        ASSERT_TRUE(WriteDxf(path, c.content));
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        ScriptImport(script, path);
        script.AnswerMessageBox(IDOK);
        ASSERT_TRUE(ClickThroughServer(Widget(), Where({0.0, 3.0}), 3));
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); }, 30000));
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_NE(script.MessageBoxes()[0].text.narrow().find(c.reason), std::string::npos)
            << script.MessageBoxes()[0].text.narrow();
        EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Import DXF");
        EXPECT_TRUE(plan.Items().empty());
        EXPECT_TRUE(history->done.empty());
        EXPECT_TRUE(script.Surprises().empty());
    }
}

// A long import shows its progress dialog over the plan, and its Cancel, clicked with the real pointer while
// the drawing is read, stops the import: nothing is added, no step is made, nothing more is said.
TEST_F(PlanToolsTest, ALongImportShowsItsProgressAndItsCancelStopsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("venue.dxf");
    {
        std::string text = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 300000; ++i)
            text += "0\nLINE\n8\n0\n10\n" + std::to_string(i % 500) + "\n20\n" + std::to_string(i / 500) +
                    "\n30\n0\n11\n" + std::to_string(i % 500) + ".5\n21\n" + std::to_string(i / 500) +
                    "\n31\n0\n";
        text += "0\nENDSEC\n0\nEOF\n";
        ASSERT_TRUE(WriteDxf(path, text));
    }
    control->SetProgressDelay(std::chrono::milliseconds(0));
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    ScriptImport(script, path);

    // Once the dialog shows, its picture is taken and its Cancel clicked with the pointer.
    QProcess xdotool;
    bool pictured = false;
    std::string line;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
        {
            if (pictured || !window->isVisible() || window->windowTitle() != "Import DXF")
                continue;
            auto *text = dynamic_cast<QLabel *>(window->findChild<QLabel *>());
            line = text ? text->text().toStdString() : std::string();
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            pictured = window->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-dxf-import-progress.png");
            for (QPushButton *button : window->findChildren<QPushButton *>())
                if (button->text() == "Cancel")
                {
                    const QPoint centre = button->mapToGlobal(button->rect().center());
                    xdotool.start("xdotool", {"mousemove", "--sync", QString::number(centre.x()),
                                              QString::number(centre.y()), "click", "1"});
                }
        }
    });
    watch.start(20);
    ASSERT_TRUE(ClickThroughServer(Widget(), Where({0.0, 3.0}), 3));
    ASSERT_TRUE(RunUntil(
        [&] { return script.Finished() && pictured && xdotool.state() == QProcess::NotRunning; }, 60000));
    // The import has ended once no progress dialog stands any more.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == "Import DXF")
                    return false;
            return true;
        },
        60000));
    watch.stop();
    EXPECT_FALSE(line.empty());
    EXPECT_TRUE(plan.Items().empty());
    EXPECT_TRUE(history->done.empty());
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_TRUE(script.Surprises().empty());
}

// Keys through the X server into the layer bar's lists: a key on a closed list only changes what it shows;
// the active layer or the mode (the drawing's, saved with the show) changes when the choice is accepted by
// Return, Tab or a click into the plan, and Escape shows the drawing's own again.
TEST_F(PlanToolsTest, TheLayerBarChoosesTheActiveLayerAndTheLayerMode)
{
    plan.AddLayer("Rig", 0xFF0000FF);
    LayerBar *bar = control->GetLayerBar();
    ASSERT_NE(bar, nullptr);
    bar->Refill();
    const auto layer = [this] { return plan.ActiveLayerListIndex(); };
    const auto mode = [this] { return plan.GetLayerMode(); };
    struct Case
    {
        const char *name;
        TComboBox *list;
        const char *keys;
        // After the keys: a click into the plan.
        bool clickPlan;
        std::function<DWORD()> value;
        DWORD expected;
    };
    const Case cases[] = {
        {"the second layer stepped to, Escape: the first stays", bar->GetLayerList(), "Down Escape", false,
         layer, 0},
        {"the second layer, Return", bar->GetLayerList(), "Down Return", false, layer, 1},
        {"back to the first, a click into the plan", bar->GetLayerList(), "Up", true, layer, 0},
        {"Gray Others stepped to, Escape: the default mode stays", bar->GetModeList(), "Up Up Up Escape",
         false, mode, 4},
        {"Gray Others from the default mode, Tab", bar->GetModeList(), "Up Up Up Tab", false, mode, 1},
        {"Active Only, Return", bar->GetModeList(), "Up Return", false, mode, 0},
    };
    EXPECT_EQ(bar->GetModeList()->GetString(bar->GetModeList()->GetSelIndex()).narrow(),
              "Show/Snap/Modify Others");
    for (const Case &c : cases)
    {
        QWidget *list = c.list->GetWidget();
        list->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(RunUntil([list] { return list->hasFocus(); })) << c.name;
        ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        if (c.clickPlan)
            ASSERT_TRUE(
                ClickThroughServer(Widget(), QPoint(Widget()->width() - 40, Widget()->height() - 40)));
        // xdotool has handed the input to the X server: one round trip brings it in.
        SyncWithWindowSystem();
        EXPECT_TRUE(RunUntil([&] { return c.value() == c.expected; })) << c.name << ": " << c.value();
        EXPECT_EQ(c.list->GetSelIndex(), static_cast<int>(c.expected)) << c.name << ": what the list shows";
    }
    // A choice clicked in the list opened is taken at once, the list keeping the keyboard.
    auto *modes = qobject_cast<QComboBox *>(bar->GetModeList()->GetWidget());
    ASSERT_NE(modes, nullptr);
    modes->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(RunUntil([modes] { return modes->hasFocus(); }));
    ASSERT_TRUE(PressThroughServer("alt+Down"));
    QAbstractItemView *view = modes->view();
    ASSERT_TRUE(RunUntil([view] { return view->isVisible(); }, 10000));
    ASSERT_TRUE(ClickThroughServer(view->viewport(), view->visualRect(modes->model()->index(2, 0)).center()));
    EXPECT_TRUE(RunUntil([&] { return mode() == 2; })) << mode();
    EXPECT_TRUE(modes->hasFocus());
    pane->RepaintNow();
    EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-layer-bar"));
}
} // namespace

namespace {
TEST_F(PlanToolsTest, ThePropertiesPaneEditsALineAndACircleTogetherInOneStep)
{
    COMPtr<DrawingItem> line = Add(Item<Line>(Point{-3.0, -1.0}, Point{-1.0, -1.0}));
    COMPtr<DrawingItem> circle = Add(Item<Circle>(Point{2.0, 0.0}, 1.0));
    Choose("Selection tool");
    Click(Where({-2.0, -1.0}));
    Click(Where({2.0, 1.0}), Qt::ControlModifier);
    ASSERT_EQ(plan.CountSelected(), 2u);
    // The rows of the first selected item, the line.
    std::vector<std::string> names;
    for (const ItemProperty &row : properties->Rows())
        names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Locked", "Hide", "X (1)", "Y (1)", "X (2)", "Y (2)"}));
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        std::function<bool()> changed;
    };
    const Case cases[] = {
        {"Locked is clicked",
         [this] {
             QWidget *box = properties->RowControl(0)->GetWidget();
             QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
         },
         [&] { return line->IsLocked() && circle->IsLocked(); }},
        {"X (1) typed and left with Tab",
         [this] {
             QWidget *field = properties->RowControl(2)->GetWidget();
             QTest::mouseClick(field, Qt::LeftButton);
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, "-2.5");
             QTest::keyClick(field, Qt::Key_Tab);
         },
         [&] { return line->Points()[0].x == -2.5; }},
    };
    for (const Case &c : cases)
    {
        const std::size_t steps = history->done.size();
        c.edit();
        ASSERT_TRUE(RunUntil([&] { return history->done.size() == steps + 1; })) << c.name;
        EXPECT_EQ(history->Names().back(), "Change properties") << c.name;
        EXPECT_TRUE(c.changed()) << c.name;
        pane->RepaintNow();
        EXPECT_TRUE(SavePicture(frame->GetWidget(), "plan-properties")) << c.name;
        history->UndoLast();
        EXPECT_FALSE(c.changed()) << c.name << ": undone";
    }
    EXPECT_EQ(circle->Points()[0], (Point{2.0, 0.0}));
}
TEST_F(PlanToolsTest, ThePreferencesSetTheGridOnOkOnlyAndThePlotScale)
{
    struct Case
    {
        const char *name;
        int button;
        double spacing;
        DWORD gridStyle;
        DWORD scaleKind;
    };
    const Case cases[] = {
        {"cancelled", IDCANCEL, 1.0, 1, 6},
        {"dots every 2.5 m at 1:50", IDOK, 2.5, 0, 7},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(DrawingControl::kPreferences);
        script.WorkDialog([&](TDialog &dialog) {
            auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_EQ(sheet.GetPages().size(), 2u);
            TPropertyPage &grid = *sheet.GetPages()[0];
            ASSERT_TRUE(TypeInto(grid, DrawingPreferencesId::VisibleX, "2.5"));
            // The Y field is not read: one spacing each way.
            ASSERT_TRUE(TypeInto(grid, DrawingPreferencesId::VisibleY, "7"));
            QWidget *dots = grid.ChildWithId(DrawingPreferencesId::DotGrid)->GetWidget();
            QTest::mouseClick(dots, Qt::LeftButton, Qt::NoModifier, QPoint(5, dots->height() / 2));
            ASSERT_TRUE(sheet.SelectPage(1));
            TPropertyPage &scale = *sheet.GetPages()[1];
            QWidget *fifty = scale.ChildWithId(1230)->GetWidget();
            ASSERT_TRUE(RunUntil([&] { return fifty->isVisible(); }));
            QTest::mouseClick(fifty, Qt::LeftButton, Qt::NoModifier, QPoint(5, fifty->height() / 2));
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            sheet.GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-preferences.png");
            ClickButton(sheet, c.button);
        });
        QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, Where({0.0, 3.0}));
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(pane->GetGrid().visibleSpacing, c.spacing) << c.name;
        EXPECT_EQ(pane->GetGrid().gridStyle, c.gridStyle) << c.name;
        EXPECT_EQ(plan.GetScale().kind, c.scaleKind) << c.name;
    }
}
} // namespace

namespace {
// A circle that holds a text size, as the plan's fixture tags do.
class SizedCircle final : public Circle
{
public:
    using Circle::Circle;
    COMPtr<DrawingItem> Clone() const override { return COMPtr<DrawingItem>(new SizedCircle(*this)); }
    double *GetTextSize() override { return &size; }
    void SetTextSize(double value) override { size = value; }
    double size = 0.1;
};

TEST_F(PlanToolsTest, EditTextSizeFromTheMenuSetsTheSelectionsSizeAsOneStep)
{
    auto *sized = new SizedCircle(Point{-3.0, 0.0}, 0.5);
    Add(COMPtr<DrawingItem>(sized));
    COMPtr<DrawingItem> plain = Add(Item<Circle>(Point{3.0, 0.0}, 0.5));
    Choose("Selection tool");
    struct Case
    {
        const char *name;
        const char *typed;
        int button;
        std::size_t steps;
        double size;
    };
    const Case cases[] = {
        {"150 mm confirmed", "150", IDOK, 1, 0.15},
        {"2000 mm is held to a metre", "2000", IDOK, 1, 1.0},
        {"Cancel changes nothing", "300", IDCANCEL, 0, 0.1},
    };
    for (const Case &c : cases)
    {
        Click(Where({-3.0, 0.5}));
        Click(Where({3.0, 0.5}), Qt::ControlModifier);
        ASSERT_EQ(plan.CountSelected(), 2u) << c.name;
        const std::size_t steps = history->done.size();
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(DrawingControl::kEditTextSize);
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), "Font Size") << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(FontSizeId::Size).narrow(), "100") << c.name;
            ASSERT_TRUE(TypeInto(dialog, FontSizeId::Size, c.typed)) << c.name;
            ClickButton(dialog, c.button);
        });
        QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, Where({0.0, 2.0}));
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name << ": " << script.Surprises().front();
        ASSERT_EQ(history->done.size(), steps + c.steps) << c.name;
        EXPECT_DOUBLE_EQ(sized->size, c.size) << c.name;
        EXPECT_EQ(plain->GetTextSize(), nullptr) << c.name;
        if (c.steps == 1)
        {
            EXPECT_EQ(history->Names().back(), "Change Text Size") << c.name;
            history->UndoLast();
            EXPECT_DOUBLE_EQ(sized->size, 0.1) << c.name << ": undone";
        }
    }
}

TEST_F(PlanToolsTest, TheNextChannelIsTypedIntoTheLayerBarWithinOneTo512)
{
    ADJ::Int *next = control->GetNextChannelAdjuster();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Value(), 1);
    QWidget *field = control->GetLayerBar()->GetNextChannelEdit()->GetWidget();
    const auto shown = [field] { return qobject_cast<QLineEdit *>(field)->text().toStdString(); };
    EXPECT_EQ(shown(), "1");
    struct Case
    {
        const char *name;
        const char *typed;
        Qt::Key leaveWith;
        LONG value;
        const char *shows;
    };
    const Case cases[] = {
        {"37 and Tab", "37", Qt::Key_Tab, 37, "37"},
        {"above 512 is held to 512", "900", Qt::Key_Return, 512, "512"},
        {"0 is held to 1", "0", Qt::Key_Tab, 1, "1"},
        {"12 and Return", "12", Qt::Key_Return, 12, "12"},
    };
    for (const Case &c : cases)
    {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(RunUntil([field] { return QApplication::focusWidget() == field; })) << c.name;
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete), Type(c.typed),
                            Press(c.leaveWith)}))
            << c.name;
        EXPECT_EQ(next->Value(), c.value) << c.name;
        EXPECT_EQ(shown(), c.shows) << c.name;
    }
    // Inserting fixtures advances the number; the field follows.
    next->SetClampedValue(next->Value() + 3, true);
    EXPECT_EQ(shown(), "15");
}

TEST_F(PlanToolsTest, ADragHeldOutsideThePaneScrollsItTowardsThePointer)
{
    COMPtr<DrawingItem> circle = Add(Item<Circle>(Point{1.0, 1.0}, 0.5));
    Choose("Selection tool");
    const int width = Widget()->width();
    const int height = Widget()->height();
    // Scroll positions grow to the right and upwards.
    struct Case
    {
        const char *name;
        QPoint pointer;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"below the pane", {width / 2, height + 30}, 0, -1},
        {"above the pane", {width / 2, -30}, 0, 1},
        {"right of the pane", {width + 30, height / 2}, 1, 0},
        {"left of the pane", {-30, height / 2}, -1, 0},
        {"below and right", {width + 30, height + 30}, 1, -1},
        {"4 pixels below stays", {width / 2, height + 4}, 0, 0},
    };
    const auto position = [this] {
        std::int32_t x = 0;
        std::int32_t y = 0;
        canvas->GetScrollPosition(x, y);
        return QPoint(x, y);
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case &c : cases)
    {
        const QPoint start = position();
        const std::size_t steps = history->done.size();
        // The circle's rim, pressed and dragged out of the pane with the button held.
        const QPoint rim = Where({1.0, 1.5});
        Move(rim);
        QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, rim);
        // The pointer itself goes there, as the pane reads it on its timer.
        QCursor::setPos(Widget()->mapToGlobal(c.pointer));
        Move(c.pointer, Qt::NoModifier, Qt::LeftButton);
        Move(c.pointer, Qt::NoModifier, Qt::LeftButton);
        ASSERT_TRUE(RunUntil([&] { return QCursor::pos() == Widget()->mapToGlobal(c.pointer); })) << c.name;
        const unsigned frames = pane->FrameCount();
        const bool scrolled = RunUntil([&] {
            const QPoint moved = position() - start;
            return pane->FrameCount() >= frames + 3 && std::abs(moved.x()) >= 40 * std::abs(c.dx) &&
                   std::abs(moved.y()) >= 40 * std::abs(c.dy);
        });
        EXPECT_TRUE(scrolled) << c.name;
        if (c.dx != 0 && c.dy != 0)
        {
            pane->RepaintNow();
            EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-auto-scroll"));
        }
        QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, c.pointer);
        const QPoint moved = position() - start;
        EXPECT_EQ(sign(moved.x()), c.dx) << c.name << ": " << moved.x();
        EXPECT_EQ(sign(moved.y()), c.dy) << c.name << ": " << moved.y();
        EXPECT_EQ(moved.x() % DrawingControl::kAutoScrollStep, 0) << c.name;
        EXPECT_EQ(moved.y() % DrawingControl::kAutoScrollStep, 0) << c.name;
        // The drag is one move; let go, the pointer outside scrolls no more.
        ASSERT_EQ(history->done.size(), steps + 1) << c.name;
        EXPECT_EQ(history->Names().back(), "Move items") << c.name;
        const QPoint released = position();
        const unsigned after = pane->FrameCount();
        ASSERT_TRUE(RunUntil([&] { return pane->FrameCount() >= after + 3; })) << c.name;
        EXPECT_EQ(position(), released) << c.name;
        history->UndoLast();
        control->GoTo({0.0, 0.0});
    }
    QCursor::setPos(Widget()->mapToGlobal(QPoint(width / 2, height / 2)));
}
} // namespace

namespace {
// The user's own mouse and keys on the X server: the focus where a click put it, nothing sent to one widget.
class PlanToolsByUserTest : public PlanToolsTest
{
protected:
    void TearDown() override
    {
        // A test that stopped within a drag leaves no button held for the next one.
        ReleaseButtonThroughServer(1);
        PlanToolsTest::TearDown();
    }
    // The palette's button of the tool clicked with the pointer.
    ::testing::AssertionResult ChooseByPointer(const char *name)
    {
        const auto [bar, at] = PaletteButton(*control, name);
        if (!bar)
            return ::testing::AssertionFailure() << "no button for " << name;
        if (!ClickThroughServer(bar, at))
            return ::testing::AssertionFailure() << "xdotool";
        if (!RunUntil([&] { return control->GetStatusText(1).narrow() == name; }))
            return ::testing::AssertionFailure() << name << " not chosen";
        return ::testing::AssertionSuccess();
    }
};
} // namespace

// The keyboard focus in the layer bar's channel field, then a tool chosen with a click on its palette button:
// Page Up and Page Down zoom the pane and Tab asks for a typed point, with no click in the pane first.
TEST_F(PlanToolsByUserTest, AToolChosenFromThePaletteTakesTheKeysWithoutAClickInThePane)
{
    struct Case
    {
        const char *name;
        const char *tool;
        const char *key;
        // Tab asks for a point; the page keys zoom in (Page Up) and out.
        bool asksForAPoint;
    };
    const Case cases[] = {
        {"Page Up with the line tool", "Line tool", "Prior", false},
        {"Page Down with the selection tool", "Selection tool", "Next", false},
        {"Tab with the circle tool", "Circle tool", "Tab", true},
    };
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    for (const Case &c : cases)
    {
        QWidget *field = control->GetLayerBar()->GetNextChannelEdit()->GetWidget();
        ASSERT_TRUE(ClickThroughServer(field, field->rect().center())) << c.name;
        ASSERT_TRUE(RunUntil([&] { return field->hasFocus(); })) << c.name;
        ASSERT_TRUE(ChooseByPointer(c.tool)) << c.name;
        const double scale = canvas->GetScale();
        bool asked = false;
        if (c.asksForAPoint)
            script.WorkDialog([&](TDialog &dialog) {
                asked = dynamic_cast<TStatic *>(dialog.ChildWithId(PointDialogId::FirstLabel)) != nullptr;
                ClickButton(dialog, IDCANCEL);
            });
        ASSERT_TRUE(PressThroughServer(c.key)) << c.name;
        if (c.asksForAPoint)
        {
            EXPECT_TRUE(RunUntil([&] { return asked; })) << c.name << ": no point dialog";
            EXPECT_EQ(canvas->GetScale(), scale) << c.name;
        }
        else
        {
            EXPECT_TRUE(RunUntil([&] { return canvas->GetScale() != scale; })) << c.name << ": no zoom";
            EXPECT_EQ(c.key == std::string("Prior"), canvas->GetScale() > scale) << c.name;
        }
        EXPECT_FALSE(field->hasFocus()) << c.name;
        canvas->SetScale(kToolScale, {0.0, 0.0});
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Tab that a tool takes for its point dialog, and Tab that no tool takes, leave the keyboard in the pane: a
// Tab after the first asks for the next point, Delete after Tab deletes the selection. The keys come
// through the X server, the point typed into the dialog too.
TEST_F(PlanToolsByUserTest, ThePaneKeepsTheKeyboardThroughTab)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    QWidget *widget = Widget();
    // The frame made active again, as a window manager does once the dialog it owned has gone: the keys go
    // where the frame last had them.
    const auto paneHasTheKeys = [this, widget] {
        if (!frame->GetWidget()->isActiveWindow())
            frame->GetWidget()->activateWindow();
        return QApplication::focusWidget() == widget;
    };
    std::vector<std::string> asked;
    // The point dialog as the user works it: its label noted, the keys pressed into it, and gone.
    const auto typeInto = [&asked](const char *keys) {
        return [&asked, keys](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            auto *label = dynamic_cast<TStatic *>(dialog.ChildWithId(PointDialogId::FirstLabel));
            ASSERT_NE(label, nullptr);
            asked.push_back(label->GetText().narrow());
            ASSERT_TRUE(PressThroughServer(keys));
            EXPECT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); })) << keys;
        };
    };
    ASSERT_TRUE(ChooseByPointer("Line tool"));
    ASSERT_TRUE(ClickThroughServer(widget, Where({-3.0, -1.0})));
    ASSERT_TRUE(RunUntil(paneHasTheKeys));
    // One click, Tab, 1 Tab 0 Return: a line of 1 m.
    script.WorkDialog(typeInto("1 Tab 0 Return"));
    ASSERT_TRUE(PressThroughServer("Tab"));
    ASSERT_TRUE(RunUntil([&] { return plan.Items().size() == 1; })) << "no line";
    auto *line = dynamic_cast<Line *>(plan.Items().front().get());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->Point2().x - line->Point1().x, 1.0, 1e-9);
    EXPECT_NEAR(line->Point2().y - line->Point1().y, 0.0, 1e-9);
    // The next Tab asks for the next line's first point; that one is left with Escape.
    ASSERT_TRUE(RunUntil(paneHasTheKeys)) << "the keyboard left the pane after the point dialog";
    script.WorkDialog(typeInto("Escape"));
    ASSERT_TRUE(PressThroughServer("Tab"));
    ASSERT_TRUE(RunUntil([&] { return asked.size() == 2; })) << "the second Tab asked for no point";
    EXPECT_EQ(asked, (std::vector<std::string>{"dX:", "X:"}));
    ASSERT_TRUE(RunUntil(paneHasTheKeys));
    // With the selection tool no dialog: Tab, then Delete deletes the line selected.
    ASSERT_TRUE(ChooseByPointer("Selection tool"));
    ASSERT_TRUE(ClickThroughServer(widget, Where({-2.5, -1.0})));
    ASSERT_TRUE(RunUntil([&] { return plan.CountSelected() == 1; }));
    ASSERT_TRUE(PressThroughServer("Tab"));
    ASSERT_TRUE(PressThroughServer("Delete"));
    EXPECT_TRUE(RunUntil([&] { return plan.Items().empty(); })) << "Delete after Tab deleted nothing";
    EXPECT_EQ(history->Names(), (std::vector<std::string>{"Add drawing item", "Remove drawing item"}));
    EXPECT_TRUE(paneHasTheKeys());
    EXPECT_TRUE(script.Surprises().empty());
}

namespace {
const DialogItem kHostItems[] = {
    {"edit", 901, "", 7, 7, 80, 12, WS_TABSTOP | WS_BORDER},
};
const DialogResource kHostDialog{"Symbol host", 0, 0, 320, 240, WS_POPUP | WS_CAPTION, 8, kHostItems};
} // namespace

// A drawing control inside a dialog (as the symbol editor has it): the Tab its tool takes for the point
// dialog, typed or cancelled, leaves the keyboard in the pane, where the dialog would move it to its field.
TEST_F(PlanToolsByUserTest, InADialogTheTabAToolTakesLeavesTheKeyboardInThePane)
{
    TDialog host(nullptr, kHostDialog);
    auto *symbol = new DrawingControl(history.get(), &plan, &host, 0);
    ASSERT_TRUE(host.Create());
    symbol->MoveWindow(0, 40, 460, 300, true);
    host.Show(SW_SHOW);
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return host.GetWidget()->isActiveWindow(); }, 20000));
    QWidget *widget = symbol->GetPane()->GetWidget();
    ASSERT_TRUE(RunUntil([&] { return widget->width() > 200 && widget->height() > 100; }));
    // The host made active again once the point dialog has gone, as a window manager does.
    const auto paneHasTheKeys = [&host, widget] {
        if (!host.GetWidget()->isActiveWindow())
            host.GetWidget()->activateWindow();
        return QApplication::focusWidget() == widget;
    };
    const auto [bar, at] = PaletteButton(*symbol, "Line tool");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(ClickThroughServer(bar, at));
    ASSERT_TRUE(RunUntil([&] { return symbol->GetStatusText(1).narrow() == "Line tool"; }));
    ASSERT_TRUE(ClickThroughServer(widget, widget->rect().center()));
    ASSERT_TRUE(RunUntil(paneHasTheKeys));
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    struct Case
    {
        const char *name;
        const char *keys;
        std::size_t items;
    };
    const Case cases[] = {
        {"the offset cancelled", "Escape", 0},
        {"an offset typed", "1 Tab 0 Return", 1},
    };
    for (const Case &c : cases)
    {
        bool asked = false;
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            asked = true;
            ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
            EXPECT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); })) << c.name;
        });
        ASSERT_TRUE(PressThroughServer("Tab")) << c.name;
        ASSERT_TRUE(RunUntil([&] { return asked; })) << c.name << ": no point dialog";
        EXPECT_TRUE(RunUntil(paneHasTheKeys)) << c.name << ": the keyboard left the pane";
        EXPECT_EQ(plan.Items().size(), c.items) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// A line drawn with two clicks is selected with a click; Undo takes its addition back: the properties pane
// lets go of it and shows no rows, and the next selection's rows come back.
TEST_F(PlanToolsByUserTest, ThePropertiesPaneLetsGoOfAnItemThatUndoTookOut)
{
    COMPtr<DrawingItem> circle = Add(Item<Circle>(Point{3.0, 0.0}, 1.0));
    ASSERT_TRUE(ChooseByPointer("Line tool"));
    QWidget *widget = Widget();
    ASSERT_TRUE(ClickThroughServer(widget, Where({-3.0, -1.0})));
    ASSERT_TRUE(ClickThroughServer(widget, Where({-1.0, -1.0})));
    ASSERT_TRUE(RunUntil([&] { return plan.Items().size() == 2; }));
    ASSERT_TRUE(ChooseByPointer("Selection tool"));
    ASSERT_TRUE(ClickThroughServer(widget, Where({-2.0, -1.0})));
    ASSERT_TRUE(RunUntil([&] { return plan.CountSelected() == 1 && !properties->Rows().empty(); }));
    EXPECT_EQ(properties->Rows().size(), 6u) << "a line's rows";
    history->UndoLast();
    ASSERT_EQ(plan.Items().size(), 1u);
    EXPECT_TRUE(properties->Rows().empty()) << "the rows of the item taken out";
    EXPECT_EQ(properties->RowControl(0), nullptr);
    pane->RepaintNow();
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "plan-properties-after-undo"));
    ASSERT_TRUE(ClickThroughServer(widget, Where({3.0, 1.0})));
    EXPECT_TRUE(RunUntil([&] { return circle->IsSelected() && !properties->Rows().empty(); }));
}

// While a line is drawn, the status bar shows the pointer's place and its offset from the first point,
// negative ones too: every field is wide enough for its whole text.
TEST_F(PlanToolsByUserTest, TheStatusFieldsShowTheirWholeTexts)
{
    ASSERT_TRUE(ChooseByPointer("Line tool"));
    ASSERT_TRUE(ClickThroughServer(Widget(), Where({3.0, 2.0})));
    ASSERT_TRUE(MoveThroughServer(Widget(), Where({-3.5, -2.3})));
    ASSERT_TRUE(RunUntil([&] { return control->GetStatusText(4).narrow() == "dx = -6.500 m"; }))
        << control->GetStatusText(4).narrow();
    EXPECT_EQ(control->GetStatusText(5).narrow(), "dy = -4.300 m");
    std::vector<QLabel *> fields;
    for (QLabel *label : control->GetWidget()->findChildren<QLabel *>())
        if (label->text().contains(" = ") || label->text() == "Line tool")
            fields.push_back(label);
    ASSERT_EQ(fields.size(), 7u);
    for (QLabel *field : fields)
    {
        const int needed = field->fontMetrics().horizontalAdvance(field->text());
        EXPECT_LE(needed, field->contentsRect().width()) << field->text().toStdString();
    }
    SyncWithWindowSystem();
    EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-status-fields"));
    ASSERT_TRUE(PressThroughServer("Escape"));
}

// The palette's buttons stand in groups: the mouse tools, then the commands after a separator.
TEST_F(PlanToolsByUserTest, TheToolBarSeparatesTheToolsFromTheCommands)
{
    const auto &palette = control->GetPalette();
    const auto &gadgets = control->GetToolBar()->GetGadgets();
    std::vector<std::string> kinds;
    for (const auto &gadget : gadgets)
    {
        if (dynamic_cast<TSeparatorGadget *>(gadget.get()))
            kinds.push_back("|");
        else
        {
            const std::size_t entry =
                static_cast<std::size_t>(gadget->GetId()) - DrawingControl::kFirstPaletteCommand;
            ASSERT_LT(entry, palette.size());
            kinds.push_back(palette[entry]->GetKind() == PalleteEntry::kTool ? "t" : "c");
        }
    }
    std::string shown;
    for (const std::string &kind : kinds)
        shown += kind;
    EXPECT_EQ(shown, "tttttttttttt|cccc");
    // The separator is a gap the buttons do not cover, with its line across the bar.
    for (std::size_t i = 1; i + 1 < gadgets.size(); ++i)
        if (dynamic_cast<TSeparatorGadget *>(gadgets[i].get()))
        {
            EXPECT_EQ(gadgets[i - 1]->GetBounds().bottom, gadgets[i]->GetBounds().top);
            EXPECT_EQ(gadgets[i + 1]->GetBounds().top, gadgets[i]->GetBounds().bottom);
            EXPECT_EQ(gadgets[i]->GetBounds().Height(), TSeparatorGadget::kDefaultSize);
            const QImage bar = control->GetToolBar()->GetWidget()->grab().toImage();
            const TRect gap = gadgets[i]->GetBounds();
            const QRgb face = bar.pixel(gap.left, gap.top);
            int line = 0;
            for (int y = gap.top; y < gap.bottom; ++y)
                for (int x = gap.left; x < gap.right; ++x)
                    line += bar.pixel(x, y) != face ? 1 : 0;
            EXPECT_GT(line, gap.Width()) << "the etched line across the bar";
        }
    EXPECT_TRUE(SavePicture(control->GetToolBar()->GetWidget(), "plan-tool-bar"));
}

// A line dragged by its middle moves by the drag: snapping, which would find the line's own middle under
// the pointer, passes over the items being dragged.
TEST_F(PlanToolsByUserTest, ALineDraggedByItsMiddleMovesByTheDrag)
{
    struct Case
    {
        const char *name;
        Point from;
        Point to;
        Point start;
        Point end;
    };
    const Case cases[] = {
        {"a metre to the right", {1.0, 0.5}, {2.0, 0.5}, {1.0, 0.0}, {3.0, 1.0}},
        {"half a metre down", {2.0, 0.5}, {2.0, 0.0}, {1.0, -0.5}, {3.0, 0.5}},
    };
    COMPtr<DrawingItem> line = Add(Item<Line>(Point{0.0, 0.0}, Point{2.0, 1.0}));
    auto *drawn = static_cast<Line *>(line.get());
    ASSERT_TRUE(ChooseByPointer("Selection tool"));
    QWidget *widget = Widget();
    for (const Case &c : cases)
    {
        const std::size_t steps = history->done.size();
        ASSERT_TRUE(MoveThroughServer(widget, Where(c.from))) << c.name;
        ASSERT_TRUE(PressButtonThroughServer(1)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return line->IsSelected(); })) << c.name;
        // Over the way in steps, as a hand moves it.
        for (int step = 1; step <= 4; ++step)
        {
            const Point at{c.from.x + (c.to.x - c.from.x) * step / 4,
                           c.from.y + (c.to.y - c.from.y) * step / 4};
            ASSERT_TRUE(MoveThroughServer(widget, Where(at))) << c.name;
            QApplication::processEvents();
        }
        ASSERT_TRUE(ReleaseButtonThroughServer(1)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return history->done.size() == steps + 1; })) << c.name;
        EXPECT_EQ(history->Names().back(), "Move items") << c.name;
        EXPECT_NEAR(drawn->Point1().x, c.start.x, 1e-9) << c.name;
        EXPECT_NEAR(drawn->Point1().y, c.start.y, 1e-9) << c.name;
        EXPECT_NEAR(drawn->Point2().x, c.end.x, 1e-9) << c.name;
        EXPECT_NEAR(drawn->Point2().y, c.end.y, 1e-9) << c.name;
    }
    pane->RepaintNow();
    EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-line-dragged"));
}

// Scaffold pipes picked with the left button as a user picks them: a level pipe by a click on either of its
// lines or a pixel beside one (its lines are the edges of its bounds), a sloping pipe in a zoomed plan by a
// click at its middle (the grid point the pointer snaps to lies well off it there), and either by a rubber
// band round it. Only the pipe is selected.
TEST_F(PlanToolsByUserTest, AScaffoldPipeIsPickedByALeftClickOnItsLineOrByARubberBand)
{
    const auto pipe = [this](Point from, Point to) {
        COMPtr<ParallelLine> made(new ParallelLine(kScaffPipeWidth));
        made->SetPoint1(from);
        made->SetPoint2(to);
        return Add(COMPtr<DrawingItem>(made.get()));
    };
    COMPtr<DrawingItem> level = pipe({-2.0, -1.0}, {2.0, -1.0});
    // Its middle (0.15, 0.05) lies half a grid step from the grid points round it.
    COMPtr<DrawingItem> sloping = pipe({0.0, 0.0}, {0.3, 0.1});
    COMPtr<DrawingItem> circle = Add(Item<Circle>(Point{3.0, 2.0}, 0.5));
    ASSERT_TRUE(ChooseByPointer("Selection tool"));
    struct Case
    {
        const char *name;
        double scale;
        DrawingItem *picked;
        // The clicks in the pane: one picks, two open and close a rubber band.
        std::vector<Point> clicks;
        // Pixels down from where the first click's point shows.
        int below;
    };
    // A metre is 500 pixels, and 1000: the grid points round the sloping pipe's middle lie 7 pixels and more
    // off its lines there, past the 6 pixels a click may miss an item by.
    const double zoomed = 10.0 * kToolScale;
    const double closer = 20.0 * kToolScale;
    const Case cases[] = {
        {"a level pipe's lower line", kToolScale, level.get(), {{0.5, -1.0}}, 0},
        {"a pixel below a level pipe", kToolScale, level.get(), {{-0.5, -1.0}}, 1},
        {"a pixel above a level pipe's upper line",
         kToolScale,
         level.get(),
         {{1.0, -1.0 + kScaffPipeWidth}},
         -1},
        {"a sloping pipe's middle, zoomed in", closer, sloping.get(), {{0.15, 0.05}}, 0},
        {"a band round the level pipe", kToolScale, level.get(), {{-2.5, -0.5}, {2.5, -1.5}}, 0},
        {"a band round the sloping pipe, zoomed in", zoomed, sloping.get(), {{-0.1, 0.2}, {0.4, -0.1}}, 0},
    };
    QWidget *widget = Widget();
    for (const Case &c : cases)
    {
        canvas->SetScale(c.scale, {0.0, 0.0});
        pane->Invalidate();
        plan.DeselectAll();
        for (std::size_t i = 0; i < c.clicks.size(); ++i)
        {
            const QPoint at = Where(c.clicks[i]) + QPoint(0, i == 0 ? c.below : 0);
            ASSERT_TRUE(MoveThroughServer(widget, at)) << c.name;
            ASSERT_TRUE(ClickThroughServer(widget, at)) << c.name;
            if (i + 1 < c.clicks.size())
            {
                ASSERT_TRUE(RunUntil([&] {
                    return static_cast<SelectionTool *>(pane->GetActiveTool())->GetState() ==
                           SelectionTool::kBand;
                })) << c.name
                    << ": the band opened";
            }
        }
        EXPECT_TRUE(RunUntil([&] { return c.picked->IsSelected(); })) << c.name;
        EXPECT_EQ(plan.CountSelected(), 1u) << c.name;
        if (c.picked == sloping.get() && c.clicks.size() == 1)
        {
            pane->RepaintNow();
            EXPECT_TRUE(SavePicture(control->GetWidget(), "plan-pipe-picked"));
        }
    }
    EXPECT_FALSE(circle->IsSelected());
    canvas->SetScale(kToolScale, {0.0, 0.0});
}

namespace {
// What the pane showed while a menu or dialog stood open over it: the scroll position when it was first seen
// and after ten more frames, and whether the tool's interaction and the mouse capture had gone by then.
struct OpenWindowWatch
{
    bool seen = false;
    bool done = false;
    QPoint first;
    QPoint last;
    unsigned frames = 0;
    bool engaged = true;
    bool captured = true;
};

// Watches the first menu or modal window that opens (a nested loop runs meanwhile) and closes it with
// Escape through the X server once ten frames have been drawn under it.
void WatchOpenWindow(QTimer &timer, OpenWindowWatch &watch, DrawingPane &pane, ScreenCanvess &canvas)
{
    const auto position = [&canvas] {
        std::int32_t x = 0;
        std::int32_t y = 0;
        canvas.GetScrollPosition(x, y);
        return QPoint(x, y);
    };
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&watch, &pane, position] {
        QWidget *open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
        if (watch.done || !open || !open->isVisible())
            return;
        if (!watch.seen)
        {
            watch.seen = true;
            watch.first = position();
            watch.frames = pane.FrameCount();
            return;
        }
        if (pane.FrameCount() < watch.frames + 10)
            return;
        watch.last = position();
        watch.engaged = pane.IsToolEngaged();
        watch.captured = GetCapture() == pane.GetHandle();
        watch.done = true;
        XKeys("Escape");
    });
    timer.start();
}
} // namespace

// A tool's interaction under way (a rubber band, a line's first point, a drag) with the pointer held above
// the pane, which scrolls towards it; then the pane's menu opens with a right click. Under the open menu
// the plan stays where it is while frames are drawn: the tool has dropped its interaction, the capture has
// gone, and once the menu is closed nothing of the interaction is left (no item added, the dragged line where
// it was, the next click starts afresh).
TEST_F(PlanToolsByUserTest, AMenuThatOpensEndsEachToolsInteractionAndItsScrolling)
{
    COMPtr<DrawingItem> line = Add(Item<Line>(Point{-1.0, 1.0}, Point{1.0, 1.0}));
    auto *drawn = static_cast<Line *>(line.get());
    struct Case
    {
        const char *name;
        const char *tool;
        Point press;
        // The left button held (a drag) rather than clicked.
        bool hold;
    };
    const Case cases[] = {
        {"the selection tool's rubber band", "Selection tool", {-3.0, -2.0}, false},
        {"the selection tool's move of a line", "Selection tool", {0.0, 1.0}, true},
        {"the line tool's first point", "Line tool", {-3.0, -2.0}, false},
        {"the rectangle tool's first corner", "Rectangle tool", {-3.0, -2.0}, false},
        {"the arc tool's centre", "Arc tool", {-3.0, -2.0}, false},
        {"the zoom area tool's band", "Zoom area tool", {-3.0, -2.0}, false},
        {"the pan tool's drag", "Pan tool", {2.0, -2.0}, true},
    };
    const auto position = [this] {
        std::int32_t x = 0;
        std::int32_t y = 0;
        canvas->GetScrollPosition(x, y);
        return QPoint(x, y);
    };
    QWidget *widget = Widget();
    const QPoint above(widget->width() / 2, -40);
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ChooseByPointer(c.tool)) << c.name;
        plan.DeselectAll();
        const std::size_t steps = history->done.size();
        const double scale = canvas->GetScale();
        ASSERT_TRUE(MoveThroughServer(widget, Where(c.press))) << c.name;
        ASSERT_TRUE(PressButtonThroughServer(1)) << c.name;
        if (!c.hold)
        {
            ASSERT_TRUE(ReleaseButtonThroughServer(1)) << c.name;
        }
        ASSERT_TRUE(RunUntil([&] { return pane->IsToolEngaged(); })) << c.name;
        // Held above the pane, the pointer scrolls it: the interaction runs.
        const QPoint start = position();
        ASSERT_TRUE(MoveThroughServer(widget, above)) << c.name;
        ASSERT_TRUE(RunUntil([&] {
            return position().y() >= start.y() + 2 * DrawingControl::kAutoScrollStep;
        })) << c.name;
        OpenWindowWatch watch;
        QTimer timer;
        WatchOpenWindow(timer, watch, *pane, *canvas);
        HangGuard guard(60000, HangGuard::kPopup);
        ASSERT_TRUE(PressButtonThroughServer(3)) << c.name;
        ASSERT_TRUE(ReleaseButtonThroughServer(3)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return watch.done && !QApplication::activePopupWidget(); }, 60000))
            << c.name;
        timer.stop();
        if (c.hold)
        {
            ASSERT_TRUE(ReleaseButtonThroughServer(1)) << c.name;
        }
        EXPECT_EQ(watch.last, watch.first) << c.name << ": the plan scrolled under the open menu";
        EXPECT_FALSE(watch.engaged) << c.name;
        EXPECT_FALSE(watch.captured) << c.name;
        // Nothing of the interaction is left.
        EXPECT_EQ(history->done.size(), steps) << c.name;
        EXPECT_EQ(drawn->Point1(), (Point{-1.0, 1.0})) << c.name;
        EXPECT_EQ(drawn->Point2(), (Point{1.0, 1.0})) << c.name;
        EXPECT_EQ(canvas->GetScale(), scale) << c.name;
        if (auto *selection = dynamic_cast<SelectionTool *>(pane->GetActiveTool()))
        {
            EXPECT_EQ(selection->GetState(), SelectionTool::kIdle) << c.name;
        }
        if (auto *placing = dynamic_cast<SimpleItemTool *>(pane->GetActiveTool()))
        {
            EXPECT_EQ(placing->PendingItem(), nullptr) << c.name;
        }
        if (auto *band = dynamic_cast<XORRectangleTool *>(pane->GetActiveTool()))
        {
            EXPECT_FALSE(band->IsStarted()) << c.name;
        }
        ASSERT_TRUE(MoveThroughServer(widget, widget->rect().center())) << c.name;
        control->GoTo({0.0, 0.0});
    }
}

// The selection tool's rubber band open and the pointer held above the pane when something else opens: the
// keyboard's menu key, a message box the program shows, a menu of another window (as the menu bar's).
// Each ends the band and the scrolling; the plan stays under the open window.
TEST_F(PlanToolsByUserTest, AnyMenuPopupOrDialogThatOpensEndsTheRubberBandAndItsScrolling)
{
    struct Case
    {
        const char *name;
        std::function<void()> open;
    };
    TWindow *owner = frame.get();
    const Case cases[] = {
        {"the menu key", [] { ASSERT_TRUE(XKeys("Menu")); }},
        {"a message box",
         [owner] {
             QTimer::singleShot(
                 0, [owner] { ::MessageBox(owner->GetHandle(), "The plan is printed.", "Print", MB_OK); });
         }},
        {"another window's menu",
         [] {
             QTimer::singleShot(0, [] {
                 QMenu menu;
                 menu.addAction("Open...");
                 menu.exec(QCursor::pos());
             });
         }},
    };
    const auto position = [this] {
        std::int32_t x = 0;
        std::int32_t y = 0;
        canvas->GetScrollPosition(x, y);
        return QPoint(x, y);
    };
    QWidget *widget = Widget();
    const QPoint above(widget->width() / 2, -40);
    ASSERT_TRUE(ChooseByPointer("Selection tool"));
    auto *selection = static_cast<SelectionTool *>(pane->GetActiveTool());
    for (const Case &c : cases)
    {
        ASSERT_TRUE(MoveThroughServer(widget, Where({-3.0, -2.0}))) << c.name;
        ASSERT_TRUE(ClickThroughServer(widget, Where({-3.0, -2.0}))) << c.name;
        ASSERT_TRUE(RunUntil([&] { return selection->GetState() == SelectionTool::kBand; })) << c.name;
        const QPoint start = position();
        ASSERT_TRUE(MoveThroughServer(widget, above)) << c.name;
        ASSERT_TRUE(RunUntil([&] {
            return position().y() >= start.y() + 2 * DrawingControl::kAutoScrollStep;
        })) << c.name;
        OpenWindowWatch watch;
        QTimer timer;
        WatchOpenWindow(timer, watch, *pane, *canvas);
        HangGuard popupGuard(60000, HangGuard::kPopup);
        HangGuard modalGuard(60000, HangGuard::kModal);
        c.open();
        ASSERT_TRUE(RunUntil(
            [&] {
                return watch.done && !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
            },
            60000))
            << c.name;
        timer.stop();
        EXPECT_EQ(watch.last, watch.first) << c.name << ": the plan scrolled under the open window";
        EXPECT_FALSE(watch.engaged) << c.name;
        EXPECT_FALSE(watch.captured) << c.name;
        EXPECT_EQ(selection->GetState(), SelectionTool::kIdle) << c.name;
        ASSERT_TRUE(MoveThroughServer(widget, widget->rect().center())) << c.name;
        control->GoTo({0.0, 0.0});
    }
}
