// Control objects: made in code in any window or aliasing a dialog's control by id, they speak to their
// parent through WM_COMMAND and WM_NOTIFY, transfer bound values in and out of a dialog, refuse changes
// when the parent says so, and a dialog's keyboard focus follows the resource's Tab order. A check list's
// items carry ticks that the user sets with the space bar.

#include "platform/owl/TButton.h"
#include "platform/owl/TCheckList.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TUpDown.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/Gallery.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QWidget>

#include <string>
#include <vector>

namespace {
constexpr int kFirstCue = 300;
constexpr int kLastCue = 303;

// A plain window with controls made in code.
class CueWindow : public TWindow
{
public:
    // The controls are made as children before the window is created, and are created along with
    // it. The buttons have ids 300 to 303 and tops at 10, 40, 70 and 100; no pointer to them is
    // kept, so tests find them by id.
    CueWindow()
    {
        Attr.X = Attr.Y = 0;
        Attr.W = 400;
        Attr.H = 300;
        for (int id = kFirstCue; id <= kLastCue; ++id)
            new TButton(this, id, ORX::String("Cue " + std::to_string(id)), 10, 10 + (id - kFirstCue) * 30,
                        80, 24);
        name = new TEdit(this, 310, "Wash", 100, 10, 120, 24);
        tabs = new TTabControl(this, 311, 100, 50, 200, 30);
    }

    std::vector<std::string> log;
    TEdit *name;
    TTabControl *tabs;

    // One handler serves the whole id range, and the id passed in tells which button was clicked.
    void Cue(UINT id) { log.push_back("cue " + std::to_string(id)); }
    // Logs the text as the control holds it when the notification comes, so the entry shows that
    // the change is already in place.
    void NameChanged() { log.push_back("name " + name->GetText().narrow()); }
    void TabChanged(NMHDR &header)
    {
        // Takes the id from the notification and the selection from the control, so the entry
        // shows both the sender and the new tab.
        log.push_back("tab " + std::to_string(header.idFrom) + " " + std::to_string(tabs->GetSel()));
    }

    DECLARE_RESPONSE_TABLE(CueWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(CueWindow, TWindow)
    EV_COMMAND_RANGE(kFirstCue, kLastCue, Cue),
    EV_EN_CHANGE(310, NameChanged),
    EV_TCN_SELCHANGE(311, TabChanged),
END_RESPONSE_TABLE;
// clang-format on

class ControlTest : public OwlTest
{
protected:
    void SetUp() override { ASSERT_TRUE(owner.Create()); }
    TWindow owner;
};
} // namespace

TEST_F(ControlTest, ControlsMadeInCodeSpeakToTheirParent)
{
    CueWindow window;
    ASSERT_TRUE(window.Create());
    // Both ends of the range and one id inside it, out of order, so the log shows that the range
    // includes its ends and that clicks arrive as made.
    for (int id : {kFirstCue, kLastCue, kFirstCue + 1})
        static_cast<TButton *>(window.ChildWithId(id))->Click();
    // Setting the text from code notifies the parent too, which gives the log its "name Spot"
    // entry.
    window.name->SetText("Spot");
    window.tabs->Add("One");
    window.tabs->Add("Two");
    auto *bar = static_cast<QTabBar *>(window.tabs->GetWidget());
    // The first tab is already selected after the two are added, so the press goes to the second.
    // The press alone makes the change; no release is sent.
    QPoint where = bar->tabRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, where, bar->mapToGlobal(where), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    const std::vector<std::string> expected{"cue 300", "cue 303", "cue 301", "name Spot", "tab 311 1"};
    EXPECT_EQ(window.log, expected);
    // The controls' handles answer messages as well.
    EXPECT_EQ(::SendMessage(window.tabs->GetHandle(), TCM_GETITEMCOUNT), 2);
    EXPECT_EQ(GetDlgCtrlID(window.name->GetHandle()), 310);
}

TEST_F(ControlTest, AnAliasWithoutItsControlIsNotCreated)
{
    static constexpr DialogItem kItems[] = {{"edit", 1, "", 0, 0, 10, 10, 0}};
    static constexpr DialogResource kResource{"d", 0, 0, 50, 50, WS_POPUP, 8, kItems};
    struct Dialog : TDialog
    {
        // The short constructor makes an alias for a control of the dialog resource. The resource
        // holds only id 1, so 999 finds nothing.
        Dialog(TWindow *parent) : TDialog(parent, kResource), missing(new TEdit(this, 999)) {}
        TEdit *missing;
    };
    Dialog dialog(&owner);
    // The missing control does not make the dialog's own creation fail.
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.missing->IsCreated());
}

// Whether an edit holds several lines, before and after its widget is made, whether made in code or
// aliasing its dialog's control.
TEST_F(ControlTest, AnEditKnowsWhetherItHoldsSeveralLines)
{
    static constexpr DialogItem kItems[] = {
        {"edit", 1, "", 0, 0, 40, 10, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
        {"edit", 2, "", 0, 12, 40, 30, WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
    };
    static constexpr DialogResource kResource{"d", 0, 0, 80, 60, WS_POPUP, 8, kItems};
    struct Dialog : TDialog
    {
        // The first two edits alias controls of the resource and take their style from there. The
        // other two have their own position and size, and the last argument of madeLines asks for
        // several lines.
        Dialog(TWindow *parent)
            : TDialog(parent, kResource), line(new TEdit(this, 1)), lines(new TEdit(this, 2)),
              madeLine(new TEdit(this, 3, {}, 90, 0, 60, 20)),
              madeLines(new TEdit(this, 4, {}, 90, 30, 60, 40, 0, true))
        {
        }
        TEdit *line;
        TEdit *lines;
        TEdit *madeLine;
        TEdit *madeLines;
    };
    Dialog dialog(&owner);
    // Only the edits made in code are asked this early: their answer is known from the
    // constructor, while an alias depends on the control that the dialog creates.
    EXPECT_FALSE(dialog.madeLine->IsMultiLine()) << "made in code, before its widget";
    EXPECT_TRUE(dialog.madeLines->IsMultiLine()) << "made in code, before its widget";
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.line->IsMultiLine());
    EXPECT_TRUE(dialog.lines->IsMultiLine());
    EXPECT_FALSE(dialog.madeLine->IsMultiLine());
    EXPECT_TRUE(dialog.madeLines->IsMultiLine());
}

TEST_F(ControlTest, BoundValuesGoInAtSetupAndComeOutOnOk)
{
    // Declared before the dialog, so the values outlive the pointers bound to them.
    struct Values
    {
        ORX::String name = "Front wash";
        UINT check = BST_CHECKED;
        int selection = 1;
        int spin = 7;
    } values;
    GalleryDialog dialog(&owner);
    // Binding comes before Create because the values are carried into the controls during setup.
    dialog.name->BindTransfer(&values.name);
    dialog.check->BindTransfer(&values.check);
    dialog.list->BindTransfer(&values.selection);
    dialog.spin->BindTransfer(&values.spin);
    ASSERT_TRUE(dialog.Create());
    // The list has no items at setup: its selection cannot be set, and reads back as none.
    EXPECT_EQ(dialog.name->GetText(), "Front wash");
    EXPECT_EQ(dialog.check->GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.spin->GetPos(), 7);
    dialog.name->SetText("Back light");
    dialog.check->Uncheck();
    dialog.spin->SetPos(9);
    // Asks for the transfer directly instead of pressing OK, and the dialog stays open.
    dialog.TransferData(tdGetData);
    EXPECT_EQ(values.name, "Back light");
    EXPECT_EQ(values.check, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(values.spin, 9);
    // The bound 1 is overwritten: a list without a selection transfers out as -1.
    EXPECT_EQ(values.selection, -1);
}

TEST_F(ControlTest, CancelLeavesTheBoundValues)
{
    // The two runs differ only in the button pressed, so the different outcomes come from the
    // button and not from the edit.
    for (int button : {IDOK, IDCANCEL})
    {
        ORX::String name = "Cyc";
        GalleryDialog dialog(&owner);
        dialog.name->BindTransfer(&name);
        ASSERT_TRUE(dialog.Create());
        dialog.name->SetText("Changed");
        // A click on the real button widget takes the dialog's own way of closing, which transfers
        // on OK and not on Cancel.
        static_cast<QAbstractButton *>(dialog.GetDlgItemWidget(button))->click();
        EXPECT_EQ(name, button == IDOK ? "Changed" : "Cyc") << button;
    }
}

TEST_F(ControlTest, TheParentCanRefuseAnUpDownStepAndATabChange)
{
    GalleryDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    dialog.refuse = true;
    dialog.spin->SetPos(5);
    // The up-down is one widget with its arrow buttons inside, found by object name.
    dialog.GetDlgItemWidget(GalleryId::Spin)->findChild<QAbstractButton *>(QStringLiteral("up"))->click();
    // The range end is not what holds it at 5; the parent's refusal is.
    EXPECT_EQ(dialog.spin->GetPos(), 5);
    dialog.tabs->Add("A");
    dialog.tabs->Add("B");
    auto *bar = static_cast<QTabBar *>(dialog.tabs->GetWidget());
    QPoint where = bar->tabRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, where, bar->mapToGlobal(where), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Emptied after the set-up steps, so that what follows holds only what the press caused.
    dialog.log.clear();
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_EQ(dialog.tabs->GetSel(), 0);
    // The parent is asked once and says no, so no TCN_SELCHANGE follows and the first tab stays
    // selected.
    EXPECT_EQ(dialog.log, std::vector<std::string>{"notify 114 TCN_SELCHANGING"});
}

TEST_F(ControlTest, UpDownStopsAtTheEndsOrWraps)
{
    struct Case
    {
        DWORD style;
        int start;
        int clicks;
        int expected;
    };
    // The range is 0 to 10. Without wrapping, five clicks from 8 reach 10 on the second and stay
    // there; with UDS_WRAP, three clicks from 9 go to 10, 0 and 1.
    const Case cases[] = {
        {0, 8, 5, 10},
        {UDS_WRAP, 9, 3, 1},
    };
    for (const Case &c : cases)
    {
        TWindow window;
        ASSERT_TRUE(window.Create());
        auto *spin = new TUpDown(&window, 5, 0, 0, 20, 40, c.style);
        ASSERT_TRUE(spin->Create());
        // The range is set before the position so that the start value is placed within it.
        spin->SetRange(0, 10);
        spin->SetPos(c.start);
        for (int i = 0; i < c.clicks; ++i)
            spin->GetWidget()->findChild<QAbstractButton *>(QStringLiteral("up"))->click();
        EXPECT_EQ(spin->GetPos(), c.expected) << c.style;
    }
}

TEST_F(ControlTest, TabGoesThroughTheTabStopsInResourceOrder)
{
    GalleryDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(SW_SHOW);
    // The static text and the group box are no stops; the radio group's first button is.
    std::vector<int> order;
    // A null start gives the first tab stop; each later call continues from the control before.
    HWND at = dialog.GetNextDlgTabItem(nullptr);
    for (int i = 0; i < 6; ++i)
    {
        order.push_back(GetDlgCtrlID(at));
        at = dialog.GetNextDlgTabItem(at);
    }
    const std::vector<int> expected{GalleryId::Name,   GalleryId::Push,  GalleryId::Check,
                                    GalleryId::RadioA, GalleryId::Combo, GalleryId::List};
    EXPECT_EQ(order, expected);
    // The second argument asks for the previous stop instead of the next.
    EXPECT_EQ(GetDlgCtrlID(dialog.GetNextDlgTabItem(dialog.GetDlgItem(GalleryId::Name), true)), IDCANCEL)
        << "backwards from the first goes round to the last";
    // Qt's focus chain follows the same order.
    EXPECT_EQ(dialog.GetDlgItemWidget(GalleryId::Name)->nextInFocusChain(),
              dialog.GetDlgItemWidget(GalleryId::Push));
    // Focus may arrive only after events have been handled, so the check waits for it.
    dialog.GotoDlgItem(GalleryId::Check);
    EXPECT_TRUE(RunUntil([&] { return ::GetFocus() == dialog.GetDlgItem(GalleryId::Check); }));
}

TEST_F(ControlTest, ListBoxesWithSeveralSelections)
{
    TWindow window;
    ASSERT_TRUE(window.Create());
    auto *list = new TListBox(&window, 9, 0, 0, 100, 100, LBS_NOTIFY | LBS_MULTIPLESEL);
    ASSERT_TRUE(list->Create());
    for (const char *text : {"A", "B", "C", "D"})
        list->AddString(text);
    // With LBS_MULTIPLESEL the single-selection call fails, and SetSel selects items one at a
    // time.
    EXPECT_EQ(list->SetSelIndex(1), LB_ERR) << "one selection is for single lists";
    list->SetSel(1, true);
    list->SetSel(3, true);
    EXPECT_EQ(list->GetSelIndexes(), (std::vector<int>{1, 3}));
    // Returns 0 for success, not the index; the caret moves apart from the selection.
    EXPECT_EQ(list->SetCaretIndex(2), 0);
    EXPECT_EQ(list->GetCaretIndex(), 2);
    EXPECT_EQ(list->GetSelIndexes(), (std::vector<int>{1, 3})) << "focusing an item leaves the selection";
    // Four items end at index 3, so 4 is refused and the caret stays at 2.
    EXPECT_EQ(list->SetCaretIndex(4), LB_ERR);
    EXPECT_EQ(list->GetCaretIndex(), 2);
    // An index of -1 applies to all items at once.
    list->SetSel(-1, false);
    EXPECT_TRUE(list->GetSelIndexes().empty());
    EXPECT_EQ(list->GetString(7), "") << "out of range";
    // Case is ignored: "c" finds "C".
    EXPECT_EQ(list->FindString("c"), 2);
    // Starting after item 0, the search passes B, C and D, then comes round to A at 0.
    EXPECT_EQ(list->FindString("a", 0), 0) << "the search goes round from after the start";
}

TEST_F(ControlTest, ACheckListTicksItsItemsByTheSpaceBar)
{
    TWindow window;
    ASSERT_TRUE(window.Create());
    auto *list = new TCheckList(&window, 9, 0, 0, 100, 100, LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    ASSERT_TRUE(list->Create());
    window.Show(SW_SHOW);
    EXPECT_EQ(list->AddItem("Name", true), 0);
    EXPECT_EQ(list->AddItem("Level", false), 1);
    EXPECT_EQ(list->AddItem("Fade", true), 2);
    // The list has three items, so index 3 is past the end. GetCheck turns that into false, while
    // the message sent below reports it as LB_ERR.
    EXPECT_EQ((std::vector<bool>{list->GetCheck(0), list->GetCheck(1), list->GetCheck(2), list->GetCheck(3)}),
              (std::vector<bool>{true, false, true, false}))
        << "an item that is not there is not ticked";
    EXPECT_EQ(list->SendMessage(LB_GETITEMCHECK, 3), LB_ERR);
    // Keys go to the focus widget of the active window, so the window is activated and the focus
    // awaited before any key is struck.
    window.GetWidget()->activateWindow();
    list->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == list->GetWidget(); }));
    // Home goes to item 0 and Space clears its tick; Down goes to item 1 and Space sets its tick.
    // Item 2 is not visited and keeps the tick it was added with.
    ASSERT_TRUE(
        Strike({Press(Qt::Key_Home), Press(Qt::Key_Space), Press(Qt::Key_Down), Press(Qt::Key_Space)}));
    EXPECT_FALSE(list->GetCheck(0));
    EXPECT_TRUE(list->GetCheck(1));
    EXPECT_TRUE(list->GetCheck(2));
    list->SetCheck(2, false);
    EXPECT_FALSE(list->GetCheck(2));
}

TEST_F(ControlTest, ATabHitTestNamesTheTabUnderThePoint)
{
    CueWindow window;
    ASSERT_TRUE(window.Create());
    // The tabs are added before the table is built, because the points are worked out from the tab
    // rectangles at that moment.
    window.tabs->Add("One");
    window.tabs->Add("Two");
    auto *bar = static_cast<QTabBar *>(window.tabs->GetWidget());
    struct Case
    {
        const char *name;
        QPoint at;
        int tab;
    };
    // The last point is level with the tabs but 20 pixels past the right edge of the second, where
    // no tab lies, so the answer is -1.
    const Case cases[] = {
        {"the first tab", bar->tabRect(0).center(), 0},
        {"the second tab", bar->tabRect(1).center(), 1},
        {"beyond the tabs", QPoint(bar->tabRect(1).right() + 20, bar->tabRect(1).center().y()), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(window.tabs->HitTest(TPoint(c.at.x(), c.at.y())), c.tab) << c.name;
}
