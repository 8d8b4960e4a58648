// The submaster strip on the X server over a real show with two submaster pages: the readout's labels
// follow the loaded page, cells are selected with the mouse and lose their selection with the focus, digits,
// "F" and the wheel set the selected faders, the cells' menu records (the show's message with its record),
// toggles the exclusive flag and opens the entry's properties, whose sheet (the entry's name and the effects
// attached to its scene) is one undo step that tells the window on do, undo and redo; the arrows page the
// readout. Pictures: build/artifacts/submaster-window.png.

#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/document/cues/pages/EffectsPropertiesPage.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IFader.h"
#include "kscore/engine/ISubMaster.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/windows/AdjusterComboBox.h"
#include "kscore/windows/ArrowBar.h"
#include "kscore/windows/SubMasterProperties.h"
#include "kscore/windows/SubMasterReadout.h"
#include "kscore/windows/SubMasterWindow.h"
#include "latticor/GridPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TPropertySheet.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/StripTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QWheelEvent>

#include <array>
#include <functional>
#include <string>

namespace submastertest {
using namespace striptest;

// The left column takes 100 of the 700 pixels, which leaves room for about 15 cells of 40. That is
// well short of the 32 submasters, and the paging test depends on cells being out of sight.
constexpr int kStripWidth = 700;
constexpr int kStripHeight = 48;
constexpr int kLeftWidth = 100;
constexpr int kCellWidth = 40;

// SetUp prepares the show and its pages but opens no window. A test calls Open itself once the
// show is as the window should first find it, and the helpers that use the window or the readout
// may run only after that.
class SubmasterWindowOnScreenTest : public StripTest
{
protected:
    // The base SetUp has to come first, since it makes the show, the engine and the history used
    // here. Entries count from 0, so Act 1 has cues on its first and third cells and Act 2 on its
    // second. Clearing the history last drops whatever the set-up left there, so that a test can
    // count undo steps from none.
    void SetUp() override
    {
        StripTest::SetUp();
        ASSERT_TRUE(AddSubmasterPage("Act 1", {{0, "Wash"}, {2, "Spot"}}));
        ASSERT_TRUE(AddSubmasterPage("Act 2", {{1, "Blue"}}));
        ASSERT_TRUE(engine->Face().LoadSubmasterPage(ORX::String("Act 1")));
        history->Clear();
    }
    // The window gets the held keys' reader, which is how Click and Wheel can pretend that a
    // modifier is down. The column and cell widths are set before the frame is shown, so the
    // readout is first laid out with the sizes that CentreOf and the paging test expect.
    void Open()
    {
        window = new SubMasterWindow(frame.get(), show, nullptr, held.Reader());
        window->SetLeftColumnWidth(kLeftWidth);
        window->SetCellWidth(kCellWidth);
        ShowFrame(window, kStripWidth, kStripHeight);
        readout = window->GetReadout();
    }
    // Gives the point in the readout's own coordinates and allows for paging: with the first
    // column at 0 and cells of 40, cell 2 gives x = 2 * 40 + 20 = 100. A cell paged out to the
    // left gives a negative x, as nothing here brings it into view.
    QPoint CentreOf(int index) const
    {
        return {(index - readout->GetFirstColumn()) * readout->GetCellWidth() + readout->GetCellWidth() / 2,
                readout->GetCellHeight() / 2};
    }
    // The modifiers go in through the held keys and not through the Qt event, which carries none.
    // The click is delivered before mouseClick returns, so the keys can be cleared straight after
    // it and do not leak into the next input.
    void Click(int index, std::set<UINT> keys = {})
    {
        held.down = std::move(keys);
        QTest::mouseClick(readout->GetWidget(), Qt::LeftButton, Qt::NoModifier, CentreOf(index));
        held.down.clear();
    }
    // Qt counts 120 units to a wheel notch, so -2 notches send -240, which turns the wheel down.
    // sendEvent delivers at once, while the keys are still held. The pointer is over cell 0
    // whichever cells are selected, so a test that selects another cell also shows that the
    // selection decides what moves.
    void Wheel(int notches, std::set<UINT> keys)
    {
        held.down = std::move(keys);
        const QPoint at = CentreOf(0);
        QWheelEvent event(at, readout->GetWidget()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(readout->GetWidget(), &event);
        held.down.clear();
    }
    // Reads the levels from the engine and not from the readout, so a test can tell a fader that
    // was set from a cell that was painted. The array starts at zero and its size must match the
    // 32 passed on.
    std::array<BYTE, 32> FaderLevels()
    {
        std::array<BYTE, 32> levels{};
        engine->Face().GetSubmasterFaderLevels(levels.data(), 32);
        return levels;
    }
    COMPtr<ISubMaster> Submaster(DWORD index)
    {
        COMPtr<ISubMaster> submaster;
        show->GetSubmasters()->GetItemAs(index, ISubMaster::iid, submaster.putVoid());
        return submaster;
    }
    // Takes the text of the first cells counted from entry 0, whatever column the readout is paged
    // to.
    std::vector<std::string> Labels(int count)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < count; ++i)
            labels.push_back(readout->CellLabel(i).narrow());
        return labels;
    }
    // Clicks a button of the arrow bar as the user does.
    void ClickArrow(int id)
    {
        ArrowBar *arrows = window->GetArrows();
        // The arrow is a gadget inside the bar and is clicked through the bar's widget, at the
        // middle of the gadget's bounds.
        const TRect bounds = arrows->GadgetWithId(id)->GetBounds();
        QTest::mouseClick(arrows->GetWidget(), Qt::LeftButton, {},
                          QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        // Lets whatever the click has posted run before the next click or check.
        QApplication::processEvents();
    }

    // Both are null until Open has run, and the fixture does not delete them itself.
    SubMasterWindow *window = nullptr;
    SubMasterReadout *readout = nullptr;
};

TEST_F(SubmasterWindowOnScreenTest, TheLabelsAreTheLoadedPagesSceneNamesOrTheNumbersAndFollowThePageChosen)
{
    Open();
    ASSERT_EQ(readout->GetSubmasterCount(), 32);
    EXPECT_EQ(readout->GetColumns(), 32);
    EXPECT_EQ(readout->GetRows(), 1);
    auto *chooser = qobject_cast<QComboBox *>(window->GetPageChooser()->GetWidget());
    ASSERT_NE(chooser, nullptr);
    // Keys through the X server into the chooser, which has the keyboard: a key on the closed list only
    // changes what it shows, the page is loaded when it is accepted (Return) and Escape shows the loaded one
    // again.
    struct Case
    {
        const char *name;
        const char *keys;
        std::string page;
        std::vector<std::string> labels;
    };
    // The cases run in order on one window, each starting from the page the one before left
    // loaded: Down goes from Act 1 to Act 2, and the last case needs Act 2 loaded for its Up to
    // reach Act 1. An entry without a cue is labelled with its number counted from 1, so entry 1
    // of Act 1 reads "2".
    const Case cases[] = {
        {"Act 1 as loaded", "", "Act 1", {"Wash", "2", "Spot", "4"}},
        {"Act 2 stepped to, Escape: Act 1 stays", "Down Escape", "Act 1", {"Wash", "2", "Spot", "4"}},
        {"Act 2 chosen with Return", "Down Return", "Act 2", {"1", "Blue", "3", "4"}},
        {"Act 1 chosen again", "Up Return", "Act 1", {"Wash", "2", "Spot", "4"}},
    };
    for (const Case &c : cases)
    {
        // The first case has no keys and checks the window just as it opened, without giving the
        // chooser the focus.
        if (*c.keys)
        {
            chooser->setFocus(Qt::MouseFocusReason);
            // Keys sent through the X server go to whatever has the keyboard, so they may not be
            // sent before the chooser has it.
            ASSERT_TRUE(RunUntil([chooser] { return chooser->hasFocus(); }));
            ASSERT_TRUE(PressThroughServer(c.keys));
            // xdotool has handed the keys to the X server: one round trip brings them in.
            SyncWithWindowSystem();
            // In the Escape case the chooser reads Act 1 even before the keys arrive, so this wait
            // alone would pass too early. The round trip above has to come first.
            ASSERT_TRUE(RunUntil([&] { return chooser->currentText().toStdString() == c.page; }))
                << c.name << ": the chooser shows " << chooser->currentText().toStdString();
        }
        ORX::String loaded;
        // The name is read afresh at each try into a variable outside the lambda, so a failure
        // prints the last page seen.
        EXPECT_TRUE(RunUntil([&] {
            engine->Face().GetCurrentSubmasterPageName(&loaded);
            return loaded.narrow() == c.page;
        })) << c.name
            << ": " << loaded.narrow() << " loaded";
        EXPECT_EQ(Labels(4), c.labels) << c.name;
    }
    // The rest is for the picture: with Act 1 loaded again, the cells of Wash and Spot are
    // selected and set to 70 %.
    Click(0);
    Click(2, {VK_CONTROL});
    QTest::keyClick(readout->GetWidget(), '7');
    // Brings the new levels into the readout now, so that the picture shows them.
    window->PaintChangedLevels();
    EXPECT_TRUE(SavePicture(frame->GetWidget(), "submaster-window"));
}

TEST_F(SubmasterWindowOnScreenTest, DigitsAndFSetTheSelectedFadersAndTheCellsShowThemInPercent)
{
    Open();
    Click(0);
    Click(2, {VK_CONTROL});
    EXPECT_TRUE(readout->IsCellSelected(0));
    EXPECT_FALSE(readout->IsCellSelected(1));
    EXPECT_TRUE(readout->IsCellSelected(2));
    struct Case
    {
        char key;
        BYTE level;
        const char *text;
    };
    // A digit stands for that many tenths of 255, with halves rounded up: '1' gives 25.5 and so
    // 26, '5' gives 127.5 and so 128, '2' gives 51 exactly. The order matters at the end: the
    // second '0' takes the faders down so that 'f' has something to change, and 'x' must then
    // leave the 255 set by 'f' alone.
    const Case cases[] = {
        {'0', 0, "0"},    {'1', 26, "10"},  {'2', 51, "20"},  {'3', 77, "30"},  {'4', 102, "40"},
        {'5', 128, "50"}, {'6', 153, "60"}, {'7', 179, "70"}, {'8', 204, "80"}, {'9', 230, "90"},
        {'F', 255, "FL"}, {'0', 0, "0"},    {'f', 255, "FL"}, {'x', 255, "FL"},
    };
    for (const Case &c : cases)
    {
        QTest::keyClick(readout->GetWidget(), c.key);
        const std::array<BYTE, 32> levels = FaderLevels();
        EXPECT_EQ(levels[0], c.level) << c.key;
        EXPECT_EQ(levels[2], c.level) << c.key;
        EXPECT_EQ(levels[1], 0) << c.key << ": an unselected submaster keeps its level";
        // The painted levels are the readout's own and are compared after this call, which brings
        // them up to the engine's.
        window->PaintChangedLevels();
        EXPECT_EQ(readout->GetPaintedLevels()[2], c.level) << c.key;
        // The text is worked back from the byte and must give the round percentage again: 77 is
        // 30.2 % and reads "30". Full reads "FL" and not "100".
        EXPECT_EQ(readout->ValueText(readout->GetPaintedLevels()[2]).narrow(), c.text) << c.key;
    }
}

TEST_F(SubmasterWindowOnScreenTest, TheWheelStepsTheSelectedFadersByOnePercentOrTenWithTheLeftShift)
{
    Open();
    Click(1);
    struct Case
    {
        const char *name;
        char start;
        int notches;
        std::set<UINT> keys;
        BYTE level;
    };
    // The steps are in percent and the result is turned into a byte: 50 + 10 = 60 % is 153, 50 + 1
    // = 51 % is 130.05 and so 130, and 100 - 1 = 99 % is 252.45 and so 252. Both ends hold: 90 +
    // 10 stops at 255, and 10 - 20 stops at 0 and does not wrap round. The right Shift counts as
    // no Shift.
    const Case cases[] = {
        {"50 % and a notch with the left Shift", '5', 1, {VK_LSHIFT}, 153},
        {"50 % and a notch", '5', 1, {}, 130},
        {"50 % and a notch with the right Shift", '5', 1, {VK_RSHIFT}, 130},
        {"90 % and a notch with the left Shift", '9', 1, {VK_LSHIFT}, 255},
        {"10 % and two notches down with the left Shift", '1', -2, {VK_LSHIFT}, 0},
        {"full and a notch down", 'F', -1, {}, 252},
    };
    for (const Case &c : cases)
    {
        // The key sets the starting level anew, so a case does not depend on where the one before
        // ended.
        QTest::keyClick(readout->GetWidget(), c.start);
        Wheel(c.notches, c.keys);
        EXPECT_EQ(FaderLevels()[1], c.level) << c.name;
        EXPECT_EQ(FaderLevels()[0], 0) << c.name;
    }
}

TEST_F(SubmasterWindowOnScreenTest, TheSelectionGoesWithTheFocusAndKeysThenSetNothing)
{
    Open();
    Click(3);
    ASSERT_TRUE(readout->IsCellSelected(3));
    // The focus is moved to another control of the same window, so the strip itself stays open and
    // active.
    window->GetNewPageButton()->SetFocus();
    ASSERT_TRUE(RunUntil([this] { return !readout->IsCellSelected(3); }));
    // keyClick hands the key to the readout's widget directly, focus or not. The key therefore
    // does arrive, and the level stays 0 and does not become 204 because no cell is selected any
    // more.
    QTest::keyClick(readout->GetWidget(), '8');
    EXPECT_EQ(FaderLevels()[3], 0);
}

TEST_F(SubmasterWindowOnScreenTest, TheCellMenuRecordsTogglesExclusiveAndIsOnlyOfferedWithAPageLoaded)
{
    Open();
    struct Case
    {
        const char *name;
        int cell;
        UINT command;
        bool exclusiveBefore;
        bool exclusiveAfter;
        bool record;
    };
    // The names count cells from 1 and the numbers from 0. The third case needs the flag that the
    // second has set, so the two must stay in this order. Command 0 stands for a menu closed
    // without a choice.
    const Case cases[] = {
        {"Record on cell 3", 2, SubMasterReadout::kRecord, false, false, true},
        {"Exclusive on cell 2", 1, SubMasterReadout::kExclusive, false, true, false},
        {"Exclusive on cell 2 again", 1, SubMasterReadout::kExclusive, true, false, false},
        {"dismissed on cell 1", 0, 0, false, false, false},
    };
    int questions = 0;
    // Stands in for the show's question and counts how often it is put. Cell 2 already holds Spot,
    // so the one recording case has to ask. The count runs over all the cases and is checked after
    // the loop.
    showClass->windowOpeners.ask = [&questions](HWND, const ORX::String &, UINT) {
        ++questions;
        return 7;
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        // The catcher is made before the click and lives to the end of the case, so it notes what
        // the menu's command sends.
        MessageCatcher sent;
        {
            ScopedModalResponder scope(script);
            // The choice is scripted before the click, because the click is what brings up the
            // menu that needs the answer.
            script.ChooseMenuItem(c.command);
            RightClick(readout, CentreOf(c.cell));
        }
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        const auto &items = script.PopupMenus()[0].GetItems();
        ASSERT_EQ(items.size(), 5u) << c.name;
        EXPECT_EQ(items[0].text.narrow(), "Record") << c.name;
        EXPECT_EQ(items[2].text.narrow(), "Exclusive") << c.name;
        // The script keeps the menu as it was offered, so its check mark shows the flag before the
        // command. The submaster itself is asked below for the flag after it.
        EXPECT_EQ((items[2].flags & MF_CHECKED) != 0, c.exclusiveBefore) << c.name;
        EXPECT_EQ(items[4].text.narrow(), "Properties") << c.name;
        EXPECT_EQ(Submaster(c.cell)->IsExclusive(), c.exclusiveAfter) << c.name;
        std::vector<ZAFId> recorded;
        // Other messages may pass as well, so just the record message is picked out. Its record
        // holds the page's name in field 0 and the entry counted from 0 in field 1: "Act 1" and 2
        // for the first case.
        for (const auto &message : sent.Messages())
            if (message.id == ShowMessage::RecordSubmaster)
            {
                recorded.push_back(message.id);
                EXPECT_EQ(message.flags, 4u) << c.name;
                EXPECT_EQ(message.record.TypeWord(), 0x17u) << c.name;
                ASSERT_NE(message.record.GetString(0), nullptr) << c.name;
                EXPECT_EQ(message.record.GetString(0)->narrow(), "Act 1") << c.name;
                EXPECT_EQ(message.record.GetUInt32(1), static_cast<DWORD>(c.cell)) << c.name;
            }
        EXPECT_EQ(recorded.size(), c.record ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(questions, 1) << "the show asks before it records over the entry";

    // Without a loaded page no menu comes.
    ASSERT_TRUE(engine->Pages().LoadSubmasterPageByIndex(-1));
    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        RightClick(readout, CentreOf(0));
    }
    EXPECT_TRUE(script.PopupMenus().empty());
}

TEST_F(SubmasterWindowOnScreenTest, ThePropertiesSheetIsOneUndoStepThatTellsTheWindowOnDoUndoAndRedo)
{
    Open();
    COMPtr<NotificationCounter> told(new NotificationCounter(SubMasterChangedMsgId()));
    // The counter is attached after Open, so notifications sent while the window opens are not
    // counted. It is detached at the end, before the test lets go of it.
    static_cast<ISubject *>(engine)->Attach(told.get());
    ScriptedModalResponder script;
    {
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(SubMasterReadout::kProperties);
        // This runs while the sheet is up, inside the right click below. An ASSERT that fails in
        // it ends the lambda alone, and the test goes on after the click.
        script.WorkDialog([](TDialog &dialog) {
            auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
            ASSERT_TRUE(ShowAndActivate(sheet));
            EXPECT_EQ(sheet.GetCaption(), "Properties");
            ASSERT_EQ(sheet.GetPages().size(), 2u);
            EXPECT_EQ(sheet.GetPages()[1]->GetTitle().narrow(), "Effects");
            TDialog &page = *sheet.GetPages()[0];
            auto *edit = qobject_cast<QLineEdit *>(page.GetDlgItemWidget(SubMasterScenePageId::Name));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), "Wash");
            // The name is typed and its field left before OK is clicked, in the order a user would
            // do it.
            ASSERT_TRUE(TypeInto(page, SubMasterScenePageId::Name, "Sunset"));
            ASSERT_TRUE(LeaveField());
            EXPECT_TRUE(::SavePicture(sheet, "submaster-properties.png"));
            ClickButton(sheet, IDOK);
        });
        RightClick(readout, CentreOf(0));
    }
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    EXPECT_EQ(UndoName(), "Modify Sub Master Cue Properties");
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::string label;
        int told;
    };
    // The first case does nothing and checks what the sheet left behind. The told counts are
    // running totals, one for each of do, undo and redo, so a second notification for the same
    // change would fail here.
    const Case cases[] = {
        {"OK", [] {}, "Sunset", 1},
        {"undo", [this] { history->Undo(); }, "Wash", 2},
        {"redo", [this] { history->Redo(); }, "Sunset", 3},
    };
    for (const Case &c : cases)
    {
        c.act();
        EXPECT_EQ(readout->CellLabel(0).narrow(), c.label) << c.name;
        EXPECT_EQ(told->count, c.told) << c.name;
    }
    // The redo above has put the step back. SetUp cleared the history, so after this one undo
    // nothing may be left to undo.
    history->Undo();
    EXPECT_NE(history->CanUndo(), S_OK) << "the visit was one step";
    static_cast<ISubject *>(engine)->Detach(told.get());
}

TEST_F(SubmasterWindowOnScreenTest, PropertiesCancelledOrForAnEmptyEntryChangeNothing)
{
    Open();
    struct Case
    {
        const char *name;
        int cell;
        bool sheet;
        std::string said;
    };
    // Cell 3 has no cue in Act 1, so a message box comes in place of the sheet. Its text counts
    // from 1 and says 4.
    const Case cases[] = {
        {"cancelled after typing", 0, true, ""},
        {"an empty entry", 3, false, "No submaster scene is recorded on 4"},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(SubMasterReadout::kProperties);
            // The script must expect what the case will bring up: a sheet to work in or a message
            // box to answer.
            if (c.sheet)
                script.WorkDialog([](TDialog &dialog) {
                    auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
                    ASSERT_TRUE(ShowAndActivate(sheet));
                    ASSERT_TRUE(TypeInto(*sheet.GetPages()[0], SubMasterScenePageId::Name, "Dusk"));
                    ASSERT_TRUE(LeaveField());
                    ClickButton(sheet, IDCANCEL);
                });
            else
                script.AnswerMessageBox(IDOK);
            RightClick(readout, CentreOf(c.cell));
        }
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(script.MessageBoxes().size(), c.sheet ? 0u : 1u) << c.name;
        // The size check above does not stop the test, so the list is looked at again before its
        // first entry is read.
        if (!c.sheet && !script.MessageBoxes().empty())
        {
            EXPECT_EQ(script.MessageBoxes()[0].text.narrow(), c.said) << c.name;
            EXPECT_EQ(script.MessageBoxes()[0].caption.narrow(), "Kestrane") << c.name;
        }
        EXPECT_EQ(Labels(4), (std::vector<std::string>{"Wash", "2", "Spot", "4"})) << c.name;
        // The history was empty before the click, so even a cancelled sheet with "Dusk" typed into
        // it may not leave a step.
        EXPECT_NE(history->CanUndo(), S_OK) << c.name;
    }
}

TEST_F(SubmasterWindowOnScreenTest, TheSheetsEffectsPageAttachesToTheEntrysSceneInTheSameUndoStep)
{
    // The show needs an effect for the sheet's list to offer. The history is cleared after it is
    // added, so that the steps counted below come from the sheet.
    const COMPtr<IUnknown> chase(static_cast<IScene *>(CreateSceneEffect(show->GetChannelMap(), nullptr)));
    ASSERT_EQ(show->AddEffect(chase.get()), S_OK);
    history->Clear();
    Open();
    COMPtr<ICompositeLightSource> entryScene;
    {
        // Goes from the loaded page through its entry 0 to the cue Wash and that cue's scene. The
        // scene is kept as a light source that can be asked for its children, and the block lets
        // go of the pointers on the way.
        COMPtr<IContainer> entries;
        engine->Face().GetCurrentSubmasterPage()->GetEntries(entries.put());
        COMPtr<ISceneCue> wash;
        ASSERT_EQ(entries->GetItemAs(0, ISceneCue::iid, wash.putVoid()), S_OK);
        COMPtr<IScene> scene;
        wash->GetScene(scene.put());
        entryScene = QueryAs<ICompositeLightSource>(scene.get());
        ASSERT_TRUE(entryScene);
    }
    // Asks the scene itself and not the sheet's list. The call has to succeed and also report a
    // count other than zero.
    const auto attached = [&] {
        WORD held = 0;
        return entryScene->HasChild(QueryAs<ILightSource>(chase.get()).get(), &held) == S_OK && held != 0;
    };
    COMPtr<NotificationCounter> told(new NotificationCounter(SubMasterChangedMsgId()));
    static_cast<ISubject *>(engine)->Attach(told.get());
    struct Case
    {
        const char *name;
        int closeWith;
        bool attached;
        int steps;
        // How often the window is told when the sheet closes (the step done, or the cancelled changes
        // undone) and by then after the undoing of every step.
        int toldClosed;
        int toldUndone;
    };
    // Cancelling takes the change back, which tells the window once and leaves no step, so the
    // undo loop adds nothing: 1 and 1. OK tells it once for the step and once more when that is
    // undone: 1 and 2. Both cases end with the effect detached, so the second starts as the first
    // did.
    const Case cases[] = {
        {"cancelled", IDCANCEL, false, 0, 1, 1},
        {"OK", IDOK, true, 1, 1, 2},
    };
    for (const Case &c : cases)
    {
        // The counter runs on over both cases, so each one counts from here.
        const int toldBefore = told->count;
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.ChooseMenuItem(SubMasterReadout::kProperties);
            script.WorkDialog([&c](TDialog &dialog) {
                auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
                ASSERT_TRUE(ShowAndActivate(sheet));
                ASSERT_EQ(sheet.GetPages().size(), 2u);
                auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
                ASSERT_NE(bar, nullptr);
                // The tab is clicked as a user would, and the page is checked before its list is
                // used.
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
                ASSERT_EQ(sheet.GetCurrentPage(), 1);
                auto &page = dynamic_cast<EffectsPropertiesPage &>(*sheet.GetPages()[1]);
                auto &list = dynamic_cast<EffectsWindow &>(*page.GetEffectsList()->GetWindow());
                NKGrid::GridPane &pane = *list.GetPane();
                // The click goes to the enabled column of row 0. That row has to be the effect
                // added above, since attached() asks for that one.
                const TRect cell =
                    pane.CellRect(pane.GetColumnIndexFromId(SubSceneDataSource::kEnabledColumn), 0);
                QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {},
                                  QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
                if (c.closeWith == IDOK)
                {
                    EXPECT_TRUE(::SavePicture(sheet, "submaster-effects-page.png"));
                }
                ClickButton(sheet, c.closeWith);
            });
            RightClick(readout, CentreOf(0));
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name << ": " << Said(script);
        EXPECT_EQ(attached(), c.attached) << c.name;
        // Taken before the loop below, whose undoing sends notifications of its own.
        const int toldByStep = told->count - toldBefore;
        int steps = 0;
        // Undoes until nothing is left, which counts the steps and also puts the scene back for
        // the next case.
        for (; history->CanUndo() == S_OK; ++steps)
            history->Undo();
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_FALSE(attached()) << c.name << ", undone";
        EXPECT_EQ(toldByStep, c.toldClosed) << c.name << ": told when closed";
        EXPECT_EQ(told->count - toldBefore, c.toldUndone) << c.name << ": told when undone";
    }
    static_cast<ISubject *>(engine)->Detach(told.get());
}

TEST_F(SubmasterWindowOnScreenTest, TheArrowsPageTheReadoutAndNewSubpageAsksTheShow)
{
    Open();
    const int visible = readout->GetVisibleColumns();
    ASSERT_LT(visible, 32);
    struct Case
    {
        const char *name;
        int arrow;
        int repeat;
        int first;
    };
    // Each case goes on from the column the one before left. With 15 cells visible, the 40 clicks
    // to the right would stop at 32 - 15 = 17 and the one to the left would give 16. There are 32
    // columns, so 40 clicks are enough to run into the end whatever the visible count is.
    const Case cases[] = {
        {"left at the first column", ArrowBar::kLeft, 1, 0},
        {"right once", ArrowBar::kRight, 1, 1},
        {"right to the last page", ArrowBar::kRight, 40, 32 - visible},
        {"left once", ArrowBar::kLeft, 1, 31 - visible},
    };
    for (const Case &c : cases)
    {
        for (int i = 0; i < c.repeat; ++i)
            ClickArrow(c.arrow);
        EXPECT_EQ(readout->GetFirstColumn(), c.first) << c.name;
    }
    // The catcher is made after the arrows have been clicked, so the one message it may hold is
    // the button's.
    MessageCatcher sent;
    QTest::mouseClick(window->GetNewPageButton()->GetWidget(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(sent.Messages().size(), 1u);
    EXPECT_EQ(sent.Messages()[0].id, static_cast<ZAFId>(ShowMessage::NewSubmasterPage));
}

// The page chooser names the page whose submasters the readout holds: none while no page is loaded (so it
// agrees with the readout, whose cells then offer no menu), the page loaded otherwise, and a page chosen
// from its list with the pointer is loaded.
TEST_F(SubmasterWindowOnScreenTest, ThePageChooserShowsNoPageUntilOneIsLoaded)
{
    // The page is unloaded before the window opens, so the chooser is checked as it is first
    // filled and not after a change.
    ASSERT_TRUE(engine->Pages().LoadSubmasterPageByIndex(-1));
    Open();
    auto *chooser = qobject_cast<QComboBox *>(window->GetPageChooser()->GetWidget());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentIndex(), -1) << "the chooser shows " << chooser->currentText().toStdString();
    // The page is changed behind the chooser's back, once to Act 2 and once to none, and the
    // chooser has to follow both ways.
    ASSERT_TRUE(engine->Face().LoadSubmasterPage(ORX::String("Act 2")));
    EXPECT_TRUE(RunUntil([&] { return chooser->currentText() == "Act 2"; }));
    ASSERT_TRUE(engine->Pages().LoadSubmasterPageByIndex(-1));
    EXPECT_TRUE(RunUntil([&] { return chooser->currentIndex() == -1; }))
        << "the chooser shows " << chooser->currentText().toStdString();

    const int act1 = chooser->findText("Act 1");
    ASSERT_GE(act1, 0);
    ASSERT_TRUE(ClickThroughServer(chooser));
    QAbstractItemView *list = chooser->view();
    // The list must be on the screen before the pointer is sent to one of its rows.
    ASSERT_TRUE(RunUntil([list] { return list->isVisible(); }, 10000));
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list around it.
    ASSERT_TRUE(
        ClickThroughServer(list->viewport(), list->visualRect(chooser->model()->index(act1, 0)).center()));
    // No page was loaded before the click, so an index of 0 or more means that the choice has
    // loaded one. The name read next tells which.
    EXPECT_TRUE(RunUntil([&] { return engine->Face().GetCurrentSubmasterPageIndex() >= 0; }));
    ORX::String loaded;
    engine->Face().GetCurrentSubmasterPageName(&loaded);
    EXPECT_EQ(loaded.narrow(), "Act 1");
    EXPECT_EQ(chooser->currentText().toStdString(), "Act 1");
}

} // namespace submastertest
