// The Fixtures and Patch views on the X server over a show made as the program makes it: the grid's
// columns, sorting by the headings, the row menu (Insert when sorted by channel, else Add), fixture types
// dropped on the grid, the tool bar's patch commands, deleting, retyping and positioning fixtures, each
// one step of the show's undo history; the Fixtures menu's sort keys, the printed list read back from its
// PDF file and the grid's layout text kept in the show file. Pictures land in build/artifacts/.

#include "host/printing/ZAFPrinter.h"
#include "kscore/dialogs/FixturePropertySheet.h"
#include "kscore/document/objects/Position.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Light.h"
#include "kscore/reports/ReportLayout.h"
#include "kscore/views/FixtureViews.h"
#include "kscore/views/LightLibraryView.h"
#include "kscore/windows/SetupPatchDialog.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "latticor/GridTitleBar.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/DragMimeData.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TWindowGuard.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/FixtureDialogDriving.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/views/PointerScript.h"
#include "tests/kscore/windows/MenuAndDialogHand.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fixtureviewstest {

// Attribute type numbers handed to TypeWith: a type controlling both is what the change-type test
// uses as its mover, which the grid refuses to retype as intelligent.
constexpr DWORD kPan = 3;
constexpr DWORD kTilt = 4;

// Stands in for the menu item or button a command's state is written to. It keeps what the last
// Enable said and drops texts and check marks, still answering S_OK so that the view's update goes
// on. Since enabled starts false, a command whose update never calls Enable reads as not offered.
class CommandState final : public ComObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *) override { return S_OK; }
    HRESULT Enable(SHORT on) override
    {
        enabled = on != 0;
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }
    bool enabled = false;
};

// A dragged object that is no fixture type.
class OtherData final : public ComObject<IDataObject>
{
public:
    // Whatever way the grid asks this object for its contents, it is told E_NOTIMPL. The drop test
    // relies on that: the drag must be turned down when it enters, and the drop sent after it must
    // add nothing.
    HRESULT GetData(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
};

// A fixture type whose table controls the attribute types given (intensity always).
COMPtr<FixtureClass> TypeWith(std::vector<DWORD> types, DWORD compartments = 1)
{
    // The first argument depends on whether attributes were asked for: 0 for an empty list, as for
    // the plain dimmer, and 1 as soon as one is given. The compartments become rows of the grid,
    // so a type with two of them shows two rows for one fixture.
    COMPtr<FixtureClass> type(new FixtureClass(types.empty() ? 0 : 1, compartments));
    // An attribute type the table has no slot for is passed over without a word, so a wrong number
    // here gives a plain type rather than a failure.
    for (DWORD t : types)
        if (AttributeSlot *slot = type->Attributes().Slot(t))
            slot->impl = kImpl8;
    // Runs after the loop, so that it sees the impl of all the slots set above; a slot given its
    // impl later would not be counted in these offsets.
    type->Attributes().AssignByteOffsets();
    return type;
}

// The bench for the tests below. SetUp makes an empty show and fetches its undo history; a test
// adds fixtures, calls Open to put a view over the show, drives the grid or tool bar through the
// helpers and then reads back cells, message boxes and undo steps. Grid, Pane and the helpers
// built on them follow the view pointer, so they may be called only after Open, or after a test
// has set view itself.
class FixtureViewsOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        // Several tests send clicks and keys through the X server, which needs Qt's xcb platform.
        // A fatal failure in SetUp makes googletest skip the test's body, though TearDown still
        // runs.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        // The show tells the user things through this opener, and here it becomes a plain message
        // box that a ScriptedModalResponder can answer and record. The caption set here is the
        // "Kestrane" that the tests expect after the bar in MessageTexts.
        showClass->windowOpeners.notice = [](HWND parent, const ORX::String &text) {
            ::MessageBox(parent, text, ORX::String("Kestrane"), MB_OK);
        };
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    }
    void TearDown() override
    {
        // The view was built over a bare pointer to the document, so its window goes before
        // Shutdown takes the document away.
        host.reset();
        Shutdown();
    }

    // count fixtures of the type after the last channel in use, named from the pattern.
    void Add(IFixtureClass *type, DWORD count, const char *pattern = "Dim $(1..99)")
    {
        // One zero pair is passed for each fixture. The pattern's number counts up from the start
        // of its range, so three fixtures with the default pattern are named Dim 1, Dim 2 and Dim
        // 3. Tests that look lights up by name depend on these names being distinct.
        ASSERT_EQ(show->AddFixtures(kNoIndex, false, count, type,
                                    std::vector<std::pair<double, double>>(count, {0.0, 0.0}),
                                    ORX::String(pattern), 0),
                  S_OK);
    }
    // closing: the window goes with its object when it is closed, as a view's frame does.
    template <class View> View *Open(int width = 1500, int height = 520, bool closing = false)
    {
        // ClosingWindow is given host itself, not just a parent, so that closing the window can
        // empty the pointer. The test that closes the view from elsewhere waits for host to become
        // null, which a plain TWindow would never bring about.
        if (closing)
            host.reset(new ClosingWindow(host, "Fixtures"));
        else
            host = std::make_unique<TWindow>(nullptr, "Fixtures");
        host->Attr.W = width;
        host->Attr.H = height;
        // The view is made as a child of host and nothing here deletes it. The member view merely
        // points at it, which is why tests that reset host before reopening a show also set view
        // to null: any use in between would follow a dead pointer.
        auto *made = new View(host.get(), documents.back().get(), nullptr);
        view = made;
        EXPECT_TRUE(host->Create());
        host->Show(SW_SHOW);
        view->MoveWindow(0, 0, width, height, true);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        // Clicks and keys need an active window, and row positions need a grid that has been laid
        // out, so Open waits for both, up to 20 seconds. It is an EXPECT because Open returns a
        // value, and googletest's ASSERT macros can be used only in functions returning void.
        EXPECT_TRUE(RunUntil([&] { return window->isActiveWindow() && Pane().GetVisibleRows() > 0; }, 20000));
        // Adding the fixtures left steps of its own in the history. Clearing them here means that
        // a later Steps() counts what was done in the view and nothing from the preparation.
        history->Clear();
        return made;
    }
    MyFixtureGrid &Grid() { return view->Grid(); }
    NKGrid::GridPane &Pane() { return *Grid().GetPane(); }
    std::string Cell(int column, int row)
    {
        // A cell the grid does not have reads as the empty text, the same as a cell that is blank.
        // Tests that must tell the two apart ask GetCellData directly and compare with null.
        NKGrid::CellData *cell = Grid().GetCellData(column, row);
        if (!cell)
            return "";
        // The reference is held while the text is read and given back afterwards, so the cell
        // stays alive through the call.
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    std::vector<std::string> ColumnTexts(int column)
    {
        // Reads down the data source's rows, not the ones on screen, and in the order the grid is
        // sorted in at the moment. A test can therefore compare the result with a full list to
        // check order and content at once.
        std::vector<std::string> texts;
        for (int row = 0; row < Grid().GetDataSource()->GetNumRows(); ++row)
            texts.push_back(Cell(column, row));
        return texts;
    }
    // The middle of the row in the pane's coordinates: a row starting at 40 and 20 high gives 50.
    // Keeping off the edges avoids hitting the neighbouring row.
    int RowY(int row) { return Pane().RowToClientY(row) + Pane().GetRowHeight() / 2; }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The click goes to the pane of row numbers, where it selects the whole row and opens no
        // cell editor. The height was measured in the grid's pane and is used here unchanged, so
        // the two panes must line up. QTest hands the event to the widget without passing through
        // the X server.
        QTest::mouseClick(Grid().GetRowPane()->GetWidget(), Qt::LeftButton, modifiers, QPoint(5, RowY(row)));
    }
    void SelectRows(const std::vector<int> &rows)
    {
        // The first click carries no key and so replaces whatever was selected; the others hold
        // Ctrl and add to it. For rows 3 and 6 that is a click on 3, then Ctrl and a click on 6.
        // An empty list clicks nothing and leaves an earlier selection standing.
        bool first = true;
        for (int row : rows)
        {
            ClickRow(row, first ? Qt::KeyboardModifiers() : Qt::ControlModifier);
            first = false;
        }
    }
    void ClickHeading(int column)
    {
        // Turns the column's start in the scrolled surface into a place in the title bar: a column
        // starting at 200 with the grid scrolled by 50 is clicked at 158, 8 pixels inside its
        // heading. The argument is the column's id, not its place on screen. A first click on a
        // heading sorts upwards, a second one on the same heading downwards.
        const int x = Pane().GetColumnById(column)->GetVXStart() - Pane().GetVirtualX() + 8;
        QTest::mouseClick(Grid().GetTitleBar()->GetWidget(), Qt::LeftButton, {}, QPoint(x, 5));
    }
    // A right click on the first cell of the row, as the window system gives it.
    void RightClick(int row)
    {
        // The click is sent to the top-level window, so the place in the pane has to be mapped to
        // that window first. Qt makes the context menu event in the window's own mouse handling,
        // which a click given straight to a widget passes by.
        QWidget *widget = Pane().GetWidget();
        const QPoint at = widget->mapTo(widget->window(), QPoint(10, RowY(row)));
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
    }
    void ClickTool(int id)
    {
        // An ASSERT in a helper leaves the helper and not the test, so after a missing button the
        // test goes on and fails at its own checks.
        TGadget *gadget = view->ToolBar().GadgetWithId(id);
        ASSERT_TRUE(gadget);
        const TRect bounds = gadget->GetBounds();
        QTest::mouseClick(view->ToolBar().GetWidget(), Qt::LeftButton, {},
                          QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        // Whatever the click posted instead of running at once is carried out here, so that the
        // caller can read the grid and the history straight after the call.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // A drag of the data object over the grid into the gap above the row, and its drop, as Qt delivers
    // them to the grid's window.
    void DropOnGrid(IDataObject *data, int row)
    {
        // The gap is measured in the pane, but the events go to the grid's window, hence the
        // mapping. One pixel below the row's top is nearest to the gap above it. A row equal to
        // the number of rows gives the gap below the last one.
        QWidget *grid = Grid().GetWidget();
        QWidget *pane = Pane().GetWidget();
        const QPoint at = pane->mapTo(grid, QPoint(20, Pane().RowToClientY(row) + 1));
        // Qt's drag events only point at the mime data and do not own it, so it is kept here until
        // all three events have been handled.
        std::unique_ptr<QMimeData> mime(NewDragMimeData(data));
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(grid, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(grid, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(grid, &drop);
        // What is noted is the answer to the enter event. The move and the drop are sent even
        // after a refusal, so a test also learns whether a drop that was never accepted changes
        // the show.
        lastDropAccepted = enter.isAccepted();
    }
    int Steps()
    {
        // Counts by undoing until nothing is left, then redoes as many steps, so the show ends as
        // it was found. An undo that fails ends the count early. Tests clear the history first, so
        // the result is the number of steps the action under test has made.
        int length = 0;
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            ++length;
        for (int i = 0; i < length; ++i)
            history->Redo();
        return length;
    }
    DWORD Count(IContainer *container)
    {
        // The count starts at 0, so a container that fails to answer reads as empty.
        DWORD count = 0;
        container->GetCount(&count);
        return count;
    }
    DWORD Fixtures() { return Count(show->GetFixtures()); }
    bool SelectAllOffered()
    {
        // The view's proxy writes the command's state into the enabler and the helper reads it
        // back. The result of UpdateCommand is not looked at: a view that does not know the
        // command leaves enabled false.
        COMPtr<CommandState> state(new CommandState);
        view->Proxy()->UpdateCommand(0x800E0008, state.get());
        return state->enabled;
    }
    std::vector<std::string> MessageTexts(const ScriptedModalResponder &script)
    {
        // Text and caption are joined with a bar, so one comparison covers both and the number and
        // order of the boxes as well. An empty list means that no box was shown.
        std::vector<std::string> texts;
        for (const MessageBoxRequest &box : script.MessageBoxes())
            texts.push_back(box.text.narrow() + "|" + box.caption.narrow());
        return texts;
    }
    static bool SavePicture(QWidget *widget, const char *name)
    {
        // Drawing still on its way to the X server is waited for before the widget is grabbed. The
        // folder is made when it is not there yet, and a picture that cannot be written answers
        // false, which the calling test reports.
        SyncWithWindowSystem();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
    }

    // A bare pointer. Tests that close and reopen the show put the newly opened one here, and must
    // then fetch history again, because the old history belonged to the closed show.
    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> host;
    FixtureViewBase *view = nullptr;
    bool lastDropAccepted = false;
    // The type most tests use: one compartment and no attribute beyond intensity. It is made anew
    // with each test's object, so a test may rename it without touching the others.
    COMPtr<FixtureClass> dimmer = TypeWith({});
};

// Titles are gathered in the order the columns stand on screen, leaving out the hidden ones, while
// cells are asked for by column id. The two differ: Dimmer is id 12 in both views, though it is
// the second column of the Patch view. The second case replaces the first one's window over the
// same three lights.
TEST_F(FixtureViewsOnScreenTest, TheFixturesViewShowsSixteenColumnsAndThePatchViewChannelDimmerAndScale)
{
    Add(dimmer.get(), 3);
    struct Case
    {
        const char *name;
        bool patch;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"Fixtures",
         false,
         {"Channel", "Fixture", "Group", "Colour", "Template", "Type", "Position", "Unit #", "Wayline 1",
          "Wayline 2", "Wayline 3", "Wayline 4", "Dimmer", "Scale", "Purpose", "Notes"}},
        {"Patch", true, {"Channel", "Dimmer", "Scale"}},
    };
    for (const Case &c : cases)
    {
        if (c.patch)
            Open<PatchView>();
        else
            Open<FixturesView>();
        std::vector<std::string> shown;
        for (int i = 0; i < Pane().GetNumColumns(); ++i)
            if (const NKGrid::GridColumn *column = Pane().GetColumn(i); !column->IsHidden())
                shown.push_back(Grid().GetColumnTitle(column->GetId())->narrow());
        EXPECT_EQ(shown, c.titles) << c.name;
        EXPECT_EQ(ColumnTexts(12), (std::vector<std::string>{"Unpatched", "Unpatched", "Unpatched"}))
            << c.name;
        EXPECT_EQ(ColumnTexts(17), (std::vector<std::string>{"100 %", "100 %", "100 %"})) << c.name;
        EXPECT_EQ(Grid().GetCellData(0, 0), nullptr) << c.name << ": no cell of column 0";
        EXPECT_EQ(Grid().GetCellData(13, 0), nullptr) << c.name << ": no cell of column 13";
        // Three lights fill rows 0 to 2, so row 3 is the first one past the end.
        EXPECT_EQ(Grid().GetCellData(2, 3), nullptr) << c.name << ": no cell past the last light";
        EXPECT_TRUE(SavePicture(view->GetWidget(), c.patch ? "patch-view-columns" : "fixtures-view-columns"));
    }
}

TEST_F(FixtureViewsOnScreenTest, EachSortableHeadingSortsTheLightsUpThenDown)
{
    Add(dimmer.get(), 4);
    // Per light (channel order): name, group, colour, template, purpose.
    const std::vector<std::vector<std::string>> texts = {
        {"Cyc", "Rear", "L201", "G3", "Wash"},
        {"Amber", "Side", "L106", "G1", "Key"},
        {"Desk", "Front", "L024", "G4", "Fill"},
        {"Back", "Boom", "L111", "G2", "Back"},
    };
    // In the order of the texts above: name, group, colour, template, purpose. The two lists are
    // read with the same index k, so a change to one must be made to the other.
    const DWORD ids[] = {0x80118004, 0x80118006, 0x80118005, 0x8011800B, 0x8011800C};
    for (DWORD light = 0; light < texts.size(); ++light)
    {
        // The texts are set through each light's adjusters before the view is opened, so the grid
        // reads them as they already stand in the show.
        COMPtr<IAdjusterSite> site;
        show->GetCompartments()->GetItemAs(light, IAdjusterSite::iid, site.putVoid());
        ASSERT_TRUE(site);
        for (std::size_t k = 0; k < std::size(ids); ++k)
        {
            COMPtr<IAdjuster> adjuster;
            site->GetAdjuster(ids[k], adjuster.put());
            ASSERT_TRUE(adjuster) << ids[k];
            adjuster->SetText(ORX::String(texts[light][k]), 0);
        }
    }
    Open<FixturesView>();
    struct Case
    {
        const char *name;
        int column;
        std::vector<std::string> ascending;
    };
    // Channel stands last on purpose. The view opens sorted by channel, and a click on the heading
    // already sorted by turns the order round. Once Purpose has been clicked, the first click on
    // Channel sorts upwards like the others.
    const Case cases[] = {
        {"Fixture", 1, {"Amber", "Back", "Cyc", "Desk"}},
        {"Colour", 5, {"L024", "L106", "L111", "L201"}},
        {"Template", 4, {"G1", "G2", "G3", "G4"}},
        {"Purpose", 15, {"Back", "Fill", "Key", "Wash"}},
        {"Channel", 2, {"1", "2", "3", "4"}},
    };
    for (const Case &c : cases)
    {
        ClickHeading(c.column);
        EXPECT_EQ(ColumnTexts(c.column), c.ascending) << c.name << " up";
        EXPECT_EQ(view->Grid().GetFixtureSource()->GetSortColumn(), c.column) << c.name;
        ClickHeading(c.column);
        // No two lights share a text in a tested column, so the downward order is exactly the
        // upward one reversed and needs no list of its own.
        const std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
        EXPECT_EQ(ColumnTexts(c.column), descending) << c.name << " down";
    }
}

TEST_F(FixtureViewsOnScreenTest, TheComparerOrdersPositionsByNameThenUnitAndLeavesColumnsWithoutARule)
{
    COMPtr<FixtureClass> par = TypeWith({});
    par->Name().SetText(ORX::String("Par"), DWORD{0});
    COMPtr<FixtureClass> zoom = TypeWith({});
    zoom->Name().SetText(ORX::String("Zoom"), DWORD{0});
    Add(par.get(), 3);
    Add(zoom.get(), 1);
    COMPtr<Position> truss1(new Position(ORX::String("Truss 1")));
    COMPtr<Position> truss2(new Position(ORX::String("Truss 2")));
    ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(truss1.get())), S_OK);
    ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(truss2.get())), S_OK);
    std::vector<COMPtr<IFixtureComp>> light(4);
    for (DWORD i = 0; i < 4; ++i)
    {
        // What the cases compare: light 0 has Truss 2, unit 10, dimmer 100; light 1 has Truss 2,
        // unit 9, dimmer 99; light 2 has Truss 1, unit 8, dimmer 98; light 3, the Zoom, has Truss
        // 2, unit 7 and no dimmer, stored as -1. Lights 0 and 1 tie on position and differ by unit
        // alone.
        show->GetCompartments()->GetItemAs(i, IFixtureComp::iid, light[i].putVoid());
        COMPtr<IFixture> fixture;
        light[i]->GetFixture(fixture.put());
        fixture->SetPosition(i == 2 ? static_cast<IPosition *>(truss1.get())
                                    : static_cast<IPosition *>(truss2.get()));
        fixture->SetUnitNumber(10 - i);
        light[i]->SetDimmer(i == 3 ? static_cast<DWORD>(-1) : 100 - i);
    }
    struct Case
    {
        const char *name;
        int column;
        bool ascending;
        int first;
        int second;
        LONG expected;
    };
    // The unpatched light is stored as the largest DWORD and yet must come before dimmer 100, so
    // the comparer may not order dimmers as plain unsigned numbers. Dimmers 98 and 100 show that
    // it does not order them as text either, where "1:101" would be before "1:99".
    const Case cases[] = {
        {"position: Truss 1 before Truss 2", 7, true, 2, 0, -1},
        {"position ties: unit 9 before unit 10", 7, true, 1, 0, -1},
        {"position ties, down", 7, false, 1, 0, 1},
        {"same light", 7, true, 1, 1, 0},
        {"type: Par: 1 before Zoom: 1 by bytes", 6, true, 0, 3, -1},
        {"type, down", 6, false, 0, 3, 1},
        {"type ties", 6, true, 0, 1, 0},
        {"dimmer: unpatched first", 12, true, 3, 0, -1},
        {"dimmer 98 before 100", 12, true, 2, 0, -1},
        {"channel value", 2, true, 1, 0, 1},
        {"wayline: no rule leaves the result", 8, true, 0, 1, 7},
        {"scale: no rule, down negates it", 17, false, 0, 1, -7},
    };
    for (const Case &c : cases)
    {
        COMPtr<FGCompareObject> compare(new FGCompareObject(c.column, c.ascending));
        // The result starts at 7, which no rule yields. A column without a rule leaves it alone,
        // and the downward direction still negates whatever is there, giving -7. A comparer that
        // wrote 0 for such columns would fail these two cases.
        LONG result = 7;
        EXPECT_EQ(compare->Compare(light[c.first].get(), light[c.second].get(), &result), S_OK) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

// The Fixture Library view orders types by the texts of their name, manufacturer and category adjusters,
// read where each type keeps them: every pair in either direction as the adjusters' texts compare, and as
// the texts it gives the sorted view compare.
TEST_F(FixtureViewsOnScreenTest, TheLibrarysComparerOrdersTypesAsTheirAdjustersTextsCompare)
{
    // The names cover an empty text, two spellings that differ only in case, and one that occurs
    // twice. Pairing all five with all five gives 25 comparisons for each key and direction, ties
    // and a type against itself among them.
    std::vector<COMPtr<FixtureClass>> types;
    for (const char *text : {"Spot", "", "spot", "Wash", "Spot"})
    {
        types.push_back(TypeWith({}));
        types.back()->Name().SetText(ORX::String(text), DWORD{0});
        // The added letter gives the manufacturer texts of their own, so a comparer reading the
        // name for this key would not go unnoticed for want of different data: the empty name, for
        // one, has the manufacturer "m".
        types.back()->Manufacturer().SetText(ORX::String(std::string(text) + "m"), DWORD{0});
        types.back()->Category().SetText(ORX::String(text), DWORD{0});
    }
    for (DWORD key :
         {LightLibraryGrid::kFixture, LightLibraryGrid::kManufacturer, LightLibraryGrid::kCategory})
        for (bool ascending : {true, false})
        {
            COMPtr<LightLibCompare> compare(new LightLibCompare(key, ascending));
            for (const COMPtr<FixtureClass> &first : types)
                for (const COMPtr<FixtureClass> &second : types)
                {
                    // FixtureClass implements several interfaces, each with its own IUnknown, so
                    // the cast goes by way of IFixtureClass to say which of them is meant.
                    IUnknown *a = static_cast<IFixtureClass *>(first.get());
                    IUnknown *b = static_cast<IFixtureClass *>(second.get());
                    LONG result = 7;
                    EXPECT_EQ(compare->Compare(a, b, &result), S_OK);
                    const LONG expected = CompareSitesByAdjusterText(a, b, key);
                    EXPECT_EQ(result, ascending ? expected : -expected)
                        << std::hex << key << " " << first->Name().Value().narrow() << " "
                        << second->Name().Value().narrow();
                    // The texts the sorted view takes order the types alike.
                    ORX::String textA;
                    ORX::String textB;
                    ASSERT_EQ(compare->GetSortKey(a, &textA), S_OK);
                    ASSERT_EQ(compare->GetSortKey(b, &textB), S_OK);
                    // The sort texts are compared with the upward result in both directions: a key
                    // does not carry the direction, so whoever sorts by these texts has to reverse
                    // the order itself.
                    EXPECT_EQ(textA.Compare(textB), expected);
                }
        }
}

TEST_F(FixtureViewsOnScreenTest, TheRowMenuOffersInsertWhenSortedByChannelAndAddOtherwise)
{
    Add(dimmer.get(), 3);
    COMPtr<Position> truss(new Position(ORX::String("Truss 1")));
    ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(truss.get())), S_OK);
    Open<FixturesView>();
    struct Case
    {
        const char *name;
        int sortBy; // 0: as opened
        std::vector<int> selected;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"sorted by channel, one row",
         0,
         {1},
         {"&Insert Fixture...", "&Delete Fixture...", "&Change Type...", "", "A&ssign To", "",
          "&Fixture Properties"}},
        {"sorted by name, two rows",
         1,
         {0, 2},
         {"&Add Fixture...", "&Delete Fixture...", "&Change Type...", "", "A&ssign To", "",
          "&Multiple Fixture Properties"}},
    };
    for (const Case &c : cases)
    {
        // Sorting comes before selecting, since rows are named by where they stand and a sort puts
        // other lights there. The view stays open between the cases; the plain first click of
        // SelectRows drops the earlier selection.
        if (c.sortBy)
            ClickHeading(c.sortBy);
        SelectRows(c.selected);
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // The menu is answered with 0, and afterwards only the items it was opened with are
            // looked at.
            script.ChooseMenuItem(0);
            RightClick(c.selected.back());
        }
        // Fatal, because the lines below take the first menu without asking again whether there is
        // one.
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        std::vector<std::string> items;
        for (const TPopupMenu::Item &item : script.PopupMenus()[0].GetItems())
            items.push_back(item.text.narrow());
        EXPECT_EQ(items, c.items) << c.name;
        const TPopupMenu::Item &assign = script.PopupMenus()[0].GetItems()[4];
        ASSERT_TRUE(assign.submenu) << c.name;
        ASSERT_EQ(assign.submenu->GetItems().size(), 1u) << c.name;
        EXPECT_EQ(assign.submenu->GetItems()[0].text.narrow(), "Truss 1") << c.name;
        // The positions' items are numbered from 1000 in the order of the show's list of
        // positions, so the first one is 1000. The Assign To test picks the second position as
        // 1001 by the same rule.
        EXPECT_EQ(assign.submenu->GetItems()[0].id, 1000u) << c.name;
    }
}

// The view closed by another client (a script, a session manager) while the grid's menu is open: the menu
// goes with it, nothing is chosen, and the view touches nothing of the window that went.
TEST_F(FixtureViewsOnScreenTest, AViewClosedFromElsewhereWhileTheGridMenuIsOpenLeavesTheShowAlone)
{
    Add(dimmer.get(), 3);
    Open<FixturesView>(1500, 520, true);
    // The guard can still be asked whether the window lives after it has gone, which the view
    // pointer itself cannot.
    const TWindowGuard window(*view);
    SelectRows({1});
    // Both the closer and the guard are set up before the click, because the menu is opened by it
    // and the closing has to happen while the menu is up.
    CloseWhenPopupShows closer(host->GetWidget());
    HangGuard guard(20000, HangGuard::kPopup);
    // Button 3 is the right button in X. The click goes through the server so that the menu is a
    // real popup window, not one answered by a script.
    ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), QPoint(10, RowY(1)), 3));
    ASSERT_TRUE(RunUntil([&] { return closer.Sent() && !host; }, 20000));
    EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }, 20000));
    EXPECT_FALSE(window.Alive());
    // From here on only the show and its history may be asked. The view pointer was not cleared
    // when the window went, so Grid() or Pane() would read a destroyed object.
    EXPECT_EQ(Fixtures(), 3u);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

TEST_F(FixtureViewsOnScreenTest, ADroppedFixtureTypeAddsOneFixtureAtTheChannelAfterTheRowAbove)
{
    // Three lights on channels 3, 4 and 5 (indexes 2 to 4).
    ASSERT_EQ(show->AddFixtures(2, false, 3, dimmer.get(), {}, ORX::String("Dim $(1..9)"), 0), S_OK);
    const char kInUse[] =
        "This operation cannot be carried out because some  of the specified channels are already in use";
    struct Case
    {
        const char *name;
        bool otherData;
        int sortBy;
        int row;
        std::vector<std::string> channels;
        std::string message;
    };
    // The channel comes from the row above the gap. With lights on 3, 4 and 5, a drop in gap 0 has
    // no row above and takes channel 1; gap 3 is below channel 5 and takes 6; gap 1 is below
    // channel 3 and would need 4, which is in use, so the drop is refused.
    const Case cases[] = {
        {"above the first row: channel 1", false, 0, 0, {"1", "3", "4", "5"}, ""},
        {"below the last row: after channel 5", false, 0, 3, {"3", "4", "5", "6"}, ""},
        {"between two lights in use", false, 0, 1, {"3", "4", "5"}, kInUse},
        {"sorted by name",
         false,
         1,
         3,
         {"3", "4", "5"},
         "Only able to insert fixtures when sorted by channel"},
        {"no fixture type", true, 0, 3, {"3", "4", "5"}, ""},
    };
    for (const Case &c : cases)
    {
        // A new view for each case starts again sorted by channel, whatever the case before
        // clicked. The show itself is carried over, which is why an added fixture is undone at the
        // end of its case.
        Open<FixturesView>();
        if (c.sortBy)
            ClickHeading(c.sortBy);
        const DWORD before = Fixtures();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // An answer is laid ready in every case, also where no box is expected. Whether one
            // came is judged below from the boxes recorded.
            script.AnswerMessageBox(IDOK);
            COMPtr<OtherData> other(new OtherData);
            DropOnGrid(c.otherData ? static_cast<IDataObject *>(other.get())
                                   : static_cast<IDataObject *>(dimmer.get()),
                       c.row);
        }
        if (c.sortBy)
            ClickHeading(2);
        std::vector<std::string> channels = ColumnTexts(2);
        // Sorting as text is good enough here because all the channels have one digit; with
        // channel 10 in play the order would no longer be that of the numbers.
        std::sort(channels.begin(), channels.end());
        EXPECT_EQ(channels, c.channels) << c.name;
        EXPECT_EQ(lastDropAccepted, !c.otherData) << c.name;
        if (c.message.empty())
            EXPECT_TRUE(script.MessageBoxes().empty()) << c.name;
        else
            EXPECT_EQ(MessageTexts(script), (std::vector<std::string>{c.message + "|Kestrane"})) << c.name;
        // The show starts each case with three lights, so an expected list of four channels means
        // that the drop was to add one.
        const bool added = c.channels.size() == 4;
        EXPECT_EQ(Fixtures(), before + (added ? 1 : 0)) << c.name;
        EXPECT_EQ(Steps(), added ? 1 : 0) << c.name;
        if (added)
        {
            // Brings the show back to three lights for the next case and checks on the way that
            // the one step removes the fixture again. The history is cleared afterwards, which
            // also drops the step that could be redone.
            ASSERT_EQ(history->Undo(), S_OK) << c.name;
            EXPECT_EQ(Fixtures(), before) << c.name;
        }
        history->Clear();
    }
}

TEST_F(FixtureViewsOnScreenTest, TheToolBarPatchesTheSelectedLightsOneToOneAndUnpatchesThemInOneStepEach)
{
    Add(dimmer.get(), 8);
    Open<PatchView>();
    struct Case
    {
        const char *name;
        std::vector<int> rows;
        int tool;
        std::vector<std::string> dimmers;
        std::vector<std::string> channels;
        std::string message;
    };
    const std::string u = "Unpatched";
    // Each case goes on from what the last one left. Before the share, channel 4 is unpatched and
    // channel 7 is on 1:7. Sharing moves the light of channel 7 to channel 4, so the grid shows 4
    // twice, once with 1:7 and once unpatched, and channel 7 is no longer listed.
    const Case cases[] = {
        {"1:1 of every row",
         {0, 1, 2, 3, 4, 5, 6, 7},
         102,
         {"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8"},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         ""},
        {"unpatch row 2",
         {1},
         103,
         {"1:1", u, "1:3", "1:4", "1:5", "1:6", "1:7", "1:8"},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         ""},
        {"unpatch rows 4 and 5",
         {3, 4},
         103,
         {"1:1", u, "1:3", u, u, "1:6", "1:7", "1:8"},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         ""},
        {"share channels 4 and 7",
         {3, 6},
         100,
         {"1:1", u, "1:3", "1:7", u, u, "1:6", "1:8"},
         {"1", "2", "3", "4", "4", "5", "6", "8"},
         ""},
    };
    for (const Case &c : cases)
    {
        SelectRows(c.rows);
        // Fatal, since a click that missed a row would make the tool act on other lights and the
        // texts below would point at the wrong cause.
        ASSERT_EQ(Grid().GetSelectedRows(), c.rows) << c.name;
        EXPECT_TRUE(view->ToolBar().GadgetWithId(c.tool)->GetEnabled()) << c.name;
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            ClickTool(c.tool);
        }
        EXPECT_EQ(ColumnTexts(12), c.dimmers) << c.name;
        EXPECT_EQ(ColumnTexts(2), c.channels) << c.name;
        EXPECT_TRUE(script.MessageBoxes().empty()) << c.name;
        EXPECT_EQ(Steps(), 1) << c.name;
    }
    // The split moves the first of the two lights sharing a channel to a channel of its own.
    SelectRows({3, 4});
    history->Clear();
    ClickTool(101);
    EXPECT_EQ(Steps(), 1);
    std::vector<std::string> channels = ColumnTexts(2);
    // Two lights were on channel 4 before the split, so a count of 1 says that exactly one of them
    // has left it. Which channel the other one got is not fixed here.
    EXPECT_EQ(std::count(channels.begin(), channels.end(), "4"), 1) << "one light stays on channel 4";
    EXPECT_TRUE(SavePicture(view->GetWidget(), "patch-view"));

    // Without a selection the buttons are greyed, and a command that arrives anyway is refused with its text.
    Grid().ClearSelection(true);
    view->UpdateToolBar();
    struct Refusal
    {
        UINT command;
        const char *text;
    };
    const Refusal refusals[] = {
        {102, "Patch 1:1 requires the fixtures to be modified to be selected"},
        {103, "Unpatch requires the fixtures to be modified to be selected"},
    };
    for (const Refusal &r : refusals)
    {
        EXPECT_FALSE(view->ToolBar().GadgetWithId(static_cast<int>(r.command))->GetEnabled()) << r.text;
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.AnswerMessageBox(IDOK);
            // The command is sent to the view's window itself, past the greyed button, as the only
            // way to reach the refusal.
            view->SendMessage(WM_COMMAND, r.command, 0);
        }
        EXPECT_EQ(MessageTexts(script), (std::vector<std::string>{std::string(r.text) + "|Kestrane"}));
    }
}

TEST_F(FixtureViewsOnScreenTest, OneToOnePatchesOnlyTheSelectedLightsInOneStep)
{
    Add(dimmer.get(), 6);
    Open<PatchView>();
    // Stored dimmers count from 0 and are shown from 1, so 40 to 45 read as 1:41 to 1:46. None of
    // them is a dimmer that 1:1 would give, so a light that was patched and one that was left
    // alone can be told apart.
    const DWORD before[] = {40, 41, 42, 43, 44, 45};
    const std::vector<std::string> beforeTexts = {"1:41", "1:42", "1:43", "1:44", "1:45", "1:46"};
    const std::string locked =
        "This action can not be carried out because it is disabled by document protection";
    struct Case
    {
        const char *name;
        std::vector<int> rows;
        DWORD protection;
        std::vector<std::string> dimmers;
        std::string message;
    };
    // 1:1 gives a light the dimmer with its channel's number, not the next free one: rows 2, 5 and
    // 6 get 1:2, 1:5 and 1:6, while rows 1, 3 and 4 keep what they had.
    const Case cases[] = {
        {"rows 1 to 3", {0, 1, 2}, 0, {"1:1", "1:2", "1:3", "1:44", "1:45", "1:46"}, ""},
        {"rows 2, 5 and 6", {1, 4, 5}, 0, {"1:41", "1:2", "1:43", "1:44", "1:5", "1:6"}, ""},
        {"the last row alone", {5}, 0, {"1:41", "1:42", "1:43", "1:44", "1:45", "1:6"}, ""},
        {"the rig locked", {0, 3}, 1, beforeTexts, locked},
    };
    for (const Case &c : cases)
    {
        // The lock is taken off before the dimmers are reset, since a locked rig refuses patching.
        // It is put on again only after the reset and the selection, so that it meets the 1:1
        // command alone.
        show->SetProtectionLevel(0);
        ASSERT_EQ(show->SoftPatchFixtures(6, before), S_OK) << c.name;
        ASSERT_EQ(ColumnTexts(12), beforeTexts) << c.name;
        history->Clear();
        SelectRows(c.rows);
        ASSERT_EQ(Grid().GetSelectedRows(), c.rows) << c.name;
        show->SetProtectionLevel(c.protection);
        view->UpdateToolBar();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.AnswerMessageBox(IDOK);
            // A locked rig greys the button, so its command arrives as a macro or a key would send it.
            if (c.protection)
                view->SendMessage(WM_COMMAND, 102, 0);
            else
                ClickTool(102);
        }
        EXPECT_EQ(ColumnTexts(12), c.dimmers) << c.name;
        EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"})) << c.name;
        if (c.message.empty())
            EXPECT_TRUE(script.MessageBoxes().empty()) << c.name;
        else
            EXPECT_EQ(MessageTexts(script), (std::vector<std::string>{c.message + "|Kestrane"})) << c.name;
        // The locked case expects the texts it began with, so patched comes out false: no step may
        // be in the history and there is nothing to undo.
        const bool patched = c.dimmers != beforeTexts;
        ASSERT_EQ(Steps(), patched ? 1 : 0) << c.name;
        if (!patched)
            continue;
        ORX::String undoName;
        ASSERT_EQ(history->GetUndoName(&undoName), S_OK) << c.name;
        EXPECT_EQ(undoName.narrow(), "Patch selected dimmers 1:1") << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(ColumnTexts(12), beforeTexts) << c.name << ": undone";
        // The redo leaves the lights patched by this case; the next one starts by writing all six
        // dimmers again, so nothing carries over.
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(ColumnTexts(12), c.dimmers) << c.name << ": redone";
    }
    EXPECT_TRUE(SavePicture(view->GetWidget(), "patch-view-one-to-one"));
}

// The library and the Fixtures view side by side in one window; the pointer presses on a type's row of
// the library, drags it and lets it go over the Fixtures view's grid (or elsewhere).
TEST_F(FixtureViewsOnScreenTest, ATypeDraggedFromTheLibraryByThePointerAddsAFixtureWhereItIsDropped)
{
    // The library is filled with the Zoom profile first, but its view lists types by name, so row
    // 0 is the Dimmer 2k and row 1 the Zoom profile. The cases name types by these rows.
    COMPtr<FixtureClass> other = TypeWith({});
    other->Name().SetText(ORX::String("Zoom profile"), DWORD{0});
    dimmer->Name().SetText(ORX::String("Dimmer 2k"), DWORD{0});
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    library->Append(static_cast<IFixtureClass *>(other.get()));
    library->Append(static_cast<IFixtureClass *>(dimmer.get()));
    showClass->libraryTypes = library;

    // Built by hand because Open puts a single view into its window. The library's types were set
    // above, before the view that lists them is made. The library takes the top 160 pixels and the
    // fixtures start at 180.
    host = std::make_unique<TWindow>(nullptr, "Library and fixtures");
    host->Attr.W = 1500;
    host->Attr.H = 640;
    auto *libraryView = new LightLibraryView(host.get(), documents.back().get(), nullptr);
    auto *fixtures = new FixturesView(host.get(), documents.back().get(), nullptr);
    view = fixtures;
    ASSERT_TRUE(host->Create());
    host->Show(SW_SHOW);
    libraryView->MoveWindow(0, 0, 1500, 160, true);
    fixtures->MoveWindow(0, 180, 1500, 440, true);
    QWidget *window = host->GetWidget();
    window->activateWindow();
    LightLibraryGrid &types = libraryView->Grid();
    NKGrid::GridPane &typePane = *types.GetPane();
    ASSERT_TRUE(RunUntil(
        [&] {
            return window->isActiveWindow() && typePane.GetVisibleRows() > 0 && Pane().GetVisibleRows() > 0;
        },
        20000));
    ASSERT_EQ(types.GetDataSource()->GetNumRows(), 2);

    enum Where
    {
        kEmptyGrid,
        kBelowLastRow,
        kLibrary,
    };
    struct Case
    {
        const char *name;
        int typeRow;
        Where where;
        std::vector<std::string> channels;
        std::vector<std::string> typeNames;
    };
    const Case cases[] = {
        {"the dimmer onto the empty grid", 0, kEmptyGrid, {"1"}, {"Dimmer 2k: 1"}},
        {"the profile below the last row", 1, kBelowLastRow, {"1", "2"}, {"Dimmer 2k: 1", "Zoom profile: 1"}},
        {"the dimmer below the last row",
         0,
         kBelowLastRow,
         {"1", "2", "3"},
         {"Dimmer 2k: 1", "Zoom profile: 1", "Dimmer 2k: 1"}},
        {"the dimmer let go over the library",
         0,
         kLibrary,
         {"1", "2", "3"},
         {"Dimmer 2k: 1", "Zoom profile: 1", "Dimmer 2k: 1"}},
    };
    const auto at = [](QWidget *widget, int x, int y) { return widget->mapToGlobal(QPoint(x, y)); };
    const auto moveTo = [](QPoint p) {
        return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())};
    };
    // Qt makes a QDrag a child of the widget it was started from, so finding one below the window
    // means that a drag is going on, and finding none means that it has ended.
    const auto dragging = [&] { return !window->findChildren<QDrag *>().isEmpty(); };
    for (const Case &c : cases)
    {
        history->Clear();
        // The step named "the press" waits for the type's row to be selected. A selection left
        // from the last case could satisfy that at once, before the button had done anything.
        types.ClearSelection(true);
        const int rows = Grid().GetDataSource()->GetNumRows();
        const QPoint press =
            at(typePane.GetWidget(), 30, typePane.RowToClientY(c.typeRow) + typePane.GetRowHeight() / 2);
        // Twelve pixels down from the press, past the 10 that Qt normally asks for before a
        // movement counts as a drag.
        const QPoint started = press + QPoint(0, 12);
        QPoint target;
        int insertAt = -1;
        switch (c.where)
        {
        case kEmptyGrid:
            target = at(Pane().GetWidget(), 80, Pane().RowToClientY(0) + 2);
            insertAt = 0;
            break;
        case kBelowLastRow:
            // Two pixels above the last row's lower edge, so that the nearest gap is the one below
            // it. With two rows the expected insert place is 2, the number of rows counted before
            // the drag.
            target = at(Pane().GetWidget(), 80, Pane().RowToClientY(rows - 1) + Pane().GetRowHeight() - 2);
            insertAt = rows;
            break;
        case kLibrary:
            target = at(typePane.GetWidget(), 200, typePane.RowToClientY(1) + typePane.GetRowHeight() / 2);
            break;
        }
        const QPoint halfway = (started + target) / 2;
        const auto reached = [](QPoint p) { return [p] { return QCursor::pos() == p; }; };
        // Each entry holds the pointer's action, a condition that shows it has taken effect, and a
        // name to report if it never does. Waiting for conditions instead of fixed times keeps the
        // order right on a slow machine: the button goes up only when the drop line is where it
        // should be.
        PointerScript script({
            {moveTo(press), reached(press), "on the type's row"},
            {{"mousedown", "1"},
             [&] { return types.GetSelectedRows() == std::vector<int>{c.typeRow}; },
             "the press"},
            {moveTo(started), dragging, "the drag under way"},
            {moveTo(halfway), reached(halfway), "half way"},
            {moveTo(target), reached(target), "at the target"},
            {moveTo(target + QPoint(1, 0)),
             [&] { return insertAt < 0 || Grid().GetRowPane()->GetInsertPos() == insertAt; },
             "the drop line at the target"},
            {{"mouseup", "1"}, [&] { return !dragging(); }, "the drop"},
        });
        // When the script does not finish, the name of the step it is stuck on is part of the
        // message, which tells a drag that never began from a drop that was not taken.
        EXPECT_TRUE(RunUntil([&] { return script.Finished(); }, 30000))
            << c.name << ": waiting for " << script.Waiting();
        EXPECT_EQ(ColumnTexts(2), c.channels) << c.name;
        EXPECT_EQ(ColumnTexts(6), c.typeNames) << c.name;
        // Letting go over the library has no insert place, so insertAt stays -1 and no step may
        // appear; the other cases add one fixture in one step.
        EXPECT_EQ(Steps(), insertAt < 0 ? 0 : 1) << c.name;
    }
    EXPECT_TRUE(SavePicture(window, "library-dragged-to-fixtures"));
}

TEST_F(FixtureViewsOnScreenTest, DeletingTwoCompartmentsOfOneFixtureDeletesItOnceInOneStep)
{
    COMPtr<FixtureClass> twin = TypeWith({}, 2);
    Add(dimmer.get(), 1);
    Add(twin.get(), 1);
    Add(dimmer.get(), 1);
    Open<FixturesView>();
    // The four rows are a dimmer, the twin's two compartments and another dimmer. Deleting rows 1
    // and 2 therefore removes a single fixture and leaves two fixtures and two rows, and the next
    // case deletes those, again by their new places 0 and 1.
    ASSERT_EQ(Grid().GetDataSource()->GetNumRows(), 4);
    EXPECT_FALSE(SelectAllOffered() == false) << "Select All is offered while the show has fixtures";
    struct Case
    {
        const char *name;
        std::vector<int> rows;
        DWORD fixtures;
        int lights;
    };
    const Case cases[] = {
        {"both compartments of the twin", {1, 2}, 2, 2},
        {"the two dimmers", {0, 1}, 0, 0},
    };
    for (const Case &c : cases)
    {
        SelectRows(c.rows);
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(FixtureViewBase::kMenuDelete);
            RightClick(c.rows.back());
        }
        EXPECT_EQ(Fixtures(), c.fixtures) << c.name;
        EXPECT_EQ(Grid().GetDataSource()->GetNumRows(), c.lights) << c.name;
        EXPECT_TRUE(Grid().GetSelectedRows().empty()) << c.name;
        EXPECT_EQ(Steps(), 1) << c.name;
    }
    EXPECT_FALSE(SelectAllOffered()) << "no fixture left";
    // Takes back the last deletion, so the two dimmers return. Steps() had redone everything it
    // undid, which is why there is a step here to undo.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_TRUE(SelectAllOffered());
}

TEST_F(FixtureViewsOnScreenTest, ChangeTypeRefusesIntelligentAndMixedFixturesAndRetypesTheRestInOneStep)
{
    COMPtr<FixtureClass> mover = TypeWith({kPan, kTilt});
    COMPtr<FixtureClass> checked = TypeWith({kAttributeCheckSum});
    COMPtr<FixtureClass> twin = TypeWith({}, 2);
    COMPtr<FixtureClass> chosen = TypeWith({});
    Add(dimmer.get(), 2);  // rows 0, 1
    Add(mover.get(), 1);   // row 2
    Add(twin.get(), 1);    // rows 3, 4
    Add(checked.get(), 1); // row 5
    Open<FixturesView>();
    int palettes = 0;
    // Stands in for the window where the user picks a type and counts how often it is asked. The
    // refusals must come before the choice: for them the count may not move.
    Grid().SetFixturePalette([&](HWND, const ORX::String &caption, bool add, bool change, LONG channel) {
        ++palettes;
        EXPECT_EQ(caption.narrow(), "Change");
        EXPECT_FALSE(add);
        EXPECT_TRUE(change);
        EXPECT_EQ(channel, -1);
        return COMPtr<IFixtureClass>(chosen.get());
    });
    const std::string mixed =
        "Unable to change type of selected fixtures, the selected fixtures\r\nhave an inconsistent number of "
        "compartments";
    struct Case
    {
        const char *name;
        std::vector<int> rows;
        std::string message;
        int steps;
    };
    // The refused cases change nothing, so the rows noted above stay right for the later ones.
    // Rows 1 and 3 are a fixture with one compartment and one with two, which gives the message
    // about differing numbers.
    const Case cases[] = {
        {"a mover", {2}, "Unable to change type of intelligent fixture", 0},
        {"a dimmer and the twin", {1, 3}, mixed, 0},
        {"a dimmer with a checksum counts as plain", {5}, "", 1},
        {"two dimmers, in one step", {0, 1}, "", 1},
    };
    for (const Case &c : cases)
    {
        SelectRows(c.rows);
        history->Clear();
        const int before = palettes;
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(FixtureViewBase::kMenuChangeType);
            script.AnswerMessageBox(IDOK);
            RightClick(c.rows.back());
        }
        if (c.message.empty())
            EXPECT_TRUE(script.MessageBoxes().empty()) << c.name;
        else
            EXPECT_EQ(MessageTexts(script), (std::vector<std::string>{c.message + "|Kestrane"})) << c.name;
        EXPECT_EQ(palettes - before, c.steps ? 1 : 0) << c.name;
        EXPECT_EQ(Steps(), c.steps) << c.name;
        // The same check serves both outcomes: after a step each chosen fixture must have the
        // chosen type, and after a refusal none may have it.
        for (int row : c.rows)
        {
            COMPtr<IFixture> fixture;
            Grid().GetLightAt(row)->GetFixture(fixture.put());
            EXPECT_EQ(fixture->GetFixtureClass() == static_cast<IFixtureClass *>(chosen.get()), c.steps > 0)
                << c.name << " row " << row;
        }
    }
}

TEST_F(FixtureViewsOnScreenTest, AssignToPutsTheSelectedFixturesOnThePositionInOneStep)
{
    COMPtr<FixtureClass> twin = TypeWith({}, 2);
    Add(twin.get(), 1);
    Add(dimmer.get(), 1);
    COMPtr<Position> truss1(new Position(ORX::String("Truss 1")));
    COMPtr<Position> truss2(new Position(ORX::String("Truss 2")));
    ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(truss1.get())), S_OK);
    ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(truss2.get())), S_OK);
    Open<FixturesView>();
    struct Case
    {
        const char *name;
        std::vector<int> rows;
        UINT item;
        std::vector<std::string> positions;
    };
    // The twin's two rows are one fixture, so both show the position after a single step. The
    // dimmer in the third row is not chosen in the first case and stays blank; the second case
    // also moves the twin off the position it had just been given.
    const Case cases[] = {
        {"the twin's two rows onto Truss 2", {0, 1}, 1001, {"Truss 2", "Truss 2", ""}},
        {"all onto Truss 1", {0, 1, 2}, 1000, {"Truss 1", "Truss 1", "Truss 1"}},
    };
    for (const Case &c : cases)
    {
        SelectRows(c.rows);
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(c.item);
            RightClick(c.rows.back());
        }
        EXPECT_EQ(ColumnTexts(7), c.positions) << c.name;
        EXPECT_EQ(Steps(), 1) << c.name;
    }
}

TEST_F(FixtureViewsOnScreenTest, TheFixturesAndPatchViewsOfATwentyFourLightShowArePictured)
{
    Add(dimmer.get(), 24, "Wash $(1..24)");
    std::vector<DWORD> dmx(24);
    // Light k goes on dimmer k, counted from 0, so the last row, index 23, reads "1:24". The array
    // must hold as many entries as the count passed with it.
    for (DWORD k = 0; k < 24; ++k)
        dmx[k] = k;
    ASSERT_EQ(show->SoftPatchFixtures(24, dmx.data()), S_OK);
    struct Case
    {
        const char *name;
        bool patch;
    };
    const Case cases[] = {{"fixtures-view", false}, {"patch-view-24", true}};
    for (const Case &c : cases)
    {
        if (c.patch)
            Open<PatchView>(600, 700);
        else
            Open<FixturesView>(1500, 700);
        EXPECT_EQ(ColumnTexts(12)[23], "1:24") << c.name;
        EXPECT_TRUE(SavePicture(view->GetWidget(), c.name)) << c.name;
    }
}

TEST_F(FixtureViewsOnScreenTest, RowsReorderedInTheGridMoveTheLightsTheyShowInTheShowsList)
{
    Add(dimmer.get(), 3);
    const char *names[] = {"Zed", "Mid", "Alp"};
    for (DWORD i = 0; i < 3; ++i)
    {
        COMPtr<IFixtureComp> light;
        show->GetCompartments()->GetItemAs(i, IFixtureComp::iid, light.putVoid());
        light->SetName(ORX::String(names[i]));
    }
    // Reads the order from the show's own list of lights, not from the grid, because the grid's
    // order is that of its sort and would hide what happened to the list.
    auto showOrder = [&] {
        std::vector<std::string> order;
        for (DWORD i = 0; i < Count(show->GetCompartments()); ++i)
        {
            COMPtr<IFixtureComp> light;
            show->GetCompartments()->GetItemAs(i, IFixtureComp::iid, light.putVoid());
            ORX::String name;
            light->GetName(&name);
            order.push_back(name.narrow());
        }
        return order;
    };
    Open<FixturesView>();
    struct Case
    {
        const char *name;
        int sortBy;
        std::uint32_t row;
        std::uint32_t before;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // By name the rows are Alp, Mid, Zed: Zed goes before Alp's place in the show's list.
        {"sorted by name: the last row to the top", 1, 2, 0, {"Mid", "Zed", "Alp"}},
        // By channel the rows are the show's order.
        {"sorted by channel: the first row to the end", 2, 0, 3, {"Mid", "Alp", "Zed"}},
    };
    for (const Case &c : cases)
    {
        ClickHeading(c.sortBy);
        // Clicked again only if the first click has not made this the sorted column. A second
        // click without the check would turn the order downwards and give the row numbers other
        // lights.
        if (Grid().GetFixtureSource()->GetSortColumn() != c.sortBy)
            ClickHeading(c.sortBy);
        history->Clear();
        // The rows to move and the row to put them before are both places in the grid as it is
        // sorted. In the second case the place is 3, one past the last row, which stands for the
        // end.
        const std::uint32_t rows[] = {c.row};
        Grid().GetFixtureSource()->ReorderRows(1, rows, c.before);
        EXPECT_EQ(showOrder(), c.order) << c.name;
        EXPECT_EQ(Steps(), 1) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(showOrder(), (std::vector<std::string>{"Zed", "Mid", "Alp"})) << c.name;
    }
}

// Per light, in channel order: name, group, colour (texts of its adjusters), dimmer and position.
struct LightSetting
{
    const char *name;
    const char *group;
    const char *colour;
    // Counted from 0 through all the universes of 512, so 600 is 512 + 88 and reads as 2:89.
    DWORD dimmer;
    // The place in the list of positions that AddSortableLights fills, not a unit number.
    int position;
};

// A dimmer typed in every place one is typed reads alike: "600" is the first universe's last dimmer,
// "1:600" counts on into the second universe (2:88), an empty text or "Unpatched" unpatches, and a text
// that names no dimmer (another character, a second ':', past the eight universes) is refused with a box
// that quotes it while the light keeps its dimmer. The places: the Fixtures and Patch views' Dimmer cells,
// the patch dialog's rows (then OK), Fixture Properties (then OK) and the light's own text form.
TEST_F(FixtureViewsOnScreenTest, ADimmerTypedInAnyPlaceIsReadAlikeAndWhatNamesNoDimmerIsRefused)
{
    Add(dimmer.get(), 1);
    COMPtr<IFixtureComp> light;
    ASSERT_EQ(show->GetCompartments()->GetItemAs(0, IFixtureComp::iid, light.putVoid()), S_OK);
    // One script serves the whole test, so its list of boxes keeps growing. Each check below
    // compares it with the number there was before the text was typed.
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    struct Place
    {
        const char *name;
        // Types the text where the place takes it and confirms it as the user does, answering the box a
        // refused text brings; false when the place could not be driven.
        std::function<bool(const char *text, bool refused)> type;
    };
    // Makes the typing function for a view. The opener is captured by value because the returned
    // function is called long after this one has returned; the rest is captured by reference and
    // lives as long as the test.
    const auto typeIntoGrid = [&](auto open) {
        return [&, open](const char *text, bool refused) {
            open();
            NKGrid::CellData *cell = Grid().GetCellData(FixtureGridDataSource::kDimmerColumn, 0);
            if (!cell)
                return false;
            // The answer is laid ready only for a text that should be refused. A box that comes up
            // for an accepted text then has none waiting and shows in the checks after the call.
            if (refused)
                script.AnswerMessageBox(IDOK);
            cell->AddRef();
            cell->SetString(ORX::String(text));
            cell->Release();
            return true;
        };
    };
    const Place places[] = {
        {"Fixtures view", typeIntoGrid([&] { Open<FixturesView>(); })},
        {"Patch view", typeIntoGrid([&] { Open<PatchView>(); })},
        {"patch dialog",
         [&](const char *text, bool refused) {
             bool typed = false;
             // The work is handed over before the dialog is run, since running it does not return
             // until it is closed. OK is clicked even when the cell was not found, as the dialog
             // would otherwise stay open for good; typed then reports the trouble.
             script.WorkDialog([&](TDialog &opened) {
                 auto &patch = static_cast<SetupPatchDialog &>(opened);
                 NKGrid::CellData *cell = patch.Rows().GetCellData(PatchDataSource::kDimmerColumn, 0);
                 if (cell)
                 {
                     if (refused)
                         script.AnswerMessageBox(IDOK);
                     cell->AddRef();
                     cell->SetString(ORX::String(text));
                     cell->Release();
                     typed = true;
                 }
                 ClickButton(patch, IDOK);
             });
             RunSetupPatchDialog(&owner, show);
             return typed && script.Finished();
         }},
        {"Fixture Properties",
         [&](const char *text, bool refused) {
             bool typed = false;
             script.WorkDialog([&](TDialog &sheet) {
                 if (!ShowAndActivate(sheet))
                     return;
                 typed = TypeInto(PageOf(sheet, 0), FixturePropertiesId::Dimmer, text);
                 if (refused)
                     script.AnswerMessageBox(IDOK);
                 ClickButton(sheet, IDOK);
                 // The sheet does not close on OK while its dimmer is refused, so Cancel ends it.
                 // An accepted text has already ended the sheet and must not be followed by
                 // another click.
                 if (refused && !sheet.IsModalEnded())
                     ClickButton(sheet, IDCANCEL);
             });
             RunFixturePropertySheet(&owner, light.get());
             return typed && script.Finished();
         }},
        {"the light's text form",
         [&](const char *text, bool refused) {
             // SetDimmerText belongs to the Light class and not to the interface the test holds,
             // hence the cast. A refused text comes back as E_INVALIDARG.
             auto *own = dynamic_cast<Light *>(light.get());
             return own && own->SetDimmerText(ORX::String(text)) == (refused ? E_INVALIDARG : S_OK);
         }},
    };
    struct Case
    {
        const char *text;
        LONG dimmer; // -7: refused, the light keeps 2:1
    };
    // A universe and a number become (universe - 1) * 512 + number - 1: 1:600 gives 599, and 8:512
    // gives 7 * 512 + 511 = 4095, the last one there is. 1:5000 would be 4999 and is refused. The
    // mark -7 is needed because -1 already means unpatched.
    const Case cases[] = {
        {"600", 511}, {"1:600", 599}, {"8:512", 4095}, {"", -1},   {"Unpatched", -1},
        {"9:1", -7},  {"1:5000", -7}, {"1:32:6", -7},  {"1a", -7},
    };
    for (const Place &place : places)
        for (const Case &c : cases)
        {
            const std::string name = std::string(place.name) + ", \"" + c.text + "\"";
            // Each text starts from 2:1, a dimmer that none of the texts name, so a text that was
            // silently ignored cannot pass for one that was read.
            ASSERT_EQ(light->SetDimmer(512), S_OK) << name;
            const bool refused = c.dimmer == -7;
            // The light's own text form tells the caller, not the user.
            const bool told = refused && &place != &places[std::size(places) - 1];
            const std::size_t boxes = script.MessageBoxes().size();
            EXPECT_TRUE(place.type(c.text, refused)) << name;
            DWORD stored = 0;
            light->GetDimmer(&stored);
            EXPECT_EQ(static_cast<LONG>(stored), refused ? 512 : c.dimmer) << name;
            ASSERT_EQ(script.MessageBoxes().size(), boxes + (told ? 1 : 0)) << name << ": " << Said(script);
            if (told)
            {
                // Searching backwards from position 0 can match only at the start, so this asks
                // whether the box begins with the quoted text, whatever it goes on to say.
                EXPECT_EQ(script.MessageBoxes().back().text.narrow().rfind(
                              "\"" + std::string(c.text) + "\" is no dimmer.", 0),
                          0u)
                    << name << ": " << script.MessageBoxes().back().text.narrow();
            }
        }
    // The message streamed after a check is evaluated only when the check fails, so front() is not
    // reached while the list is empty.
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
    owner.Destroy();
}

// The Fixtures view's Dimmer cell as the user meets it: a click into the cell through the X server, its
// text replaced with keys and Return. "1:600" patches the light to 2:88; "9:1" is refused with a box that
// quotes it and the light keeps 2:88.
TEST_F(FixtureViewsOnScreenTest, ADimmerTypedIntoTheFixturesViewThroughTheServerIsReadAsThePatchReadsIt)
{
    Add(dimmer.get(), 2);
    COMPtr<IFixtureComp> light;
    ASSERT_EQ(show->GetCompartments()->GetItemAs(1, IFixtureComp::iid, light.putVoid()), S_OK);
    Open<FixturesView>();
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    struct Case
    {
        const char *text;
        bool refused;
        LONG dimmer;
        const char *shown;
    };
    // The cases build on each other: 9:1 has to leave the 599 that the first case stored, and 600
    // then replaces it. 599 is 512 + 87 and so is shown as 2:88.
    const Case cases[] = {
        {"1:600", false, 599, "2:88"}, {"9:1", true, 599, "2:88"}, {"600", false, 511, "1:512"}};
    for (const Case &c : cases)
    {
        NKGrid::GridPane &pane = Pane();
        // The refused case leaves its editor open on the cell, and it has to be closed before the
        // next click. The cell is then looked up by the column's place on screen, got from its id.
        Pane().AbortCellEdit();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(FixtureGridDataSource::kDimmerColumn), 1);
        // Each case clicks a little further left: a click where the last one was, soon after it, is a
        // double click, which opens no editor.
        const int x = cell.right - 3 - 10 * static_cast<int>(&c - cases);
        // The third click is 23 pixels from the cell's right edge; in a narrower column it would
        // land in the neighbouring cell, and this stops the test first.
        ASSERT_GT(x, cell.left) << c.text;
        ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), QPoint(x, (cell.top + cell.bottom) / 2))) << c.text;
        // A loaded machine can take seconds to bring the editor up and give it the keyboard.
        ASSERT_TRUE(RunUntil(
            [&] { return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget(); },
            20000))
            << c.text;
        if (c.refused)
            script.AnswerMessageBox(IDOK);
        const std::size_t boxes = script.MessageBoxes().size();
        ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << c.text;
        ASSERT_TRUE(TypeThroughServer(c.text)) << c.text;
        ASSERT_TRUE(PressThroughServer("Return")) << c.text;
        // A refused text keeps its editor on the cell; a taken one on the last row ends the edit.
        ASSERT_TRUE(RunUntil(
            [&] {
                return c.refused ? script.MessageBoxes().size() == boxes + 1 && pane.IsEditing()
                                 : !pane.IsEditing();
            },
            20000))
            << c.text;
        DWORD stored = 0;
        light->GetDimmer(&stored);
        EXPECT_EQ(static_cast<LONG>(stored), c.dimmer) << c.text;
        EXPECT_EQ(Cell(FixtureGridDataSource::kDimmerColumn, 1), c.shown) << c.text;
        ASSERT_EQ(script.MessageBoxes().size(), boxes + (c.refused ? 1 : 0)) << c.text;
        if (c.refused)
        {
            EXPECT_EQ(script.MessageBoxes().back().text.narrow().rfind("\"9:1\" is no dimmer.", 0), 0u)
                << script.MessageBoxes().back().text.narrow();
        }
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
    EXPECT_TRUE(SavePicture(view->GetWidget(), "fixtures-view-typed-dimmer"));
}

// A dimmer text the Fixtures or Patch view refuses keeps the cell's editor on the light it was typed for,
// whichever key was to move on (Return, Tab, Down), its text selected: the mend the box asks for, typed
// next and ended with Return, patches that light, and no other. Read on the engine's output with every light
// at full: light 8 on dimmer 48 and off its old 8, light 9 still on 9. The keys go through the X server.
TEST_F(FixtureViewsOnScreenTest, ARefusedDimmerKeepsTheEditorOnItsLightSoTheMendPatchesThatLight)
{
    Add(dimmer.get(), 9);
    std::vector<COMPtr<IFixtureComp>> lights(9);
    for (DWORD i = 0; i < 9; ++i)
        ASSERT_EQ(show->GetCompartments()->GetItemAs(i, IFixtureComp::iid, lights[i].putVoid()), S_OK);
    const auto dimmerOf = [&](std::size_t light) {
        // Starts as kNoIndex, so a dimmer that could not be read is not taken for dimmer 0.
        DWORD stored = kNoIndex;
        lights[light]->GetDimmer(&stored);
        return static_cast<LONG>(stored);
    };
    LightingEngine &engine = *show->GetLightingEngine();
    // Runs the engine 120 passes, moving the test's clock on before each, so that a patch made a
    // moment ago has reached the output. It then reads 4096 levels, eight universes of 512, where
    // the slot shown as n is at index n - 1.
    const auto output = [&] {
        for (int i = 0; i < 120; ++i)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
        std::vector<BYTE> levels(4096);
        engine.Face().GetOutputLevels(levels.data(), 4096);
        return levels;
    };
    IChannelMimic *mimic = show->GetChannelMimic();
    ASSERT_NE(mimic, nullptr);
    // All channels are brought to full once, before the cases. After that a slot is at 255 exactly
    // when some light is patched to it, which is how the last checks of each case read the patch
    // from the output.
    mimic->SelectAll();
    mimic->SetToValue(100, false);
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    struct Case
    {
        const char *view;
        const char *key;
    };
    const Case cases[] = {{"Fixtures", "Return"}, {"Fixtures", "Tab"}, {"Fixtures", "Down"},
                          {"Patch", "Return"},    {"Patch", "Tab"},    {"Patch", "Down"}};
    for (const Case &c : cases)
    {
        const std::string name = std::string(c.view) + ", " + c.key;
        // Light n on dimmer n, as the rig came.
        for (std::size_t i = 0; i < lights.size(); ++i)
            ASSERT_EQ(lights[i]->SetDimmer(static_cast<DWORD>(i)), S_OK) << name;
        // The view is opened for the first case and when the name of the view changes, so three
        // keys are tried in one window. The test for the first case comes first and keeps [-1]
        // from reaching before the array.
        if (&c == cases || std::string(c.view) != (&c)[-1].view)
        {
            if (std::string(c.view) == "Fixtures")
                Open<FixturesView>();
            else
                Open<PatchView>();
        }
        NKGrid::GridPane &pane = Pane();
        pane.AbortCellEdit();
        // The dimmers were put back on the lights directly, so the grid is made to read them again
        // before light 8's row is looked for by its text 1:8.
        pane.Refresh();
        const std::vector<std::string> dimmers = ColumnTexts(FixtureGridDataSource::kDimmerColumn);
        const auto found = std::find(dimmers.begin(), dimmers.end(), "1:8");
        ASSERT_NE(found, dimmers.end()) << name;
        const int row = static_cast<int>(found - dimmers.begin());
        const int column = pane.GetColumnIndexFromId(FixtureGridDataSource::kDimmerColumn);
        const TRect cell = pane.CellRect(column, row);
        // Each case clicks a little further left: a click where the last one was is a double click.
        const int x = cell.right - 3 - 8 * static_cast<int>((&c - cases) % 3);
        ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), QPoint(x, (cell.top + cell.bottom) / 2))) << name;
        ASSERT_TRUE(RunUntil(
            [&] { return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget(); },
            20000))
            << name;
        script.AnswerMessageBox(IDOK);
        const std::size_t boxes = script.MessageBoxes().size();
        ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << name;
        ASSERT_TRUE(TypeThroughServer("9:1")) << name;
        ASSERT_TRUE(PressThroughServer(c.key)) << name;
        ASSERT_TRUE(RunUntil([&] { return script.MessageBoxes().size() == boxes + 1; }, 20000)) << name;
        EXPECT_EQ(script.MessageBoxes().back().text.narrow().rfind("\"9:1\" is no dimmer.", 0), 0u)
            << name << ": " << script.MessageBoxes().back().text.narrow();
        // After OK the editor is on light 8's cell with the refused text selected.
        ASSERT_TRUE(pane.IsEditing()) << name;
        EXPECT_EQ(pane.GetEditIndex(), column) << name;
        EXPECT_EQ(pane.GetEditRow(), row) << name;
        auto *edit = qobject_cast<QLineEdit *>(pane.GetEditor()->GetWidget());
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->selectedText().toStdString(), "9:1") << name;
        EXPECT_EQ(dimmerOf(7), 7) << name << ": light 8 keeps 1:8";
        // The mend asked for, typed over the selection.
        ASSERT_TRUE(TypeThroughServer("1:48")) << name;
        ASSERT_TRUE(PressThroughServer("Return")) << name;
        // The wait also ends when light 9 has changed. A mend that went to the wrong light is thus
        // reported at once by the two checks below, not after 20 seconds of waiting.
        EXPECT_TRUE(RunUntil([&] { return dimmerOf(7) == 47 || dimmerOf(8) != 8; }, 20000)) << name;
        EXPECT_EQ(dimmerOf(7), 47) << name << ": light 8 on 1:48";
        EXPECT_EQ(dimmerOf(8), 8) << name << ": light 9 stays on 1:9";
        pane.AbortCellEdit();
        const std::vector<BYTE> levels = output();
        EXPECT_EQ(levels[47], 255) << name << ": slot 48 lit for light 8";
        EXPECT_EQ(levels[8], 255) << name << ": slot 9 still lit for light 9";
        EXPECT_EQ(levels[7], 0) << name << ": slot 8 let go";
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
    EXPECT_TRUE(SavePicture(view->GetWidget(), "patch-view-refused-dimmer"));
}

// Adds what the Fixtures menu tests need: lights that sort differently by each key, a printer
// writing PDF files, saving and reopening the show, and choosing rows and tools through the X
// server. ChannelsByName lets a test compare channels across a sort that moves the rows.
class FixturesMenuTest : public FixtureViewsOnScreenTest
{
protected:
    void SetUp() override
    {
        // The cue list's class, which a show file needs to be read again.
        RegisterSceneCueClass();
        FixtureViewsOnScreenTest::SetUp();
    }
    void TearDown() override
    {
        // The application object outlives the test, while the printer its service was made with is
        // a member of it. The service is let go here, before that member is destroyed.
        tstdoc::Application().printer.reset();
        FixtureViewsOnScreenTest::TearDown();
    }
    // Saves the show as the named file of the test's folder, closes it and opens the file again in the
    // Fixtures view; answers the texts of the boxes the reading showed. A failure leaves no show.
    std::vector<std::string> SaveCloseAndReopen(const std::string &name)
    {
        const std::string path = folder.file(name);
        // An EXPECT, since this function returns a value. A save that failed is noted and the
        // reopening is tried all the same.
        EXPECT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK);
        // The order matters: the window with the view goes first, then the pointer to it is
        // cleared, and only then is the show closed that the view was reading.
        host.reset();
        view = nullptr;
        CloseShow(show);
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            show = OpenShow(path);
        }
        // The history belonged to the closed show and is fetched from the new one. On failure the
        // answer holds a text, so a caller that expects an empty list fails there and does not go
        // on with a null show.
        if (!show || show->GetUndoHistory(history.put()) != S_OK)
            return {"the show file was not read"};
        Open<FixturesView>();
        return MessageTexts(script);
    }
    // Four lights whose names, groups, colours, dimmers and positions each put them in another order.
    void AddSortableLights()
    {
        Add(dimmer.get(), 4);
        const LightSetting settings[] = {
            {"Cyc", "Rear", "L201", 7, 1},
            {"Amber", "Side", "L106", 600, 0},
            {"Desk", "Front", "L024", 2, 2},
            {"Back", "Boom", "L111", 40, 3},
        };
        // Not in alphabetical order, so that a sort by the position's place in the list differs
        // from one by its name. By name the lights come as Back (Advance), Amber (Boom), Desk
        // (Ladder), Cyc (Truss 2).
        const char *positions[] = {"Boom", "Truss 2", "Ladder", "Advance"};
        for (const char *name : positions)
        {
            COMPtr<Position> position(new Position(ORX::String(name)));
            ASSERT_EQ(show->GetPositions()->Append(static_cast<IPosition *>(position.get())), S_OK);
        }
        for (DWORD light = 0; light < 4; ++light)
        {
            const LightSetting &setting = settings[light];
            COMPtr<IAdjusterSite> site;
            show->GetCompartments()->GetItemAs(light, IAdjusterSite::iid, site.putVoid());
            ASSERT_TRUE(site);
            const std::pair<DWORD, const char *> texts[] = {
                {0x80118004, setting.name}, {0x80118006, setting.group}, {0x80118005, setting.colour}};
            for (const auto &[id, text] : texts)
            {
                COMPtr<IAdjuster> adjuster;
                site->GetAdjuster(id, adjuster.put());
                ASSERT_TRUE(adjuster) << id;
                adjuster->SetText(ORX::String(text), 0);
            }
            // The same light asked for under another interface: the texts go through its
            // adjusters, the dimmer and the position through the compartment and its fixture.
            COMPtr<IFixtureComp> compartment = QueryAs<IFixtureComp>(site.get());
            compartment->SetDimmer(setting.dimmer);
            COMPtr<IFixture> fixture;
            compartment->GetFixture(fixture.put());
            COMPtr<IPosition> position;
            show->GetPositions()->GetItemAs(static_cast<DWORD>(setting.position), IPosition::iid,
                                            position.putVoid());
            fixture->SetPosition(position.get());
        }
    }
    // The printing service of the application writes PDF files.
    void InstallPrinter()
    {
        ASSERT_TRUE(main.Create());
        // Paper and margins are in hundredths of a millimetre: 29700 by 21000 is 297 by 210 mm,
        // with a margin of 10 mm on each side.
        TPrintDialog::TData &data = printer.GetSetup();
        data.PageSetupFlags = PSD_MARGINS;
        // A4 across: the list is wide.
        data.PaperSize = TPoint(29700, 21000);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(1000, 1000, 1000, 1000);
        tstdoc::Application().printer = COMPtr<IZAFPrinter>(new ZAFPrinter(&Application(), printer));
    }
    // Each light's channel as the grid shows it, by the light's name.
    std::map<std::string, std::string> ChannelsByName()
    {
        // Two lights of the same name would fall into one entry, so this serves only shows whose
        // lights are all named differently.
        std::map<std::string, std::string> of;
        const std::vector<std::string> names = ColumnTexts(FixtureGridDataSource::kNameColumn);
        const std::vector<std::string> shown = ColumnTexts(FixtureGridDataSource::kChannelColumn);
        for (std::size_t row = 0; row < names.size(); ++row)
            of[names[row]] = shown[row];
        return of;
    }
    // The rows chosen as the user picks them on the X server: the first row's number clicked, each other
    // one's with Ctrl held. True once the grid has exactly those rows selected.
    bool ChooseRowsThroughServer(const std::vector<int> &rows)
    {
        // Presses or releases the key on the server itself, so it stays down over the separate
        // clicks that follow. A result of 0 from the command means that it was done.
        const auto ctrl = [](const char *action) {
            return std::system((std::string("xdotool ") + action + " Control_L >/dev/null 2>&1").c_str()) ==
                   0;
        };
        QWidget *numbers = Grid().GetRowPane()->GetWidget();
        // The first row has to be seen selected before Ctrl goes down. Otherwise a click still on
        // its way could be taken as one made with Ctrl and add to an older selection.
        if (rows.empty() || !ClickThroughServer(numbers, QPoint(5, RowY(rows[0]))) ||
            !RunUntil([&] { return Grid().GetSelectedRows() == std::vector<int>{rows[0]}; }))
            return false;
        if (rows.size() > 1)
        {
            if (!ctrl("keydown"))
                return false;
            // GetKeyState is negative while the key is held. The clicks wait until the application
            // has seen Ctrl go down, as an earlier one would replace the selection.
            bool added = RunUntil([] { return GetKeyState(VK_CONTROL) < 0; });
            for (std::size_t k = 1; added && k < rows.size(); ++k)
                added = ClickThroughServer(numbers, QPoint(5, RowY(rows[k])));
            // Ctrl is released even when a click has failed, before the result is looked at; a key
            // left down on the server would spoil whatever is typed or clicked afterwards.
            const bool released = ctrl("keyup");
            if (!added || !released || !RunUntil([] { return GetKeyState(VK_CONTROL) >= 0; }))
                return false;
        }
        // The rows are clicked in the order given, but the grid reports them in rising order, so
        // {3, 2} is compared as {2, 3}.
        std::vector<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        return RunUntil([&] { return Grid().GetSelectedRows() == sorted; });
    }
    // The tool bar's button clicked on the X server.
    bool ClickToolThroughServer(int id)
    {
        const TRect bounds = view->ToolBar().GadgetWithId(id)->GetBounds();
        return ClickThroughServer(view->ToolBar().GetWidget(),
                                  QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
    }
    HRESULT Run(DWORD command) { return view->Proxy()->ExecuteCommand(command); }
    bool Offered(DWORD command)
    {
        // Stricter than SelectAllOffered: the view must also answer S_OK, so a command it does not
        // know counts as not offered even if something had enabled it.
        COMPtr<CommandState> state(new CommandState);
        return view->Proxy()->UpdateCommand(command, state.get()) == S_OK && state->enabled;
    }
    static std::string Output(const std::string &command)
    {
        // The command's output is collected and added to the failure message, so a tool that is
        // not installed or that fails explains itself in the log.
        std::string out;
        EXPECT_EQ(RunCommand(command, out), 0) << command << "\n" << out;
        return out;
    }
    SettingsKey LayoutKey(DWORD viewId)
    {
        // Makes the key a view's layout text is kept under from the view's id and its category.
        // The Fixtures view's category is taken from its class, the Patch view's is written out
        // below, so a changed category there would show as a text not found.
        return SettingsKey(viewId, 0,
                           viewId == FixturesView::ViewId() ? &FixturesView::kCategory : &kPatchCategory);
    }
    static constexpr GUID kPatchCategory = MakeGuid("{23FBE793-1389-4709-9E19-22B786CE1B02}");

    TFrameWindow main{nullptr, "Main"};
    TPrinter printer{&Application()};
    TempDir folder{"fixturesmenu"};
};

TEST_F(FixturesMenuTest, EachSortOfTheFixturesMenuOrdersTheGridByItsKey)
{
    AddSortableLights();
    Open<FixturesView>();
    struct Case
    {
        const char *name;
        WORD command;
        int column;
        std::vector<std::string> names;
    };
    // Channel order is Cyc, Amber, Desk, Back; every other key puts them in an order of its own.
    const Case cases[] = {
        {"Name", FixturesView::kSortByName, 1, {"Amber", "Back", "Cyc", "Desk"}},
        {"Position", FixturesView::kSortByPosition, 7, {"Back", "Amber", "Desk", "Cyc"}},
        {"Colour", FixturesView::kSortByColour, 5, {"Desk", "Amber", "Back", "Cyc"}},
        {"Dimmer", FixturesView::kSortByDimmer, 12, {"Desk", "Cyc", "Back", "Amber"}},
        {"Group", FixturesView::kSortByGroup, 3, {"Back", "Desk", "Cyc", "Amber"}},
        {"Channel", FixturesView::kSortByChannel, 2, {"Cyc", "Amber", "Desk", "Back"}},
    };
    for (const Case &c : cases)
    {
        // A menu command is the view's id with the command's own number in its low word. The same
        // number is the index into kSortColumns, which is checked below against the column the
        // grid really sorts by.
        const DWORD command = FixturesView::ViewId() | c.command;
        EXPECT_TRUE(Offered(command)) << c.name;
        ASSERT_EQ(Run(command), S_OK) << c.name;
        EXPECT_EQ(ColumnTexts(1), c.names) << c.name;
        EXPECT_EQ(Grid().GetFixtureSource()->GetSortColumn(), c.column) << c.name;
        EXPECT_EQ(FixturesView::kSortColumns[c.command], c.column) << c.name;
        const std::string picture = std::string("fixtures-view-sorted-by-") + c.name;
        EXPECT_TRUE(SavePicture(view->GetWidget(), picture.c_str())) << c.name;
    }
    // Sorted by channel again, the row menu inserts once more.
    EXPECT_EQ(Grid().GetFixtureSource()->GetSortColumn(), FixtureGridDataSource::kChannelColumn);
}

TEST_F(FixturesMenuTest, PrintFixturesWritesTheGridsColumnsOneToTwelveInCourierInTheGridsOrder)
{
    AddSortableLights();
    InstallPrinter();
    Open<FixturesView>();
    // The user's own widths: the name column widened, the colour and wayline columns hidden.
    Grid().SetColumnWidth(1, 160);
    for (int hidden : {5, 8, 9, 10, 11})
        Grid().HideColumn(hidden, true);
    // The printed columns are measured in characters: the grid's width in pixels divided by this
    // average, rounded down. With an average of 7, the name column's 160 pixels would give 22
    // characters.
    const int average = GetFontTextMetrics(&Grid().GetGridFont()).tmAveCharWidth;
    ASSERT_GT(average, 0);
    struct Case
    {
        const char *name;
        WORD sort;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"by channel", FixturesView::kSortByChannel, {"Cyc", "Amber", "Desk", "Back"}},
        {"by name", FixturesView::kSortByName, {"Amber", "Back", "Cyc", "Desk"}},
    };
    for (const Case &c : cases)
    {
        ASSERT_EQ(Run(FixturesView::ViewId() | c.sort), S_OK) << c.name;
        // The list as it is laid out: the grid's columns 1 to 12 in id order under their titles, each as
        // many average characters wide as the grid's column holds (a hidden one none).
        ReportLayout layout;
        static_cast<FixturesView *>(view)->BuildFixtureList(layout);
        ASSERT_EQ(layout.Styles().size(), 2u);
        for (std::size_t style = 0; style < 2; ++style)
            EXPECT_EQ(std::string(layout.Styles()[style].face) + " " +
                          std::to_string(layout.Styles()[style].size),
                      style == 0 ? "Courier 14" : "Courier 12");
        // The table is the last object put into the layout, and its row 0 holds the titles. Grid
        // ids start at 1 and the table's columns at 0, hence the id - 1 in the loop.
        const auto *table = dynamic_cast<const GridObject *>(layout.Objects().back().get());
        ASSERT_NE(table, nullptr) << c.name;
        std::vector<std::string> titles;
        std::vector<std::pair<unsigned, int>> columns;
        for (int id = 1; id <= 12; ++id)
        {
            titles.push_back(table->Source().Cell(static_cast<unsigned>(id - 1), 0).narrow());
            const bool hidden = Grid().IsHidden(id);
            columns.emplace_back(id - 1, hidden ? 0 : Grid().GetColumn(id)->GetWidth() / average);
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"Fixture", "Channel", "Group", "Template", "Colour",
                                                    "Type", "Position", "Wayline 1", "Wayline 2", "Wayline 3",
                                                    "Wayline 4", "Dimmer"}))
            << c.name;
        EXPECT_EQ(table->Columns(), columns) << c.name;
        EXPECT_EQ(table->Columns()[0].second, 160 / average) << c.name << ": the widened name column";
        EXPECT_EQ(table->Columns()[4].second, 0) << c.name << ": the hidden colour column";

        // The file is named by the number of the sort, so the two cases do not overwrite each
        // other. The picture made at the end names fixtures-2.pdf outright and depends on 2 being
        // the sort by name.
        const std::string pdf = folder.file(std::string("fixtures-") + std::to_string(c.sort) + ".pdf");
        printer.SetOutputFile(ORX::String(pdf));
        // File, Print as the frame's menu runs it in the view.
        ASSERT_EQ(Run(0x800E0006), S_OK) << c.name;
        ASSERT_TRUE(std::filesystem::exists(pdf)) << c.name;
        const std::string text = Output("pdftotext -layout '" + pdf + "' - 2>&1");
        ASSERT_NE(text.find("Fixtures"), std::string::npos) << text;
        std::istringstream lines(text);
        std::vector<std::string> rows;
        std::vector<std::string> headings;
        for (std::string line; std::getline(lines, line);)
        {
            // The line is split at blanks, and a position such as "Truss 2" makes two words. That
            // is why a light's row is judged by its first, second and last word only. The heading
            // is known by its first word "Fixture", which the list's title "Fixtures" does not
            // match.
            std::istringstream words(line);
            std::vector<std::string> all;
            for (std::string word; words >> word;)
                all.push_back(word);
            if (!all.empty() && all[0] == "Fixture")
                headings = all;
            // A light's row: its name, its channel and, last, its dimmer as universe:number.
            for (const char *name : {"Cyc", "Amber", "Desk", "Back"})
                if (!all.empty() && all[0] == name)
                    rows.push_back(all[0] + " " + all[1] + " " + all.back());
        }
        // The shown columns in id order; the hidden ones take no room and show nothing.
        EXPECT_EQ(headings, (std::vector<std::string>{"Fixture", "Channel", "Group", "Template", "Type",
                                                      "Position", "Dimmer"}))
            << text;
        std::vector<std::string> expected;
        // Channel and dimmer go with the light in either order: Amber is on channel 2 with the
        // stored dimmer 600, printed as 2:89. The expected rows are then picked in the order of
        // the case.
        const std::map<std::string, std::string> rowOf = {
            {"Cyc", "Cyc 1 1:8"}, {"Amber", "Amber 2 2:89"}, {"Desk", "Desk 3 1:3"}, {"Back", "Back 4 1:41"}};
        for (const std::string &name : c.names)
            expected.push_back(rowOf.at(name));
        EXPECT_EQ(rows, expected) << c.name << "\n" << text;
        // The text is in the face the system gives for Courier.
        const std::string courier = Output("fc-match -f '%{postscriptname}' Courier");
        ASSERT_FALSE(courier.empty());
        const std::string fonts = Output("pdffonts '" + pdf + "' 2>&1");
        std::istringstream fontLines(fonts);
        std::vector<std::string> faces;
        // Skips the two heading lines that pdffonts prints, the column names and the row of
        // dashes. What is left is one line for each font, with the name up to the first blank. The
        // list must hold exactly one face.
        for (std::string line; std::getline(fontLines, line);)
            if (!line.empty() && line[0] != '-' && line.rfind("name ", 0) != 0)
            {
                std::string face = line.substr(0, line.find(' '));
                // A subset's name starts with its tag: "ABCDEF+".
                if (const std::size_t plus = face.find('+'); plus != std::string::npos)
                    face = face.substr(plus + 1);
                faces.push_back(face);
            }
        EXPECT_EQ(faces, std::vector<std::string>{courier}) << fonts;
    }
    // The picture is made only from a list that passed all the checks above.
    if (HasFailure())
        return;
    // The list sorted by name as the paper shows it.
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    Output("pdftoppm -r 60 -png -singlefile '" + folder.file("fixtures-2.pdf") + "' '" +
           std::string(KESTRANE_ARTIFACT_DIR) + "/fixtures-printed'");
}

TEST_F(FixturesMenuTest, EachViewsLayoutTextIsWrittenWhenTheShowIsSavedAndKeptInTheShowFile)
{
    Add(dimmer.get(), 2);
    const std::string path = folder.file("layout.ksshow");
    struct Case
    {
        const char *name;
        bool patch;
    };
    const Case cases[] = {{"Fixtures", false}, {"Patch", true}};
    for (const Case &c : cases)
    {
        if (c.patch)
            Open<PatchView>();
        else
            Open<FixturesView>();
        ISettingsRegistrar *settings = view->Settings();
        ASSERT_NE(settings, nullptr) << c.name;
        const SettingsKey mine = LayoutKey(view->GetViewId());
        ASSERT_TRUE(mine) << c.name;
        // Starts with a text that no layout has, so a call that reports success without filling it
        // in is caught by the comparisons below.
        ORX::String stored("unread");
        // For the Patch view this runs on the show read back from the first case's file, which by
        // then holds the Fixtures view's text. It must still find nothing under its own key.
        EXPECT_TRUE(FAILED(settings->GetString(mine.Get(), &stored)))
            << c.name << ": nothing kept before a save";
        // The view hears the show's save as the show's views do.
        COMPtr<ISubject> subject = QueryAs<ISubject>(documents.back().get());
        ASSERT_TRUE(subject) << c.name;
        // The proxy is attached by hand so that the view hears of the save, which is when it
        // writes its layout. It is detached right after the save, before the window and the show
        // are closed.
        ASSERT_EQ(subject->Attach(view->Proxy()), S_OK) << c.name;
        ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                               ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK)
            << c.name;
        subject->Detach(view->Proxy());
        ASSERT_EQ(settings->GetString(mine.Get(), &stored), S_OK) << c.name;
        EXPECT_EQ(stored, Grid().GetSettings()) << c.name;
        // The other view's key is its own.
        const SettingsKey other = LayoutKey(c.patch ? FixturesView::ViewId() : PatchView::ViewId());
        ORX::String otherText;
        // Checked only in the first case: by the second, the Fixtures view's text is already in
        // the file and is rightly found.
        if (!c.patch)
        {
            EXPECT_TRUE(FAILED(settings->GetString(other.Get(), &otherText))) << c.name;
        }

        // Opened again from the file, the show holds the text where the view reads it.
        host.reset();
        view = nullptr;
        CloseShow(show);
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            show = OpenShow(path);
        }
        EXPECT_EQ(MessageTexts(script), std::vector<std::string>{}) << c.name << ": read without a word";
        ASSERT_NE(show, nullptr) << c.name;
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        if (c.patch)
            Open<PatchView>();
        else
            Open<FixturesView>();
        ORX::String reread("unread");
        // Read through the settings of the newly opened view, so what is found can only have come
        // from the file. It is compared with the text stored before the show was closed.
        EXPECT_EQ(view->Settings()->GetString(LayoutKey(view->GetViewId()).Get(), &reread), S_OK) << c.name;
        EXPECT_EQ(reread, stored) << c.name;
        EXPECT_TRUE(
            SavePicture(view->GetWidget(), c.patch ? "patch-view-reopened" : "fixtures-view-reopened"));
    }
}

// Share on the lights of channels 4 and 7, then Split on the same two rows, the rows chosen and the tool
// bar clicked through the X server: Share puts both on channel 4 and the view sorts them together at once,
// the selection going with them; Split then moves one of the two to a channel of its own and leaves the
// other on channel 4, every other light where it was. The show file saved and opened again holds that.
TEST_F(FixturesMenuTest, ShareThenSplitActOnTheChosenLightsThoughShareSortsThemAnew)
{
    Add(dimmer.get(), 8);
    Open<FixturesView>();
    const auto channels = [this] { return ChannelsByName(); };
    const auto selectedNames = [this] {
        std::vector<std::string> names;
        for (int row : Grid().GetSelectedRows())
            names.push_back(Cell(FixtureGridDataSource::kNameColumn, row));
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto clickTool = [this](int id) { return ClickToolThroughServer(id); };
    ASSERT_EQ(ColumnTexts(FixtureGridDataSource::kChannelColumn),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The names are noted before Share sorts the rows anew, because afterwards rows 3 and 6 may
    // hold other lights. They are in alphabetical order already, as selectedNames gives them.
    const std::vector<std::string> chosen = {Cell(FixtureGridDataSource::kNameColumn, 3),
                                             Cell(FixtureGridDataSource::kNameColumn, 6)};
    std::map<std::string, std::string> before = channels();

    // Rows 4 and 7 as the user picks them: a click, then a click with Ctrl held.
    ASSERT_TRUE(ChooseRowsThroughServer({3, 6}));

    history->Clear();
    ASSERT_TRUE(clickTool(FixtureViewBase::kCmShareChannel));
    // Everything is expected to stay as it was except the light from channel 7, which joins the
    // other on 4.
    std::map<std::string, std::string> shared = before;
    shared[chosen[1]] = "4";
    ASSERT_TRUE(RunUntil([&] { return channels() == shared; }, 20000))
        << "Share did not put both on channel 4";
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(selectedNames(), chosen) << "the selection left the lights chosen when Share sorted them anew";

    history->Clear();
    ASSERT_TRUE(clickTool(FixtureViewBase::kCmOwnChannels));
    ASSERT_TRUE(RunUntil([&] { return channels() != shared; }, 20000)) << "Split changed nothing";
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(SavePicture(view->GetWidget(), "fixtures-view-share-then-split"));

    // The lights chosen: one on channel 4, the other on a channel no other light has; the rest as before.
    const auto holds = [&](const std::map<std::string, std::string> &split, const char *when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(split.size(), before.size());
        const std::string &first = split.at(chosen[0]);
        const std::string &second = split.at(chosen[1]);
        // Exactly one of the two may be on channel 4: the check fails when both still are and also
        // when both have left. Either of them may be the one that moved.
        EXPECT_TRUE((first == "4") != (second == "4"))
            << chosen[0] << " on " << first << ", " << chosen[1] << " on " << second;
        const std::string &own = first == "4" ? second : first;
        for (const auto &[name, channel] : split)
        {
            if (name == chosen[0] || name == chosen[1])
                continue;
            EXPECT_EQ(channel, before.at(name)) << name;
            // The channel Split gave must be free of other lights; an own channel taken from
            // someone else would only be another share.
            EXPECT_NE(channel, own) << name << " shares the channel Split gave";
        }
    };
    const std::map<std::string, std::string> split = channels();
    holds(split, "in the view");

    ASSERT_EQ(SaveCloseAndReopen("share-split.ksshow"), std::vector<std::string>{});
    EXPECT_EQ(channels(), split) << "the show file read back";
    holds(channels(), "read back");
}

// A channel lays out its values by its first light's type, so only lights of one type share it. In a show of
// two Dims and two Washes (Dim 1, Wash 1, Wash 2, Dim 2 on channels 1 to 4), rows chosen through the X server
// and the Fixtures or Patch view's "Share" clicked: a choice of both types is refused with a box that says
// so, whichever type leads, and no light moves and the history keeps no step; a choice of one type still
// shares. A refused share leaves the show file as it was: saved and opened again, every light is on its own
// channel.
TEST_F(FixturesMenuTest, ShareRefusesLightsOfMoreThanOneTypeAndChangesNothing)
{
    COMPtr<FixtureClass> wash = TypeWith({kAttributeRed, kAttributeGreen, kAttributeBlue});
    wash->Name().SetText(ORX::String("Wash"), DWORD{0});
    dimmer->Name().SetText(ORX::String("Dim"), DWORD{0});
    // Three calls give the order Dim 1, Wash 1, Wash 2, Dim 2 on channels 1 to 4, because each
    // call goes on after the last channel in use. The last pattern starts at 2, so its light does
    // not get the name Dim 1 again, which ChannelsByName could not hold apart.
    Add(dimmer.get(), 1, "Dim $(1..9)");
    Add(wash.get(), 2, "Wash $(1..9)");
    Add(dimmer.get(), 1, "Dim $(2..9)");
    const std::map<std::string, std::string> before = {
        {"Dim 1", "1"}, {"Wash 1", "2"}, {"Wash 2", "3"}, {"Dim 2", "4"}};
    const auto refusal = [](const char *leader) {
        return std::string(
                   "These lights cannot share a channel: a channel controls lights of one fixture type "
                   "only, and not every light chosen is a \"") +
               leader + "\" like the first.|Kestrane";
    };
    struct Case
    {
        const char *name;
        bool patchView;
        std::vector<int> rows;
        const char *leader; // null: the share is taken
        std::map<std::string, std::string> shared;
    };
    // The box names the type of the first light chosen, counted by rows: rows 2 and 3 are Wash 2
    // and Dim 2, so Wash leads. Rows 0 and 3 share across the two Washes between them, and Dim 2
    // goes to channel 1.
    const Case cases[] = {
        {"a Dim leading a Wash", false, {0, 1}, "Dim", {}},
        {"a Wash leading a Dim", false, {2, 3}, "Wash", {}},
        {"two Dims and a Wash", false, {0, 2, 3}, "Dim", {}},
        {"a Dim leading a Wash in the Patch view", true, {0, 1}, "Dim", {}},
        {"two Washes",
         false,
         {1, 2},
         nullptr,
         {{"Dim 1", "1"}, {"Wash 1", "2"}, {"Wash 2", "2"}, {"Dim 2", "4"}}},
        {"two Dims in the Patch view",
         true,
         {0, 3},
         nullptr,
         {{"Dim 1", "1"}, {"Wash 1", "2"}, {"Wash 2", "3"}, {"Dim 2", "1"}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.patchView)
            Open<PatchView>();
        else
            Open<FixturesView>();
        ASSERT_EQ(ChannelsByName(), before);
        history->Clear();
        ASSERT_TRUE(ChooseRowsThroughServer(c.rows));
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            if (c.leader)
                script.AnswerMessageBox(IDOK);
            ASSERT_TRUE(ClickToolThroughServer(FixtureViewBase::kCmShareChannel));
            // The click comes back before the program has dealt with it, so the test waits for the
            // result it expects, a box or the new channels, while the script is still in force.
            if (c.leader)
                ASSERT_TRUE(RunUntil([&] { return !script.MessageBoxes().empty(); }, 20000)) << "no box";
            else
                ASSERT_TRUE(RunUntil([&] { return ChannelsByName() == c.shared; }, 20000)) << "not shared";
        }
        EXPECT_TRUE(script.Surprises().empty()) << (script.Surprises().empty() ? "" : script.Surprises()[0]);
        if (!c.leader)
        {
            EXPECT_EQ(MessageTexts(script), std::vector<std::string>{});
            EXPECT_EQ(Steps(), 1);
            // A share that was taken is undone, so that every case, and the file saved at the end,
            // starts from the four separate channels.
            ASSERT_EQ(history->Undo(), S_OK);
            EXPECT_EQ(ChannelsByName(), before) << "undone";
            continue;
        }
        EXPECT_EQ(MessageTexts(script), std::vector<std::string>{refusal(c.leader)});
        EXPECT_EQ(ChannelsByName(), before) << "a light moved";
        EXPECT_EQ(Steps(), 0) << "the refused share is in the undo history";
    }
    EXPECT_TRUE(SavePicture(view->GetWidget(), "patch-view-share-refused"));

    ASSERT_EQ(SaveCloseAndReopen("share-refused.ksshow"), std::vector<std::string>{})
        << "read without a word";
    EXPECT_EQ(ChannelsByName(), before) << "the show file read back";
}

// A channel lays out its values by its first light's type, so a change of type may not leave lights of two
// types on one channel. In a show of four Dims on channels 1 to 4 whose second and third share channel 2,
// rows chosen through the X server, the grid's menu opened with a right click and "Change Type..." clicked in
// it (the pallete's choice, a Spot, stood in for): a choice of one of the share's lights without the other is
// refused with a box that says so, in the Fixtures and the Patch view, and no light changes and the history
// keeps no step; the share's two lights chosen together, and the light alone on channel 4, take the Spot in
// one step each. Saved and opened again, the show holds the Spots on the same channels.
TEST_F(FixturesMenuTest, ChangeTypeNeverLeavesAChannelOfTwoTypesAndRetypesAWholeShareInOneStep)
{
    COMPtr<FixtureClass> spot = TypeWith({});
    spot->Name().SetText(ORX::String("Spot"), DWORD{0});
    dimmer->Name().SetText(ORX::String("Dim"), DWORD{0});
    Add(dimmer.get(), 4, "Dim $(1..9)");
    {
        // The share is made in the show directly: lights 1 and 2, which are Dim 2 and Dim 3,
        // patched together land on channel 2. Channel 3 is then left without a light.
        COMPtr<IContainer> share;
        CreateContainer(share.put());
        for (DWORD k : {1u, 2u})
        {
            COMPtr<IUnknown> light;
            show->GetCompartments()->GetItem(k, light.put());
            share->Append(light.get());
        }
        ASSERT_EQ(show->PatchFixtures(share.get()), S_OK);
    }
    const std::map<std::string, std::string> channels = {
        {"Dim 1", "1"}, {"Dim 2", "2"}, {"Dim 3", "2"}, {"Dim 4", "4"}};
    // Each light's type, by the light's name.
    const auto types = [this] {
        // Goes by name because the rows may move. A light without a fixture or a type gets the
        // empty text, which matches none of the expected types.
        std::map<std::string, std::string> of;
        for (int row = 0; row < Grid().GetDataSource()->GetNumRows(); ++row)
        {
            COMPtr<IFixture> fixture;
            ORX::String type;
            if (IFixtureComp *light = Grid().GetLightAt(row);
                light && SUCCEEDED(light->GetFixture(fixture.put())) && fixture && fixture->GetFixtureClass())
                fixture->GetFixtureClass()->GetName(&type);
            of[Cell(FixtureGridDataSource::kNameColumn, row)] = type.narrow();
        }
        return of;
    };
    const auto rowOf = [this](const std::string &name) {
        const std::vector<std::string> names = ColumnTexts(FixtureGridDataSource::kNameColumn);
        // A name that is not there gives the number of rows, one past the last, and the click on
        // it then fails to select anything.
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const std::string refusal =
        "These lights cannot be changed to a \"Spot\": a channel controls lights of one "
        "fixture type only, and channel 2 also holds a \"Dim\" that is not chosen.";
    struct Case
    {
        const char *name;
        bool patchView;
        std::vector<std::string> chosen;
        bool refused;
        std::map<std::string, std::string> after;
    };
    const std::map<std::string, std::string> dims = {
        {"Dim 1", "Dim"}, {"Dim 2", "Dim"}, {"Dim 3", "Dim"}, {"Dim 4", "Dim"}};
    // The cases run on one show and the retyped lights stay retyped, so the refused ones come
    // first, while all four are still Dims. The last case therefore expects three Spots, and its
    // list is also what the reopened file must show.
    const Case cases[] = {
        {"the share's first light alone", false, {"Dim 2"}, true, dims},
        {"the share's second light with the light alone on channel 4", false, {"Dim 4", "Dim 3"}, true, dims},
        {"the share's second light alone in the Patch view", true, {"Dim 3"}, true, dims},
        {"the share's two lights",
         false,
         {"Dim 2", "Dim 3"},
         false,
         {{"Dim 1", "Dim"}, {"Dim 2", "Spot"}, {"Dim 3", "Spot"}, {"Dim 4", "Dim"}}},
        {"the light alone on its channel in the Patch view",
         true,
         {"Dim 4"},
         false,
         {{"Dim 1", "Dim"}, {"Dim 2", "Spot"}, {"Dim 3", "Spot"}, {"Dim 4", "Spot"}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.patchView)
            Open<PatchView>();
        else
            Open<FixturesView>();
        // Set anew in each case because the palette belongs to the grid, and the grid was just
        // made with its view.
        Grid().SetFixturePalette([&](HWND, const ORX::String &caption, bool, bool, LONG) {
            EXPECT_EQ(caption.narrow(), "Change");
            return COMPtr<IFixtureClass>(spot.get());
        });
        const std::map<std::string, std::string> before = types();
        ASSERT_EQ(ChannelsByName(), channels);
        history->Clear();
        std::vector<int> rows;
        for (const std::string &name : c.chosen)
            rows.push_back(rowOf(name));
        ASSERT_TRUE(ChooseRowsThroughServer(rows));
        // Works the real menu and box while the grid's own loop is running. It is told to expect
        // one dialog when the change is refused and none otherwise, and must exist before the
        // right click that opens the menu.
        MenuAndDialogHand hand("Change Type...",
                               c.refused ? std::vector<std::string>{""} : std::vector<std::string>{},
                               c.refused && !c.patchView ? "change-type-refused" : "");
        HangGuard guard(60000);
        ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), QPoint(10, RowY(rows.back())), 3));
        // Done once the menu was worked and nothing is open any more, with a box seen or the types changed.
        ASSERT_TRUE(RunUntil(
            [&] {
                // Waiting for the menu and any box to close is not enough, as nothing is open
                // before the menu comes up either. The menu must have been seen, and there must be
                // a result: a box or changed types.
                return hand.menus.size() == 1 && !QApplication::activePopupWidget() &&
                       !QApplication::activeModalWidget() && (!hand.dialogs.empty() || types() != before);
            },
            60000));
        if (c.refused)
        {
            EXPECT_TRUE(hand.Finished());
            ASSERT_EQ(hand.dialogs.size(), 1u);
            EXPECT_EQ(hand.dialogs[0].title, "Kestrane");
            EXPECT_NE(std::find(hand.dialogs[0].texts.begin(), hand.dialogs[0].texts.end(), refusal),
                      hand.dialogs[0].texts.end())
                << (hand.dialogs[0].texts.empty() ? "" : hand.dialogs[0].texts.back());
        }
        else
        {
            EXPECT_TRUE(hand.dialogs.empty()) << hand.dialogs[0].texts.front();
        }
        EXPECT_EQ(types(), c.after);
        EXPECT_EQ(ChannelsByName(), channels) << "a light moved";
        EXPECT_EQ(Steps(), c.refused ? 0 : 1);
    }

    ASSERT_EQ(SaveCloseAndReopen("retyped.ksshow"), std::vector<std::string>{}) << "read without a word";
    EXPECT_EQ(types(), cases[std::size(cases) - 1].after) << "the show file read back";
    EXPECT_EQ(ChannelsByName(), channels) << "the show file read back";
}

// A dimmer typed into the Dimmer cell of the Fixtures or the Patch view goes to the light on no undo history:
// one that differs from the light's marks the show changed (Save is offered, closing asks to save), and the
// show saved over its own file and opened again keeps it; the light's own dimmer typed again, or a text that
// names no dimmer, leaves the show unchanged. Each case starts from the show just saved. The clicks and keys
// go through the X server.
TEST_F(FixturesMenuTest, ADimmerTypedIntoADimmerCellMarksTheShowChangedOnlyWhenTheLightsDimmerChanges)
{
    Add(dimmer.get(), 2);
    const std::string path = folder.file("typed-dimmers.ksshow");
    // Saving first makes the show unmodified, without which the question whether typing marks it
    // changed could not be asked.
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                           ZAFFileStorageDocument::kSaveAsTakePath, 0),
              S_OK);
    auto dimmerOfLight = [&] {
        // The light is fetched from the show on each call, since the show is closed and replaced
        // by the one read from the file in the course of the test.
        COMPtr<IFixtureComp> light;
        show->GetCompartments()->GetItemAs(1, IFixtureComp::iid, light.putVoid());
        DWORD stored = static_cast<DWORD>(-1);
        if (light)
            light->GetDimmer(&stored);
        return static_cast<LONG>(stored);
    };
    struct Case
    {
        const char *name;
        bool patch;
        const char *text;
        bool refused;
        LONG dimmer;
        bool changed;
    };
    // Each case goes on from the dimmer the last one saved. 2:5 is 512 + 4 = 516, typed first as a
    // change from 599 and then twice more as the light's own dimmer. 9:1 must leave both the 516
    // and the unmodified state alone.
    const Case cases[] = {
        {"a new dimmer in the Fixtures view", false, "1:600", false, 599, true},
        {"a new dimmer in the Patch view", true, "2:5", false, 516, true},
        {"the light's own dimmer in the Fixtures view", false, "2:5", false, 516, false},
        {"the light's own dimmer in the Patch view", true, "2:5", false, 516, false},
        {"no dimmer in the Fixtures view", false, "9:1", true, 516, false},
        {"no dimmer in the Patch view", true, "9:1", true, 516, false},
    };
    for (const Case &c : cases)
    {
        ASSERT_FALSE(show->IsModified()) << c.name;
        if (c.patch)
            Open<PatchView>();
        else
            Open<FixturesView>();
        {
            ScriptedModalResponder script;
            ScopedModalResponder scope(script);
            NKGrid::GridPane &pane = Pane();
            const TRect cell =
                pane.CellRect(pane.GetColumnIndexFromId(FixtureGridDataSource::kDimmerColumn), 1);
            // Each case clicks a little further left: a click where the last one was, soon after it, is a
            // double click, which opens no editor.
            const int x = cell.right - 3 - 6 * static_cast<int>(&c - cases);
            // The sixth click is 33 pixels from the cell's right edge and must still be inside the
            // cell.
            ASSERT_GT(x, cell.left) << c.name;
            ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), QPoint(x, (cell.top + cell.bottom) / 2)))
                << c.name;
            ASSERT_TRUE(RunUntil(
                [&] {
                    return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
                },
                20000))
                << c.name;
            if (c.refused)
                script.AnswerMessageBox(IDOK);
            ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace")) << c.name;
            ASSERT_TRUE(TypeThroughServer(c.text)) << c.name;
            ASSERT_TRUE(PressThroughServer("Return")) << c.name;
            ASSERT_TRUE(RunUntil(
                [&] {
                    return c.refused ? script.MessageBoxes().size() == 1 && pane.IsEditing()
                                     : !pane.IsEditing();
                },
                20000))
                << c.name;
            EXPECT_EQ(script.MessageBoxes().size(), c.refused ? 1u : 0u) << c.name;
            // A refused text leaves the editor open. It is closed here while the script that
            // answers boxes is still in force.
            if (c.refused)
                pane.AbortCellEdit();
        }
        EXPECT_EQ(dimmerOfLight(), c.dimmer) << c.name;
        // A dimmer typed into a cell makes no undo step, so this mark is what tells the program
        // that there is something to save. Missing, the change would be lost on closing; set
        // needlessly, the user would be asked to save nothing.
        EXPECT_EQ(show->IsModified(), c.changed) << c.name;
        if (!c.changed)
            continue;
        // Saved over its own file, as File, Save (Ctrl+S) saves it, closed and read again.
        ASSERT_EQ(show->Save(), S_OK) << c.name;
        host.reset();
        view = nullptr;
        CloseShow(show);
        ScriptedModalResponder reading;
        {
            ScopedModalResponder scope(reading);
            show = OpenShow(path);
        }
        ASSERT_TRUE(show) << c.name;
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK) << c.name;
        EXPECT_TRUE(reading.MessageBoxes().empty()) << c.name;
        EXPECT_EQ(dimmerOfLight(), c.dimmer) << c.name << ": the show file read back";
    }
}

} // namespace fixtureviewstest
