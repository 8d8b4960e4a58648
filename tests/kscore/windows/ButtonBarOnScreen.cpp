// The button strip on the X server over a real show with a page of buttons: a momentary button is down
// while the mouse button is held on its cell and up after (or once a menu takes the mouse), a toggle button
// goes down and up on alternate clicks, each playing its macros through the host's macro player; the cell's
// menu opens the button's sheet, whose label, type and actions are one undo step that tells the bar (the
// button's page and index) on do, undo and redo; the sheet a button opens for itself adds the "Scene" page of
// its linked scene cue, in the same step; the arrows page the row and "New Button Page" asks the show.
// Picture: build/artifacts/button-bar.png.

#include "kscore/document/cues/pages/SceneCuePropertiesPage.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IKSButton.h"
#include "kscore/windows/ArrowBar.h"
#include "kscore/windows/ButtonBarWindow.h"
#include "kscore/windows/ButtonGrid.h"
#include "kscore/windows/ButtonProperties.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/StripTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/MacroPlaying.h"
#include "zaf/interfaces/IMacroPlayer.h"
#include "zaf/interfaces/ZafIds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

#include <functional>
#include <string>

namespace buttonbartest {
using namespace striptest;

// With 100 taken by the left column and 60 for a cell, at most (600 - 100) / 60 = 8 whole cells
// fit beside it, well under the 32 columns, so the arrows have somewhere to go.
constexpr int kBarWidth = 600;
constexpr int kBarHeight = 40;
constexpr int kLeftWidth = 100;
constexpr int kCellWidth = 60;

// Notes the lists it is asked to play, by name.
class RecordingPlayer final : public ComObject<IMacroPlayer, IZAFClassObject>
{
public:
    // Plays nothing: it notes the list's name and reports success at once, so a test can read the
    // order of the calls as soon as the click has been handled.
    HRESULT Play(IMessageContainer *messages, DWORD) override
    {
        // The player outlives the tests, and nameOf is empty between TearDown and the next SetUp.
        // Calling an empty std::function would throw, so such a call is left unnoted.
        if (nameOf)
            played.push_back(nameOf(messages));
        return S_OK;
    }
    // Goes through Play so that a list played as a block is noted in the same sequence; the
    // terminating condition plays no part.
    HRESULT PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *) override
    {
        return Play(messages, 0);
    }
    // Play is finished by the time it returns, so nothing is ever in progress here.
    HRESULT IsPlaying(SHORT *playing) override
    {
        *playing = 0;
        return S_OK;
    }
    // This and the waiting and block calls below have no meaning for a player that finishes at
    // once, so they answer E_NOTIMPL.
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT DetachTimer() override { return E_NOTIMPL; }
    HRESULT WaitFor(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Wait(DWORD, IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetWaitProgress(double *) override { return E_NOTIMPL; }
    HRESULT EndWait() override { return E_NOTIMPL; }
    HRESULT LeaveBlock() override { return E_NOTIMPL; }
    // Presents the fake as the macro player's class. SetUp checks that the host's lookup then
    // finds this very object.
    HRESULT GetClassId(ClassId *id) override
    {
        *id = ZafClass::MacroPlayer;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = ORX::String("MacroPlayer");
        return S_OK;
    }

    // Turns a list into the name noted for it. The fixture's function captures the fixture, so it
    // must be taken out before that fixture is gone.
    std::function<std::string(IMessageContainer *)> nameOf;
    // Names in the order played. Tests clear it before a step whose own calls they want to see,
    // since it carries over from one step and one test to the next.
    std::vector<std::string> played;
};

// The host's player of the process: registered once, as the host registers it at start-up.
RecordingPlayer &HostPlayer()
{
    // A function-local static runs its initializer on the first call and not again, so each later
    // test gets the same registered object instead of registering a second one.
    static RecordingPlayer *const player = [] {
        auto *made = new RecordingPlayer;
        // This reference is not given back here, which keeps the returned player valid for every
        // later test in the process.
        made->AddRef();
        TestFramework()->RegisterClassObject(static_cast<IZAFClassObject *>(made));
        return made;
    }();
    return *player;
}

// Two interface pointers to one COM object may differ in value, but asking for IUnknown gives the
// same pointer each time. The result carries no reference of its own: it is for comparing while
// the caller still holds the object.
IUnknown *IdentityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown).get();
}

// Each call makes a separate object, which matters because the tests tell macros apart by identity
// and not by content.
COMPtr<IMacro> NewMacro()
{
    COMPtr<IMacro> macro;
    TestFramework()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    return macro;
}

// Fixture with the "Effects" page loaded and recorded macros on its first four buttons. The window
// waits for Open, so that a test can first change a button's type and have the bar start with it.
class ButtonBarOnScreenTest : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        for (const char *page : {"Cues", "Effects"})
            ASSERT_EQ(show->ExecuteAction(engine->Pages().CreateButtonPageAction(ORX::String(page)).get()),
                      S_OK);
        ASSERT_TRUE(engine->Face().LoadButtonPage(ORX::String("Effects")));
        // Empties the history after the pages are made, so that the later checks that nothing is
        // left to undo see just the steps of the test itself.
        history->Clear();
        player = &HostPlayer();
        // Guards the premise of the whole fixture: if the host's lookup gave another player, the
        // tests would read an empty list and could blame the buttons.
        ASSERT_EQ(GetHostMacroPlayer(), static_cast<IMacroPlayer *>(player));
        player->played.clear();
        // Each of the first four buttons plays its own two macros.
        for (DWORD b = 0; b < 4; ++b)
        {
            IKSButton *button = engine->Face().GetButton(b);
            ASSERT_NE(button, nullptr);
            // Index b in both vectors belongs to button b. Holding the macros here also keeps the
            // originals at hand for comparison after a sheet has put others on the button.
            downs.push_back(NewMacro());
            ups.push_back(NewMacro());
            button->SetDownAction(downs.back().get());
            button->SetUpAction(ups.back().get());
        }
        // The player is handed an IMessageContainer while the vectors hold IMacro, hence the
        // comparison by identity. The down macro of button 1, for example, is noted as "down 1".
        player->nameOf = [this](IMessageContainer *list) {
            for (std::size_t b = 0; b < downs.size(); ++b)
            {
                if (IdentityOf(list) == IdentityOf(downs[b].get()))
                    return "down " + std::to_string(b);
                if (IdentityOf(list) == IdentityOf(ups[b].get()))
                    return "up " + std::to_string(b);
            }
            // A macro that is not one of the fixture's still leaves an entry, so an unexpected
            // play makes the comparison of the lists fail instead of passing unseen.
            return std::string("another");
        };
    }
    void TearDown() override
    {
        // Must come while the fixture still exists: the function holds its this pointer, and the
        // shared player lives on.
        player->nameOf = nullptr;
        StripTest::TearDown();
    }
    void Open()
    {
        // The column and cell widths are set before the frame is shown, so the bar is first seen
        // with the sizes the tests count on. Until this has run, window and grid are null and the
        // click helpers must not be used.
        window = new ButtonBarWindow(frame.get(), show);
        window->SetLeftColumnWidth(kLeftWidth);
        window->SetCellWidth(kCellWidth);
        ShowFrame(window, kBarWidth, kBarHeight);
        grid = window->GetGrid();
    }
    // The tests use one number for both the cell and the button, which holds while the row starts
    // at column 0; the test of the arrows, which moves the row, clicks by position instead.
    QPoint CentreOf(int column) const
    {
        const TRect cell = grid->CellRect(column);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    IKSButton *Button(DWORD index) { return engine->Face().GetButton(index); }
    std::string Label(DWORD index)
    {
        ORX::String label;
        Button(index)->GetLabel(&label);
        return label.narrow();
    }
    // An arrow is a gadget drawn inside the bar's widget, so the click goes to that widget at the
    // centre of the gadget's bounds. Events are then processed so the row has moved before the
    // next click or check.
    void ClickArrow(int id)
    {
        ArrowBar *arrows = window->GetArrows();
        const TRect bounds = arrows->GadgetWithId(id)->GetBounds();
        QTest::mouseClick(arrows->GetWidget(), Qt::LeftButton, {},
                          QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        QApplication::processEvents();
    }
    // Runs the work on the button's sheet, opened from the cell's menu.
    void WorkSheet(int column, std::function<void(KSPropertySheet &sheet)> work)
    {
        // The script outlives the inner block, so what it gathered can still be checked after the
        // scope has ended.
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // The menu choice and the dialog work are queued before the right click, because the
            // menu and the modal sheet both run inside that click and it returns after they have
            // closed.
            script.ChooseMenuItem(ButtonGrid::kProperties);
            script.WorkDialog([&work](TDialog &dialog) {
                // Casting to a reference throws if some other dialog comes up, so the work cannot
                // run on the wrong one.
                auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
                ASSERT_TRUE(ShowAndActivate(sheet));
                work(sheet);
            });
            RightClick(grid, CentreOf(column));
        }
        ASSERT_EQ(script.PopupMenus().size(), 1u);
        ASSERT_EQ(script.PopupMenus()[0].GetItems().size(), 1u);
        EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text.narrow(), "&Properties");
        // Both queued steps must have been used: a menu that opened no sheet would leave the
        // dialog work waiting, and the work's own expectations would never have been tried.
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(script.Surprises().empty()) << Said(script);
    }

    // Not owned by the fixture; it is the process-wide player from HostPlayer.
    RecordingPlayer *player = nullptr;
    std::vector<COMPtr<IMacro>> downs;
    std::vector<COMPtr<IMacro>> ups;
    ButtonBarWindow *window = nullptr;
    ButtonGrid *grid = nullptr;
};

TEST_F(ButtonBarOnScreenTest, AMomentaryButtonIsDownWhileHeldAndAToggleAlternatesEachPlayingItsMacros)
{
    // Done before Open, so the cell is a toggle from the start. Button 0 is left as it is, to
    // serve as the momentary one.
    ASSERT_EQ(Button(1)->GetTypeAdjuster()->SelectIndex(IKSButton::kToggle), S_OK);
    Open();
    enum class Mouse
    {
        Press,
        Release,
    };
    struct Case
    {
        const char *name;
        int cell;
        Mouse mouse;
        bool down;
        std::vector<std::string> played;
    };
    // The rows are one continuous sequence and their order matters. Button 1 goes down on its
    // first press, stays down through the release, and comes up on the second press, so each row
    // starts from the state the row before it left.
    const Case cases[] = {
        {"momentary pressed", 0, Mouse::Press, true, {"down 0"}},
        {"momentary released", 0, Mouse::Release, false, {"up 0"}},
        {"toggle pressed", 1, Mouse::Press, true, {"down 1"}},
        {"toggle released stays down", 1, Mouse::Release, true, {}},
        {"toggle pressed again", 1, Mouse::Press, false, {"up 1"}},
        {"toggle released again", 1, Mouse::Release, false, {}},
    };
    for (const Case &c : cases)
    {
        // Cleared for each row, so an empty expected list means that this very press or release
        // played nothing.
        player->played.clear();
        if (c.mouse == Mouse::Press)
            QTest::mousePress(grid->GetWidget(), Qt::LeftButton, {}, CentreOf(c.cell));
        else
            QTest::mouseRelease(grid->GetWidget(), Qt::LeftButton, {}, CentreOf(c.cell));
        QApplication::processEvents();
        EXPECT_EQ(Button(c.cell)->IsDown(), c.down) << c.name;
        EXPECT_EQ(player->played, c.played) << c.name;
        if (c.mouse == Mouse::Press && c.cell == 0)
        {
            // The held button is drawn sunk: its face differs from the one beside it.
            const QImage picture = grid->GetWidget()->grab().toImage();
            const TRect held = grid->CellRect(0);
            const TRect plain = grid->CellRect(2);
            EXPECT_NE(picture.copy(held.left, held.top, held.Width(), held.Height()),
                      picture.copy(plain.left, plain.top, plain.Width(), plain.Height()))
                << c.name;
            EXPECT_TRUE(SavePicture(frame->GetWidget(), "button-bar"));
        }
    }
}

// A momentary button held down when a menu opens (the right button's menu of another cell) goes up then,
// playing its up macro once: the release that comes later plays nothing more.
TEST_F(ButtonBarOnScreenTest, AMomentaryButtonHeldWhenAMenuOpensGoesUp)
{
    Open();
    // No release follows yet, so the button is still held when the menu opens below.
    QTest::mousePress(grid->GetWidget(), Qt::LeftButton, {}, CentreOf(0));
    ASSERT_TRUE(Button(0)->IsDown());
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(0);
        // The click lands on cell 2, so button 0 can't be going up because of a click on its own
        // cell.
        RightClick(grid, CentreOf(2));
        EXPECT_EQ(script.PopupMenus().size(), 1u);
    }
    EXPECT_FALSE(Button(0)->IsDown());
    QTest::mouseRelease(grid->GetWidget(), Qt::LeftButton, {}, CentreOf(0));
    QApplication::processEvents();
    EXPECT_FALSE(Button(0)->IsDown());
    // The list has not been cleared since SetUp, so this covers the press, the menu and the late
    // release together; a second "up 0" would fail it.
    EXPECT_EQ(player->played, (std::vector<std::string>{"down 0", "up 0"}));
}

TEST_F(ButtonBarOnScreenTest, ADoubleClickIsTwoPressesForEitherType)
{
    ASSERT_EQ(Button(1)->GetTypeAdjuster()->SelectIndex(IKSButton::kToggle), S_OK);
    Open();
    struct Case
    {
        const char *name;
        int cell;
        bool down;
        std::vector<std::string> played;
    };
    // The toggle shows whether the second press counts: the first gives "down 1" and the second
    // "up 1", ending up. If the double click were dropped, the button would stay down with "down
    // 1" alone.
    const Case cases[] = {
        {"momentary", 0, false, {"down 0", "up 0", "down 0", "up 0"}},
        {"toggle", 1, false, {"down 1", "up 1"}},
    };
    for (const Case &c : cases)
    {
        player->played.clear();
        // Given to the window as the window system gives it: press, release, then the second press as a
        // double click and its release.
        QWidget *widget = grid->GetWidget();
        // The event goes to the top-level window's handle, so the cell's centre has to be mapped
        // from the grid's coordinates to the window's.
        QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                           widget->mapTo(widget->window(), CentreOf(c.cell)));
        QApplication::processEvents();
        EXPECT_EQ(Button(c.cell)->IsDown(), c.down) << c.name;
        EXPECT_EQ(player->played, c.played) << c.name;
    }
}

TEST_F(ButtonBarOnScreenTest, TheSheetEditsLabelAndTypeAsOneStepThatTellsTheBarOnDoUndoAndRedo)
{
    Open();
    const DWORD page = engine->Face().GetCurrentButtonPage();
    // A page index above zero makes the check of the notified place stronger, since a page left at
    // zero would not match.
    ASSERT_GT(page, 0u);
    COMPtr<NotificationCounter> told(new NotificationCounter(ButtonChangedMsgId()));
    // Attached before the sheet opens, so the notification sent on OK is counted too.
    static_cast<ISubject *>(engine)->Attach(told.get());
    WorkSheet(2, [](KSPropertySheet &sheet) {
        EXPECT_EQ(sheet.GetCaption(), "Properties");
        ASSERT_EQ(sheet.GetPages().size(), 2u);
        TDialog &page = *sheet.GetPages()[0];
        auto *label = qobject_cast<QLineEdit *>(page.GetDlgItemWidget(ButtonPageId::Label));
        auto *type = qobject_cast<QComboBox *>(page.GetDlgItemWidget(ButtonPageId::Type));
        ASSERT_TRUE(label && type);
        // Labels count from one while indices count from zero, so button 2 starts as "Button 3".
        EXPECT_EQ(label->text().toStdString(), "Button 3");
        EXPECT_EQ(type->currentText().toStdString(), "Momentary");
        ASSERT_TRUE(TypeInto(page, ButtonPageId::Label, "Blackout"));
        // The key goes to the focused item, so the type box needs the focus before Down can move
        // it from "Momentary" to "Toggle".
        ASSERT_TRUE(FocusItem(page, ButtonPageId::Type));
        ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
        EXPECT_EQ(type->currentText().toStdString(), "Toggle");
        EXPECT_TRUE(::SavePicture(sheet, "button-properties.png"));
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(UndoName(), "Modify button properties");
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::string label;
        DWORD type;
        int told;
    };
    // The sheet has already been closed with OK, so the first row has nothing to do. The count
    // runs on through the rows: one notification each for do, undo and redo makes 1, 2, 3.
    const Case cases[] = {
        {"OK", [] {}, "Blackout", IKSButton::kToggle, 1},
        {"undo", [this] { history->Undo(); }, "Button 3", IKSButton::kMomentary, 2},
        {"redo", [this] { history->Redo(); }, "Blackout", IKSButton::kToggle, 3},
    };
    for (const Case &c : cases)
    {
        c.act();
        EXPECT_EQ(Label(2), c.label) << c.name;
        EXPECT_EQ(Button(2)->GetType(), c.type) << c.name;
        EXPECT_EQ(told->count, c.told) << c.name;
        // Stops the test on a wrong size, since back() on an empty list is undefined.
        ASSERT_EQ(told->places.size(), static_cast<std::size_t>(c.told)) << c.name;
        EXPECT_EQ(told->places.back(), (std::pair<DWORD, DWORD>{page, 2}))
            << c.name << ": the page and the button";
    }
    // Detached while the counter is still held, so the engine is not left telling it about later
    // changes.
    static_cast<ISubject *>(engine)->Detach(told.get());
    // The bar's cell now reacts as a toggle: a click leaves it down.
    QTest::mouseClick(grid->GetWidget(), Qt::LeftButton, {}, CentreOf(2));
    EXPECT_TRUE(Button(2)->IsDown());
    // One undo takes back the redone edit. Nothing may remain after it, which shows that label and
    // type shared a step and that the click just made added none.
    history->Undo();
    EXPECT_NE(history->CanUndo(), S_OK) << "the visit was one step";
}

TEST_F(ButtonBarOnScreenTest, TheActionsPageHandsTheEditedCopiesOverOnOkAndNothingOnCancel)
{
    Open();
    struct Case
    {
        const char *name;
        int close;
        bool replaced;
    };
    // Cancel comes first because it must leave the fixture's macros in place, and the OK row then
    // starts from the same originals.
    const Case cases[] = {
        {"Cancel", IDCANCEL, false},
        {"OK", IDOK, true},
    };
    for (const Case &c : cases)
    {
        // Noted without taking a reference, so they are looked at again just in the OK row, where
        // the button itself is expected to hold these objects.
        IMacro *edited[2] = {nullptr, nullptr};
        WorkSheet(3, [&edited, &c](KSPropertySheet &sheet) {
            ASSERT_EQ(sheet.GetPages().size(), 2u);
            auto *actions = dynamic_cast<ButtonActionsPage *>(sheet.GetPages()[1]);
            ASSERT_NE(actions, nullptr);
            edited[0] = actions->EditedDown();
            edited[1] = actions->EditedUp();
            ClickButton(sheet, c.close);
        });
        COMPtr<IMacro> down;
        COMPtr<IMacro> up;
        Button(3)->GetDownAction(down.put());
        Button(3)->GetUpAction(up.put());
        // The comparison with the original must be true after Cancel and false after OK, which is
        // why it is set against the negated flag.
        EXPECT_EQ(IdentityOf(down.get()) == IdentityOf(downs[3].get()), !c.replaced) << c.name;
        EXPECT_EQ(IdentityOf(up.get()) == IdentityOf(ups[3].get()), !c.replaced) << c.name;
        if (c.replaced)
        {
            EXPECT_EQ(IdentityOf(down.get()), IdentityOf(edited[0])) << c.name;
            EXPECT_EQ(IdentityOf(up.get()), IdentityOf(edited[1])) << c.name;
            history->Undo();
            Button(3)->GetDownAction(down.put());
            EXPECT_EQ(IdentityOf(down.get()), IdentityOf(downs[3].get())) << c.name << ", undone";
        }
    }
}

TEST_F(ButtonBarOnScreenTest, AButtonsOwnSheetEditsItsLinkedSceneCueInTheSameUndoStep)
{
    Open();
    COMPtr<ISceneCue> linked = NamedCue("Blackout", 0);
    ASSERT_TRUE(linked);
    // Two different times, neither of them zero, so that a snap to 0 and 0, a swap of the two or a
    // failed undo would each show.
    ASSERT_EQ(linked->SetTimes(3000, 4000), S_OK);
    ASSERT_EQ(Button(1)->SetLinkedObject(linked.get()), S_OK);
    struct Case
    {
        const char *name;
        DWORD button;
        std::vector<std::string> tabs;
        // The fade button clicked on the "Scene" page, and the up and down times after OK.
        int fadeButton;
        LONG up, down;
    };
    // The cue is linked to button 1 alone. The first row therefore gets two tabs and leaves the
    // times at 3000 and 4000, and its fade button of 0 means no "Scene" page is visited. The
    // second row snaps both times to 0.
    const Case cases[] = {
        {"a button without a cue", 2, {"Button", "Actions"}, 0, 3000, 4000},
        {"a button linked to a scene cue", 1, {"Button", "Actions", "Scene"}, ScenePageId::Snap, 0, 0},
    };
    for (const Case &c : cases)
    {
        // Drops the previous row's undone step and anything from the set-up, so the closing check
        // counts this row's step alone.
        history->Clear();
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            script.WorkDialog([&c](TDialog &dialog) {
                auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
                ASSERT_TRUE(ShowAndActivate(sheet));
                std::vector<std::string> tabs;
                for (TPropertyPage *page : sheet.GetPages())
                    tabs.push_back(page->GetTitle().narrow());
                // Settles the order of the tabs before index 2 is used below for both the tab and
                // the page.
                ASSERT_EQ(tabs, c.tabs) << c.name;
                if (c.fadeButton)
                {
                    auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
                    ASSERT_NE(bar, nullptr);
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
                    ASSERT_EQ(sheet.GetCurrentPage(), 2) << c.name;
                    ClickButton(*sheet.GetPages()[2], c.fadeButton);
                }
                ClickButton(sheet, IDOK);
            });
            // Opens the sheet directly, without a cell's menu, so the script holds just the dialog
            // work. The call returns once that work has closed the sheet.
            EXPECT_EQ(ShowButtonPropertiesSheet(frame.get(), show, Button(c.button)), S_OK) << c.name;
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name << ": " << Said(script);
        LONG up = 0, down = 0;
        linked->GetTimes(&up, &down);
        EXPECT_EQ(std::make_pair(up, down), std::make_pair(c.up, c.down)) << c.name;
        EXPECT_EQ(UndoName(), "Modify button properties") << c.name;
        history->Undo();
        linked->GetTimes(&up, &down);
        EXPECT_EQ(std::make_pair(up, down), (std::pair<LONG, LONG>{3000, 4000})) << c.name << ", undone";
        EXPECT_NE(history->CanUndo(), S_OK) << c.name << ": one step";
    }
}

TEST_F(ButtonBarOnScreenTest, TheArrowsPageTheRowAndNewButtonPageAsksTheShow)
{
    Open();
    // Taken from the grid instead of fixed, so the expected columns below follow whatever number
    // of cells fits.
    const int visible = grid->GetVisibleColumns();
    ASSERT_LT(visible, 32);
    struct Case
    {
        const char *name;
        int arrow;
        int repeat;
        int first;
    };
    // With 8 columns in view, say, the last start is 32 - 8 = 24, and one step left gives 23.
    // Forty clicks are more than the row has columns, so the third row also checks that it stops
    // at its end.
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
        EXPECT_EQ(grid->GetFirstColumn(), c.first) << c.name;
    }
    // The first cell in view is the button of the first column shown.
    player->played.clear();
    // The row is now scrolled, so the leftmost cell stands for a later button. Had the click still
    // reached button 0, "down 0" would have been noted.
    QTest::mouseClick(grid->GetWidget(), Qt::LeftButton, {}, QPoint(kCellWidth / 2, kBarHeight / 2));
    EXPECT_TRUE(player->played.empty()) << "the buttons past the fourth play no macro of the test";
    // Has to exist before the click, so that the message sent by the button is caught.
    MessageCatcher sent;
    QTest::mouseClick(window->GetNewPageButton()->GetWidget(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(sent.Messages().size(), 1u);
    EXPECT_EQ(sent.Messages()[0].id, static_cast<ZAFId>(ShowMessage::NewButtonPage));
}

} // namespace buttonbartest
