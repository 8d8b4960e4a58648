// The show's views in its main view on the X server, hosted as the program hosts them (each tab a view the
// show made, hearing the show's events), over a show made as the program makes it and driven with the X
// server's pointer and keyboard: every grid shows at once what an Undo and a Redo of an edit made in it leave
// (typed cells, a fill down, a patch from the tool bar), a deleted fixture comes back in its place in the
// grid's order, a position assigned on the plan (picked or typed) shows in the Fixtures view and the
// chooser's OK with no position named changes nothing, the design view's layout and the preview's are
// written by the show's real save and come back from the file, the captions of the Fixtures and Patch
// tool bars show whole, and the Fixture Library and Fixtures views follow a change of the fixture library
// made in another window. Pictures land in build/artifacts/.

#include "kscore/dialogs/ChooseObjectDialog.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/cues/grid/CueDataSource.h"
#include "kscore/document/objects/Position.h"
#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ShowExchangeCommands.h"
#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/plan/model/DrawingItem.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/views/DesignView.h"
#include "kscore/views/FixtureViews.h"
#include "kscore/views/LightLibraryView.h"
#include "kscore/views/PreviewView.h"
#include "kscore/views/TabbedViews.h"
#include "kscore/windows/ButtonBarWindow.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicWindow.h"
#include "kscore/windows/MimicWindowPage.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/TPropertySheet.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/views/ShowViewClassesOnce.h"
#include "tests/kscore/views/SplitterDrag.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileStorageDocument.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace showviewsfollow {

// The cue list's "Up (F)" column and the library's "Manuf." column, by their ids.
constexpr int kUpFadeColumn = static_cast<int>(0x80118019u);
constexpr int kMakerColumn = static_cast<int>(LightLibraryGrid::kManufacturer);
constexpr WORD kLibraryViewIndex = 32;
// The design view's settings category, under which it keeps its layout.
constexpr GUID kDesignViewCategory = MakeGuid("{69B8F3CF-0BB0-4128-94B8-611FDD9FFC94}");

COMPtr<FixtureClass> TypeNamed(const char *name)
{
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    type->Attributes().AssignByteOffsets();
    type->Name().SetText(ORX::String(name), DWORD{0});
    return type;
}

class ShowViewsFollowTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        sceneClass = RegisterSceneCueClass();
        RegisterShowViewClasses();
        show = NewShow();
        ASSERT_TRUE(show);
        COMPtr<IDocumentClass> documentClass;
        ASSERT_EQ(Document()->GetDocumentClass(documentClass.put()), S_OK);
        documentClass->AddViewClasses(&kShowDocumentClassId);
        CreateContainer(library.put());
        for (const char *name : {"Zoom 15", "Par 64", "Fresnel 1k"})
            library->Append(static_cast<IFixtureClass *>(TypeNamed(name).get()));
        showClass->libraryTypes = library;
        showClass->windowOpeners.textPrompt = [](HWND, const ORX::String &, const ORX::String &,
                                                 ORX::String &text, DWORD, DWORD) {
            text = ORX::String("Acme");
            return IDOK;
        };
        ASSERT_NO_FATAL_FAILURE(Fill());
    }
    void TearDown() override
    {
        host.reset();
        Shutdown();
    }

public:
    // Four dimmers on channels 1 to 4 and three scene cues.
    void Fill()
    {
        ASSERT_EQ(show->AddFixtures(kNoIndex, false, 4, dimmer.get(),
                                    std::vector<std::pair<double, double>>(4, {0.0, 0.0}),
                                    ORX::String("Dim $(1..99)"), 0),
                  S_OK);
        COMPtr<IContainer> cues;
        ASSERT_EQ(show->GetCueManager()->GetCues(cues.put()), S_OK);
        for (LONG i = 1; i <= 3; ++i)
        {
            COMPtr<ICue> made;
            ASSERT_EQ(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
            static_cast<SceneCue *>(made.get())->Information()->SetNumber(100 * i);
            ASSERT_EQ(cues->Append(made.get()), S_OK);
        }
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        history->Clear();
    }

    IDocument *Document() { return documents.back().get(); }
    // The show saved as File, Save As saves it, its window and the show closed, and the show opened again
    // from the file; the boxes the opening showed are left in quiet.
    void SaveCloseAndReopen(const std::string &path, ScriptedModalResponder &quiet)
    {
        ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK);
        host.reset();
        view = nullptr;
        CloseShow(show);
        {
            ScopedModalResponder scope(quiet);
            show = OpenShow(path);
        }
        ASSERT_NE(show, nullptr);
    }
    // The show's main view in a window of its own, the active one, as the program opens a show.
    void Open()
    {
        host = std::make_unique<TWindow>(nullptr, "Show");
        host->Attr.W = 1100;
        host->Attr.H = 660;
        view = new KestraneMainView(host.get(), Document(), nullptr);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        view->MoveWindow(0, 0, 1100, 660, true);
        ASSERT_TRUE(ActivateWindow(host->GetWidget()));
    }
    QTabBar &Strip() { return *qobject_cast<QTabBar *>(view->GetTabControl()->GetWidget()); }
    int TabNamed(const char *name)
    {
        for (int i = 0; i < view->GetTabControl()->GetCount(); ++i)
            if (view->GetTabControl()->GetItemText(i).narrow() == name)
                return i;
        return -1;
    }
    // The tab of that name clicked; its window once it shows.
    template <class Window> Window *ShowTab(const char *name)
    {
        const int index = TabNamed(name);
        if (index < 0 || !ClickThroughServer(&Strip(), Strip().tabRect(index).center()))
            return nullptr;
        Window *shown = nullptr;
        RunUntil(
            [&] {
                shown = dynamic_cast<Window *>(view->GetTabWindow(index));
                return shown && shown->IsWindowVisible();
            },
            20000);
        return shown;
    }
    // The Fixture Library as a tab of its own, as the chooser adds it.
    LightLibraryView *ShowLibraryTab()
    {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        if (TabNamed("Fixture Library") < 0)
            view->AddTabView((static_cast<DWORD>(category) << 16) | kLibraryViewIndex);
        return ShowTab<LightLibraryView>("Fixture Library");
    }

    static std::string Cell(NKGrid::Latticor &grid, int column, int row)
    {
        NKGrid::CellData *cell = grid.GetCellData(column, row);
        if (!cell)
            return "";
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    static std::vector<std::string> Column(NKGrid::Latticor &grid, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid.GetDataSource()->GetNumRows(); ++row)
            texts.push_back(Cell(grid, column, row));
        return texts;
    }
    static int RowY(NKGrid::Latticor &grid, int row)
    {
        return grid.GetPane()->RowToClientY(row) + grid.GetPane()->GetRowHeight() / 2;
    }
    // A click on the row's number, as a user selects a row.
    static bool ClickRow(NKGrid::Latticor &grid, int row)
    {
        return ClickThroughServer(grid.GetRowPane()->GetWidget(), QPoint(5, RowY(grid, row))) &&
               RunUntil([&] { return grid.IsRowSelected(row); }, 20000);
    }
    // A click with the left Shift key held, as a user extends a selection.
    static bool ShiftClickThroughServer(QWidget *widget, QPoint at)
    {
        const QPoint screen = widget->mapToGlobal(at);
        QProcess xdotool;
        xdotool.start("xdotool", {"mousemove", QString::number(screen.x()), QString::number(screen.y()),
                                  "keydown", "Shift_L", "click", "1", "keyup", "Shift_L"});
        return xdotool.waitForFinished(20000) && xdotool.exitStatus() == QProcess::NormalExit &&
               xdotool.exitCode() == 0;
    }
    // The cell's edit started with a click in its middle through the X server, and a second click where the
    // first only selected the row: whether the pane then edits the row.
    static bool EditCellThroughServer(NKGrid::GridPane &pane, int columnIndex, int row)
    {
        const TRect cell = pane.CellRect(columnIndex, row);
        const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        if (!ClickThroughServer(pane.GetWidget(), at))
            return false;
        if (!RunUntil([&] { return pane.IsEditing(); }, 2000) && !ClickThroughServer(pane.GetWidget(), at))
            return false;
        return RunUntil([&] { return pane.IsEditing() && pane.GetEditRow() == row; }, 20000);
    }
    // The cell clicked, its text replaced by the typed text and Return pressed; the editor that goes on to
    // the next row is left with a click on the edited row's number. Whether the edit made a step of the
    // show's history.
    bool TypeIntoCell(NKGrid::Latticor &grid, int column, int row, const std::string &text)
    {
        NKGrid::GridPane &pane = *grid.GetPane();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(column), row);
        history->Clear();
        return ClickThroughServer(pane.GetWidget(), QPoint(cell.right - 6, (cell.top + cell.bottom) / 2)) &&
               RunUntil([&] { return pane.IsEditing(); }, 20000) && PressThroughServer("ctrl+a") &&
               TypeThroughServer(text) && PressThroughServer("Return") &&
               RunUntil([&] { return history->CanUndo() == S_OK; }, 20000) && ClickRow(grid, row) &&
               RunUntil([&] { return !pane.IsEditing(); }, 20000);
    }

    // The window's pixels as the X server shows them once the program has painted what it had to.
    static QImage OnScreen(TWindow &window)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            SyncWithWindowSystem();
        }
        QWidget *widget = window.GetWidget();
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Whether the screen shows what a repaint of the whole window shows: no part kept stale pixels.
    static ::testing::AssertionResult ShowsWhatItHolds(TWindow &window, const std::string &what)
    {
        const QImage shown = OnScreen(window);
        window.Invalidate();
        UpdateWindow(window);
        const QImage repainted = OnScreen(window);
        if (shown == repainted)
            return ::testing::AssertionSuccess();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/stale-" + QString::fromStdString(what) + "-shown.png");
        repainted.save(QString(KESTRANE_ARTIFACT_DIR) + "/stale-" + QString::fromStdString(what) +
                       "-repainted.png");
        return ::testing::AssertionFailure() << what << ": the screen differs from a repaint of the window";
    }
    static bool SavePicture(TWindow &window, const std::string &name)
    {
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return OnScreen(window).save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name) +
                                     ".png");
    }

    // Shows the plan, clicks the spot where the lights stand (one click takes them all) and runs their
    // menu's "Assign Position...", whose chooser `chooser` works; true once the command has run to its end
    // with nothing unlooked-for shown.
    ::testing::AssertionResult AssignPositionFromThePlan(ScriptedModalResponder::DialogStep chooser)
    {
        LightingPlanView *plan = ShowTab<LightingPlanView>("Lighting Plan");
        if (!plan)
            return ::testing::AssertionFailure() << "no Lighting Plan tab";
        if (!RunUntil([&] { return plan->Control()->GetPane()->GetClientRect().Width() > 200; }, 20000))
            return ::testing::AssertionFailure() << "the plan was never laid out";
        COMPtr<IFixture> first;
        if (show->GetFixtures()->GetItemAs(0, IFixture::iid, first.putVoid()) != S_OK)
            return ::testing::AssertionFailure() << "the show has no light";
        auto *light = dynamic_cast<DrawingItem *>(first->GetDrawingItem());
        if (!light)
            return ::testing::AssertionFailure() << "the light stands nowhere on the plan";
        const WorldRect bounds = light->GetBounds();
        const DrawingCanvess &canvas = *plan->Control()->GetCanvas();
        const QPoint at(canvas.WorldToDeviceX((bounds.left + bounds.right) / 2),
                        canvas.WorldToDeviceY((bounds.top + bounds.bottom) / 2));
        QWidget *pane = plan->Control()->GetPane()->GetWidget();
        if (!ClickThroughServer(pane, at))
            return ::testing::AssertionFailure() << "the click on the lights went nowhere";
        ScriptedModalResponder script;
        script.ChooseMenuItem(LightingPlanControl::kAssignPositionEntry);
        script.WorkDialog(std::move(chooser));
        {
            ScopedModalResponder scope(script);
            if (!ClickThroughServer(pane, at, 3))
                return ::testing::AssertionFailure() << "the lights' menu was not asked for";
            // The menu's command has run to its end once the script is done: the chooser ran inside it.
            if (!RunUntil([&] { return script.Finished(); }, 20000))
                return ::testing::AssertionFailure() << "the menu or the chooser never came";
        }
        if (!script.Surprises().empty())
            return ::testing::AssertionFailure() << "unlooked-for: " << script.Surprises().front();
        return ::testing::AssertionSuccess();
    }

    SceneCueClass *sceneClass = nullptr;
    COMPtr<FixtureClass> dimmer = TypeNamed("Dimmer");
    COMPtr<IContainer> library;
    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> host;
    KestraneMainView *view = nullptr;
};

TEST_F(ShowViewsFollowTest, EachGridShowsAtOnceWhatUndoAndRedoOfAnEditMadeInItLeave)
{
    using Grid = std::function<NKGrid::Latticor *(ShowViewsFollowTest &)>;
    using Edit = std::function<bool(ShowViewsFollowTest &, NKGrid::Latticor &)>;
    const Grid fixtures = [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
        FixturesView *shown = t.ShowTab<FixturesView>("Fixtures");
        return shown ? &shown->Grid() : nullptr;
    };
    const Grid patch = [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
        PatchView *shown = t.ShowTab<PatchView>("Patch");
        return shown ? &shown->Grid() : nullptr;
    };
    const Grid libraryGrid = [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
        LightLibraryView *shown = t.ShowLibraryTab();
        return shown ? &shown->Grid() : nullptr;
    };
    const Grid designCues = [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
        DesignView *shown = t.ShowTab<DesignView>("Design View");
        return shown ? shown->GetPanel()->GetCueWindow() : nullptr;
    };
    const Grid previewCues = [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
        PreviewView *shown = t.ShowTab<PreviewView>("Preview");
        return shown ? shown->Panel().GetCueWindow() : nullptr;
    };
    const auto typed = [](int column, int row, const char *text) -> Edit {
        return [=](ShowViewsFollowTest &t, NKGrid::Latticor &grid) {
            return t.TypeIntoCell(grid, column, row, text);
        };
    };
    // Rows 1 to 3 selected, "Fill down" chosen on the second: the text goes into the second and third, one
    // step each; the one Undo takes back the third's.
    const Edit fillDown = [](ShowViewsFollowTest &t, NKGrid::Latticor &grid) {
        NKGrid::GridPane &pane = *grid.GetPane();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(kMakerColumn), 1);
        if (!ClickRow(grid, 0) ||
            !ShiftClickThroughServer(grid.GetRowPane()->GetWidget(), QPoint(5, RowY(grid, 2))) ||
            !RunUntil(
                [&] {
                    return grid.GetSelectedRows() == std::vector<int>{0, 1, 2};
                },
                20000))
            return false;
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(LightLibraryGrid::kFillDown);
        t.history->Clear();
        return ClickThroughServer(pane.GetWidget(), QPoint(cell.left + 5, (cell.top + cell.bottom) / 2), 3) &&
               RunUntil([&] { return script.Finished() && t.history->CanUndo() == S_OK; }, 20000);
    };
    // The first row selected, the tool bar's "1:1" clicked: its light's dimmer becomes its channel.
    const Edit oneToOne = [](ShowViewsFollowTest &t, NKGrid::Latticor &grid) {
        auto *patchView = dynamic_cast<FixtureViewBase *>(grid.GetParent());
        TGadget *button =
            patchView ? patchView->ToolBar().GadgetWithId(FixtureViewBase::kCmPatchOneToOne) : nullptr;
        if (!button || !ClickRow(grid, 0) || !RunUntil([&] { return button->GetEnabled(); }, 20000))
            return false;
        t.history->Clear();
        const TRect bounds = button->GetBounds();
        return ClickThroughServer(
                   patchView->ToolBar().GetWidget(),
                   QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2)) &&
               RunUntil([&] { return t.history->CanUndo() == S_OK; }, 20000);
    };
    struct Case
    {
        const char *name;
        Grid grid;
        Edit edit;
        int column;
        int row;
    };
    const Case cases[] = {
        {"fixtures-name", fixtures, typed(FixtureGridDataSource::kNameColumn, 1, "Front"),
         FixtureGridDataSource::kNameColumn, 1},
        {"patch-scale", patch, typed(FixtureGridDataSource::kScaleColumn, 2, "40"),
         FixtureGridDataSource::kScaleColumn, 2},
        {"patch-one-to-one", patch, oneToOne, FixtureGridDataSource::kDimmerColumn, 0},
        {"library-maker", libraryGrid, typed(kMakerColumn, 0, "Strand"), kMakerColumn, 0},
        {"library-fill-down", libraryGrid, fillDown, kMakerColumn, 2},
        {"design-cue-time", designCues, typed(kUpFadeColumn, 1, "7"), kUpFadeColumn, 1},
        {"preview-cue-time", previewCues, typed(kUpFadeColumn, 2, "9"), kUpFadeColumn, 2},
    };
    Open();
    for (const Case &c : cases)
    {
        NKGrid::Latticor *grid = c.grid(*this);
        ASSERT_NE(grid, nullptr) << c.name;
        ASSERT_TRUE(RunUntil([&] { return grid->GetPane()->GetVisibleRows() > 3; }, 20000)) << c.name;
        const std::string before = Cell(*grid, c.column, c.row);
        ASSERT_TRUE(c.edit(*this, *grid)) << c.name;
        const std::string edited = Cell(*grid, c.column, c.row);
        EXPECT_NE(edited, before) << c.name;
        EXPECT_TRUE(ShowsWhatItHolds(*grid->GetPane(), std::string(c.name) + "-edited"));
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(Cell(*grid, c.column, c.row), before) << c.name << ", undone";
        EXPECT_TRUE(ShowsWhatItHolds(*grid->GetPane(), std::string(c.name) + "-undone"));
        EXPECT_TRUE(SavePicture(*grid, std::string("undone-") + c.name));
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(Cell(*grid, c.column, c.row), edited) << c.name << ", redone";
        EXPECT_TRUE(ShowsWhatItHolds(*grid->GetPane(), std::string(c.name) + "-redone"));
    }
}

// In the Design View's cue list and the Preview tab's, the user clicks a cue's cell with the X server's
// pointer, types a name (or picks Manual Fade from the Fade Type list) and presses Insert and Delete before
// ending the edit: the keys are the open editor's, so no cue comes or goes and the edit lands on the cue
// clicked; the show file saved and opened again keeps each edit.
TEST_F(ShowViewsFollowTest, InsertAndDeleteInAnOpenCellEditorOfACueListStayWithTheEditor)
{
    using Grid = std::function<CueWindow *(ShowViewsFollowTest &)>;
    const Grid designCues = [](ShowViewsFollowTest &t) -> CueWindow * {
        DesignView *shown = t.ShowTab<DesignView>("Design View");
        return shown ? shown->GetPanel()->GetCueWindow() : nullptr;
    };
    const Grid previewCues = [](ShowViewsFollowTest &t) -> CueWindow * {
        PreviewView *shown = t.ShowTab<PreviewView>("Preview");
        return shown ? shown->Panel().GetCueWindow() : nullptr;
    };
    COMPtr<IContainer> cues;
    ASSERT_EQ(show->GetCueManager()->GetCues(cues.put()), S_OK);
    const auto cueStates = [&cues] {
        std::vector<std::pair<std::string, bool>> states;
        DWORD count = 0;
        cues->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ICueInformation> information;
            COMPtr<ISceneCue> scene;
            ORX::String name;
            bool manual = false;
            if (SUCCEEDED(cues->GetItemAs(i, ICueInformation::iid, information.putVoid())) && information)
                information->GetName(&name);
            if (SUCCEEDED(cues->GetItemAs(i, ISceneCue::iid, scene.putVoid())) && scene)
                scene->IsManualFade(&manual);
            states.emplace_back(name.narrow(), manual);
        }
        return states;
    };
    for (DWORD i = 0; i < 3; ++i)
    {
        COMPtr<ISceneCue> scene;
        ASSERT_EQ(cues->GetItemAs(i, ISceneCue::iid, scene.putVoid()), S_OK);
        scene->SetManualFade(false);
    }
    using States = std::vector<std::pair<std::string, bool>>;
    struct Case
    {
        const char *name;
        Grid grid;
        int column;
        int row;
        // Typed once the editor is open, then the keys, the last of which ends the edit.
        const char *typed;
        const char *keys;
        States after;
    };
    const Case cases[] = {
        {"design view: Q3's name",
         designCues,
         CueDataSource::kNameColumn,
         2,
         "Finale",
         "Insert Delete Return",
         {{"", false}, {"", false}, {"Finale", false}}},
        {"design view: Q2's fade type",
         designCues,
         CueDataSource::kFadeTypeColumn,
         1,
         "",
         "Down Return Insert Delete Escape",
         {{"", false}, {"", true}, {"Finale", false}}},
        {"preview: Q1's name",
         previewCues,
         CueDataSource::kNameColumn,
         0,
         "Opening",
         "Insert Delete Return",
         {{"Opening", false}, {"", true}, {"Finale", false}}},
        {"preview: Q3's fade type",
         previewCues,
         CueDataSource::kFadeTypeColumn,
         2,
         "",
         "Down Return Insert Delete Escape",
         {{"Opening", false}, {"", true}, {"Finale", true}}},
    };
    Open();
    for (const Case &c : cases)
    {
        CueWindow *list = c.grid(*this);
        ASSERT_NE(list, nullptr) << c.name;
        NKGrid::GridPane &pane = *list->GetPane();
        ASSERT_TRUE(RunUntil([&] { return pane.GetVisibleRows() > 3; }, 20000)) << c.name;
        pane.AbortCellEdit();
        ASSERT_TRUE(EditCellThroughServer(pane, pane.GetColumnIndexFromId(c.column), c.row)) << c.name;
        // A drop-down cell's list opens with the click that starts its edit.
        if (c.column == CueDataSource::kFadeTypeColumn)
        {
            ASSERT_TRUE(RunUntil(
                [&] {
                    auto *combo = qobject_cast<QComboBox *>(pane.GetEditor()->GetWidget());
                    return combo && combo->view()->isVisible();
                },
                20000))
                << c.name;
        }
        if (*c.typed)
        {
            ASSERT_TRUE(PressThroughServer("ctrl+a")) << c.name;
            ASSERT_TRUE(TypeThroughServer(c.typed)) << c.name;
        }
        ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        EXPECT_TRUE(RunUntil([&] { return cueStates() == c.after; }, 20000)) << c.name;
        pane.AbortCellEdit();
    }

    TempDir folder("editorkeys");
    const std::string path = folder.file("editor-keys.ksshow");
    ScriptedModalResponder quiet;
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(path, quiet));
    ASSERT_EQ(show->GetCueManager()->GetCues(cues.put()), S_OK);
    EXPECT_EQ(cueStates(), cases[3].after);
}

// The design view's cue list: a Fade Type cell opened with a click, its list closed with Escape, the closed
// box stepped with Page Down, End, Home or Page Up through the X server. The box shows the step; the cue
// keeps its fade type until the edit is accepted (Return, Tab, Down), which stores it as one undo step,
// and Escape throws the step away, leaving the cue and the show's history as they were. What was accepted
// comes back from the saved show file.
TEST_F(ShowViewsFollowTest, AKeyOnTheClosedFadeTypeBoxIsStoredOnlyWhenTheEditIsAcceptedAsOneUndoStep)
{
    COMPtr<IContainer> cues;
    ASSERT_EQ(show->GetCueManager()->GetCues(cues.put()), S_OK);
    for (DWORD i = 0; i < 3; ++i)
    {
        COMPtr<ISceneCue> scene;
        ASSERT_EQ(cues->GetItemAs(i, ISceneCue::iid, scene.putVoid()), S_OK);
        scene->SetManualFade(false);
    }
    const auto manualFades = [&cues] {
        std::vector<bool> manual;
        DWORD count = 0;
        cues->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ISceneCue> scene;
            bool isManual = false;
            if (SUCCEEDED(cues->GetItemAs(i, ISceneCue::iid, scene.putVoid())) && scene)
                scene->IsManualFade(&isManual);
            manual.push_back(isManual);
        }
        return manual;
    };
    struct Case
    {
        const char *name;
        // Consecutive cases edit other rows, so that no two clicks make a double click.
        int row;
        // The keys on the closed box, then the key that ends the edit.
        const char *keys;
        const char *end;
        const char *shown;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"Q2: Page Down, Escape", 1, "Next", "Escape", "Manual Fade", {false, false, false}},
        {"Q3: End, Escape", 2, "End", "Escape", "Manual Fade", {false, false, false}},
        {"Q1: Page Down, Return", 0, "Next", "Return", "Manual Fade", {true, false, false}},
        {"Q2: End, Tab", 1, "End", "Tab", "Manual Fade", {true, true, false}},
        {"Q1: Home, Escape", 0, "Home", "Escape", "Auto Fade", {true, true, false}},
        {"Q3: Page Down, Down", 2, "Next", "Down", "Manual Fade", {true, true, true}},
        {"Q1: Page Up, Return", 0, "Prior", "Return", "Auto Fade", {false, true, true}},
    };
    Open();
    DesignView *design = ShowTab<DesignView>("Design View");
    ASSERT_NE(design, nullptr);
    CueWindow *list = design->GetPanel()->GetCueWindow();
    NKGrid::GridPane &pane = *list->GetPane();
    ASSERT_TRUE(RunUntil([&] { return pane.GetVisibleRows() > 3; }, 20000));
    const int column = pane.GetColumnIndexFromId(CueDataSource::kFadeTypeColumn);
    std::vector<bool> before = manualFades();
    for (const Case &c : cases)
    {
        pane.AbortCellEdit();
        history->Clear();
        ASSERT_TRUE(EditCellThroughServer(pane, column, c.row)) << c.name;
        auto *box = qobject_cast<QComboBox *>(pane.GetEditor()->GetWidget());
        ASSERT_NE(box, nullptr) << c.name;
        // The click that starts the edit opens the list; Escape closes it and the edit goes on.
        ASSERT_TRUE(RunUntil([&] { return box->view()->isVisible(); }, 20000)) << c.name;
        ASSERT_TRUE(PressThroughServer("Escape")) << c.name;
        ASSERT_TRUE(RunUntil([&] { return !box->view()->isVisible(); }, 20000)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == box; }, 20000)) << c.name;
        ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        EXPECT_TRUE(RunUntil([&] { return box->currentText().toStdString() == c.shown; }, 20000))
            << c.name << ": the box shows " << box->currentText().toStdString();
        EXPECT_EQ(manualFades(), before) << c.name << ": stored before the edit was accepted";
        EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": a step before the edit was accepted";
        ASSERT_TRUE(PressThroughServer(c.end)) << c.name;
        ASSERT_TRUE(RunUntil(
            [&] { return !pane.IsEditing() || pane.GetEditRow() != c.row || pane.GetEditIndex() != column; },
            20000))
            << c.name;
        EXPECT_EQ(manualFades(), c.after) << c.name;
        if (c.after == before)
        {
            EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": Escape left a step";
            continue;
        }
        // One step, which undoes and redoes the change alone.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(manualFades(), before) << c.name << ": undone";
        EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": more than one step";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(manualFades(), c.after) << c.name << ": redone";
        before = c.after;
    }
    pane.AbortCellEdit();

    TempDir folder("fadetypekeys");
    const std::string path = folder.file("fade-type-keys.ksshow");
    ScriptedModalResponder quiet;
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(path, quiet));
    ASSERT_EQ(show->GetCueManager()->GetCues(cues.put()), S_OK);
    EXPECT_EQ(manualFades(), cases[std::size(cases) - 1].after);
}

// A type renamed in another window (the Fixture Library dialog's "Edit Light" sheet, the tab of another open
// show, the undo of an edit made there), imported or removed: the Fixture Library tab showed the old name, in
// the old order, until it was shown again, and the Fixtures view the old name of the type's lights. Both show
// the library as it is now at once, on the screen as a repaint would show it.
TEST_F(ShowViewsFollowTest, TheLibraryTabAndTheFixturesViewFollowTheLibraryChangedInAnotherWindow)
{
    // As the program's library: a change of a type reaches the library's watchers.
    ASSERT_TRUE(RelayItemChanges(library.get()));
    library->Append(static_cast<IFixtureClass *>(dimmer.get()));
    COMPtr<IFixtureClass> zoom;
    ASSERT_EQ(library->GetItemAs(0, IFixtureClass::iid, zoom.putVoid()), S_OK);
    auto &renamed = static_cast<FixtureClass &>(*zoom.get());
    const COMPtr<FixtureClass> imported = TypeNamed("Beam 7");
    constexpr int kNameColumn = static_cast<int>(LightLibraryGrid::kFixture);
    Open();
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::vector<std::string> names; // the library tab's rows
    };
    const Case cases[] = {
        {"library-renamed",
         [&] { renamed.Name().SetText(ORX::String("Aardvark"), true); },
         {"Aardvark", "Dimmer", "Fresnel 1k", "Par 64"}},
        {"library-imported",
         [&] { library->Append(static_cast<IFixtureClass *>(imported.get())); },
         {"Aardvark", "Beam 7", "Dimmer", "Fresnel 1k", "Par 64"}},
        {"library-renamed-back",
         [&] { renamed.Name().SetText(ORX::String("Zoom 15"), true); },
         {"Beam 7", "Dimmer", "Fresnel 1k", "Par 64", "Zoom 15"}},
        {"library-removed",
         [&] { library->Remove(static_cast<IFixtureClass *>(imported.get())); },
         {"Dimmer", "Fresnel 1k", "Par 64", "Zoom 15"}},
    };
    LightLibraryView *tab = ShowLibraryTab();
    ASSERT_NE(tab, nullptr);
    NKGrid::Latticor &libraryGrid = tab->Grid();
    ASSERT_TRUE(RunUntil([&] { return libraryGrid.GetPane()->GetVisibleRows() > 5; }, 20000));
    for (const Case &c : cases)
    {
        c.change();
        EXPECT_TRUE(RunUntil([&] { return Column(libraryGrid, kNameColumn) == c.names; }))
            << c.name << ": " << ::testing::PrintToString(Column(libraryGrid, kNameColumn));
        EXPECT_TRUE(ShowsWhatItHolds(*libraryGrid.GetPane(), c.name));
    }
    EXPECT_TRUE(SavePicture(libraryGrid, "library-tab-followed"));

    FixturesView *fixtures = ShowTab<FixturesView>("Fixtures");
    ASSERT_NE(fixtures, nullptr);
    NKGrid::Latticor &lights = fixtures->Grid();
    ASSERT_TRUE(RunUntil([&] { return lights.GetPane()->GetVisibleRows() > 3; }, 20000));
    const QImage before = OnScreen(*lights.GetPane());
    dimmer->Name().SetText(ORX::String("Dimmer 2k"), true);
    const std::vector<std::string> named(4, "Dimmer 2k: 1");
    EXPECT_EQ(Column(lights, FixtureGridDataSource::kTypeColumn), named);
    // The grid reads its cells as it paints them: the screen must come to show the new name by itself.
    EXPECT_TRUE(RunUntil([&] { return OnScreen(*lights.GetPane()) != before; }))
        << "the Fixtures view keeps the type's old name";
    EXPECT_TRUE(ShowsWhatItHolds(*lights.GetPane(), "fixtures-type-renamed"));
    EXPECT_TRUE(SavePicture(lights, "fixtures-type-renamed"));
}

// The Fixture Library tab with two types chosen with clicks on their rows' labels; File, Import, Fixtures...
// then brings in from a file chosen in the file dialog one new type (the library hears of it as one
// insertion), then two (heard of as the library read anew), sorting before and after them: the chosen types
// stay selected in their new rows, and the labels show them there.
TEST_F(ShowViewsFollowTest, AnImportKeepsTheLibraryTabsSelectionOnTheTypesChosen)
{
    constexpr int kNameColumn = static_cast<int>(LightLibraryGrid::kFixture);
    // As the program's library: a change of a type reaches the library's watchers.
    ASSERT_TRUE(RelayItemChanges(library.get()));
    TempDir folder("importkeeps");
    struct Case
    {
        const char *name;
        // The types of the file; one the library has already is not imported again.
        std::vector<const char *> types;
        std::vector<std::string> names;
        std::vector<std::string> selected;
    };
    const Case cases[] = {
        {"library-import-one",
         {"Beam 7", "Par 64"},
         {"Beam 7", "Fresnel 1k", "Par 64", "Zoom 15"},
         {"Par 64", "Zoom 15"}},
        {"library-import-two",
         {"Aura 1", "Wash 3"},
         {"Aura 1", "Beam 7", "Fresnel 1k", "Par 64", "Wash 3", "Zoom 15"},
         {"Par 64", "Zoom 15"}},
    };
    Open();
    LightLibraryView *tab = ShowLibraryTab();
    ASSERT_NE(tab, nullptr);
    NKGrid::Latticor &grid = tab->Grid();
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 6; }, 20000));
    ASSERT_EQ(Column(grid, kNameColumn), (std::vector<std::string>{"Fresnel 1k", "Par 64", "Zoom 15"}));
    ASSERT_TRUE(ClickRow(grid, 1));
    ASSERT_TRUE(ShiftClickThroughServer(grid.GetRowPane()->GetWidget(), QPoint(5, RowY(grid, 2))));
    ASSERT_TRUE(RunUntil([&] { return grid.GetSelectedRows() == std::vector<int>{1, 2}; }, 20000));
    for (const Case &c : cases)
    {
        const std::string path = folder.file(std::string(c.name) + ".txt");
        {
            COMPtr<IContainer> imported;
            CreateContainer(imported.put());
            for (const char *name : c.types)
                imported->Append(static_cast<IFixtureClass *>(TypeNamed(name).get()));
            std::string message;
            ASSERT_TRUE(WriteFixtureLibraryText(path, imported.get(), &message)) << message;
        }
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.WorkCommonDialog([path](TCommonDialog &dialog) {
            dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(path));
            return IDOK;
        });
        ASSERT_EQ(RunShowExchangeCommand(host->GetHandle(), show, ShowCommand::ImportFixtures), S_OK)
            << c.name;
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        ASSERT_EQ(Column(grid, kNameColumn), c.names) << c.name;
        std::vector<std::string> selected;
        for (int row : grid.GetSelectedRows())
            selected.push_back(Cell(grid, kNameColumn, row));
        EXPECT_EQ(selected, c.selected) << c.name;
        EXPECT_TRUE(ShowsWhatItHolds(*grid.GetRowPane(), c.name));
    }
}

// Rows chosen with clicks on their labels (Shift for the second), then a command of the row menu that
// inserts or removes rows before or at them: the selection moves with its items, and the row labels on the
// screen show it where it is now, as a repaint of the pane shows it.
TEST_F(ShowViewsFollowTest, TheRowLabelsShowTheSelectionAfterAMenuCommandInsertsOrRemovesRows)
{
    struct Case
    {
        const char *name;
        std::function<NKGrid::Latticor *(ShowViewsFollowTest &)> grid;
        std::vector<int> chosen;
        UINT command;
        int rowsAfter;
        std::vector<int> selectedAfter;
    };
    const Case cases[] = {
        {"cue-list-insert-scene-cue",
         [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
             DesignView *shown = t.ShowTab<DesignView>("Design View");
             return shown ? shown->GetPanel()->GetCueWindow() : nullptr;
         },
         {1},
         CueWindow::kInsertClass,
         4,
         {2}},
        {"fixtures-delete-two",
         [](ShowViewsFollowTest &t) -> NKGrid::Latticor * {
             FixturesView *shown = t.ShowTab<FixturesView>("Fixtures");
             return shown ? &shown->Grid() : nullptr;
         },
         {1, 2},
         FixtureViewBase::kMenuDelete,
         2,
         {}},
    };
    Open();
    for (const Case &c : cases)
    {
        NKGrid::Latticor *grid = c.grid(*this);
        ASSERT_NE(grid, nullptr) << c.name;
        ASSERT_TRUE(RunUntil([&] { return grid->GetPane()->GetVisibleRows() > 5; }, 20000)) << c.name;
        ASSERT_TRUE(ClickRow(*grid, c.chosen.front())) << c.name;
        if (c.chosen.size() > 1)
        {
            ASSERT_TRUE(ShiftClickThroughServer(grid->GetRowPane()->GetWidget(),
                                                QPoint(5, RowY(*grid, c.chosen.back()))))
                << c.name;
        }
        ASSERT_TRUE(RunUntil([&] { return grid->GetSelectedRows() == c.chosen; }, 20000)) << c.name;
        {
            ScriptedModalResponder script;
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.command);
            NKGrid::GridPane &pane = *grid->GetPane();
            const TRect cell = pane.CellRect(pane.GetFirstCol(), c.chosen.front());
            ASSERT_TRUE(
                ClickThroughServer(pane.GetWidget(), QPoint(cell.left + 5, RowY(*grid, c.chosen.front())), 3))
                << c.name;
            ASSERT_TRUE(RunUntil(
                [&] { return script.Finished() && grid->GetDataSource()->GetNumRows() == c.rowsAfter; },
                20000))
                << c.name;
            EXPECT_TRUE(script.Surprises().empty()) << c.name;
        }
        EXPECT_EQ(grid->GetSelectedRows(), c.selectedAfter) << c.name;
        EXPECT_TRUE(ShowsWhatItHolds(*grid->GetRowPane(), c.name));
        EXPECT_TRUE(SavePicture(*grid, std::string("row-labels-") + c.name));
    }
}

TEST_F(ShowViewsFollowTest, ADeletedFixtureComesBackInItsPlaceInTheGridsOrderWhenUndone)
{
    Open();
    FixturesView *fixtures = ShowTab<FixturesView>("Fixtures");
    ASSERT_NE(fixtures, nullptr);
    MyFixtureGrid &grid = fixtures->Grid();
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 4; }, 20000));
    const int channel = FixtureGridDataSource::kChannelColumn;
    const int name = FixtureGridDataSource::kNameColumn;
    const std::vector<std::string> all{"1", "2", "3", "4"};
    ASSERT_EQ(Column(grid, channel), all);
    // The second row's "&Delete Fixture..." from its menu.
    ASSERT_TRUE(ClickRow(grid, 1));
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(FixtureViewBase::kMenuDelete);
        NKGrid::GridPane &pane = *grid.GetPane();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(name), 1);
        ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), QPoint(cell.left + 5, RowY(grid, 1)), 3));
        ASSERT_TRUE(
            RunUntil([&] { return script.Finished() && grid.GetDataSource()->GetNumRows() == 3; }, 20000));
    }
    EXPECT_EQ(Column(grid, channel), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_TRUE(ShowsWhatItHolds(*grid.GetPane(), "deleted"));
    struct Case
    {
        const char *name;
        std::function<HRESULT()> step;
        std::vector<std::string> channels;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"undone", [&] { return history->Undo(); }, all, {"Dim 1", "Dim 2", "Dim 3", "Dim 4"}},
        {"redone", [&] { return history->Redo(); }, {"1", "3", "4"}, {"Dim 1", "Dim 3", "Dim 4"}},
        {"undone again", [&] { return history->Undo(); }, all, {"Dim 1", "Dim 2", "Dim 3", "Dim 4"}},
    };
    for (const Case &c : cases)
    {
        ASSERT_EQ(c.step(), S_OK) << c.name;
        EXPECT_EQ(Column(grid, channel), c.channels) << c.name;
        EXPECT_EQ(Column(grid, name), c.names) << c.name;
        EXPECT_TRUE(ShowsWhatItHolds(*grid.GetPane(), std::string("delete-") + c.name));
    }
    EXPECT_TRUE(SavePicture(*fixtures, "fixtures-view-delete-undone"));
}

TEST_F(ShowViewsFollowTest, APositionAssignedOnThePlanShowsInTheFixturesViewsPositionColumn)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    for (const char *name : {"Truss 1", "Truss 2"})
    {
        COMPtr<Position> position(new Position(ORX::String(name)));
        ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(position.get())), S_OK);
    }
    Open();
    // The Fixtures view shown first, then the plan, as a user looks at the list before positioning.
    FixturesView *fixtures = ShowTab<FixturesView>("Fixtures");
    ASSERT_NE(fixtures, nullptr);
    const int position = FixtureGridDataSource::kPositionColumn;
    EXPECT_EQ(Column(fixtures->Grid(), position), std::vector<std::string>(4, ""));
    // On the plan, Truss 2 is chosen in the chooser with the keys.
    ASSERT_TRUE(AssignPositionFromThePlan([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(ClickItemThroughServer(dialog, ChooseObjectDialogId::Objects));
        ASSERT_TRUE(PressThroughServer("Down Down"));
        ASSERT_TRUE(RunUntil(
            [&] { return dialog.GetDlgItemText(ChooseObjectDialogId::Objects).narrow() == "Truss 2"; }));
        EXPECT_TRUE(SavePicture(dialog, "assign-position-chooser"));
        ASSERT_TRUE(ClickOnScreen(dialog.GetDlgItemWidget(IDOK)));
        ASSERT_TRUE(RunUntil([&] { return dialog.IsModalEnded(); }, 20000));
    }));
    ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; }, 20000));
    ORX::String step;
    history->GetUndoName(&step);
    EXPECT_EQ(step.narrow(), "Position Fixtures");
    fixtures = ShowTab<FixturesView>("Fixtures");
    ASSERT_NE(fixtures, nullptr);
    EXPECT_EQ(Column(fixtures->Grid(), position), std::vector<std::string>(4, "Truss 2"));
    EXPECT_TRUE(ShowsWhatItHolds(*fixtures->Grid().GetPane(), "positioned"));
    EXPECT_TRUE(SavePicture(*fixtures, "fixtures-view-positioned"));
}

// The plan's "Assign Position..." with the chooser's OK pressed while its box names no position leaves the
// lights on the position they had and adds no step to the history; a position's name typed into the box,
// rather than picked from its list, positions them there.
TEST_F(ShowViewsFollowTest, AssignPositionOnThePlanTakesATypedNameAndAssignsNothingWhenNoPositionIsNamed)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    std::vector<COMPtr<Position>> positions;
    for (const char *name : {"Truss 1", "Truss 2"})
    {
        positions.emplace_back(new Position(ORX::String(name)));
        ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(positions.back().get())), S_OK);
    }
    struct Case
    {
        const char *name;
        // Typed into the chooser's box before OK; null: OK at once, nothing picked or typed.
        const char *typed;
        const char *column;
        bool step;
    };
    const Case cases[] = {
        {"nothing chosen", nullptr, "Truss 1", false},
        {"a name of no position typed", "Truss 9", "Truss 1", false},
        {"a position's name typed", "Truss 2", "Truss 2", true},
        {"a position's name typed in small letters", "truss 2", "Truss 2", true},
    };
    Open();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lights stand on Truss 1, placed there before, and the history is empty.
        ASSERT_EQ(show->PositionFixtures(show->GetFixtures(), static_cast<IPosition *>(positions[0].get())),
                  S_OK);
        history->Clear();
        FixturesView *fixtures = ShowTab<FixturesView>("Fixtures");
        ASSERT_NE(fixtures, nullptr);
        const int position = FixtureGridDataSource::kPositionColumn;
        ASSERT_EQ(Column(fixtures->Grid(), position), std::vector<std::string>(4, "Truss 1"));
        ASSERT_TRUE(AssignPositionFromThePlan([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            if (c.typed)
            {
                ASSERT_TRUE(TypeIntoThroughServer(dialog, ChooseObjectDialogId::Objects, c.typed));
                EXPECT_TRUE(SavePicture(dialog, "assign-position-typed"));
            }
            ASSERT_TRUE(ClickOnScreen(dialog.GetDlgItemWidget(IDOK)));
            ASSERT_TRUE(RunUntil([&] { return dialog.IsModalEnded(); }, 20000));
        }));
        EXPECT_EQ(history->CanUndo() == S_OK, c.step);
        if (c.step)
        {
            ORX::String step;
            history->GetUndoName(&step);
            EXPECT_EQ(step.narrow(), "Position Fixtures");
        }
        fixtures = ShowTab<FixturesView>("Fixtures");
        ASSERT_NE(fixtures, nullptr);
        EXPECT_EQ(Column(fixtures->Grid(), position), std::vector<std::string>(4, c.column));
        EXPECT_TRUE(ShowsWhatItHolds(*fixtures->Grid().GetPane(), std::string("assign-") + c.name));
    }
    EXPECT_TRUE(SavePicture(*view, "fixtures-view-typed-position"));
}

TEST_F(ShowViewsFollowTest, TheDesignViewsAndThePreviewsLayoutsAreSavedWithTheShowAndComeBackFromItsFile)
{
    Open();
    auto *design = dynamic_cast<DesignView *>(view->GetTabWindow(TabNamed("Design View")));
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(RunUntil([&] { return design->IsWindowVisible(); }, 20000));
    MimicWindow *mimic = design->GetMimicWindow();
    ASSERT_NE(mimic, nullptr);
    // The button bar hidden on the Mimic page of the tab's "Properties...".
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(MultiViewSite::kTabProperties);
        script.WorkDialog([&](TDialog &dialog) {
            auto &sheet = dynamic_cast<TPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_FALSE(sheet.GetPages().empty());
            auto *box = qobject_cast<QAbstractButton *>(
                sheet.GetPages()[0]->GetDlgItemWidget(MimicWindowPageId::ShowButtonBar));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(ClickThroughServer(box, QPoint(box->height() / 2, box->height() / 2)));
            ASSERT_TRUE(RunUntil([&] { return !box->isChecked(); }, 20000));
            ClickButton(sheet, IDOK);
        });
        const int tab = TabNamed("Design View");
        ASSERT_TRUE(ClickThroughServer(&Strip(), Strip().tabRect(tab).center(), 3));
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); }, 20000));
    }
    ASSERT_FALSE(mimic->ButtonBarShown());
    // The split dragged down, the tiles fitted to the channels with a double click on a border.
    const TRect bar = design->GetBarRect();
    const QPoint from = design->GetWidget()->mapToGlobal(QPoint(bar.Width() / 3, (bar.top + bar.bottom) / 2));
    ASSERT_TRUE(DragSplitterBar(*design, from, from + QPoint(0, 90)));
    MimicPane &tiles = *mimic->GetTilePane();
    const TSize before(tiles.GetCellWidth(), tiles.GetCellHeight());
    ASSERT_TRUE(
        ClickThroughServer(tiles.GetWidget(), QPoint(tiles.GetCellWidth(), tiles.GetCellHeight() / 2), 1, 2));
    ASSERT_TRUE(RunUntil([&] { return tiles.GetCellWidth() != before.cx; }, 20000));
    const float split = design->GetSplitPercent();
    const TSize tile(tiles.GetCellWidth(), tiles.GetCellHeight());

    // Saved as File Save As saves it, closed and opened again from the file.
    TempDir folder("showviewsfollow");
    const std::string path = folder.file("layout.ksshow");
    ScriptedModalResponder quiet;
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(path, quiet));
    EXPECT_TRUE(quiet.MessageBoxes().empty());
    Open();
    design = dynamic_cast<DesignView *>(view->GetTabWindow(TabNamed("Design View")));
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(RunUntil([&] { return design->IsWindowVisible(); }, 20000));
    mimic = design->GetMimicWindow();
    EXPECT_FLOAT_EQ(design->GetSplitPercent(), split);
    EXPECT_FALSE(mimic->ButtonBarShown());
    EXPECT_FALSE(mimic->GetButtonBar()->IsWindowVisible());
    EXPECT_TRUE(mimic->SubmastersShown());
    EXPECT_TRUE(mimic->SideTabsShown());
    EXPECT_EQ(TSize(mimic->GetTilePane()->GetCellWidth(), mimic->GetTilePane()->GetCellHeight()), tile);
    // The cue lists' layout texts stand in the file where the views read them.
    ISettingsRegistrar *settings = design->Settings();
    ASSERT_NE(settings, nullptr);
    struct Key
    {
        const char *name;
        SettingsKey key;
    };
    const Key keys[] = {
        {"the design view's cue list",
         SettingsKey(static_cast<DWORD>(DesignView::SettingsCategory()) << 16, &kDesignViewCategory)},
        {"the preview's cue list", SettingsKey(static_cast<DWORD>(PreviewView::SettingsCategory()) << 16,
                                               &PreviewView::kSettingsCategory)},
    };
    for (const Key &k : keys)
    {
        ORX::String text("unread");
        EXPECT_EQ(settings->GetString(k.key.Get(), &text), S_OK) << k.name;
        EXPECT_EQ(text, ORX::String()) << k.name;
    }
    EXPECT_TRUE(SavePicture(*design, "design-view-reopened"));
}

TEST_F(ShowViewsFollowTest, TheFixturesAndPatchToolBarsShowTheirTextCaptionsWhole)
{
    Open();
    struct Case
    {
        const char *tab;
        int id;
        const char *caption;
    };
    const Case cases[] = {
        {"Fixtures", FixtureViewBase::kCmPatchOneToOne, "1:1"},
        {"Fixtures", FixtureViewBase::kCmUnpatchDimmers, "Unpatch"},
        {"Patch", FixtureViewBase::kCmPatchOneToOne, "1:1"},
        {"Patch", FixtureViewBase::kCmUnpatchDimmers, "Unpatch"},
    };
    // The columns of the picture that hold ink (pixels darker than mid grey) inside the area: first, last.
    const auto inkColumns = [](const QImage &picture, const QRect &area) {
        int first = -1;
        int last = -1;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (QColor(picture.pixel(x, y)).lightness() < 128)
                {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return std::make_pair(first, last);
    };
    for (const Case &c : cases)
    {
        auto *fixtureView = ShowTab<FixtureViewBase>(c.tab);
        ASSERT_NE(fixtureView, nullptr) << c.tab;
        ASSERT_TRUE(ClickRow(fixtureView->Grid(), 0)) << c.tab;
        FixedGadgetWindow &bar = fixtureView->ToolBar();
        auto *gadget = dynamic_cast<TextButtonGadget *>(bar.GadgetWithId(c.id));
        ASSERT_NE(gadget, nullptr) << c.caption;
        ASSERT_TRUE(RunUntil([&] { return gadget->GetEnabled(); }, 20000)) << c.caption;
        // The caption drawn whole in the bar's font, and as the bar shows it inside its text area (the
        // gadget less 3 pixels on each side).
        const QFont font = bar.GetWidget()->font();
        const QString caption = QString::fromUtf8(c.caption);
        QImage whole(QFontMetrics(font).horizontalAdvance(caption) + 20, QFontMetrics(font).height() + 4,
                     QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(10, QFontMetrics(font).ascent() + 2), caption);
        }
        const auto [wholeFirst, wholeLast] = inkColumns(whole, whole.rect());
        const TRect b = gadget->GetBounds();
        const QImage shown = OnScreen(bar);
        const auto [shownFirst, shownLast] =
            inkColumns(shown, QRect(b.left + 3, b.top + 3, b.Width() - 6, b.Height() - 6));
        ASSERT_GE(wholeFirst, 0) << c.caption;
        ASSERT_GE(shownFirst, 0) << c.tab << " " << c.caption << ": no caption shown";
        EXPECT_EQ(shownLast - shownFirst, wholeLast - wholeFirst)
            << c.tab << " " << c.caption << ": the caption's ink is cut";
        EXPECT_GE(b.Width() - 6, bar.GetTextExtent(ORX::String(c.caption)).cx) << c.tab << " " << c.caption;
        EXPECT_TRUE(SavePicture(bar, std::string(c.tab) + "-tool-bar"));
    }
}

} // namespace showviewsfollow
