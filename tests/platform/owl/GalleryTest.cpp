// The gallery dialog: every control class from one resource, each set and read through its messages and
// heard through its notifications, as the dialog's response table receives them.

#include "tests/platform/owl/Gallery.h"

#include "platform/owl/CommonControls.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <sstream>

namespace {
using namespace GalleryId;

// Sends the press and the release straight to the widget, so neither keyboard focus nor the event
// queue matters and both have been handled on return.
void Key(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

void ClickAt(QWidget *widget, QPoint where)
{
    QMouseEvent press(QEvent::MouseButtonPress, where, widget->mapToGlobal(where), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The release names the left button as its cause but no button as still held, since Qt's
    // buttons state is the one after the event; the press has it in both.
    QMouseEvent release(QEvent::MouseButtonRelease, where, widget->mapToGlobal(where), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// Ends each line with a newline, so an empty log gives an empty string and a failed comparison
// shows both logs as readable text.
std::string Joined(const std::vector<std::string> &lines)
{
    std::ostringstream text;
    for (const std::string &line : lines)
        text << line << "\n";
    return text.str();
}

class GalleryTest : public OwlTest
{
protected:
    void SetUp() override
    {
        // The owner's window is made before the dialog that is owned by it. A failed assertion
        // here keeps the test body from running.
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(dialog.Create());
        // Whatever the creation of the dialog reported is dropped, so the first case starts from
        // an empty log.
        dialog.log.clear();
    }

    QWidget *Widget(int id) { return dialog.GetDlgItemWidget(id); }

    // Declared before the dialog, which takes its address: members are built in this order and
    // destroyed in reverse, so the owner outlives the dialog.
    TWindow owner;
    GalleryDialog dialog{&owner};
};
} // namespace

TEST_F(GalleryTest, EveryControlIsSetReadAndHeardThroughMessages)
{
    using Step = std::function<void(GalleryDialog &, QWidget *)>;
    // One control's row in the table. The loop runs set, get and act in that order, and act starts
    // from the state set has left.
    struct Case
    {
        const char *control;
        int id;
        // Sets a value through the control's messages: silent but for the text of edits, which report
        // EN_CHANGE as Windows' do.
        Step set;
        // Reads it back through messages.
        std::function<std::string(GalleryDialog &)> get;
        std::string value;
        // The user's action on the control's widget.
        Step act;
        // The complete log expected from act, in order; an extra, missing or swapped report fails
        // the case.
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"static",
         Label,
         [](GalleryDialog &d, QWidget *) { d.label->SetText("Ab&c"); },
         [](GalleryDialog &d) { return d.label->GetText().narrow(); },
         "Ab&c",
         [](GalleryDialog &, QWidget *) {},
         {}},
        {"edit",
         Name,
         [](GalleryDialog &d, QWidget *) { d.name->SetText("Wash 1"); },
         [](GalleryDialog &d) {
             // Selects the first four characters and reads the range back, so the value joins the
             // text with the selection: "Wash 1" and 0-4. Neither call may add to the log, which
             // is compared only after get.
             d.name->SetSelection(0, 4);
             int start = 0, end = 0;
             d.name->GetSelection(start, end);
             return d.name->GetText().narrow() + " " + std::to_string(start) + "-" + std::to_string(end);
         },
         "Wash 1 0-4",
         [](GalleryDialog &d, QWidget *) { d.SetDlgItemText(Name, "Spot"); },
         {"command 101 EN_CHANGE"}},
        {"push button",
         Push,
         [](GalleryDialog &d, QWidget *) { d.push->SetText("Go"); },
         [](GalleryDialog &d) { return d.push->GetText().narrow(); },
         "Go",
         [](GalleryDialog &, QWidget *w) { static_cast<QAbstractButton *>(w)->click(); },
         {"command 102 BN_CLICKED"}},
        {"check box",
         Check,
         [](GalleryDialog &d, QWidget *) { d.check->Check(); },
         [](GalleryDialog &d) { return std::to_string(d.check->GetCheck()); },
         "1",
         [](GalleryDialog &d, QWidget *) { d.check->Click(); },
         {"command 103 BN_CLICKED"}},
        {"radio button",
         RadioB,
         [](GalleryDialog &d, QWidget *) { d.radioA->Check(); },
         [](GalleryDialog &d) {
             // One digit for each button, A then B: "10" means that A is checked and B is not,
             // which leaves B free for the click in act.
             return std::to_string(d.radioA->GetCheck()) + std::to_string(d.radioB->GetCheck());
         },
         "10",
         [](GalleryDialog &d, QWidget *) { d.radioB->Click(); },
         {"command 105 BN_CLICKED"}},
        {"group box",
         Group,
         [](GalleryDialog &d, QWidget *) { d.group->SetText("Mode"); },
         [](GalleryDialog &d) { return d.group->GetText().narrow(); },
         "Mode",
         [](GalleryDialog &, QWidget *) {},
         {}},
        {"combo box",
         Combo,
         [](GalleryDialog &d, QWidget *) {
             // Insertion order counts: Red has to be item 0 and Green item 1, as the item data and
             // the selection below go by index.
             d.combo->AddString("Red");
             d.combo->AddString("Green");
             d.combo->SetItemData(1, 77);
             d.combo->SetSelIndex(0);
         },
         [](GalleryDialog &d) {
             // Gives the count 2, the selected text Red, index 1 for Green and its data 77. The
             // search is for "GREEN", so it succeeds only if an exact match ignores case.
             return std::to_string(d.combo->GetCount()) + " " +
                    d.combo->GetString(d.combo->GetSelIndex()).narrow() + " " +
                    std::to_string(d.combo->FindStringExact("GREEN")) + " " +
                    std::to_string(d.combo->GetItemData(1));
         },
         "2 Red 1 77",
         [](GalleryDialog &, QWidget *w) { Key(w, Qt::Key_Down); },
         {"command 107 CBN_SELCHANGE", "command 107 CBN_SELENDOK"}},
        {"list box",
         List,
         [](GalleryDialog &d, QWidget *) {
             d.list->AddString("One");
             d.list->AddString("Two");
             d.list->AddString("Three");
             // Selecting Two leaves an item below it for the Down key of act to move to. The call
             // itself has to stay silent, unlike the key.
             d.list->SetSelIndex(1);
         },
         [](GalleryDialog &d) {
             return std::to_string(d.list->GetSelIndex()) + " " + d.list->GetString(2).narrow();
         },
         "1 Three",
         [](GalleryDialog &, QWidget *w) { Key(w, Qt::Key_Down); },
         {"command 108 LBN_SELCHANGE"}},
        {"scroll bar",
         Scroll,
         [](GalleryDialog &d, QWidget *) {
             // Minimum 0, maximum 99999, page 1000, position 500. The maximum is more than 16 bits
             // can hold, so the range has to travel in the structure and not in a message's packed
             // words.
             d.scroll->SetScrollInfo(
                 {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99999, 1000, 500, 0});
         },
         [](GalleryDialog &d) { return std::to_string(d.scroll->GetPosition()); },
         "500",
         [](GalleryDialog &, QWidget *w) {
             // Performs the page step as the bar's own action. The report carries 0 and not the
             // new position, as scroll messages give a position only with the thumb codes.
             static_cast<QScrollBar *>(w)->triggerAction(QAbstractSlider::SliderPageStepAdd);
         },
         {"hscroll 109 SB_PAGEDOWN 0"}},
        {"horizontal slider",
         HSlider,
         [](GalleryDialog &d, QWidget *) {
             d.hslider->SetRange(0, 20);
             d.hslider->SetPosition(5);
         },
         [](GalleryDialog &d) { return std::to_string(d.hslider->GetPosition()); },
         "5",
         [](GalleryDialog &, QWidget *w) { Key(w, Qt::Key_Right); },
         {"hscroll 110 SB_LINEDOWN 0", "hscroll 110 SB_ENDSCROLL 0"}},
        {"vertical slider",
         VSlider,
         [](GalleryDialog &d, QWidget *) { d.vslider->SetPosition(40); },
         [](GalleryDialog &d) { return std::to_string(d.vslider->GetPosition()); },
         "40",
         // Down is towards the larger values of a vertical slider, whose minimum is at the top.
         [](GalleryDialog &, QWidget *w) { Key(w, Qt::Key_Down); },
         {"vscroll 111 SB_LINEDOWN 0", "vscroll 111 SB_ENDSCROLL 0"}},
        {"up-down",
         Spin,
         [](GalleryDialog &d, QWidget *) { d.spin->SetPos(3); },
         [](GalleryDialog &d) {
             // Reads the position and the buddy's text together: "3 3" shows that SetPos has also
             // written the number into the edit. The click on "up" then announces position 3 with
             // a change of 1 and ends at 4.
             return std::to_string(d.spin->GetPos()) + " " + d.spinBuddy->GetText().narrow();
         },
         "3 3",
         [](GalleryDialog &, QWidget *w) { w->findChild<QAbstractButton *>(QStringLiteral("up"))->click(); },
         // The buddy shows the new position before the report.
         {"notify 112 UDN_DELTAPOS 3 1", "command 113 EN_CHANGE", "vscroll 112 SB_THUMBPOSITION 4",
          "vscroll 112 SB_ENDSCROLL 4"}},
        {"tab control",
         Tabs,
         [](GalleryDialog &d, QWidget *) {
             d.tabs->Add("Fixtures", 11);
             d.tabs->Add("Cues", 22);
             // Selects the first tab, so that the click on the second in act is a real change of
             // selection.
             d.tabs->SetSel(0);
         },
         [](GalleryDialog &d) {
             return std::to_string(d.tabs->GetCount()) + " " + d.tabs->GetItemText(1).narrow() + " " +
                    std::to_string(d.tabs->GetItemData(1)) + " " + std::to_string(d.tabs->GetSel());
         },
         "2 Cues 22 0",
         [](GalleryDialog &, QWidget *w) {
             auto *bar = static_cast<QTabBar *>(w);
             // Tab 1 is found by its rectangle, so the click does not depend on the width of the
             // captions.
             ClickAt(bar, bar->tabRect(1).center());
         },
         {"notify 114 TCN_SELCHANGING", "notify 114 TCN_SELCHANGE"}},
        {"list window",
         Report,
         [](GalleryDialog &d, QWidget *) {
             // Columns come before items, and the text "75%" goes to row 1, column 1, which needs
             // both the second item and the second column to exist.
             d.report->InsertColumn(0, "Channel", 60);
             d.report->InsertColumn(1, "Level", 40, LVCFMT_RIGHT);
             d.report->InsertItem(0, "1", 101);
             d.report->InsertItem(1, "2", 102);
             d.report->SetItemText(1, 1, "75%");
         },
         [](GalleryDialog &d) {
             // Gives 2 items, the text 75%, the data 102 of the second item, and -1 because
             // nothing is selected yet. Act then selects row 1, reported as state 2, the value of
             // LVIS_SELECTED.
             return std::to_string(d.report->GetItemCount()) + " " + d.report->GetItemText(1, 1).narrow() +
                    " " + std::to_string(d.report->GetItemData(1)) + " " +
                    std::to_string(d.report->GetSelIndex());
         },
         "2 75% 102 -1",
         [](GalleryDialog &d, QWidget *) { d.report->SetSel(1, true); },
         {"notify 115 LVN_ITEMCHANGED item 1 column 0 state 2"}},
        {"tree window",
         Tree,
         [](GalleryDialog &d, QWidget *) {
             HTREEITEM rig = d.tree->InsertItem(TVI_ROOT, "Rig", 1);
             d.tree->InsertItem(rig, "Truss A", 2);
             d.tree->InsertItem(rig, "Truss B", 3);
             d.tree->InsertItem(TVI_ROOT, "Floor", 4);
             // Rig has to be open for act: Down goes from Rig to its first visible child, Truss A;
             // with Rig closed the next visible item would be Floor.
             d.tree->Expand(rig, TVE_EXPAND);
         },
         [](GalleryDialog &d) {
             // Walks from the root to its first child and on to that child's sibling, Truss B,
             // then back up to Rig, so the links are tested in three directions. The count 4
             // includes the children.
             HTREEITEM rig = d.tree->GetRoot();
             HTREEITEM second = d.tree->GetNextSibling(d.tree->GetChild(rig));
             return std::to_string(d.tree->GetCount()) + " " + d.tree->GetItemText(second).narrow() + " " +
                    std::to_string(d.tree->GetItemData(second)) + " " +
                    d.tree->GetItemText(d.tree->GetParentItem(second)).narrow();
         },
         "4 Truss B 3 Rig",
         [](GalleryDialog &d, QWidget *w) {
             // Selecting by program is reported with action 0, the key press after it with action
             // 2, the TVC_BYKEYBOARD of Windows.
             d.tree->SelectItem(d.tree->GetRoot());
             Key(w, Qt::Key_Down);
         },
         {"notify 116 TVN_SELCHANGED Rig action 0", "notify 116 TVN_SELCHANGED Truss A action 2"}},
        {"gauge",
         Gauge,
         [](GalleryDialog &d, QWidget *) {
             d.gauge->SetRange(0, 40);
             d.gauge->SetValue(30);
             d.gauge->SetStep(15);
             // The step wraps round instead of stopping at the maximum: 30 + 15 = 45 is past 40,
             // and over the 41 positions from 0 to 40 that leaves 45 - 41 = 4.
             d.gauge->StepIt();
         },
         [](GalleryDialog &d) { return std::to_string(d.gauge->GetValue()); },
         "4",
         [](GalleryDialog &, QWidget *) {},
         {}},
    };
    // All cases share one dialog and run in table order, so each must leave the log empty for the
    // next.
    for (const Case &c : cases)
    {
        QWidget *widget = Widget(c.id);
        // Ends the whole test, since the steps below would use the missing widget.
        ASSERT_NE(widget, nullptr) << c.control;
        c.set(dialog, widget);
        EXPECT_EQ(c.get(dialog), c.value) << c.control;
        std::string heardWhenSet;
        // The exceptions to silent setting: the edit reports its own new text, and the up-down
        // changes its buddy, edit 113, whose report arrives under the buddy's id.
        if (c.id == Name)
            heardWhenSet = "command 101 EN_CHANGE\n";
        else if (c.id == Spin)
            heardWhenSet = "command 113 EN_CHANGE\n";
        // Compared after get has run, so a report caused by reading fails here too.
        EXPECT_EQ(Joined(dialog.log), heardWhenSet) << c.control << ": setting";
        dialog.log.clear();
        c.act(dialog, widget);
        EXPECT_EQ(Joined(dialog.log), Joined(c.heard)) << c.control;
        dialog.log.clear();
    }
}
