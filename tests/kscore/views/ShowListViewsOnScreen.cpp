// The dimmer, mover control and fixture library views on the X server over a show made as the program
// makes it: dimmer profiles assigned from the dimmer grid's menu as one step and repainted on do and undo;
// the moving lights among the selected channels listed and positioned on the pad through the show's
// mimic; the library's types sorted by name, filled down, given pictures and symbols through the file
// dialog and edited in the type editor from a row's menu. Pictures land in build/artifacts/.

#include "kscore/dialogs/FixtureTypeSheet.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Profile.h"
#include "kscore/model/SceneData.h"
#include "kscore/module/ShowClassWindows.h"
#include "kscore/views/DimmerView.h"
#include "kscore/views/FixtureViews.h"
#include "kscore/views/LightLibraryView.h"
#include "kscore/views/PositionMoverView.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/FixtureDialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace showlistviewstest {

// The tests share one fixture that makes a show, puts a view over it in a host window, and works
// that view with mouse events and scripted answers to menus and dialogs. TypeWith builds the
// fixture types the shows and libraries are filled with. What a test did is then read back through
// cell text, the number of undo steps, or the pixels on the screen. Library types and window
// openers are set on showClass before Open creates the view, and Open empties the undo history, so
// that Steps counts what came after it.
COMPtr<FixtureClass> TypeWith(std::vector<DWORD> types, const char *name = nullptr)
{
    COMPtr<FixtureClass> type(new FixtureClass(types.empty() ? 0 : 1, 1));
    for (DWORD t : types)
        if (AttributeSlot *slot = type->Attributes().Slot(t))
            slot->impl = kImpl8;
    // Offsets are given out once the loop has set its slots to kImpl8, so the call sees the
    // finished choice. An attribute for which Slot returns null is left out without an error.
    type->Attributes().AssignByteOffsets();
    if (name)
        type->Name().SetText(ORX::String(name), DWORD{0});
    return type;
}

// The show, its undo history and the host window live here, so the helpers can reach them without
// being passed them. Tests that open several views reuse the same show and history.
class ShowListViewsOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        // The tests grab the screen and send input through the X server, so another Qt platform
        // could not run them. A fatal failure here makes the test framework skip the test body but
        // still run TearDown.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        show = NewShow();
        ASSERT_TRUE(show);
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    }
    void TearDown() override
    {
        // The host window goes first, because the view in it was opened over a document that
        // Shutdown is about to deal with.
        host.reset();
        Shutdown();
    }
    // Opens a view of the given class as a child of a new host window of the same size. Assigning
    // host destroys the window of an earlier call, so a view pointer from that call should not be
    // used afterwards.
    template <class View> View *Open(int width, int height)
    {
        host = std::make_unique<TWindow>(nullptr, "View");
        host->Attr.W = width;
        host->Attr.H = height;
        auto *view = new View(host.get(), documents.back().get(), nullptr);
        EXPECT_TRUE(host->Create());
        host->Show(SW_SHOW);
        view->MoveWindow(0, 0, width, height, true);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        // Window activation comes from the window system some time after Show, hence the wait of
        // up to 20 seconds. The checks here are EXPECT and not ASSERT because a function that
        // returns a value cannot use the fatal form.
        EXPECT_TRUE(
            RunUntil([&] { return window->isActiveWindow() && view->GetWidget()->isVisible(); }, 20000));
        // Steps left by building the show or opening the view would otherwise be counted by Steps
        // and undone by the tests.
        history->Clear();
        return view;
    }
    // Gives the text a grid cell shows. A missing cell gives the same empty string as a cell
    // without text, so a comparison with "" does not tell the two apart.
    static std::string Cell(NKGrid::Latticor &grid, int column, int row)
    {
        NKGrid::CellData *cell = grid.GetCellData(column, row);
        if (!cell)
            return "";
        // A reference is held while the text is copied out and given back before returning, so the
        // count is left as it was found.
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    // The vertical middle of a row in client coordinates: with a row top at 40 and a height of 20
    // it gives 50. The value is used for the row number pane as well as the cells, so it relies on
    // the two panes lining their rows up.
    static int RowY(NKGrid::Latticor &grid, int row)
    {
        return grid.GetPane()->RowToClientY(row) + grid.GetPane()->GetRowHeight() / 2;
    }
    // Clicks in the row number pane, 5 pixels from its left edge, which selects rows instead of
    // opening a cell editor. With Shift the selection runs from the row clicked before to this
    // one.
    static void ClickRow(NKGrid::Latticor &grid, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid.GetRowPane()->GetWidget(), Qt::LeftButton, modifiers,
                          QPoint(5, RowY(grid, row)));
    }
    static void RightClick(NKGrid::Latticor &grid, int column, int row)
    {
        NKGrid::GridPane &pane = *grid.GetPane();
        QWidget *widget = pane.GetWidget();
        // The column's start is in virtual coordinates, so the scroll position is taken off, and 8
        // pixels more land inside the cell. A column starting at 120 in a pane scrolled by 20 is
        // clicked at 108.
        const int x = pane.GetColumnById(column)->GetVXStart() - pane.GetVirtualX() + 8;
        const QPoint at = widget->mapTo(widget->window(), QPoint(x, RowY(grid, row)));
        // The click goes to the native window and not to the widget, so that it passes through
        // Qt's own dispatch, which turns a right button into a context menu event. A QTest click
        // on the widget itself would deliver just the mouse events.
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
    }
    // Clicks the cell, which opens its editor with the cell's button, then the button.
    static void ClickCellButton(NKGrid::Latticor &grid, int column, int row)
    {
        NKGrid::GridPane &pane = *grid.GetPane();
        const int x = pane.GetColumnById(column)->GetVXStart() - pane.GetVirtualX() + 8;
        QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {}, QPoint(x, RowY(grid, row)));
        QWidget *button = pane.GetCellButton()->GetWidget();
        // The button comes up as a result of the click on the cell, so it has to be waited for
        // before it can be clicked. A failed ASSERT here leaves this helper, not the test that
        // called it.
        ASSERT_TRUE(RunUntil([&] { return button->isVisible(); }, 5000)) << "the cell shows its button";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The engine's passes 10 ms apart on the show's clock.
    void RunPasses(int count)
    {
        for (int pass = 0; pass < count; ++pass)
        {
            // The clock counts in microseconds, so 10'000 is one 10 ms pass. It is moved before
            // the pass runs, and no real time goes by: 150 passes stand for 1.5 seconds of the
            // show.
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
        }
    }
    // The document class's levels tick, as its 200 ms timer gives it.
    void LevelsTick()
    {
        COMPtr<ISubject> subject = QueryAs<ISubject>(show->GetDocumentClass());
        ASSERT_TRUE(subject);
        // The tick is sent by hand, so a test decides when the views take up new levels and need
        // not wait for the timer.
        subject->Notify(LevelsTickObserver::TickId(), nullptr);
    }
    static DWORD Count(IContainer *container)
    {
        DWORD count = 0;
        container->GetCount(&count);
        return count;
    }
    // Counts the undo steps by undoing until the history has no more, then redoing the same
    // number, which puts the show back as it was. Two kept steps mean two undos, a length of 2 and
    // two redos. The views see these changes too, so pictures are best compared after a wait.
    int Steps()
    {
        int length = 0;
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            ++length;
        for (int i = 0; i < length; ++i)
            history->Redo();
        return length;
    }
    // Reads the widget's area from the screen itself, so it shows what was really painted there,
    // including anything that lies over it. A repaint that did not happen is visible here, unlike
    // with SavePicture, where grab() renders the widget afresh.
    QImage ScreenPicture(QWidget *widget)
    {
        SyncWithWindowSystem();
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
            .toImage();
    }
    // Creates the artifact directory if needed and adds the .png itself, so callers pass a bare
    // name. The result is false when the file could not be written.
    static bool SavePicture(QWidget *widget, const char *name)
    {
        SyncWithWindowSystem();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
    }

    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> host;
};

// Two profiles are added at the end of the show's list, and the second is assigned to dimmer rows
// 5 to 9 through the grid's menu. The menu's contents, the cells, the number of steps and the
// painted pixels are then checked in turn.
TEST_F(ShowListViewsOnScreenTest, TheDimmerViewAssignsAProfileToTheSelectedDimmersInOneStepAndRepaintsThem)
{
    COMPtr<Profile> half(new Profile(50));
    COMPtr<Profile> most(new Profile(80));
    ASSERT_EQ(show->GetProfiles()->Append(static_cast<IProfile *>(half.get())), S_OK);
    ASSERT_EQ(show->GetProfiles()->Append(static_cast<IProfile *>(most.get())), S_OK);
    DWORD profileCount = 0;
    show->GetProfiles()->GetCount(&profileCount);
    // Menu ids run in the order of the profiles from kAssignFirst, and the two new ones are the
    // last. With 7 profiles in the show, mine is kAssignFirst + 5 for the 50% one and mine + 1 is
    // the 80% one.
    const UINT mine = DimmerGrid::kAssignFirst + profileCount - 2;
    DimmerView *view = Open<DimmerView>(500, 400);
    DimmerGrid &grid = view->Grid();
    // More than 10 visible rows means that rows 0 to 10 can be reached with the mouse, which
    // covers the clicks on rows 5, 7 and 9 below.
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 10; }, 20000));
    EXPECT_EQ(grid.GetDataSource()->GetNumRows(),
              static_cast<int>(show->GetLightingEngine()->Face().GetDimmerCount()));
    for (int row : {0, 5, 11})
    {
        EXPECT_EQ(Cell(grid, 0, row), "Generic") << row;
        EXPECT_EQ(Cell(grid, 1, row), "No profile") << row;
    }
    // Taken before a row is selected, as the reference for the undone state. Pictures compared
    // with it need the selection cleared first.
    const QImage plain = ScreenPicture(grid.GetPane()->GetWidget());

    ClickRow(grid, 5);
    ClickRow(grid, 9, Qt::ShiftModifier);
    ScriptedModalResponder script;
    {
        // The responder has to be in place before the click, because the menu is modal and would
        // otherwise wait for a user. Row 7 lies inside the selection of rows 5 to 9, so the
        // command applies to that whole block.
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(mine + 1);
        RightClick(grid, 1, 7);
    }
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    const std::vector<TPopupMenu::Item> &items = script.PopupMenus()[0].GetItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text.narrow(), "A&ssign To");
    ASSERT_TRUE(items[0].submenu);
    // The show's profiles in their order, each with the item id of its place.
    std::vector<std::string> profiles;
    for (const TPopupMenu::Item &item : items[0].submenu->GetItems())
        profiles.push_back(item.text.narrow() + "=" + std::to_string(item.id));
    // A fatal check, since the next two lines index the list from profileCount.
    ASSERT_EQ(profiles.size(), profileCount);
    EXPECT_EQ(profiles[profileCount - 2], "Straight 0-50%=" + std::to_string(mine));
    EXPECT_EQ(profiles[profileCount - 1], "Straight 0-80%=" + std::to_string(mine + 1));

    struct Case
    {
        int row;
        std::string profile;
    };
    // Rows 5 and 9 are the ends of the selection, and 4 and 10 are the neighbours just outside it,
    // so a range that is one row too long or too short shows up.
    const Case assigned[] = {
        {4, "No profile"}, {5, "Straight 0-80%"}, {9, "Straight 0-80%"}, {10, "No profile"}};
    for (const Case &c : assigned)
        EXPECT_EQ(Cell(grid, 1, c.row), c.profile) << c.row;
    // Five dimmers changed, yet one undo takes the whole assignment back.
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(SavePicture(view->GetWidget(), "dimmer-view"));
    // The highlight of the selected rows would make the picture differ from plain even without a
    // change of profile, and would keep the later comparisons from matching.
    grid.ClearSelection(true);
    QWidget *pane = grid.GetPane()->GetWidget();
    ASSERT_TRUE(RunUntil([&] { return ScreenPicture(pane) != plain; }, 5000));
    const QImage assignedPicture = ScreenPicture(pane);

    // Undone and done again elsewhere, the change still reaches the view, which repaints the rows it names.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Cell(grid, 1, 7), "No profile");
    EXPECT_TRUE(RunUntil([&] { return ScreenPicture(pane) == plain; }, 5000))
        << "the undone rows were repainted";
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_TRUE(RunUntil([&] { return ScreenPicture(pane) == assignedPicture; }, 5000))
        << "the redone rows were repainted";
}

// Follows the list of movers through a chain of selection changes, then clicks the pad at three
// points and compares the engine's output and the pad's mark with the place clicked.
TEST_F(ShowListViewsOnScreenTest, TheMoverViewListsTheSelectedMoversAndThePadMovesTheChosenOne)
{
    COMPtr<FixtureClass> dimmer = TypeWith({});
    COMPtr<FixtureClass> mover = TypeWith({kAttributePan, kAttributeTilt});
    // A type with pan alone is here to show that a channel needs both pan and tilt to be listed.
    COMPtr<FixtureClass> panOnly = TypeWith({kAttributePan});
    // Channel indexes: 0 dimmer, 1 mover, 2 pan alone, 3..8 dimmers, 9 and 10 movers.
    const IFixtureClass *types[] = {dimmer.get(), mover.get(),  panOnly.get(), dimmer.get(),
                                    dimmer.get(), dimmer.get(), dimmer.get(),  dimmer.get(),
                                    dimmer.get(), mover.get(),  mover.get()};
    for (const IFixtureClass *type : types)
        ASSERT_EQ(
            show->AddFixtures(kNoIndex, false, 1, const_cast<IFixtureClass *>(type), {}, ORX::String("L"), 0),
            S_OK);
    PositionMoverView *view = Open<PositionMoverView>(700, 400);
    IChannelMimic *mimic = show->GetChannelMimic();
    auto *list = qobject_cast<QListWidget *>(view->List().GetWidget());
    ASSERT_TRUE(list);
    auto listed = [&] {
        std::vector<std::string> rows;
        for (int i = 0; i < view->List().GetCount(); ++i)
            rows.push_back(view->List().GetString(i).narrow());
        return rows;
    };
    // The ranges are half open, so channel to channel + 1 with intensity to intensity + 1 touches
    // a single value. Channels are counted from 0 here, while the list shows them from 1: index 9
    // appears as "Channel 10".
    auto select = [&](DWORD channel, bool on) {
        ASSERT_EQ(SUCCEEDED(mimic->SelectRange(channel, channel + 1, kAttributeIntensity,
                                               kAttributeIntensity + 1, on)),
                  true);
    };
    // One step of the chain: selections are applied first, then the pick. The chosen field is a
    // row of the list and bound is the channel index the pad works on, both -1 when the list is
    // empty.
    struct Case
    {
        const char *name;
        std::vector<std::pair<DWORD, bool>> selections;
        int pickRow; // -1: no pick
        std::vector<std::string> rows;
        int chosen;
        LONG bound;
    };
    // The cases build on each other, so their order matters. After row 1 is picked the pad is
    // bound to index 9. When that channel is deselected the first row takes over with index 1, and
    // when it returns it is chosen again, so the view remembers the pick while the channel is
    // away.
    const Case cases[] = {
        {"channels 1, 2, 3 and 10 selected",
         {{0, true}, {1, true}, {2, true}, {9, true}},
         -1,
         {"Channel 2", "Channel 10"},
         0,
         1},
        {"the second row picked", {}, 1, {"Channel 2", "Channel 10"}, 1, 9},
        {"another mover joins", {{10, true}}, -1, {"Channel 2", "Channel 10", "Channel 11"}, 1, 9},
        {"the pick leaves", {{9, false}}, -1, {"Channel 2", "Channel 11"}, 0, 1},
        {"the pick comes back", {{9, true}}, -1, {"Channel 2", "Channel 10", "Channel 11"}, 1, 9},
        {"no movers", {{1, false}, {9, false}, {10, false}}, -1, {}, -1, -1},
    };
    for (const Case &c : cases)
    {
        for (const auto &[channel, on] : c.selections)
            select(channel, on);
        if (c.pickRow >= 0)
        {
            const QRect item = list->visualItemRect(list->item(c.pickRow));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        }
        EXPECT_EQ(listed(), c.rows) << c.name;
        EXPECT_EQ(view->List().GetSelIndex(), c.chosen) << c.name;
        EXPECT_EQ(view->Pad().GetChannel(), c.bound) << c.name;
    }

    // The pad moves the chosen mover: the right edge is full pan, the top no tilt, one step each move.
    select(9, true);
    ASSERT_EQ(view->Pad().GetChannel(), 9);
    EXPECT_TRUE(SavePicture(view->GetWidget(), "mover-view"));
    QWidget *pad = view->Pad().GetWidget();
    struct Move
    {
        const char *name;
        QPoint at;
        double pan;
        double tilt;
    };
    // Positions span 0 to width - 1 and height - 1, so the last pixel stands for the full value.
    // On a pad 301 pixels wide, x = 300 is 1.0 and x = 150 is 0.5.
    const Move moves[] = {
        {"top right", QPoint(pad->width() - 1, 0), 1.0, 0.0},
        {"bottom left", QPoint(0, pad->height() - 1), 0.0, 1.0},
        {"middle", QPoint((pad->width() - 1) / 2, (pad->height() - 1) / 2), 0.5, 0.5},
    };
    for (const Move &m : moves)
    {
        // Cleared before the move so that Steps below gives the steps of this click alone, and so
        // that one undo after the loop takes back just the last move.
        history->Clear();
        QTest::mouseClick(pad, Qt::LeftButton, {}, m.at);
        // The output is worked out by the engine's passes, so they must run between the click and
        // the reading.
        RunPasses(150);
        SceneDataPtr output(SceneData::Create(show->GetChannelMap()));
        ASSERT_EQ(mimic->GetOutputData(*output), S_OK) << m.name;
        const std::pair<DWORD, DWORD> panTilt = AttributeValues(nullptr, output.get()).GetPanTilt(9);
        // Pan and tilt come as 32-bit values, and dividing by 4294967295 brings them to 0 to 1.
        // The tolerance of 0.01 allows for the pixel grid: the middle of a pad with an even width
        // is half a pixel off 0.5.
        EXPECT_NEAR(panTilt.first / 4294967295.0, m.pan, 0.01) << m.name;
        EXPECT_NEAR(panTilt.second / 4294967295.0, m.tilt, 0.01) << m.name;
        EXPECT_EQ(Steps(), 1) << m.name;
        LevelsTick();
        EXPECT_NEAR(view->Pad().GetMark().x, m.at.x(), 1) << m.name << ": the mark follows the output";
        EXPECT_NEAR(view->Pad().GetMark().y, m.at.y(), 1) << m.name << ": the mark follows the output";
    }
    // Undone elsewhere, the mover leaves the middle and the mark follows it on the next tick.
    ASSERT_EQ(history->Undo(), S_OK);
    RunPasses(150);
    LevelsTick();
    SceneDataPtr output(SceneData::Create(show->GetChannelMap()));
    ASSERT_EQ(mimic->GetOutputData(*output), S_OK);
    const std::pair<DWORD, DWORD> panTilt = AttributeValues(nullptr, output.get()).GetPanTilt(9);
    const QPoint middle((pad->width() - 1) / 2, (pad->height() - 1) / 2);
    // Turns the output back into a pixel, with 0.5 added so that the cast rounds to the nearest. A
    // pan of 0.333 on a pad 301 pixels wide gives 99.9 + 0.5, which is cut to 100.
    const QPoint expected(static_cast<int>(panTilt.first / 4294967295.0 * (pad->width() - 1) + 0.5),
                          static_cast<int>(panTilt.second / 4294967295.0 * (pad->height() - 1) + 0.5));
    // Without this check, an undo that did nothing would leave both output and mark in the middle
    // and the comparison below would still pass.
    EXPECT_NE(expected, middle) << "the undo moved the mover";
    EXPECT_EQ(QPoint(view->Pad().GetMark().x, view->Pad().GetMark().y), expected);
}

// Checks the sort order, the fill down command and the file dialogs on a library of three types.
// The later cases rely on the earlier order: Fresnel 1k is row 0, Par 64 row 1 and Zoom 15 row 2.
TEST_F(ShowListViewsOnScreenTest, TheLibraryListsTypesByNameFillsDownAndTakesFilesFromTheDialog)
{
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    // The pointer returned by TypeWith lasts until the end of this statement, so from then on the
    // library's own reference keeps the type alive. The names go in unsorted, so the order seen
    // later is the view's work.
    for (const char *name : {"Zoom 15", "Par 64", "Fresnel 1k"})
        library->Append(static_cast<IFixtureClass *>(TypeWith({}, name).get()));
    showClass->libraryTypes = library;
    std::string prompted;
    // Takes the place of the text prompt: it records what the prompt would have shown, fills in
    // the answer and returns 1 to accept it. It holds prompted by reference, so it may be called
    // just while the test body runs.
    showClass->windowOpeners.textPrompt = [&](HWND, const ORX::String &caption, const ORX::String &prompt,
                                              ORX::String &text, DWORD width, DWORD) {
        prompted = caption.narrow() + "|" + prompt.narrow() + "|" + std::to_string(width);
        text = ORX::String("Acme");
        return 1;
    };
    LightLibraryView *view = Open<LightLibraryView>(1560, 300);
    LightLibraryGrid &grid = view->Grid();
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 2; }, 20000));
    const int fixture = static_cast<int>(LightLibraryGrid::kFixture);
    const int maker = static_cast<int>(LightLibraryGrid::kManufacturer);
    const int image = static_cast<int>(LightLibraryGrid::kImage);
    const int symbol = static_cast<int>(LightLibraryGrid::kSymbol);
    EXPECT_EQ(
        (std::vector<std::string>{Cell(grid, fixture, 0), Cell(grid, fixture, 1), Cell(grid, fixture, 2)}),
        (std::vector<std::string>{"Fresnel 1k", "Par 64", "Zoom 15"}));

    // Fill down from the clicked row through the selected rows below it.
    ClickRow(grid, 0);
    ClickRow(grid, 2, Qt::ShiftModifier);
    ScriptedModalResponder fill;
    {
        ScopedModalResponder scope(fill);
        fill.ChooseMenuItem(LightLibraryGrid::kFillDown);
        // Rows 0 to 2 are selected but the menu is opened on row 1, so rows 1 and 2 are filled and
        // row 0 keeps its empty text.
        RightClick(grid, maker, 1);
    }
    EXPECT_EQ(prompted, "Fill Down|Text:|30");
    EXPECT_EQ((std::vector<std::string>{Cell(grid, maker, 0), Cell(grid, maker, 1), Cell(grid, maker, 2)}),
              (std::vector<std::string>{"", "Acme", "Acme"}));
    // Fill down keeps one step for each type it changes, here two, unlike the dimmer view, which
    // assigns a profile to many rows in one.
    EXPECT_EQ(Steps(), 2);

    struct Case
    {
        const char *name;
        int column;
        int answer;
        std::string path;
        std::string shown;
    };
    // The cases share row 1 and run in order: the cancelled dialog must leave par64.png from the
    // case before. The cell shows the file name without its directory.
    const Case cases[] = {
        {"a picture", image, IDOK, "/tmp/pictures/par64.png", "par64.png"},
        {"a cancelled picture", image, IDCANCEL, "/tmp/pictures/other.png", "par64.png"},
        {"a symbol", symbol, IDOK, "/tmp/symbols/par.sym", "par.sym"},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.WorkCommonDialog([&](TCommonDialog &dialog) {
                // The cast to a reference throws if some other kind of dialog came up, so a wrong
                // dialog is not worked by mistake. The value returned below is the answer the
                // dialog is closed with.
                dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(c.path));
                return c.answer;
            });
            ClickCellButton(grid, c.column, 1);
        }
        EXPECT_EQ(script.Dialogs().size(), 1u) << c.name;
        EXPECT_TRUE(script.Surprises().empty())
            << c.name << ": " << (script.Surprises().empty() ? "" : script.Surprises()[0]);
        EXPECT_EQ(Cell(grid, c.column, 1), c.shown) << c.name;
    }
    EXPECT_TRUE(SavePicture(view->GetWidget(), "library-view"));
}

// A type's name follows the type editor's rule whichever window gives it: Fill down of a text that shows
// nothing in the Fixture column (rows chosen and the cell's menu opened through the X server) is refused with
// the editor's own words, and no type changes nor any step is kept; the same text fills any other column, and
// a name with a visible character fills the Fixture column.
TEST_F(ShowListViewsOnScreenTest, FillDownOfANameThatShowsNothingIsRefusedWithTheTypeEditorsWords)
{
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    for (const char *name : {"Fa", "Fb", "Fc"})
        library->Append(static_cast<IFixtureClass *>(TypeWith({}, name).get()));
    showClass->libraryTypes = library;
    std::string answer;
    // Reads answer at the time of the call, so setting it at the start of a case is enough to
    // change what the prompt gives.
    showClass->windowOpeners.textPrompt = [&](HWND, const ORX::String &, const ORX::String &,
                                              ORX::String &text, DWORD, DWORD) {
        text = ORX::String(answer);
        return 1;
    };
    LightLibraryView *view = Open<LightLibraryView>(1560, 300);
    LightLibraryGrid &grid = view->Grid();
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 2; }, 20000));
    const int fixture = static_cast<int>(LightLibraryGrid::kFixture);
    const int maker = static_cast<int>(LightLibraryGrid::kManufacturer);
    const auto column = [&](int id) {
        return std::vector<std::string>{Cell(grid, id, 0), Cell(grid, id, 1), Cell(grid, id, 2)};
    };
    struct Case
    {
        const char *name;
        int column;
        std::string text;
        bool refused;
        std::vector<std::string> names;
        std::vector<std::string> makers;
    };
    // Changes carry over from case to case: the blanks filled in as manufacturer in the fourth are
    // still expected in the fifth. The names also keep their rows after the fill, although " Zz "
    // begins with a blank and would sort before Fa.
    const Case cases[] = {
        {"blanks as a name", fixture, "   ", true, {"Fa", "Fb", "Fc"}, {"", "", ""}},
        {"an empty name", fixture, "", true, {"Fa", "Fb", "Fc"}, {"", "", ""}},
        {"a tab as a name", fixture, "\t", true, {"Fa", "Fb", "Fc"}, {"", "", ""}},
        {"blanks as a manufacturer", maker, "   ", false, {"Fa", "Fb", "Fc"}, {"", "   ", "   "}},
        {"a name with letters amid blanks",
         fixture,
         " Zz ",
         false,
         {"Fa", " Zz ", " Zz "},
         {"", "   ", "   "}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        history->Clear();
        answer = c.text;
        // The rows of Fb and Fc chosen, the menu of Fb's cell opened, as the user does.
        QWidget *numbers = grid.GetRowPane()->GetWidget();
        ASSERT_TRUE(ClickThroughServer(numbers, QPoint(5, RowY(grid, 1))));
        // Input sent through the server arrives later through the event loop, so the selection has
        // to be seen before the next key or click goes out.
        ASSERT_TRUE(RunUntil([&] { return grid.GetSelectedRows() == std::vector<int>{1}; }));
        const auto shift = [](const char *action) {
            return std::system((std::string("xdotool ") + action + " Shift_L >/dev/null 2>&1").c_str()) == 0;
        };
        ASSERT_TRUE(shift("keydown"));
        // The result is kept in a variable and asserted after the key is released. An ASSERT at
        // this point would leave the test with Shift held down in the X server, where it would
        // affect the input that follows.
        const bool added = RunUntil([] { return GetKeyState(VK_SHIFT) < 0; }) &&
                           ClickThroughServer(numbers, QPoint(5, RowY(grid, 2)));
        ASSERT_TRUE(shift("keyup"));
        ASSERT_TRUE(added);
        ASSERT_TRUE(RunUntil([&] { return grid.GetSelectedRows() == (std::vector<int>{1, 2}); }));
        // The right click must not arrive while the program still sees Shift as pressed, or it
        // would be taken with that modifier.
        ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_SHIFT) >= 0; }));
        ScriptedModalResponder fill;
        {
            ScopedModalResponder scope(fill);
            fill.ChooseMenuItem(LightLibraryGrid::kFillDown);
            // The answer to a message box is scripted just for the refused cases, so that a box in
            // the other cases is not answered as if it had been expected.
            if (c.refused)
                fill.AnswerMessageBox(IDOK);
            NKGrid::GridPane &pane = *grid.GetPane();
            const int x = pane.GetColumnById(c.column)->GetVXStart() - pane.GetVirtualX() + 8;
            ASSERT_TRUE(ClickThroughServer(pane.GetWidget(), QPoint(x, RowY(grid, 1)), 3));
            // Button 3 is the right button in X. The click is handled as events run, so the
            // responder's scope has to stay open until the script has finished with the menu and,
            // where one is due, the box.
            ASSERT_TRUE(RunUntil([&] { return fill.Finished(); }, 20000)) << "no menu or no box";
        }
        EXPECT_TRUE(fill.Surprises().empty()) << (fill.Surprises().empty() ? "" : fill.Surprises()[0]);
        // Fatal because the first message box is read next when a refusal is expected.
        ASSERT_EQ(fill.MessageBoxes().size(), c.refused ? 1u : 0u);
        if (c.refused)
        {
            EXPECT_EQ(fill.MessageBoxes()[0].text.narrow(),
                      "This name cannot be used because it does not contain any visible characters");
            EXPECT_EQ(fill.MessageBoxes()[0].caption.narrow(), "Kestrane");
        }
        EXPECT_EQ(column(fixture), c.names);
        EXPECT_EQ(column(maker), c.makers);
        // A refused name leaves no step behind, while an accepted text keeps one for Fb and one
        // for Fc.
        EXPECT_EQ(Steps(), c.refused ? 0 : 2);
    }
}

// Opens the type editor from the menu of a row, once cancelled and once accepted, and checks what
// the sheet offered and what the grid shows after it closed.
TEST_F(ShowListViewsOnScreenTest, PropertiesOnARowOpensTheTypeEditorOverTheShowsLibrary)
{
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    const std::pair<const char *, const char *> types[] = {
        {"Zoom 15", "Profiles"}, {"Par 64", "Pars"}, {"Fresnel 1k", "Fresnels"}};
    for (const auto &[name, category] : types)
    {
        COMPtr<FixtureClass> type = TypeWith({}, name);
        type->Category().SetText(ORX::String(category), DWORD{0});
        library->Append(static_cast<IFixtureClass *>(type.get()));
    }
    showClass->libraryTypes = library;
    // The program's own opener: the show's library goes to the sheet with the type.
    showClass->windowOpeners.fixtureTypeEditor = ShowWindowOpeners().fixtureTypeEditor;
    ASSERT_TRUE(showClass->windowOpeners.fixtureTypeEditor);
    LightLibraryView *view = Open<LightLibraryView>(1560, 300);
    LightLibraryGrid &grid = view->Grid();
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 2; }, 20000));
    const int fixture = static_cast<int>(LightLibraryGrid::kFixture);
    const int category = static_cast<int>(LightLibraryGrid::kCategory);

    struct Case
    {
        const char *name;
        int row;
        int button;
        const char *shownName;
        const char *typed;
        std::vector<std::string> rows; // the names after the sheet closed
    };
    // Rows are in sorted order, so row 1 is Par 64 and row 2 is Zoom 15. The first case types a
    // new name and cancels, so the old one must remain. Zoom 25 still sorts last, so the accepted
    // name is looked for in the same row.
    const Case cases[] = {
        {"Cancel on the second row", 1, IDCANCEL, "Par 64", "Par 56", {"Fresnel 1k", "Par 64", "Zoom 15"}},
        {"OK on the third row", 2, IDOK, "Zoom 15", "Zoom 25", {"Fresnel 1k", "Par 64", "Zoom 25"}},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        std::vector<std::string> categories;
        std::string shown;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(LightLibraryGrid::kProperties);
            // Runs while the sheet is open inside the call to RightClick below. What it reads is
            // copied into shown and categories, because the sheet can no longer be asked once it
            // has closed.
            script.WorkDialog([&](TDialog &sheet) {
                ASSERT_TRUE(ShowAndActivate(sheet)) << c.name;
                EXPECT_EQ(sheet.GetWidget()->windowTitle().toStdString(), "Edit Light") << c.name;
                TPropertyPage &details = PageOf(sheet, 0);
                shown = details.GetDlgItemText(FixtureTypeId::Name).narrow();
                // If the field is not a combo box the list stays empty, and the comparison of the
                // categories after the loop reports it.
                if (auto *list = qobject_cast<QComboBox *>(details.GetDlgItemWidget(FixtureTypeId::Category)))
                    for (int i = 0; i < list->count(); ++i)
                        categories.push_back(list->itemText(i).toStdString());
                ASSERT_TRUE(TypeInto(details, FixtureTypeId::Name, c.typed)) << c.name;
                ASSERT_TRUE(LeaveField()) << c.name;
                if (c.button == IDOK)
                {
                    // The leading colons pick the global helper that takes a dialog; inside the
                    // test class the plain name would find the member. That helper gets the file
                    // name with its extension, whereas the member adds it.
                    EXPECT_TRUE(::SavePicture(sheet, "library-view-type-editor.png"));
                }
                ClickButton(sheet, c.button);
            });
            // The menu is opened on the Category column, which shows that the row decides which
            // type is edited and not a click on its name.
            RightClick(grid, category, c.row);
        }
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(script.Surprises().empty())
            << c.name << ": " << (script.Surprises().empty() ? "" : script.Surprises()[0]);
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        std::vector<std::string> offered;
        // Separators are left out and disabled items get a suffix, so a greyed command fails the
        // comparison instead of passing by its text.
        for (const TPopupMenu::Item &item : script.PopupMenus()[0].GetItems())
            if (!item.IsSeparator())
                offered.push_back(item.text.narrow() + (item.IsEnabled() ? "" : " (greyed)"));
        EXPECT_EQ(offered, (std::vector<std::string>{"Fill down", "Properties"})) << c.name;
        EXPECT_EQ(shown, c.shownName) << c.name;
        // Every category of the library, not only the type's own.
        EXPECT_EQ(categories, (std::vector<std::string>{"Fresnels", "Pars", "Profiles"})) << c.name;
        EXPECT_EQ((std::vector<std::string>{Cell(grid, fixture, 0), Cell(grid, fixture, 1),
                                            Cell(grid, fixture, 2)}),
                  c.rows)
            << c.name;
    }
    EXPECT_TRUE(SavePicture(view->GetWidget(), "library-view-edited-type"));
}

// Builds one show of 20 dimmers and 4 spots, then opens five views over it one after another and
// saves a picture of each.
TEST_F(ShowListViewsOnScreenTest, TheFiveViewsOfATwentyFourLightShowArePictured)
{
    COMPtr<FixtureClass> dimmer = TypeWith({}, "Dimmer 2k");
    COMPtr<FixtureClass> mover = TypeWith({kAttributePan, kAttributeTilt}, "Spot 575");
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    library->Append(static_cast<IFixtureClass *>(dimmer.get()));
    library->Append(static_cast<IFixtureClass *>(mover.get()));
    showClass->libraryTypes = library;
    ASSERT_EQ(show->AddFixtures(kNoIndex, false, 20, dimmer.get(), {}, ORX::String("Wash $(1..20)"), 0),
              S_OK);
    ASSERT_EQ(show->AddFixtures(kNoIndex, false, 4, mover.get(), {}, ORX::String("Spot $(1..4)"), 0), S_OK);
    std::vector<DWORD> dmx(24);
    // The dimmers take 0 to 19 in order. The spots start at 100 and lie two apart, one place for
    // pan and one for tilt: k = 20 gives 100, k = 21 gives 102 and k = 23 gives 106.
    for (DWORD k = 0; k < 24; ++k)
        dmx[k] = k < 20 ? k : 100 + 2 * (k - 20);
    ASSERT_EQ(show->SoftPatchFixtures(24, dmx.data()), S_OK);
    COMPtr<IProfile> profile;
    show->GetProfiles()->GetItemAs(4, IProfile::iid, profile.putVoid());
    // Six of the dimmers get the profile and the rest do not, so the dimmer picture has both kinds
    // of row.
    ASSERT_EQ(show->SetDimmerProfiles({0, 1, 2, 3, 4, 5}, profile.get()), S_OK);
    // The end is not included, so this selects indexes 18 to 23: the last two dimmers and the four
    // spots. The count of 4 at the end of the test follows from it.
    ASSERT_TRUE(SUCCEEDED(
        show->GetChannelMimic()->SelectRange(18, 24, kAttributeIntensity, kAttributeIntensity + 1, true)));

    // Filled in by the last case and read after the loop. The mover view has to stay last, since
    // opening another view would replace the host window it lives in.
    PositionMoverView *movers = nullptr;
    struct Case
    {
        const char *name;
        // Held as a function so that the view is opened when its turn comes. Opening the views
        // while the array is built would leave just the last host window standing.
        std::function<TWindow *()> open;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"show24-fixtures-view", [&] { return Open<FixturesView>(1560, 620); },
         [&] { return Count(show->GetCompartments()) == 24; }},
        {"show24-patch-view", [&] { return Open<PatchView>(500, 620); }, [] { return true; }},
        {"show24-library-view", [&] { return Open<LightLibraryView>(1560, 200); }, [] { return true; }},
        {"show24-dimmer-view", [&] { return Open<DimmerView>(400, 620); }, [] { return true; }},
        {"show24-mover-view",
         [&] {
             movers = Open<PositionMoverView>(700, 420);
             return movers;
         },
         [] { return true; }},
    };
    for (const Case &c : cases)
    {
        TWindow *view = c.open();
        ASSERT_TRUE(view) << c.name;
        EXPECT_TRUE(c.shown()) << c.name;
        EXPECT_TRUE(SavePicture(view->GetWidget(), c.name)) << c.name;
    }
    ASSERT_TRUE(movers);
    EXPECT_EQ(movers->List().GetCount(), 4) << "the four spots among the selected channels 19 to 24";
}

// Fill down paints the cells it filled at once: nothing else is repainted after it (the focus and the
// selection were settled by a first right click, its menu dismissed), and the screen shows the cells changed.
TEST_F(ShowListViewsOnScreenTest, FillDownPaintsTheFilledCellsAtOnce)
{
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    for (const char *name : {"Zoom 15", "Par 64", "Fresnel 1k"})
        library->Append(static_cast<IFixtureClass *>(TypeWith({}, name).get()));
    showClass->libraryTypes = library;
    showClass->windowOpeners.textPrompt = [](HWND, const ORX::String &, const ORX::String &,
                                             ORX::String &text, DWORD, DWORD) {
        text = ORX::String("Acme Lighting");
        return 1;
    };
    LightLibraryView *view = Open<LightLibraryView>(1560, 300);
    LightLibraryGrid &grid = view->Grid();
    ASSERT_TRUE(RunUntil([&] { return grid.GetPane()->GetVisibleRows() > 2; }, 20000));
    const int maker = static_cast<int>(LightLibraryGrid::kManufacturer);
    NKGrid::GridPane &pane = *grid.GetPane();
    QWidget *cells = pane.GetWidget();
    const auto rightClick = [&](int row) {
        const int x = pane.GetColumnById(maker)->GetVXStart() - pane.GetVirtualX() + 8;
        return ClickThroughServer(cells, QPoint(x, RowY(grid, row)), 3);
    };
    // The maker cells of rows 1 and 2 as the screen shows them.
    const auto shown = [&] {
        const QImage screen = ScreenPicture(cells);
        const TRect first = pane.CellRect(pane.GetColumnIndexFromId(maker), 1);
        const TRect second = pane.CellRect(pane.GetColumnIndexFromId(maker), 2);
        return screen.copy(QRect(first.left, first.top, first.Width(), second.bottom - first.top));
    };
    ClickRow(grid, 1);
    ClickRow(grid, 2, Qt::ShiftModifier);
    ScriptedModalResponder dismissed;
    {
        ScopedModalResponder scope(dismissed);
        dismissed.ChooseMenuItem(0);
        ASSERT_TRUE(rightClick(1));
        ASSERT_TRUE(RunUntil([&] { return dismissed.Finished(); }));
    }
    // Paints still waiting from the dismissed menu are carried out here. Otherwise they could land
    // after the reference picture and look like the effect of the fill.
    SyncWithWindowSystem();
    QApplication::processEvents();
    const QImage before = shown();
    ScriptedModalResponder fill;
    {
        ScopedModalResponder scope(fill);
        fill.ChooseMenuItem(LightLibraryGrid::kFillDown);
        ASSERT_TRUE(rightClick(1));
        ASSERT_TRUE(RunUntil([&] { return fill.Finished(); }));
    }
    // The text is checked first: once the data is known to have changed, a failure below means
    // that the painting did not follow.
    ASSERT_EQ(Cell(grid, maker, 2), "Acme Lighting");
    EXPECT_TRUE(RunUntil([&] { return shown() != before; }))
        << "the filled cells still show what they showed";
}

} // namespace showlistviewstest
