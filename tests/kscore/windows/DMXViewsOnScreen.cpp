// The "DMX Out" and "DMX In" views on a show made as the program makes it, on the X server: the output the
// engine's passes made (timed fades on dimmers of the first and the last universe) and the input frame of
// the show's driver in memory, shown in level panes refreshed by the levels tick of the show's document
// class. A tab clicked with the mouse shows another universe; the In view's right-click menu runs the DMX
// input setup dialog. The pictures are left in build/artifacts/ dmx-out-view.png, dmx-in-view.png and
// dmx-in-setup.png.

#include "kscore/views/DMXInView.h"
#include "kscore/views/DMXOutView.h"

#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/engine/LightingEngine.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// Keeps the areas the widget is asked to paint.
class PaintAreas : public QObject
{
public:
    explicit PaintAreas(QWidget *widget) { widget->installEventFilter(this); }
    std::vector<QRegion> areas;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

void SavePicture(TWindow &window, const char *name)
{
    UpdateWindow(window);
    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window.GetWidget()->grab().save(QString::fromStdString(folder + "/" + name)));
}

class DMXViewsOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
        ASSERT_TRUE(document);
        frame = std::make_unique<TWindow>(nullptr, "DMX");
    }
    void TearDown() override
    {
        frame.reset();
        Shutdown();
    }
    void ShowFrame()
    {
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 460, 360, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
    }
    // Passes of the engine, 10 ms apart by its clock.
    void RunPasses(int count)
    {
        LightingEngine &engine = *show->GetLightingEngine();
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
    }
    void Fade(std::initializer_list<TimedFadeList::Target> targets)
    {
        const std::vector<TimedFadeList::Target> list(targets);
        ASSERT_EQ(
            show->GetLightingEngine()->Face().StartChannelFades(list.data(), static_cast<DWORD>(list.size())),
            S_OK);
        // A full fade takes a second.
        RunPasses(110);
    }
    // The document class's levels tick, as its 200 ms timer gives it.
    void Tick()
    {
        COMPtr<ISubject> subject = QueryAs<ISubject>(show->GetDocumentClass());
        ASSERT_TRUE(subject);
        subject->Notify(LevelsTickObserver::TickId(), nullptr);
    }
    std::vector<BYTE> Output()
    {
        std::vector<BYTE> output(4096);
        show->GetLightingEngine()->Face().GetOutputLevels(output.data(), 4096);
        return output;
    }
    static std::vector<BYTE> Painted(DMXWnd &window) { return window.Pane().GetPaintedLevels(); }

    KestraneDocument *show = nullptr;
    COMPtr<IDocument> document;
    std::unique_ptr<TWindow> frame;
};
} // namespace

TEST_F(DMXViewsOnScreenTest, TheOutViewShowsTheChosenUniverseAndRepaintsOnlyChangedCells)
{
    auto *view = new DMXOutView(frame.get(), document.get(), nullptr);
    ShowFrame();
    view->MoveWindow(0, 0, 460, 360, true);
    ASSERT_TRUE(RunUntil([&] { return view->Levels().Pane().GetVisibleRows() > 1; }));
    ASSERT_EQ(view->Tabs().GetCount(), 8);
    EXPECT_EQ(view->Tabs().GetItemText(7), "8");

    Fade({{4, 100}, {3584, 255}, {3584 + 10, 60}, {4095, 33}});
    Tick();
    std::vector<BYTE> output = Output();
    ASSERT_EQ(output[4], 100);
    ASSERT_EQ(output[3594], 60);
    EXPECT_EQ(Painted(view->Levels()), std::vector<BYTE>(output.begin(), output.begin() + 512));

    // The tab "8", clicked: the pane shows bytes 3584 to 4095 of the output under labels 1 to 512.
    auto *bar = static_cast<QTabBar *>(view->Tabs().GetWidget());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(7).center());
    ASSERT_TRUE(RunUntil([&] { return view->GetUniverse() == 7; }));
    EXPECT_EQ(Painted(view->Levels()), std::vector<BYTE>(output.begin() + 3584, output.end()));
    EXPECT_EQ(view->Levels().Pane().CellLabel(0), "1");
    EXPECT_EQ(view->Levels().Pane().CellLabel(511), "512");
    SavePicture(*frame, "dmx-out-view.png");

    // One dimmer of the shown universe moves: the tick repaints that cell's value line and nothing else;
    // a change in another universe repaints nothing.
    QWidget *pane = view->Levels().Pane().GetWidget();
    struct Case
    {
        const char *name;
        TimedFadeList::Target fade;
        int cell; // -1: nothing to repaint
    };
    const Case cases[] = {
        {"the 11th dimmer of universe 8", {3594, 0}, 10},
        {"a dimmer of universe 1", {4, 0}, -1},
        {"the first dimmer of universe 8", {3584, 0}, 0},
    };
    for (const Case &c : cases)
    {
        UpdateWindow(*frame);
        Fade({c.fade});
        PaintAreas painted(pane);
        Tick();
        UpdateWindow(*frame);
        DMXPane &levels = view->Levels().Pane();
        if (c.cell < 0)
        {
            EXPECT_TRUE(painted.areas.empty()) << c.name;
            continue;
        }
        const int columns = levels.GetColumns();
        const int x = (c.cell % columns) * levels.GetCellWidth();
        const int y = (c.cell / columns) * levels.GetCellHeight() + 4 + levels.GetLineHeight();
        ASSERT_EQ(painted.areas.size(), 1u) << c.name;
        EXPECT_EQ(painted.areas[0], QRegion(x, y, levels.GetCellWidth(), levels.GetLineHeight())) << c.name;
    }
}

TEST_F(DMXViewsOnScreenTest, TheInViewFollowsTheInputFrame)
{
    auto *view = new DMXInView(frame.get(), document.get(), nullptr);
    ShowFrame();
    view->MoveWindow(0, 0, 460, 360, true);
    show->GetLightingEngine()->Face().SetDMXInEnabled(1);
    struct Case
    {
        const char *name;
        std::vector<BYTE> frame;
    };
    std::vector<BYTE> ramp(512);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<BYTE>(255 - i / 2);
    const Case cases[] = {
        {"a ramp", ramp},
        {"all at 7", std::vector<BYTE>(512, 7)},
        {"dark", std::vector<BYTE>(512, 0)},
    };
    for (const Case &c : cases)
    {
        driver.input = c.frame;
        RunPasses(1);
        Tick();
        EXPECT_EQ(Painted(view->Levels()), c.frame) << c.name;
        if (c.frame == ramp)
            SavePicture(*frame, "dmx-in-view.png");
    }
}

TEST_F(DMXViewsOnScreenTest, TheInViewsMenuRunsTheInputSetupDialogOverTheEngine)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    auto *view = new DMXInView(frame.get(), document.get(), nullptr);
    ShowFrame();
    view->MoveWindow(0, 0, 460, 360, true);
    LightingEngine &engine = *show->GetLightingEngine();
    struct Case
    {
        const char *name;
        bool enabledBefore;
        // The menu's entry chosen; 0 dismisses the menu.
        UINT chosen;
        int button;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"unticked, OK", true, DMXInView::CmSetup, IDOK, false},
        {"ticked, Cancel", false, DMXInView::CmSetup, IDCANCEL, false},
        {"menu dismissed", false, 0, IDOK, false},
        {"ticked, OK", false, DMXInView::CmSetup, IDOK, true},
    };
    for (const Case &c : cases)
    {
        engine.Face().SetDMXInEnabled(c.enabledBefore ? 1 : 0);
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(c.chosen);
        if (c.chosen)
            script.WorkDialog([&](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
                auto *box = qobject_cast<QCheckBox *>(dialog.GetDlgItemWidget(DMXInDialogId::Enable));
                ASSERT_NE(box, nullptr) << c.name;
                EXPECT_EQ(box->isChecked(), c.enabledBefore) << c.name << ": the box starts from the engine";
                QTest::mouseClick(box, Qt::LeftButton);
                if (c.button == IDOK && c.enabledAfter)
                {
                    EXPECT_TRUE(SavePicture(dialog, std::string("dmx-in-setup.png")));
                }
                ClickButton(dialog, c.button);
            });
        QWidget *pane = view->Levels().Pane().GetWidget();
        QTest::mouseClick(pane->window()->windowHandle(), Qt::RightButton, {},
                          pane->mapTo(pane->window(), QPoint(30, 30)));
        QApplication::processEvents();
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        ASSERT_EQ(script.PopupMenus()[0].GetItems().size(), 1u) << c.name;
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text.narrow(), "DMX In Setup...") << c.name;
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(script.Surprises(), std::vector<std::string>{}) << c.name;
        std::vector<std::string> captions;
        for (const ORX::String &caption : script.Dialogs())
            captions.push_back(caption.narrow());
        EXPECT_EQ(captions, c.chosen ? std::vector<std::string>{"DMX In Setup"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(engine.Face().IsDMXInEnabled() != 0, c.enabledAfter) << c.name;
    }
}

TEST_F(DMXViewsOnScreenTest, AClosedViewHearsNoMoreTicks)
{
    auto *view = new DMXOutView(frame.get(), document.get(), nullptr);
    ShowFrame();
    delete view;
    // The tick goes on after the view has gone; nothing of the view is reached.
    Tick();
    Fade({{0, 255}});
    Tick();
    EXPECT_TRUE(frame->GetChildren().empty());
}
