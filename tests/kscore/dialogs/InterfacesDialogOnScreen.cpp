// The "Interfaces" dialog as its user meets it: rows chosen with clicks, interfaces added and inserted
// through the choice dialogs, rows moved and removed with the buttons, and what OK hands back: to its
// caller's records, and through RunInterfacesDialog to a running engine's outputs.

#include "kscore/devices/DMXTypes.h"
#include "kscore/dialogs/InterfacesDialog.h"
#include "kscore/engine/LightingEngine.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "tests/kscore/dialogs/InterfaceScript.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {
// The two texts differ in their verb, which lets a test tell whether Add or Insert refused the
// interface.
constexpr const char *kAddRefused =
    "Unable to add new interface because the specified interface is already in use within this document";
constexpr const char *kInsertRefused =
    "Unable to insert new interface because the specified interface is already in use within this document";

// The helpers that read or click are static and take the dialog as an argument, so the scripted
// lambdas can use them without capturing the fixture. Rows and columns count from 0 throughout.
class InterfacesDialogOnScreen : public InterfaceScriptTest
{
protected:
    static std::string Cell(InterfacesDialog &dialog, int column, int row)
    {
        NKGrid::CellData *cell = dialog.GetData().GetCellData(column, row);
        if (!cell)
            return "<none>";
        // The count is held while the text is copied out, and the cell is not touched after
        // Release.
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    // The interfaces column of every row.
    static std::vector<std::string> Shown(InterfacesDialog &dialog)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < dialog.GetData().GetNumRows(); ++row)
            rows.push_back(Cell(dialog, InterfacesData::kInterface, row));
        return rows;
    }
    // A click on the row's interface cell.
    static void ClickRow(InterfacesDialog &dialog, int row)
    {
        NKGrid::GridPane *pane = dialog.GetGrid().GetPane();
        // Half a row's height is added to the row's top edge, so the click lands in the middle of
        // the row and not on the line between two rows.
        const int y = pane->RowToClientY(row) + pane->GetRowHeight() / 2;
        QTest::mouseClick(pane->GetWidget(), Qt::LeftButton, {}, QPoint(20, y));
        SyncWithWindowSystem();
    }
    // Insert, Remove, Up and Down, enabled or not, as "IRUD" with "-" for a disabled one.
    static std::string Buttons(InterfacesDialog &dialog)
    {
        std::string state;
        // The order of this table is the order of the letters: "IR-D" means that Up alone is
        // disabled. Add is not part of the string and is checked separately.
        const std::pair<int, char> buttons[] = {{InterfacesDialogId::Insert, 'I'},
                                                {InterfacesDialogId::Remove, 'R'},
                                                {InterfacesDialogId::Up, 'U'},
                                                {InterfacesDialogId::Down, 'D'}};
        for (const auto &[id, letter] : buttons)
            state += IsEnabled(dialog, id) ? letter : '-';
        return state;
    }
    // The cast is unchecked, so this may only be given the window of an InterfacesDialog, never
    // one of the choice dialogs that the same script works.
    static InterfacesDialog &Of(TDialog &dialog) { return static_cast<InterfacesDialog &>(dialog); }

    // Three different types with the universe indexes 0, 1 and 2, which the grid shows as 1, 2 and
    // 3. The differing values make a row that was moved, or that took a neighbour's universe,
    // visible.
    static std::vector<DMXInterfaceSpec> ThreeOutputs()
    {
        return {{kDMXTypeArtNet, "0", "0", "1", 0},
                {kDMXTypeEnttecOut, "3", "", "", 1},
                {kDMXTypeKestrane, "2", "", "", 2}};
    }
    static std::vector<std::string> Specs(const std::vector<DMXInterfaceSpec> &records)
    {
        std::vector<std::string> specs;
        // The formatted text does not contain the universe index, so it is added after "@": an
        // Art-Net record with index 6 reads "ART-NET-OUTPUT, 0, 1, 15 @6".
        for (const DMXInterfaceSpec &record : records)
            specs.push_back(record.FormatSpecString().narrow() + " @" + std::to_string(record.GetIndex()));
        return specs;
    }
    // A click through the X server into the second row's Out Universe cell: its editor opens and takes the
    // keys.
    static ::testing::AssertionResult EditSecondOutUniverse(InterfacesDialog &dialog)
    {
        NKGrid::GridPane &pane = *dialog.GetGrid().GetPane();
        // Row 1 is the second row; the click goes to the middle of its cell.
        const TRect cell = pane.CellRect(InterfacesData::kOutUniverse, 1);
        if (!ClickThroughServer(pane.GetWidget(),
                                QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)))
            return ::testing::AssertionFailure() << "the click did not reach the X server";
        // Both conditions are needed: an open editor that does not have the focus yet would miss
        // the keys the caller sends next.
        if (!RunUntil([&pane] {
                return pane.IsEditing() && QApplication::focusWidget() == pane.GetEditor()->GetWidget();
            }))
            return ::testing::AssertionFailure() << "no editor took the keys";
        // An editor on another row would take the keys just as well and change the wrong record,
        // so the row is checked before success is reported.
        if (pane.GetEditRow() != 1)
            return ::testing::AssertionFailure() << "the editor is on row " << pane.GetEditRow();
        return ::testing::AssertionSuccess();
    }
    // The dialog over three outputs, worked by the script and closed with OK: the second row stores the
    // universe, the others keep theirs.
    void ExpectSecondRowStores(std::uint32_t stored, const std::string &what)
    {
        // The caller has to queue its work before calling this, because Execute plays it. The
        // records are handed over by reference and read after OK. Rows 0 and 2 are compared too,
        // so an edit that spills into a neighbour is caught.
        std::vector<DMXInterfaceSpec> records = ThreeOutputs();
        InterfacesDialog dialog(&owner, records, interfaces.registry);
        EXPECT_EQ(dialog.Execute(), IDOK) << what;
        EXPECT_EQ(records[1].GetIndex(), stored) << what;
        EXPECT_EQ(records[0].GetIndex(), 0u) << what << ": the other rows keep theirs";
        EXPECT_EQ(records[2].GetIndex(), 2u) << what;
    }
};

TEST_F(InterfacesDialogOnScreen, AnEmptyListOffersOnlyAddAndAddAppendsTheChosenInterface)
{
    ScopedModalResponder scope(script);
    // A click on Add opens the choice dialogs inside this lambda, and they take their work from
    // the same queue. What is queued below must therefore follow the order of the clicks here:
    // type and settings for the first Add, then type and port for the second.
    script.WorkDialog([this](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        EXPECT_EQ(dialog.GetResource().caption, std::string("Interfaces"));
        EXPECT_EQ(dialog.GetData().GetNumRows(), 0);
        // Without rows there is nothing to insert before, remove or move, so all four buttons are
        // disabled.
        EXPECT_EQ(Buttons(dialog), "----");
        EXPECT_TRUE(IsEnabled(dialog, InterfacesDialogId::Add));
        Click(dialog, InterfacesDialogId::Add);
        EXPECT_EQ(Shown(dialog), std::vector<std::string>{"ART-NET Output, 0, 1, 15"});
        EXPECT_EQ(Cell(dialog, InterfacesData::kDMXIn, 0), "0");
        EXPECT_EQ(Cell(dialog, InterfacesData::kDMXOut, 0), "512");
        // The grid counts universes from 1 while the record counts from 0, so a new interface with
        // index 0 shows "1".
        EXPECT_EQ(Cell(dialog, InterfacesData::kOutUniverse, 0), "1");
        Click(dialog, InterfacesDialogId::Add);
        ClickRow(dialog, 1);
        EXPECT_EQ(dialog.GetGrid().GetSelectedRow(), 1);
        // Row 1 is the last of two rows, so Down alone is off.
        EXPECT_EQ(Buttons(dialog), "IRU-");
        EXPECT_TRUE(SavePicture(dialog, "interfaces"));
        Click(dialog, IDOK);
    });
    PickType(FakeInterfaces::kArtNet);
    EnterArtNet("0", "1", "15");
    PickType(FakeInterfaces::kEnttecIn);
    PickPort(1);
    std::vector<DMXInterfaceSpec> records;
    InterfacesDialog dialog(&owner, records, interfaces.registry);
    EXPECT_EQ(dialog.Execute(), IDOK);
    // PickPort(1) is one press below "Com 1", hence the 2. Both records end in "@0" because a
    // newly chosen interface starts with universe index 0, whatever the rows before it use.
    EXPECT_EQ(Specs(records), (std::vector<std::string>{"ART-NET-OUTPUT, 0, 1, 15 @0", "ENTEC-IN, 2 @0"}));
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfacesDialogOnScreen, TheSameArtNetAddressIsRefusedByAddAndByInsertWhateverItsUniverse)
{
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        Click(dialog, InterfacesDialogId::Add);
        ClickRow(dialog, 0);
        Click(dialog, InterfacesDialogId::Insert);
        // One row after both attempts: a refused interface is neither appended nor inserted.
        EXPECT_EQ(Shown(dialog), std::vector<std::string>{"ART-NET Output, 0, 1, 15"});
        Click(dialog, IDOK);
    });
    // One round for Add and one for Insert. The message box comes after the settings dialog has
    // closed with OK, since the duplicate can only be found once the address is known.
    PickType(FakeInterfaces::kArtNet);
    EnterArtNet("0", "1", "15");
    script.AnswerMessageBox(IDOK);
    PickType(FakeInterfaces::kArtNet);
    EnterArtNet("0", "1", "15");
    script.AnswerMessageBox(IDOK);
    // The existing record has index 6 while a newly chosen one gets 0. The refusal therefore shows
    // that the comparison leaves the universe out.
    std::vector<DMXInterfaceSpec> records{{kDMXTypeArtNet, "0", "1", "15", 6}};
    InterfacesDialog dialog(&owner, records, interfaces.registry);
    EXPECT_EQ(dialog.Execute(), IDOK);
    // Asserted because the next lines index both entries.
    ASSERT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(script.MessageBoxes()[0].text.narrow(), kAddRefused);
    EXPECT_EQ(script.MessageBoxes()[1].text.narrow(), kInsertRefused);
    EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Kestrane");
    // The index is still 6, so the refused choice did not overwrite the row it matched.
    EXPECT_EQ(Specs(records), std::vector<std::string>{"ART-NET-OUTPUT, 0, 1, 15 @6"});
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfacesDialogOnScreen, TwoPortsOfOneTypeAreBothAcceptedAndInsertGoesBeforeTheCurrentRow)
{
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        Click(dialog, InterfacesDialogId::Add);
        Click(dialog, InterfacesDialogId::Add);
        ClickRow(dialog, 1);
        Click(dialog, InterfacesDialogId::Insert);
        // Row 1 held port 2 when Insert was clicked. The new interface takes row 1 and port 2
        // moves down to row 2. The two ports share a type, so a duplicate is judged by type and
        // settings together.
        EXPECT_EQ(Shown(dialog),
                  (std::vector<std::string>{"Enttec USB interface - Out Node, 1", "Kestrane Interface, 5",
                                            "Enttec USB interface - Out Node, 2"}));
        Click(dialog, IDOK);
    });
    PickType(FakeInterfaces::kEnttecOut);
    PickPort(0);
    PickType(FakeInterfaces::kEnttecOut);
    PickPort(1);
    PickType(FakeInterfaces::kKestrane);
    // Four presses below "1" give the number 5.
    PickNumber(4);
    std::vector<DMXInterfaceSpec> records;
    InterfacesDialog dialog(&owner, records, interfaces.registry);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(records.size(), 3u);
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfacesDialogOnScreen, MovesAreOfferedOnlyAwayFromTheEndsAndTheMovedRowStaysCurrent)
{
    // The fields before and after are button states in the form that Buttons returns; current is
    // the row expected to be selected once the button has done its work.
    struct Case
    {
        const char *name;
        int row;
        int button;
        const char *before;
        const char *after;
        int current;
        std::vector<std::string> order;
    };
    const std::string art = "ART-NET Output, 0, 0, 1", enttec = "Enttec USB interface - Out Node, 3",
                      kestrane = "Kestrane Interface, 2";
    // The selection follows the moved interface: moving row 0 down makes row 1 current, with
    // neighbours on both sides and so "IRUD". After a removal it stays on the same row number if
    // there is one. Removing row 0 leaves row 0 selected, now the former second; removing row 2 of
    // three falls back to row 1, the new last.
    const Case cases[] = {
        {"down from the first", 0, InterfacesDialogId::Down, "IR-D", "IRUD", 1, {enttec, art, kestrane}},
        {"up from the last", 2, InterfacesDialogId::Up, "IRU-", "IRUD", 1, {art, kestrane, enttec}},
        {"up from the middle to the top",
         1,
         InterfacesDialogId::Up,
         "IRUD",
         "IR-D",
         0,
         {enttec, art, kestrane}},
        {"down from the middle to the bottom",
         1,
         InterfacesDialogId::Down,
         "IRUD",
         "IRU-",
         2,
         {art, kestrane, enttec}},
        {"remove the last: the new last is current",
         2,
         InterfacesDialogId::Remove,
         "IRU-",
         "IRU-",
         1,
         {art, enttec}},
        {"remove the first: the next is current",
         0,
         InterfacesDialogId::Remove,
         "IR-D",
         "IR-D",
         0,
         {enttec, kestrane}},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &window) {
            InterfacesDialog &dialog = Of(window);
            ASSERT_TRUE(Present(dialog));
            ClickRow(dialog, c.row);
            EXPECT_EQ(Buttons(dialog), c.before) << c.name;
            Click(dialog, c.button);
            EXPECT_EQ(Shown(dialog), c.order) << c.name;
            EXPECT_EQ(dialog.GetGrid().GetSelectedRow(), c.current) << c.name;
            EXPECT_EQ(Buttons(dialog), c.after) << c.name;
            Click(dialog, IDCANCEL);
        });
        std::vector<DMXInterfaceSpec> records = ThreeOutputs();
        InterfacesDialog dialog(&owner, records, interfaces.registry);
        EXPECT_EQ(dialog.Execute(), IDCANCEL) << c.name;
        // The list is compared with a fresh copy of the three outputs. The dialog had already
        // shown the changed order, so its edits reach the caller's records through OK and not
        // while it is being worked.
        EXPECT_EQ(Specs(records), Specs(ThreeOutputs())) << c.name << ": cancel leaves the records";
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfacesDialogOnScreen, AnOutUniverseTypedOutsideOneToEightIsClamped)
{
    struct Case
    {
        const char *typed;
        const char *shown;
        std::uint32_t stored;
    };
    // The second row starts with index 1, shown as 2, and no case expects that value, so an edit
    // that never arrived would fail in all of them. 9 is clamped to 8 and stored as 7; 0 is
    // clamped to 1 and stored as 0.
    const Case cases[] = {{"3", "3", 2}, {"8", "8", 7}, {"9", "8", 7}, {"0", "1", 0}, {"1", "1", 0}};
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&c](TDialog &window) {
            InterfacesDialog &dialog = Of(window);
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(EditSecondOutUniverse(dialog)) << c.typed;
            // The old text is selected and deleted first; otherwise the typed digit would be
            // joined to the 2 already in the cell.
            ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete), Type(c.typed),
                                Press(Qt::Key_Return)}))
                << c.typed;
            EXPECT_FALSE(dialog.IsModalEnded()) << c.typed << ": Enter ends the cell's edit, not the dialog";
            EXPECT_EQ(Cell(dialog, InterfacesData::kOutUniverse, 1), c.shown) << c.typed;
            // Just the case that types 3 stores 2, so one picture is taken.
            if (c.stored == 2)
            {
                EXPECT_TRUE(SavePicture(dialog, "interfaces-out-universe"));
            }
            Click(dialog, IDOK);
        });
        // The queued work is played here, where the dialog is created and run.
        ExpectSecondRowStores(c.stored, c.typed);
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Typed through the X server into the second row's Out Universe: "-3" was once read as a number near 2^32
// and stored as universe 8, and text that is no number as universe 1. A number below 1 is the first
// universe; text that is no number is refused with the range and the row keeps its universe.
TEST_F(InterfacesDialogOnScreen, AnOutUniverseThatIsNoNumberIsRefusedAndANegativeOneIsTheFirst)
{
    struct Case
    {
        std::string typed;
        const char *message; // null: taken
        // A refused text expects 1, the index the second row starts with.
        std::uint32_t stored;
    };
    const char *const range = "Value not in range 1 to 8.";
    // Signs and surrounding blanks are accepted: "+4" is stored as 3 and " 6 " as 5. Numbers too
    // large for 32 bits are still numbers, so "99999999999" is clamped to 8 and its negative to 1,
    // without a message. A blank between digits, a trailing letter or a lone sign makes the text
    // no number.
    const Case cases[] = {
        {"-3", nullptr, 0},
        {"-0", nullptr, 0},
        {"+4", nullptr, 3},
        {" 6 ", nullptr, 5},
        {"abc", range, 1},
        {"", range, 1},
        {"2 3", range, 1},
        {"3x", range, 1},
        {"-", range, 1},
        {"99999999999", nullptr, 7},
        {"-99999999999", nullptr, 0},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        // The script serves all cases, so boxes are counted from the number found at the start of
        // this one and not from zero.
        const std::size_t boxes = script.MessageBoxes().size();
        script.WorkDialog([&](TDialog &window) {
            InterfacesDialog &dialog = Of(window);
            ASSERT_TRUE(Present(dialog));
            ASSERT_TRUE(EditSecondOutUniverse(dialog)) << c.typed;
            NKGrid::GridPane &pane = *dialog.GetGrid().GetPane();
            // The answer is queued before Return is pressed, because that key opens the box. It is
            // queued for refused texts only, as the others open no box that would use it up.
            if (c.message)
                script.AnswerMessageBox(IDOK);
            ASSERT_TRUE(PressThroughServer("ctrl+a BackSpace"));
            ASSERT_TRUE(TypeThroughServer(c.typed));
            ASSERT_TRUE(PressThroughServer("Return"));
            if (c.message)
            {
                // A refused text keeps the editor on its row with the text selected, for the mend the box
                // asks for; Escape leaves it.
                ASSERT_TRUE(RunUntil([&] { return script.MessageBoxes().size() == boxes + 1; })) << c.typed;
                // The editor is used through its pointer below, so the test stops here if it has
                // closed.
                ASSERT_TRUE(pane.IsEditing()) << c.typed;
                EXPECT_EQ(pane.GetEditRow(), 1) << c.typed;
                auto *edit = qobject_cast<QLineEdit *>(pane.GetEditor()->GetWidget());
                ASSERT_NE(edit, nullptr) << c.typed;
                EXPECT_EQ(edit->selectedText().toStdString(), c.typed) << c.typed;
                ASSERT_TRUE(PressThroughServer("Escape"));
            }
            // Enter ends the row's edit (the editor goes on to the next row).
            ASSERT_TRUE(RunUntil([&] { return !pane.IsEditing() || pane.GetEditRow() != 1; })) << c.typed;
            EXPECT_FALSE(dialog.IsModalEnded()) << c.typed;
            EXPECT_EQ(Cell(dialog, InterfacesData::kOutUniverse, 1), std::to_string(c.stored + 1)) << c.typed;
            Click(dialog, IDOK);
        });
        ExpectSecondRowStores(c.stored, c.typed);
        // One box more for a refused text and none for an accepted one, which also catches a
        // clamped number that brings up a message.
        ASSERT_EQ(script.MessageBoxes().size(), boxes + (c.message ? 1 : 0)) << c.typed;
        if (c.message)
        {
            EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message) << c.typed;
            EXPECT_EQ(script.MessageBoxes().back().caption.narrow(), "Kestrane") << c.typed;
        }
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// The engine runs its passes while the dialog reads its outputs and OK replaces them.
class InterfacesOfARunningEngine : public InterfacesDialogOnScreen
{
protected:
    void SetUp() override
    {
        InterfacesDialogOnScreen::SetUp();
        DriverList drivers;
        for (const DMXInterfaceSpec &record : ThreeOutputs())
        {
            // These plain pointers are kept to compare identity and hold no count of their own.
            // The counted reference is the one taken for the entry just below, which is why a
            // driver with one entry is later expected to have a count of 1.
            before.push_back(interfaces.pool.GetDriver(record.FormatSpecString()));
            drivers.push_back(
                std::make_unique<DriverEntry>(record.AcquireDriver(interfaces.pool), record.GetIndex()));
        }
        // The list is moved into the engine, so from here on the outputs are read back through
        // ReadDrivers.
        engine.Pass().SetDrivers(std::move(drivers));
        // The tests are to meet an engine that is already running its passes. If it does not get
        // that far, the failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(engine.Pass().WaitForPasses(2, 5000));
    }
    // The engine is stopped before any member is destroyed. The pool belongs to a base class and
    // so outlives the engine.
    void TearDown() override { engine.Shutdown(); }

    // The outputs' drivers in order, and which of them are their driver's primary entry.
    std::vector<DMXDriver *> Outputs(std::vector<bool> *primary = nullptr)
    {
        std::vector<DMXDriver *> drivers;
        // The list is read only inside the callback, and what leaves it are copies of the pointers
        // and flags. The flags are appended to the caller's vector without clearing it, so it has
        // to be passed in empty.
        engine.Pass().ReadDrivers([&](const DriverList &list) {
            for (const std::unique_ptr<DriverEntry> &entry : list)
            {
                drivers.push_back(entry->driver.get());
                if (primary)
                    primary->push_back(entry->IsPrimary());
            }
        });
        return drivers;
    }

    LightingEngine engine;
    std::vector<DMXDriver *> before;
};

TEST_F(InterfacesOfARunningEngine, OkWithoutChangesKeepsTheSameDriversInTheSameOrder)
{
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        EXPECT_EQ(Shown(dialog),
                  (std::vector<std::string>{"ART-NET Output, 0, 0, 1", "Enttec USB interface - Out Node, 3",
                                            "Kestrane Interface, 2"}));
        EXPECT_EQ(Cell(dialog, InterfacesData::kOutUniverse, 2), "3");
        Click(dialog, IDOK);
    });
    // Taken before the dialog runs, so that a driver made again on OK would raise the count.
    const std::size_t made = interfaces.pool.EntryCount();
    EXPECT_EQ(RunInterfacesDialog(&owner, engine.Pass(), interfaces.pool, interfaces.registry), IDOK);
    std::vector<bool> primary;
    EXPECT_EQ(Outputs(&primary), before);
    EXPECT_EQ(primary, std::vector<bool>(3, true)) << "the drivers fed before are fed again";
    EXPECT_EQ(interfaces.pool.EntryCount(), made) << "no driver made again";
    // A count of 2 would mean that the entries replaced by OK still hold their drivers.
    for (DMXDriver *driver : before)
        EXPECT_EQ(driver->RefCount(), 1) << "one entry each, the old entries' counts given back";
    // The count is read after OK, so a further rise must come from the list that OK put in place.
    // The cast relies on the pool handing out the fake drivers.
    const int transmits = static_cast<KeptDriver *>(before[0])->transmits.load();
    ASSERT_TRUE(engine.Pass().WaitForPasses(engine.Pass().PassCount() + 2, 5000));
    EXPECT_GT(static_cast<KeptDriver *>(before[0])->transmits.load(), transmits) << "the output still sends";
}

TEST_F(InterfacesOfARunningEngine, CancelLeavesTheOutputsAndOkAppliesTheEditedList)
{
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        ClickRow(dialog, 0);
        Click(dialog, InterfacesDialogId::Remove);
        Click(dialog, IDCANCEL);
    });
    // The removed row was gone from the dialog only: after Cancel the engine still has the same
    // three drivers in the same order.
    EXPECT_EQ(RunInterfacesDialog(&owner, engine.Pass(), interfaces.pool, interfaces.registry), IDCANCEL);
    EXPECT_EQ(Outputs(), before);

    // The second run starts from the untouched outputs. Moving row 0 down gives the second, first
    // and third of the old drivers, and Add puts the remote node behind them as the fourth.
    script.WorkDialog([](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        ClickRow(dialog, 0);
        Click(dialog, InterfacesDialogId::Down);
        Click(dialog, InterfacesDialogId::Add);
        Click(dialog, IDOK);
    });
    PickType(FakeInterfaces::kRemote);
    EnterRemote("10.0.0.5", "6000");
    EXPECT_EQ(RunInterfacesDialog(&owner, engine.Pass(), interfaces.pool, interfaces.registry), IDOK);
    std::vector<bool> primary;
    const std::vector<DMXDriver *> after = Outputs(&primary);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[1]);
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[2], before[2]);
    // An entry that holds no driver has an empty specification.
    EXPECT_EQ(GetDriverSpec(DMXInterfaceEntry(DMXDriverRef(), 0)), "");
    ORX::String spec;
    after[3]->GetSpecString(spec);
    EXPECT_EQ(spec.narrow(), "KESTRANE-REMDMX, 10.0.0.5:6000");
    EXPECT_EQ(primary, (std::vector<bool>{true, true, true, false}))
        << "the drivers fed before are fed again; the new one waits for the show to be made live";
    EXPECT_TRUE(script.Surprises().empty());
}

// Two shows' engines over the one pool of drivers, the other's fed by it: OK in this engine's dialog,
// with the same interface, removed, and added again, never takes the driver from the other engine nor
// leaves it unfed.
TEST_F(InterfacesOfARunningEngine, OkNeverTakesADriverFromTheEngineThatFeedsIt)
{
    // A second engine whose one entry uses the driver that is also the first output of the
    // fixture's engine. Its index is 4 and not 0, so the two entries share a driver but not a
    // universe.
    LightingEngine live;
    const DMXInterfaceSpec shared = ThreeOutputs()[0];
    DriverList drivers;
    drivers.push_back(std::make_unique<DriverEntry>(shared.AcquireDriver(interfaces.pool), 4));
    live.Pass().SetDrivers(std::move(drivers));
    DMXDriver *driver = before[0];
    // Reads the first entry without checking the size, so it may be called only while this engine
    // has its output. That is why the list is emptied after the loop and not earlier.
    const auto fedByLive = [&] {
        bool fed = false;
        live.Pass().ReadDrivers([&](const DriverList &list) { fed = list[0]->IsPrimary(); });
        return fed;
    };
    // The premise of the test: the second engine's entry is the primary one, and the pool gives
    // both engines the same driver for the same specification.
    ASSERT_TRUE(fedByLive());
    ASSERT_EQ(interfaces.pool.GetDriver(shared.FormatSpecString()), driver);

    ScopedModalResponder scope(script);
    struct Case
    {
        const char *name;
        std::function<void(InterfacesDialog &)> work;
        std::size_t outputs;
    };
    // The cases build on one another, as the engine keeps its outputs between them: three, then
    // two once row 0 is removed, then three again when the same address is added back. Their order
    // must not change.
    const Case cases[] = {
        {"unchanged", [](InterfacesDialog &) {}, 3},
        {"the shared row removed",
         [](InterfacesDialog &dialog) {
             ClickRow(dialog, 0);
             Click(dialog, InterfacesDialogId::Remove);
         },
         2},
        {"added again", [](InterfacesDialog &dialog) { Click(dialog, InterfacesDialogId::Add); }, 3},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &window) {
            InterfacesDialog &dialog = Of(window);
            ASSERT_TRUE(Present(dialog));
            c.work(dialog);
            Click(dialog, IDOK);
        });
        // This case alone clicks Add, so the choice steps are queued for it alone. The numbers 0,
        // 0, 1 are those of the shared Art-Net output.
        if (std::string(c.name) == "added again")
        {
            PickType(FakeInterfaces::kArtNet);
            EnterArtNet("0", "0", "1");
        }
        EXPECT_EQ(RunInterfacesDialog(&owner, engine.Pass(), interfaces.pool, interfaces.registry), IDOK)
            << c.name;
        EXPECT_EQ(Outputs().size(), c.outputs) << c.name;
        EXPECT_TRUE(fedByLive()) << c.name;
    }
    live.Pass().SetDrivers({});
    live.Shutdown();
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfacesOfARunningEngine, AnInterfaceWhoseDriverCannotBeMadeGivesNoOutput)
{
    // From here on no driver can be made for port 4 of this type. It has to be set before OK,
    // which is when the edited list is turned into drivers.
    interfaces.classes[FakeInterfaces::kEnttecOut]->missing = "4";
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &window) {
        InterfacesDialog &dialog = Of(window);
        ASSERT_TRUE(Present(dialog));
        Click(dialog, InterfacesDialogId::Add);
        // The dialog lists the interface all the same; that it has no driver shows only in the
        // outputs after OK.
        EXPECT_EQ(Shown(dialog).back(), "Enttec USB interface - Out Node, 4");
        Click(dialog, IDOK);
    });
    PickType(FakeInterfaces::kEnttecOut);
    PickPort(3);
    // The run still returns IDOK: one interface without a driver does not hold back the rest of
    // the list.
    EXPECT_EQ(RunInterfacesDialog(&owner, engine.Pass(), interfaces.pool, interfaces.registry), IDOK);
    std::vector<bool> primary;
    EXPECT_EQ(Outputs(&primary), before) << "the three outputs, and none for the missing device";
    EXPECT_EQ(primary, std::vector<bool>(3, true));
    const std::uint64_t passes = engine.Pass().PassCount();
    EXPECT_TRUE(engine.Pass().WaitForPasses(passes + 2, 5000)) << "the engine still runs its passes";
    EXPECT_TRUE(script.Surprises().empty());
}

// Many applies while the engine thread runs: under ThreadSanitizer this shows that a pass never reads the
// list while OK replaces it.
TEST_F(InterfacesOfARunningEngine, RepeatedAppliesWhileTheEngineRunsKeepEveryPassWhole)
{
    ScopedModalResponder scope(script);
    constexpr int kApplies = 20;
    for (int n = 0; n < kApplies; ++n)
    {
        script.WorkDialog([n](TDialog &window) {
            InterfacesDialog &dialog = Of(window);
            // Rows go 0, 1, 2 and directions alternate, so the pattern repeats after six rounds.
            // Four of them are real moves; row 2 with Down and row 0 with Up (n = 2 and n = 3) are
            // at the ends, where the move is not offered.
            ClickRow(dialog, n % 3);
            Click(dialog, n % 2 ? InterfacesDialogId::Up : InterfacesDialogId::Down);
            Click(dialog, IDOK);
        });
        // Read before the dialog runs. Waiting for a further pass in each round shows that the
        // engine thread was not stalled by the replacement.
        const std::uint64_t passes = engine.Pass().PassCount();
        EXPECT_EQ(RunInterfacesDialog(&owner, engine.Pass(), interfaces.pool, interfaces.registry), IDOK);
        EXPECT_TRUE(engine.Pass().WaitForPasses(passes + 1, 5000));
    }
    std::vector<DMXDriver *> outputs = Outputs();
    // The moves leave an order this test does not predict, so both lists are sorted and compared
    // as sets. A lost, doubled or newly made driver would still show.
    std::sort(outputs.begin(), outputs.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(outputs, before) << "the same three drivers in some order";
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
