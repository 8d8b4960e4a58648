// The explorer of a show on the X server, worked with real clicks and keys: the eleven folders at the top,
// a folder's objects put in when the user opens it, the tree following inserts, removals and changes of the
// show's containers one item at a time (texts of moved items stay, their recorded positions move), a
// selected cue shown in the scene view and a second cue handed to the same view, renaming in place as one
// undoable step with a name already taken or a name of blanks refused by a box; a right click (through the
// X server) on a node of each class, or the Menu key, showing that class's menu and running the entry chosen;
// an explicit node made and destroyed below the show's node adds and takes away its one row while the other
// rows stay, opened as they were; the bar between the tree and the object's view dragged with the pointer of
// the X server. The windows are left in build/artifacts/ (explorer-view.png, explorer-view-dragged.png, a
// node's menu in explorer-node-menu.png).

#include "kscore/explorer/windows/ExplorerView.h"

#include "kscore/explorer/ExplorerDocument.h"
#include "kscore/module/ShowViewClasses.h"

#include "kscore/document/cues/grid/SceneDataSource.h"
#include "kscore/document/objects/Position.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "kscore/model/ISceneCue.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/module/ShowClassWindows.h"
#include "kscore/views/SequenceView.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/views/SplitterDrag.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ViewBase.h"
#include "zaf/client/windows/ZAFOwlDocViewClass.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace exploreronscreen {

// The scene view as the explorer meets it: a window that records the objects it is given.
std::vector<IUnknown *> &Shown()
{
    static std::vector<IUnknown *> shown;
    return shown;
}
int &ViewsMade()
{
    static int made = 0;
    return made;
}

class RecordingSceneWindow : public TWindow, public ViewBase
{
public:
    RecordingSceneWindow(TWindow *parent, IDocument *document, TModule *module)
        : TWindow(parent, ORX::String(), module), ViewBase(document)
    {
        ++ViewsMade();
    }
    HRESULT SetObject(IUnknown *object)
    {
        Shown().push_back(object);
        return S_OK;
    }
};

// The recording scene view takes the scene view's class id before any test of the program runs (the module
// entry's own scene view, registered by another test, then finds it taken).
class RecordingSceneViewEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        tstdoc::Application();
        static const ViewClassInfo info{"Scene View", 13, nullptr, 0};
        COMPtr<IUnknown> viewClass(
            static_cast<IViewClass *>(new ZAFOwlDocViewClass<ObjectView<RecordingSceneWindow>>(info)));
        registered = GetObjectFactory()->RegisterClassObject(viewClass.get()) == S_OK;
    }
    static inline bool registered = false;
};
[[maybe_unused]] ::testing::Environment *const sRecordingSceneView =
    ::testing::AddGlobalTestEnvironment(new RecordingSceneViewEnvironment);

class ExplorerOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(RecordingSceneViewEnvironment::registered);
        show = NewShow();
        ASSERT_TRUE(show);
        ASSERT_TRUE(BuildLargeShow(*show, {.fixtures = 2,
                                           .channels = 3,
                                           .cues = 3,
                                           .submasterPages = 1,
                                           .sequences = 1,
                                           .stepsPerSequence = 3,
                                           .buttonPages = 0}));
        ASSERT_EQ(
            GetZAFClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid, nodes.putVoid()),
            S_OK);
        Shown().clear();
        ViewsMade() = 0;
        frame = std::make_unique<TWindow>(nullptr, "Explorer");
        frame->Attr.W = 640;
        frame->Attr.H = 420;
        view = new ExplorerView(frame.get(), show->GetDocument());
        view->Attr.W = 640;
        view->Attr.H = 420;
        ASSERT_TRUE(frame->Create());
        frame->GetWidget()->show();
        ASSERT_TRUE(RunUntil([&] { return Widget()->isVisible(); }, 20000));
    }
    void TearDown() override
    {
        frame.reset();
        Shutdown();
    }

    QTreeWidget *Widget() { return dynamic_cast<QTreeWidget *>(view->Tree().GetWidget()); }
    ExplorerTree &Tree() { return view->Tree(); }

    // The texts of the items under the parent (null: the top).
    std::vector<std::string> Texts(HTREEITEM parent)
    {
        std::vector<std::string> texts;
        for (HTREEITEM item = Tree().GetChild(parent); item; item = Tree().GetNextSibling(item))
            texts.push_back(Tree().GetItemText(item).narrow());
        return texts;
    }
    HTREEITEM Find(HTREEITEM parent, const std::string &text)
    {
        for (HTREEITEM item = Tree().GetChild(parent); item; item = Tree().GetNextSibling(item))
            if (Tree().GetItemText(item).narrow() == text)
                return item;
        return nullptr;
    }
    QTreeWidgetItem *Row(const std::string &text)
    {
        const QList<QTreeWidgetItem *> found =
            Widget()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The row of an item: the same places under the same parents.
    QTreeWidgetItem *RowOf(HTREEITEM item)
    {
        std::vector<int> places;
        for (HTREEITEM at = item; at; at = Tree().GetParentItem(at))
        {
            int place = 0;
            for (HTREEITEM sibling = Tree().GetChild(Tree().GetParentItem(at)); sibling && sibling != at;
                 sibling = Tree().GetNextSibling(sibling))
                ++place;
            places.insert(places.begin(), place);
        }
        QTreeWidgetItem *row = nullptr;
        for (int place : places)
            row = row ? row->child(place) : Widget()->topLevelItem(place);
        return row;
    }
    // Where the row stands on the screen (scrolled into view first).
    QPoint RowPoint(QTreeWidgetItem *row)
    {
        if (!row)
            return {};
        Widget()->scrollToItem(row);
        return Widget()->viewport()->mapToGlobal(Widget()->visualItemRect(row).center());
    }
    QPoint RowPoint(const std::string &text) { return RowPoint(Row(text)); }
    QPoint RowPoint(HTREEITEM item) { return RowPoint(RowOf(item)); }
    // A click on the item's text, as the user selects it.
    void Click(const std::string &text)
    {
        QTreeWidgetItem *row = Row(text);
        ASSERT_TRUE(row) << text;
        Widget()->scrollToItem(row);
        QTest::mouseClick(Widget()->viewport(), Qt::LeftButton, {}, Widget()->visualItemRect(row).center());
    }
    // Opens the folder as the user does: selected, then the right arrow.
    void Open(const std::string &text)
    {
        Click(text);
        QTest::keyClick(Widget(), Qt::Key_Right);
    }
    IContainer *Steps()
    {
        ISequence *sequence = show->GetLightingEngine()->Containers().GetSequence(0);
        COMPtr<IContainer> steps;
        sequence->GetSteps(steps.put());
        return steps.get();
    }

    KestraneDocument *show = nullptr;
    COMPtr<IUniversalNodeClass> nodes;
    std::unique_ptr<TWindow> frame;
    ExplorerView *view = nullptr;
};

TEST_F(ExplorerOnScreenTest, FoldersFillWhenOpenedAndFollowTheirContainersOneItemAtATime)
{
    EXPECT_EQ(Texts(nullptr), (std::vector<std::string>{"Cues", "Fixtures", "Modulators", "Positions",
                                                        "Effects", "Submasters", "Event Sources", "Macros",
                                                        "Devices", "Profiles", "Locations"}));
    HTREEITEM cues = Find(nullptr, "Cues");
    EXPECT_TRUE(Texts(cues).empty()) << "nothing is put in before the folder is opened";
    Open("Cues");
    ASSERT_TRUE(RunUntil([&] { return Texts(cues).size() == 3; }));
    EXPECT_EQ(Texts(cues), (std::vector<std::string>{"Q1", "Q2", "Q3"}));

    // The steps of the sequence: a step inserted first takes the first place; the others keep their texts
    // and are found again at their new positions.
    Open("Effects");
    HTREEITEM effects = Find(nullptr, "Effects");
    ASSERT_EQ(Texts(effects).size(), 1u);
    HTREEITEM chase = Tree().GetChild(effects);
    Open(Tree().GetItemText(chase).narrow());
    const std::vector<std::string> before = Texts(chase);
    ASSERT_EQ(before.size(), 3u);
    ISequence *sequence = show->GetLightingEngine()->Containers().GetSequence(0);
    COMPtr<IScene> look = show->GetLightingEngine()->Edits().NewScene();
    look->SetName(ORX::String("Opening"));
    ASSERT_EQ(sequence->AddStep(0, ORX::String("Opening"), 0, 0, 0, QueryAs<ILightSource>(look.get()).get()),
              S_OK);
    std::vector<std::string> after = {"Step 1: Opening"};
    after.insert(after.end(), before.begin(), before.end());
    EXPECT_EQ(Texts(chase), after) << "the moved steps keep their texts";
    struct Case
    {
        DWORD position;
    };
    const Case moved[] = {{1}, {2}, {3}};
    for (const Case &c : moved)
    {
        HTREEITEM item = Tree().ChildAt(chase, c.position);
        EXPECT_EQ(Tree().KeyOf(item).data, c.position);
        COMPtr<IUnknown> step;
        Steps()->GetItem(c.position, step.put());
        COMPtr<IExplorerNode> node = Tree().FindNode(item);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetObject(), step.get()) << "step " << c.position;
    }
    // Removed: its item goes, the following items move up.
    ASSERT_EQ(Steps()->Delete(0), S_OK);
    EXPECT_EQ(Texts(chase), before);
    EXPECT_EQ(Tree().KeyOf(Tree().ChildAt(chase, 2)).data, 2u);

    // A cue appended, one removed, one changed.
    IContainer *cueList = nullptr;
    COMPtr<IContainer> cueContainer;
    show->GetCueManager()->GetCues(cueContainer.put());
    cueList = cueContainer.get();
    COMPtr<IUnknown> first;
    cueList->GetItem(0, first.put());
    ASSERT_EQ(cueList->Delete(0), S_OK);
    EXPECT_EQ(Texts(cues), (std::vector<std::string>{"Q2", "Q3"}));
    ASSERT_EQ(cueList->Append(first.get()), S_OK);
    EXPECT_EQ(Texts(cues), (std::vector<std::string>{"Q2", "Q3", "Q1"}));
    QueryAs<ICueInformation>(first.get())->SetNumber(450);
    cueList->NotifyChanged(2, 0);
    EXPECT_EQ(Texts(cues), (std::vector<std::string>{"Q2", "Q3", "Q4.5"}));
}

// Whether the window's pixels on the screen are those a repaint of the whole window gives: nothing stale.
bool ShowsWhatItHolds(TWindow &window)
{
    const auto onScreen = [&window] {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        SyncWithWindowSystem();
        QWidget *widget = window.GetWidget();
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage();
    };
    const QImage shown = onScreen();
    window.Invalidate();
    UpdateWindow(window);
    return shown == onScreen();
}

// A step renamed by typing into the steps grid of the sequence's view (through the X server), the rename
// undone and redone: the grid on the screen and the explorer's node of the step show the step's name each
// time, and the show file saved and opened again has the name typed.
TEST_F(ExplorerOnScreenTest, AStepRenamedInTheStepsGridAndItsUndoAndRedoShowInTheGridAndTheTree)
{
    Open("Effects");
    HTREEITEM chase = Tree().GetChild(Find(nullptr, "Effects"));
    ASSERT_TRUE(chase);
    Open(Tree().GetItemText(chase).narrow());
    ASSERT_TRUE(RunUntil([&] { return Texts(chase).size() == 3; }));
    const auto stepName = [&](DWORD position) {
        COMPtr<ISequenceStep> step;
        ORX::String name;
        if (Steps()->GetItemAs(position, ISequenceStep::iid, step.putVoid()) == S_OK && step)
            step->GetName(&name);
        return name.narrow();
    };
    const std::string before = stepName(1);
    ASSERT_EQ(Texts(chase)[1], "Step 2: " + before);

    TWindow stepsFrame(nullptr, "Steps");
    stepsFrame.Attr.W = 480;
    stepsFrame.Attr.H = 300;
    auto *sequenceView = new SequenceView(&stepsFrame, show->GetDocument(), nullptr);
    sequenceView->Attr.W = 480;
    sequenceView->Attr.H = 300;
    ASSERT_TRUE(stepsFrame.Create());
    stepsFrame.Show(SW_SHOW);
    ASSERT_EQ(sequenceView->SetObject(show->GetLightingEngine()->Containers().GetSequence(0)), S_OK);
    ASSERT_TRUE(ActivateWindow(stepsFrame.GetWidget()));
    NKGrid::GridPane &pane = *sequenceView->Steps().GetGrid()->GetPane();
    ASSERT_TRUE(RunUntil([&] { return pane.GetVisibleRows() > 3; }, 20000));

    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    history->Clear();
    const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(SceneDataSource::kNameColumn), 1);
    ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), QPoint(cell.right - 6, (cell.top + cell.bottom) / 2)));
    ASSERT_TRUE(RunUntil([&] { return pane.IsEditing(); }, 20000));
    ASSERT_TRUE(PressThroughServer("ctrl+a"));
    ASSERT_TRUE(TypeThroughServer("Mid"));
    ASSERT_TRUE(PressThroughServer("Return"));
    ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; }, 20000));
    // The editor gone on to the next row is left with a click on the first row's number.
    NKGrid::Latticor &grid = *sequenceView->Steps().GetGrid();
    ASSERT_TRUE(ClickThroughServer(grid.GetRowPane()->GetWidget(),
                                   QPoint(5, pane.RowToClientY(0) + pane.GetRowHeight() / 2)));
    ASSERT_TRUE(RunUntil([&] { return !pane.IsEditing() && grid.IsRowSelected(0); }, 20000));

    struct Case
    {
        const char *name;
        std::function<HRESULT()> act;
        std::string shown;
    };
    const Case cases[] = {
        {"typed", nullptr, "Mid"},
        {"undone", [&] { return history->Undo(); }, before},
        {"redone", [&] { return history->Redo(); }, "Mid"},
    };
    for (const Case &c : cases)
    {
        if (c.act)
        {
            ASSERT_EQ(c.act(), S_OK) << c.name;
        }
        EXPECT_EQ(stepName(1), c.shown) << c.name;
        const std::vector<std::string> nodes = Texts(chase);
        ASSERT_EQ(nodes.size(), 3u) << c.name;
        EXPECT_EQ(nodes[1], "Step 2: " + c.shown) << c.name;
        EXPECT_TRUE(ShowsWhatItHolds(pane)) << c.name << ": the steps grid shows a stale name";
    }

    stepsFrame.Destroy();
    frame.reset();
    const TempDir folder("step-rename");
    const std::string path = folder.file("steps.ksshow");
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(show);
    HRESULT opened = S_OK;
    show = OpenShow(path, &opened);
    ASSERT_TRUE(show) << std::hex << opened;
    EXPECT_EQ(stepName(1), "Mid");
}

TEST_F(ExplorerOnScreenTest, SelectingCuesShowsThemInOneSceneViewAndRenamesAreCheckedAndUndoable)
{
    Open("Cues");
    ASSERT_TRUE(RunUntil([&] { return Row("Q2") != nullptr; }));
    Click("Q1");
    Click("Q2");
    COMPtr<IContainer> cues;
    show->GetCueManager()->GetCues(cues.put());
    COMPtr<IUnknown> q1, q2;
    cues->GetItem(0, q1.put());
    cues->GetItem(1, q2.put());
    EXPECT_EQ(ViewsMade(), 1) << "the second cue reuses the scene view";
    EXPECT_EQ(Shown(), (std::vector<IUnknown *>{q1.get(), q2.get()}));
    Click("Cues");
    EXPECT_EQ(view->ObjectView(), nullptr) << "a folder shows nothing";

    Open("Profiles");
    HTREEITEM profiles = Find(nullptr, "Profiles");
    ASSERT_GE(Texts(profiles).size(), 2u);
    const std::string firstName = Texts(profiles)[0];
    const std::string secondName = Texts(profiles)[1];
    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    history->Clear();

    struct Case
    {
        const char *typed;
        std::string text;
        int boxes;
    };
    const Case cases[] = {
        {nullptr, secondName, 1},
        {"Warm", "Warm", 0},
    };
    for (const Case &c : cases)
    {
        const std::string typed = c.typed ? c.typed : firstName;
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.AnswerMessageBox(IDOK);
        Click(secondName == Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow() ? secondName : "Warm");
        QTest::keyClick(Widget(), Qt::Key_F2);
        QLineEdit *editor = nullptr;
        ASSERT_TRUE(
            RunUntil([&] { return (editor = Widget()->findChild<QLineEdit *>()) && editor->isVisible(); }));
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromStdString(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once the event loop turns.
        RunUntil([&] { return !Widget()->findChild<QLineEdit *>() || !editor->isVisible(); });
        // The refusal's box comes when the tree takes the editor's text, later on a loaded machine.
        RunUntil([&] { return Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow() == c.text; }, 20000);
        RunUntil([&] { return script.MessageBoxes().size() >= static_cast<std::size_t>(c.boxes); }, 20000);
        EXPECT_EQ(Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow(), c.text) << typed;
        ASSERT_EQ(script.MessageBoxes().size(), static_cast<std::size_t>(c.boxes)) << typed;
        if (c.boxes)
        {
            EXPECT_EQ(script.MessageBoxes()[0].text.narrow(),
                      "The name " + firstName +
                          " is not valid because an item already exists with the same name.");
            EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Kestrane");
            EXPECT_EQ(history->CanUndo(), S_FALSE) << "a refused name changes nothing";
        }
    }
    // The rename is one step: undone, the old name is back in the show and in the tree.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    EXPECT_EQ(Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow(), secondName);

    // The picture: the cues, the effects with the sequence's steps and a sub-scene.
    std::vector<ContextMenuEntry> menu;
    nodes->BuildContextMenu(Tree().FindNode(Find(nullptr, "Effects")).get(), &menu);
    for (const ContextMenuEntry &entry : menu)
        if (entry.text.narrow() == "Add Sub Scene")
            nodes->InvokeContextMenuItem(nullptr, Tree().FindNode(Find(nullptr, "Effects")).get(),
                                         entry.commandId);
    Open("Effects");
    HTREEITEM effects = Find(nullptr, "Effects");
    Tree().FillChildren(Tree().GetChild(effects));
    Tree().Expand(Tree().GetChild(effects), TVE_EXPAND);
    Tree().Expand(profiles, TVE_COLLAPSE);
    Click("Q2");
    QWidget *window = frame->GetWidget();
    QImage picture;
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            return !picture.isNull() && picture.convertToFormat(QImage::Format_RGB32) ==
                                            window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        20000));
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/explorer-view.png"));
}

// The object the pane shows leaves the show: a cue deleted as the cue list's row menu deletes it, a
// submaster's entry recorded anew and the recording undone, a page removed. Its item goes, the tree selects
// the item after it (else the one before, else the item above) and the pane shows what the tree selects
// now, nothing for a folder or a page; an object put back by an undo leaves the selection where it is.
TEST_F(ExplorerOnScreenTest, WhenTheShownObjectLeavesTheShowThePaneShowsWhatTheTreeSelectsNow)
{
    COMPtr<IContainer> cues;
    show->GetCueManager()->GetCues(cues.put());
    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    const auto at = [](IContainer *container, DWORD position) {
        COMPtr<IUnknown> object;
        container->GetItem(position, object.put());
        return object;
    };
    const auto shown = [] { return Shown().empty() ? nullptr : Shown().back(); };
    const auto selected = [&] {
        HTREEITEM item = Tree().GetSelection();
        return item ? Tree().GetItemText(item).narrow() : std::string();
    };
    Open("Cues");
    ASSERT_TRUE(RunUntil([&] { return Row("Q3") != nullptr; }));
    const COMPtr<IUnknown> q2 = at(cues.get(), 1);
    const COMPtr<IUnknown> q3 = at(cues.get(), 2);
    ASSERT_TRUE(XClick(RowPoint("Q2")));
    ASSERT_TRUE(RunUntil([&] { return shown() == q2.get(); }));
    const std::size_t shownBefore = Shown().size();

    // Deleted as the cue list's row menu deletes it: the cue after it takes its place in the pane.
    ASSERT_EQ(show->DeleteCues({1}), S_OK);
    EXPECT_EQ(selected(), "Q3");
    EXPECT_EQ(shown(), q3.get()) << "the pane keeps the deleted cue";
    EXPECT_EQ(Shown().size(), shownBefore + 1);
    EXPECT_EQ(ViewsMade(), 1) << "the scene view open is handed the cue";
    // Undone: Q2 is back in the tree, the selection and the pane stay with Q3.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Texts(Find(nullptr, "Cues")), (std::vector<std::string>{"Q1", "Q2", "Q3"}));
    EXPECT_EQ(selected(), "Q3");
    EXPECT_EQ(shown(), q3.get());
    // The last cue going: the one before it.
    ASSERT_EQ(show->DeleteCues({2}), S_OK);
    EXPECT_EQ(selected(), "Q2");
    EXPECT_EQ(shown(), q2.get()) << "the pane keeps the deleted last cue";

    // A submaster shown, its entry recorded anew: the same item holds another object, which the pane shows;
    // the recording undone, the first one again.
    Open("Submasters");
    HTREEITEM submasters = Find(nullptr, "Submasters");
    Tree().FillChildren(Find(submasters, "Main"));
    Tree().Expand(Find(submasters, "Main"), TVE_EXPAND);
    ASSERT_TRUE(RunUntil([&] { return Tree().ChildAt(Find(submasters, "Main"), 0) != nullptr; }));
    HTREEITEM first = Tree().ChildAt(Find(submasters, "Main"), 0);
    LightingEngine &engine = *show->GetLightingEngine();
    const LONG mainIndex = engine.Pages().FindSubmasterPage(ORX::String("Main"));
    ASSERT_GE(mainIndex, 0);
    COMPtr<ISubMasterPage> main;
    engine.Pages().GetSubmasterPageContainer()->GetItemAs(static_cast<DWORD>(mainIndex), ISubMasterPage::iid,
                                                          main.putVoid());
    ASSERT_TRUE(main);
    COMPtr<IContainer> entries;
    main->GetEntries(entries.put());
    const COMPtr<IUnknown> entry = at(entries.get(), 0);
    ASSERT_TRUE(XClick(RowPoint(first)));
    ASSERT_TRUE(RunUntil([&] { return shown() == entry.get(); }));
    COMPtr<ISceneCue> recorded;
    cues->GetItemAs(0, ISceneCue::iid, recorded.putVoid());
    ASSERT_TRUE(recorded);
    ASSERT_EQ(
        show->ExecuteAction(engine.Pages().CreateRecordSubMasterAction(0, mainIndex, recorded.get()).get()),
        S_OK);
    const COMPtr<IUnknown> replacing = at(entries.get(), 0);
    ASSERT_NE(replacing.get(), entry.get());
    EXPECT_EQ(Tree().GetSelection(), first);
    EXPECT_EQ(shown(), replacing.get()) << "the pane keeps the entry that was replaced";
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(shown(), entry.get()) << "the pane keeps the entry whose recording was undone";

    // The page going with the submaster selected: the page after it is selected, which shows nothing.
    ASSERT_EQ(show->RemoveSubmasterPage(ORX::String("Main")), S_OK);
    EXPECT_EQ(selected(), "Page 1");
    EXPECT_EQ(view->ObjectView(), nullptr) << "the pane keeps a submaster of the removed page";

    // Every cue going with a cue selected: the folder, which shows nothing.
    ASSERT_TRUE(XClick(RowPoint("Q2")));
    ASSERT_TRUE(RunUntil([&] { return shown() == q2.get() && view->ObjectView() != nullptr; }));
    ASSERT_EQ(show->DeleteCues({0, 1}), S_OK);
    EXPECT_EQ(selected(), "Cues");
    EXPECT_EQ(view->ObjectView(), nullptr) << "the pane keeps a deleted cue";
}

// The explorer document the framework made beside the show, found among the show's documents.
COMPtr<IDocument> explorerDocumentOf(KestraneDocument *show)
{
    COMPtr<IDocumentSite> site = QueryAs<IDocumentSite>(show->GetDocument());
    COMPtr<IEnumDocuments> documents;
    if (!site || FAILED(site->EnumDocuments(documents.put())) || !documents)
        return {};
    for (COMPtr<IDocument> document; documents->Next(1, document.put(), nullptr) == S_OK; document.reset())
        if (QueryAs<IExplorerDocument>(document.get()))
            return document;
    return {};
}

TEST_F(ExplorerOnScreenTest, TheExplorerViewOpensOnTheShowsExplorerDocumentWithItsTree)
{
    // Each of two shows has its own explorer document, handing out that show's node.
    KestraneDocument *second = NewShow();
    ASSERT_TRUE(second);
    struct Case
    {
        KestraneDocument *show;
    };
    const Case cases[] = {{show}, {second}};
    for (const Case &c : cases)
    {
        COMPtr<IDocument> explorer = explorerDocumentOf(c.show);
        ASSERT_TRUE(explorer) << c.show->GetUniqueId();
        COMPtr<IExplorerNode> node;
        ASSERT_EQ(QueryAs<IExplorerDocument>(explorer.get())->GetRootNode(node.put()), S_OK);
        NodeKey key;
        node->GetKey(&key);
        EXPECT_EQ(key, (NodeKey{ShowNode::Document, c.show->GetUniqueId()}));
    }

    // The "Explorer" view class makes the explorer's view of the explorer document, shown in a site.
    COMPtr<IUnknown> viewClassObject(CreateEntryViewClass(0));
    COMPtr<IDocViewClass> viewClass = QueryAs<IDocViewClass>(viewClassObject.get());
    ASSERT_TRUE(viewClass);
    ORX::String name;
    viewClass->GetName(&name);
    EXPECT_EQ(name.narrow(), "Explorer");
    const GUID *category = nullptr;
    QueryAs<IZAFClassObject>(viewClassObject.get())->GetCategory(&category);
    ASSERT_TRUE(category);
    EXPECT_EQ(*category, kExplorerViewClassKey);
    COMPtr<IDocView> explorerView;
    ASSERT_EQ(viewClass->CreateView(explorerDocumentOf(second).get(), explorerView.put()), S_OK);
    TWindow other(nullptr, "Second show");
    other.Attr.W = 400;
    other.Attr.H = 300;
    auto *site = new WindowSite(&other, nullptr);
    site->Attr.W = 400;
    site->Attr.H = 300;
    ASSERT_TRUE(other.Create());
    site->AttachClientWindow(QueryAs<IClientWindow>(explorerView.get()).get());
    auto *shown = dynamic_cast<ExplorerView *>(site->HostedWindow());
    ASSERT_TRUE(shown);
    HTREEITEM cues = shown->Tree().GetChild(nullptr);
    ASSERT_TRUE(cues);
    EXPECT_EQ(shown->Tree().GetItemText(cues).narrow(), "Cues");
    shown->Tree().FillChildren(cues);
    EXPECT_EQ(shown->Tree().GetChild(cues), nullptr) << "the second show has no cues";
}

// Works the real pop-up menus and modal dialogs from a timer, inside their own loops, with input through
// the X server: a menu's entries are noted, the menu pictured when a picture is asked for and the wanted
// entry clicked (a menu not expected is dismissed with Escape); a modal dialog has its caption and texts
// noted and is answered with the keys given (Escape when none are).
class ModalHand
{
public:
    ModalHand()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Tick(); });
        mTimer.start(20);
    }

    // What the next menu is worked with: the entry to click (empty: Escape) and the picture's name.
    void Next(const std::string &entry, const std::string &picture = {})
    {
        mEntry = entry;
        mPicture = picture;
        menus.clear();
        dialogs.clear();
        dialogTexts.clear();
    }
    // The keys the next dialogs are answered with, one entry per dialog; Escape once they are used.
    std::vector<std::string> answers;
    // The entries of each menu shown, "-" for a separator; the captions and the static texts of each dialog.
    std::vector<std::vector<std::string>> menus;
    std::vector<std::string> dialogs;
    std::vector<std::vector<std::string>> dialogTexts;
    // Whether a menu or a modal dialog is up.
    static bool Busy() { return QApplication::activePopupWidget() || QApplication::activeModalWidget(); }

private:
    void Tick()
    {
        if (mWorking)
            return;
        mWorking = true;
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            WorkMenu(*menu);
        else if (QWidget *dialog = QApplication::activeModalWidget();
                 dialog && dialog != mAnswered && dialog->isVisible() && dialog->isActiveWindow())
            WorkDialog(*dialog);
        mWorking = false;
    }
    void WorkMenu(QMenu &menu)
    {
        if (&menu == mWorked || !menu.isVisible())
            return;
        if (!mPicture.empty())
        {
            const QRect area = menu.geometry().united(menu.parentWidget()->window()->geometry());
            const QImage shot = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                    .toImage();
            const QImage drawn = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (shot.copy(QRect(menu.geometry().topLeft() - area.topLeft(), menu.size()))
                    .convertToFormat(QImage::Format_RGB32) != drawn)
                return;
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            shot.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(mPicture) + ".png");
            mPicture.clear();
        }
        mWorked = &menu;
        std::vector<std::string> texts;
        QAction *wanted = nullptr;
        for (QAction *action : menu.actions())
        {
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            if (!action->isSeparator() && action->text().toStdString() == mEntry)
                wanted = action;
        }
        menus.push_back(texts);
        if (wanted)
            XClick(menu.mapToGlobal(menu.actionGeometry(wanted).center()));
        else
            XKeys("Escape");
    }
    void WorkDialog(QWidget &dialog)
    {
        mAnswered = &dialog;
        dialogs.push_back(dialog.windowTitle().toStdString());
        std::vector<std::string> texts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible())
                texts.push_back(label->text().toStdString());
        dialogTexts.push_back(texts);
        std::string keys = "Escape";
        if (!answers.empty())
        {
            keys = answers.front();
            answers.erase(answers.begin());
        }
        XKeys(keys);
    }

    std::string mEntry;
    std::string mPicture;
    QPointer<QMenu> mWorked;
    QPointer<QWidget> mAnswered;
    bool mWorking = false;
    QTimer mTimer;
};

// The number of objects in a container.
DWORD countOf(IContainer *container)
{
    DWORD count = 0;
    if (container)
        container->GetCount(&count);
    return count;
}

// A right click through the X server on a node of each node class shows that class's own menu (never
// the tab container's), the entry chosen runs on the show, and a folder's new object gets its item; the
// classes without entries show no menu. The menu is left in build/artifacts/explorer-node-menu.png.
TEST_F(ExplorerOnScreenTest, ARightClickOnANodeOfEachClassShowsItsMenuAndRunsTheChosenEntry)
{
    showClass->windowOpeners = ShowWindowOpeners();
    frame->GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return frame->GetWidget()->isActiveWindow(); }, 20000));
    {
        COMPtr<IPosition> truss(static_cast<IPosition *>(new Position(ORX::String("Truss"))));
        ASSERT_EQ(show->GetPositions()->Append(truss.get()), S_OK);
    }
    IContainer *macros = nullptr;
    {
        COMPtr<IIndex> found;
        ASSERT_EQ(show->GetObjects()->GetContainer(KestraneDocument::kMacrosType, found.put()), S_OK);
        macros = QueryAs<IContainer>(found.get()).get();
    }
    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    const auto clipboard = [&] { return static_cast<void *>(show->GetClipboardItem()); };
    void *copied = nullptr;
    ModalHand hand;

    struct Case
    {
        const char *name;
        // The row: a folder's text, then the text of an item under it or "#0" for its first item.
        std::vector<std::string> path;
        std::vector<std::string> menu;
        const char *entry;
        // The dialog the entry opens and the start of its prompt, when it opens one.
        const char *dialog;
        const char *prompt;
        std::function<void()> before;
        std::function<bool()> done;
    };
    DWORD count = 0;
    const Case cases[] = {
        {"the Cues folder, no entries", {"Cues"}, {}, "", nullptr, nullptr, {}, [] { return true; }},
        {"the Profiles folder",
         {"Profiles"},
         {"Organize...", "New Profile"},
         "New Profile",
         nullptr,
         nullptr,
         [&] { count = countOf(show->GetProfiles()); },
         [&] { return countOf(show->GetProfiles()) == count + 1; }},
        {"a profile",
         {"Profiles", "#0"},
         {"Create Copy", "Rename"},
         "Create Copy",
         nullptr,
         nullptr,
         [&] { count = countOf(show->GetProfiles()); },
         [&] { return countOf(show->GetProfiles()) == count + 1; }},
        {"the Macros folder",
         {"Macros"},
         {"Organize...", "Properties...", "New Macro"},
         "New Macro",
         nullptr,
         nullptr,
         [&] { count = countOf(macros); },
         [&] { return countOf(macros) == count + 1; }},
        {"a macro",
         {"Macros", "#0"},
         {"Create Copy", "Delete"},
         "Delete",
         nullptr,
         nullptr,
         [&] { count = countOf(macros); },
         [&] { return countOf(macros) == count - 1; }},
        {"the Effects folder",
         {"Effects"},
         {"Add Sub Scene", "Add Sequence"},
         "Add Sub Scene",
         nullptr,
         nullptr,
         [&] { count = countOf(show->GetEffects()); },
         [&] { return countOf(show->GetEffects()) == count + 1; }},
        {"a sub-scene", {"Effects", "#1"}, {"Rename"}, "Rename", "Rename", "New Effect name:", {}, {}},
        {"a sequence",
         {"Effects", "Chase"},
         {"Rename", "Properties"},
         "Rename",
         "Rename",
         "New Effect name:",
         {},
         {}},
        {"a sequence step",
         {"Effects", "Chase", "#0"},
         {"Copy"},
         "Copy",
         nullptr,
         nullptr,
         [&] { copied = clipboard(); },
         [&] { return clipboard() && clipboard() != copied; }},
        {"a cue",
         {"Cues", "Q1"},
         {"Copy", "Paste"},
         "Copy",
         nullptr,
         nullptr,
         [&] { copied = clipboard(); },
         [&] { return clipboard() && clipboard() != copied; }},
        {"another cue",
         {"Cues", "Q2"},
         {"Copy", "Paste"},
         "Paste",
         nullptr,
         nullptr,
         [&] { history->Clear(); },
         [&] { return history->CanUndo() == S_OK; }},
        {"the Submasters folder",
         {"Submasters"},
         {"New Page"},
         "New Page",
         nullptr,
         nullptr,
         {},
         [&] { return show->HasSubmasterPage(ORX::String("Un-named")); }},
        {"a submaster page",
         {"Submasters", "Main"},
         {"Rename"},
         "Rename",
         "Rename",
         "New Submaster Page name:",
         {},
         {}},
        {"a submaster",
         {"Submasters", "Main", "#0"},
         {"Copy"},
         "Copy",
         nullptr,
         nullptr,
         [&] {
             // The first cue recorded into it, so that it has a scene to copy.
             LightingEngine &engine = *show->GetLightingEngine();
             COMPtr<IContainer> cues;
             show->GetCueManager()->GetCues(cues.put());
             COMPtr<ISceneCue> cue;
             cues->GetItemAs(0, ISceneCue::iid, cue.putVoid());
             ASSERT_TRUE(cue);
             ASSERT_EQ(show->ExecuteAction(
                           engine.Pages()
                               .CreateRecordSubMasterAction(
                                   0, engine.Pages().FindSubmasterPage(ORX::String("Main")), cue.get())
                               .get()),
                       S_OK);
             copied = clipboard();
         },
         [&] { return clipboard() && clipboard() != copied; }},
        {"the Positions folder", {"Positions"}, {"Organize..."}, "Organize...", "Organize", nullptr, {}, {}},
        {"a position", {"Positions", "Truss"}, {"Rename"}, "Rename", "Rename", "New Position name:", {}, {}},
        {"the Locations folder",
         {"Locations"},
         {"New Location"},
         "New Location",
         nullptr,
         nullptr,
         [&] { count = countOf(show->GetLocations()); },
         [&] { return countOf(show->GetLocations()) == count + 1; }},
        {"a location", {"Locations", "#0"}, {"Rename"}, "Rename", "Rename", "New Locations name:", {}, {}},
        {"the Fixtures folder, no entries", {"Fixtures"}, {}, "", nullptr, nullptr, {}, [] { return true; }},
    };
    bool pictured = false;
    for (const Case &c : cases)
    {
        if (c.before)
            c.before();
        // The folders on the way are opened as the user opens them: a click on the row, then the right arrow.
        HTREEITEM item = nullptr;
        for (std::size_t step = 0; step < c.path.size(); ++step)
        {
            HTREEITEM parent = item;
            const std::string &text = c.path[step];
            if (text[0] == '#')
                item = Tree().ChildAt(parent, static_cast<DWORD>(std::stoul(text.substr(1))));
            else
                item = Find(parent, text);
            ASSERT_TRUE(item) << c.name << ": " << text;
            if (step + 1 < c.path.size() && !Tree().GetChild(item))
            {
                ASSERT_TRUE(XClick(RowPoint(item))) << c.name;
                ASSERT_TRUE(RunUntil([&] { return Tree().GetSelection() == item; })) << c.name;
                ASSERT_TRUE(XKeys("Right")) << c.name;
                ASSERT_TRUE(RunUntil([&] { return Tree().GetChild(item) != nullptr; })) << c.name;
            }
        }
        hand.Next(c.entry, !pictured && std::string(c.name) == "a profile" ? "explorer-node-menu" : "");
        pictured = pictured || std::string(c.name) == "a profile";
        ASSERT_TRUE(XClick(RowPoint(item), 3)) << c.name;
        // The press selects the row; the menu, when the class has one, comes with it and is worked at once.
        ASSERT_TRUE(RunUntil([&] { return Tree().GetSelection() == item; }, 10000)) << c.name;
        SyncWithWindowSystem();
        ASSERT_TRUE(
            RunUntil([&] { return !ModalHand::Busy() && (c.dialog ? !hand.dialogs.empty() : true); }, 20000))
            << c.name;
        if (c.menu.empty())
            EXPECT_TRUE(hand.menus.empty()) << c.name << ": no menu, neither the node's nor the tab's";
        else
        {
            ASSERT_EQ(hand.menus.size(), 1u) << c.name;
            EXPECT_EQ(hand.menus[0], c.menu) << c.name;
        }
        if (c.dialog)
        {
            ASSERT_EQ(hand.dialogs.size(), 1u) << c.name;
            EXPECT_EQ(hand.dialogs[0], c.dialog) << c.name;
            if (c.prompt)
            {
                EXPECT_NE(
                    std::find(hand.dialogTexts[0].begin(), hand.dialogTexts[0].end(), std::string(c.prompt)),
                    hand.dialogTexts[0].end())
                    << c.name;
            }
        }
        else
            EXPECT_TRUE(hand.dialogs.empty()) << c.name;
        if (c.done)
        {
            EXPECT_TRUE(RunUntil(c.done)) << c.name;
        }
    }
}

// Renaming in place with the user's keys and the refusal's real box: a name another profile has and a name
// of blanks (plain, no-break or any other that shows nothing) are each refused by a box whose OK leaves the
// program running and the old name in place; a new name is one undoable step.
TEST_F(ExplorerOnScreenTest, ARenameInPlaceRefusedByItsBoxAndThenTakenAsTheUserTypesIt)
{
    frame->GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return frame->GetWidget()->isActiveWindow(); }, 20000));
    HTREEITEM profiles = Find(nullptr, "Profiles");
    ASSERT_TRUE(XClick(RowPoint("Profiles")));
    ASSERT_TRUE(RunUntil([&] { return Tree().GetSelection() == profiles; }));
    ASSERT_TRUE(XKeys("Right"));
    ASSERT_TRUE(RunUntil([&] { return Texts(profiles).size() >= 2; }));
    const std::string firstName = Texts(profiles)[0];
    const std::string secondName = Texts(profiles)[1];
    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    history->Clear();
    ModalHand hand;
    struct Case
    {
        const char *name;
        std::string typed;
        // The box's text, none when the name is taken.
        std::string refusal;
        std::string after;
        // Pasted rather than typed: no key gives these characters.
        bool pasted = false;
    };
    const Case cases[] = {
        {"a name another profile has", firstName,
         "The name " + firstName + " is not valid because an item already exists with the same name.",
         secondName},
        {"blanks", "   ", "This name cannot be used because it does not contain any visible characters",
         secondName},
        // No-break spaces, as a submaster page was once named; an em space and an ideographic space; a
        // zero-width space.
        {"no-break spaces", "\xC2\xA0\xC2\xA0",
         "This name cannot be used because it does not contain any visible characters", secondName, true},
        {"other spaces", "\xE2\x80\x83\xE3\x80\x80",
         "This name cannot be used because it does not contain any visible characters", secondName, true},
        {"a zero-width space", "\xE2\x80\x8B",
         "This name cannot be used because it does not contain any visible characters", secondName, true},
        {"a new name", "Warm", "", "Warm"},
    };
    for (const Case &c : cases)
    {
        hand.Next("");
        hand.answers = {"Return"};
        const std::string shown = Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow();
        ASSERT_TRUE(XClick(RowPoint(shown))) << c.name;
        ASSERT_TRUE(RunUntil([&] {
            return Tree().GetSelection() == Tree().ChildAt(profiles, 1) && Widget()->hasFocus();
        })) << c.name;
        ASSERT_TRUE(XKeys("F2")) << c.name;
        QLineEdit *editor = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            return (editor = Widget()->findChild<QLineEdit *>()) && editor->hasFocus();
        })) << c.name;
        std::string held;
        if (c.pasted)
            ASSERT_TRUE(PasteOverThroughServer(editor, c.typed)) << c.name;
        else
            ASSERT_TRUE(TypeOverThroughServer(editor, c.typed, &held))
                << c.name << ": the editor holds " << held;
        ASSERT_TRUE(XKeys("Return")) << c.name;
        if (!c.refusal.empty())
        {
            ASSERT_TRUE(RunUntil([&] { return !hand.dialogs.empty() && !ModalHand::Busy(); }, 20000))
                << c.name;
            EXPECT_EQ(hand.dialogs[0], "Kestrane") << c.name;
            EXPECT_NE(std::find(hand.dialogTexts[0].begin(), hand.dialogTexts[0].end(), c.refusal),
                      hand.dialogTexts[0].end())
                << c.name;
            EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name << ": a refused name changes nothing";
        }
        EXPECT_TRUE(RunUntil([&] {
            return Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow() == c.after;
        })) << c.name;
        COMPtr<INameableObject> profile;
        show->GetProfiles()->GetItemAs(1, INameableObject::iid, profile.putVoid());
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(profile->GetName()->narrow(), c.after) << c.name;
    }
    // One step, and undone the old name is back in the show and in the tree.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    EXPECT_EQ(Tree().GetItemText(Tree().ChildAt(profiles, 1)).narrow(), secondName);
}

// The Menu key asks for the selected node's menu, shown at its row.
TEST_F(ExplorerOnScreenTest, TheMenuKeyShowsTheSelectedNodesMenu)
{
    frame->GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return frame->GetWidget()->isActiveWindow(); }, 20000));
    HTREEITEM effects = Find(nullptr, "Effects");
    ASSERT_TRUE(XClick(RowPoint("Effects")));
    ASSERT_TRUE(RunUntil([&] { return Tree().GetSelection() == effects && Widget()->hasFocus(); }));
    const std::size_t before = countOf(show->GetEffects());
    ModalHand hand;
    hand.Next("Add Sequence");
    ASSERT_TRUE(XKeys("Menu"));
    ASSERT_TRUE(RunUntil([&] { return countOf(show->GetEffects()) == before + 1; }, 20000));
    ASSERT_EQ(hand.menus.size(), 1u);
    EXPECT_EQ(hand.menus[0], (std::vector<std::string>{"Add Sub Scene", "Add Sequence"}));
}

// The text after a number's ": " (a step's or a submaster's), else the whole text.
std::string afterNumber(const std::string &text)
{
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Every container the tree shows: an object taken out loses its item, put back first it gets one item at
// the top with its text (a numbered text counts from its new place), and a change reads its text again.
TEST_F(ExplorerOnScreenTest, EveryShownContainerIsFollowedOneItemAtATime)
{
    // Objects in the collections that a new show leaves empty.
    for (const char *folder : {"Macros", "Locations"})
        for (const char *entry : {"New Macro", "New Location"})
        {
            std::vector<ContextMenuEntry> menu;
            COMPtr<IExplorerNode> node = Tree().FindNode(Find(nullptr, folder));
            nodes->BuildContextMenu(node.get(), &menu);
            for (const ContextMenuEntry &item : menu)
                if (item.text.narrow() == entry)
                    nodes->InvokeContextMenuItem(nullptr, node.get(), item.commandId);
        }
    struct Case
    {
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {{"Cues"}},     {{"Fixtures"}},  {{"Effects"}},          {{"Submasters"}},         {{"Macros"}},
        {{"Profiles"}}, {{"Locations"}}, {{"Effects", "Chase"}}, {{"Submasters", "Main"}},
    };
    for (const Case &c : cases)
    {
        HTREEITEM item = nullptr;
        for (const std::string &text : c.path)
        {
            item = Find(item, text);
            ASSERT_TRUE(item) << text;
            Tree().FillChildren(item);
        }
        const std::string name = c.path.back();
        COMPtr<IExplorerNode> node = Tree().FindNode(item);
        ASSERT_TRUE(node && node->GetContainer()) << name;
        IContainer *container = node->GetContainer();
        DWORD count = 0;
        container->GetCount(&count);
        ASSERT_GT(count, 0u) << name;
        const std::vector<std::string> before = Texts(item);
        ASSERT_EQ(before.size(), count) << name;

        COMPtr<IUnknown> last;
        ASSERT_EQ(container->Detach(count - 1, last.put()), S_OK) << name;
        EXPECT_EQ(Texts(item), std::vector<std::string>(before.begin(), before.end() - 1)) << name;
        ASSERT_EQ(container->InsertAt(0, last.get()), S_OK) << name;
        const std::vector<std::string> after = Texts(item);
        ASSERT_EQ(after.size(), count) << name;
        EXPECT_EQ(afterNumber(after[0]), afterNumber(before.back())) << name;
        EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()),
                  std::vector<std::string>(before.begin(), before.end() - 1))
            << name << ": the others keep their texts";
        for (DWORD position = 0; position < count; ++position)
        {
            COMPtr<IUnknown> object;
            container->GetItem(position, object.put());
            COMPtr<IExplorerNode> child = Tree().FindNode(Tree().ChildAt(item, position));
            ASSERT_TRUE(child) << name << " " << position;
            EXPECT_EQ(child->GetObject(), object.get()) << name << " " << position;
        }
        // A change of an object: its text is read again, a numbered one counting from its place now (the
        // second object, moved from the first place; the only one when there is one).
        const DWORD changed = count > 1 ? 1 : 0;
        const std::string was = changed == 1 ? before[0] : before.back();
        container->NotifyChanged(changed, 0);
        const std::size_t colon = was.find(": ");
        const std::string renumbered =
            colon == std::string::npos
                ? was
                : was.substr(0, was.find(' ')) + " " + std::to_string(changed + 1) + ": " + afterNumber(was);
        EXPECT_EQ(Tree().GetItemText(Tree().ChildAt(item, changed)).narrow(), renumbered) << name;
    }
}

// The host tells every tree of an explicit node made or destroyed: the show's tree adds or takes away only
// that node's row, the rows it had keep their items and stay opened; a node below another document's node
// is not the show's.
TEST_F(ExplorerOnScreenTest, AnExplicitNodeMadeAndDestroyedChangesOneRowAndTheOthersStayOpened)
{
    Open("Cues");
    Open("Effects");
    ASSERT_TRUE(RunUntil([&] { return Row("Q1") != nullptr && Row("Cues")->isExpanded(); }));
    ASSERT_TRUE(Row("Effects")->isExpanded());
    COMPtr<IUnknown> held;
    ASSERT_EQ(show->GetDocument()->GetAttachedObject(held.put()), S_OK);
    COMPtr<IExplorerNode> showNode = QueryAs<IExplorerNode>(held.get());
    ASSERT_TRUE(showNode);

    const auto items = [&](HTREEITEM parent) {
        std::vector<HTREEITEM> found;
        for (HTREEITEM item = Tree().GetChild(parent); item; item = Tree().GetNextSibling(item))
            found.push_back(item);
        return found;
    };
    // What a tree opened now shows at the top: the show's node's children in their order.
    const auto listed = [&] {
        std::vector<std::string> texts;
        for (DWORD i = 0; i < showNode->GetChildCount(); ++i)
        {
            COMPtr<IExplorerNode> child;
            ORX::String text;
            if (showNode->GetChild(i, child.put()) == S_OK && child)
                child->GetDisplayInfo(&text, nullptr, nullptr);
            texts.push_back(text.narrow());
        }
        return texts;
    };
    struct Case
    {
        const char *name;
        IExplorerNode *parent;
        bool shown;
    };
    const Case cases[] = {
        {"below the show's node", showNode.get(), true},
        {"below the explorer's documents", nodes->GetDocumentsNode(), false},
    };
    for (const Case &c : cases)
    {
        const std::vector<HTREEITEM> before = items(nullptr);
        const std::vector<std::string> beforeTexts = Texts(nullptr);
        const std::vector<std::string> cuesBefore = Texts(Find(nullptr, "Cues"));
        const NodeDescription description{ORX::String("Rehearsal notes"), 0, 0, {0x7A010000, 5}};
        COMPtr<IExplorerNode> made(nodes->NewExplicitNode(c.parent, &description, nullptr));
        ASSERT_TRUE(made) << c.name;
        std::vector<HTREEITEM> after = items(nullptr);
        ASSERT_EQ(after.size(), before.size() + (c.shown ? 1 : 0)) << c.name;
        if (c.shown)
        {
            EXPECT_EQ(Texts(nullptr), listed()) << c.name << ": where a tree opened now has it";
            HTREEITEM added = Find(nullptr, "Rehearsal notes");
            ASSERT_TRUE(added) << c.name;
            EXPECT_EQ(Tree().KeyOf(added), description.key) << c.name;
            COMPtr<IExplorerNode> found = Tree().FindNode(added);
            EXPECT_EQ(found.get(), made.get()) << c.name << ": the row finds its node";
            std::erase(after, added);
        }
        EXPECT_EQ(after, before) << c.name << ": the other rows are the same items";
        EXPECT_TRUE(Row("Cues")->isExpanded() && Row("Effects")->isExpanded()) << c.name;
        EXPECT_EQ(Texts(Find(nullptr, "Cues")), cuesBefore) << c.name;

        made.reset();
        EXPECT_EQ(items(nullptr), before) << c.name << ": destroyed, its row is gone and only it";
        EXPECT_EQ(Texts(nullptr), beforeTexts) << c.name;
        EXPECT_TRUE(Row("Cues")->isExpanded() && Row("Effects")->isExpanded()) << c.name;
    }

    // Cleared (the view closing), the tree hears no more.
    Tree().Clear();
    const NodeDescription description{ORX::String("Late"), 0, 0, {0x7A010000, 6}};
    COMPtr<IExplorerNode> late(nodes->NewExplicitNode(showNode.get(), &description, nullptr));
    EXPECT_EQ(Tree().GetChild(nullptr), nullptr);
}

// The bar between the tree and the object's view, pressed and dragged right with the pointer of the X
// server: the tree takes the width the bar leaves it, from its fifth of the width at the start.
TEST_F(ExplorerOnScreenTest, TheBarBetweenTheTreeAndTheViewIsDraggedWithThePointer)
{
    EXPECT_FLOAT_EQ(view->GetSplitPercent(), ExplorerView::kTreeShare);
    EXPECT_EQ(view->GetPane(0), &view->Tree());
    ASSERT_NE(view->GetPane(1), nullptr);
    EXPECT_EQ(view->GetDirection(), psVertical);
    const int span = view->GetClientRect().Width() - ExplorerView::kBarWidth;
    EXPECT_EQ(view->Tree().GetWindowRect().Width(),
              static_cast<int>(std::lround(span * ExplorerView::kTreeShare)));

    const TRect bar = view->GetBarRect();
    const QPoint from = view->GetWidget()->mapToGlobal(QPoint((bar.left + bar.right) / 2, bar.Height() / 2));
    const QPoint to = from + QPoint(100, 0);
    const float before = view->GetSplitPercent();
    ASSERT_TRUE(DragSplitterBar(*view, from, to));
    const float dragged = view->GetSplitPercent();
    EXPECT_NEAR(dragged - before, 100.0f / static_cast<float>(span), 0.01f);
    const int treeWidth = static_cast<int>(std::lround(span * dragged));
    EXPECT_EQ(view->Tree().GetWindowRect().Width(), treeWidth);
    EXPECT_EQ(view->GetPane(1)->GetWindowRect().Width(), span - treeWidth);
    UpdateWindow(*frame);
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(
        frame->GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/explorer-view-dragged.png"));
}

} // namespace exploreronscreen
