/*
 * Builds dialogs from in-memory resources and checks what the dialog layer makes of them: where
 * the controls stand, how their text, numbers and checks are read and set, which notifications
 * they send, and how a dialog ends. Tests either call Create and drive the Qt widgets directly, or
 * call Execute with a scripted responder standing in for the user. The script's steps have to be
 * queued before Execute, because Execute returns only once the dialog has ended. The fixture
 * dialog records its notifications in a log, which the tests compare in order.
 */
#include "platform/owl/DialogControls.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// Tests find the controls by these ids, so they must differ from one another and from IDOK and
// IDCANCEL. The lookup test also relies on 4242 belonging to no control.
constexpr int IDC_NAME = 1001;
constexpr int IDC_COUNT = 1002;
constexpr int IDC_LOCKED = 1003;
constexpr int IDC_KIND = 1004;
constexpr int IDC_FIRST = 1005;
constexpr int IDC_SECOND = 1006;
constexpr int IDC_COPY = 1007;
constexpr int IDC_TITLE = 1008;
constexpr int IDC_MANUAL = 1009;

// Positions and sizes are in dialog units, and the placement test repeats several of them as
// literals, so a control moved here must be moved there too. "edit" and "EDIT" are both used so
// that class names are matched whatever their case. WS_GROUP on First opens the radio group that
// Second joins by following it.
const DialogItem kItems[] = {
    {"static", IDC_TITLE, "&Name:", 8, 6, 40, 8, SS_LEFT},
    {"edit", IDC_NAME, "Front wash", 50, 4, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {"EDIT", IDC_COUNT, "12", 50, 20, 40, 12, WS_TABSTOP | ES_NUMBER},
    {"button", IDC_LOCKED, "Locked", 8, 36, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"combobox", IDC_KIND, "", 8, 50, 80, 60, WS_TABSTOP | CBS_DROPDOWNLIST},
    {"button", IDC_FIRST, "First", 8, 66, 50, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", IDC_SECOND, "Second", 60, 66, 50, 10, BS_AUTORADIOBUTTON},
    {"button", IDC_COPY, "Copy to Clipboard", 100, 80, 62, 14, WS_TABSTOP},
    {"button", IDC_MANUAL, "Manual", 120, 36, 60, 10, WS_TABSTOP | BS_CHECKBOX},
    {"button", IDOK, "OK", 168, 80, 44, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 216, 80, 44, 14, WS_TABSTOP},
};
// The size 268 by 100 is what the client area is compared with, and the 8 after the style is the
// font's point size.
const DialogResource kDialog{
    "Fixture Properties", 34, 31, 268, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, kItems};

// The class name is one that is not registered until the test using this resource registers it
// itself.
const DialogItem kBadItems[] = {{"NoSuchControl32", 5, "", 0, 0, 10, 10, 0}};
const DialogResource kBadDialog{"Bad", 0, 0, 50, 50, WS_POPUP, 8, kBadItems};

// The dialog most tests use. Its handlers do nothing but append to the log, so a test can compare
// which notifications came and in what order.
class PropertiesDialog : public TDialog
{
public:
    PropertiesDialog(TWindow *parent) : TDialog(parent, kDialog) {}

    std::vector<std::string> log;
    // Returned by CanClose, so a test can make OK refuse by clearing it.
    bool allowOk = true;
    ORX::String nameAtOk;

    bool CanClose() override { return allowOk; }
    void CmOk() override
    {
        // The text is copied before the base class ends the dialog: once Execute has returned the
        // controls are gone, and this copy is all a test can still read.
        nameAtOk = GetDlgItemText(IDC_NAME);
        TDialog::CmOk();
    }
    void CopyClicked() { log.push_back("copy"); }
    void NameChanged() { log.push_back("name changed"); }
    void NameLeft() { log.push_back("name left"); }
    void KindChanged()
    {
        // The index is read when the notification arrives, so the entry also shows that the combo
        // box had already taken the new selection.
        log.push_back("kind " +
                      std::to_string(static_cast<QComboBox *>(GetDlgItemWidget(IDC_KIND))->currentIndex()));
    }

protected:
    void SetupWindow() override
    {
        TDialog::SetupWindow();
        auto *kind = static_cast<QComboBox *>(GetDlgItemWidget(IDC_KIND));
        kind->addItems({"Spot", "Wash", "Beam"});
        // Logged after the combo box is filled. Filling an empty combo box selects its first
        // entry, so if that were notified, "kind 0" would stand ahead of "setup" in the log.
        log.push_back("setup");
    }

    DECLARE_RESPONSE_TABLE(PropertiesDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(PropertiesDialog, TDialog)
    EV_BN_CLICKED(IDC_COPY, CopyClicked),
    EV_EN_CHANGE(IDC_NAME, NameChanged),
    EV_EN_KILLFOCUS(IDC_NAME, NameLeft),
    EV_CBN_SELCHANGE(IDC_KIND, KindChanged),
END_RESPONSE_TABLE;
// clang-format on

class DialogTest : public OwlTest
{
protected:
    // The owner is a member while the dialogs are locals of the test bodies, so each dialog object
    // is destroyed before the owner it points to.
    void SetUp() override { ASSERT_TRUE(owner.Create()); }
    TWindow owner;
};

// Works out a control's pixel rectangle independently of MapDialogRect: x counts quarters of the
// base width, y eighths of the base height. Both edges are scaled and the size is their
// difference, rather than the size being scaled by itself. With a base height of 13, y 4 and cy 12
// give a top of 6.5, rounded to 7, and a bottom of 26, so a height of 19; scaling 12 alone would
// give 19.5, rounded to 20.
QRect expectedPlace(const TDialog &dialog, int x, int y, int cx, int cy)
{
    TSize base = dialog.GetBaseUnits();
    auto scale = [](int v, int unit, int per) {
        return static_cast<int>(std::lround(double(v) * unit / per));
    };
    int left = scale(x, base.cx, 4);
    int top = scale(y, base.cy, 8);
    return QRect(left, top, scale(x + cx, base.cx, 4) - left, scale(y + cy, base.cy, 8) - top);
}
} // namespace

TEST_F(DialogTest, ControlsStandAtTheirDialogUnitsScaledByTheFontsBaseUnits)
{
    PropertiesDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    TSize base = dialog.GetBaseUnits();
    QFontMetrics metrics(dialog.GetWidget()->font());
    // The vertical base unit is the height of the dialog's own font, so the expected places follow
    // whatever font the machine supplies.
    EXPECT_EQ(base.cy, metrics.height());
    EXPECT_GT(base.cx, 0);
    EXPECT_EQ(dialog.GetWidget()->font().pointSize(), 8);

    EXPECT_EQ(dialog.GetDlgItemWidget(IDC_NAME)->geometry(), expectedPlace(dialog, 50, 4, 120, 12));
    EXPECT_EQ(dialog.GetDlgItemWidget(IDOK)->geometry(), expectedPlace(dialog, 168, 80, 44, 14));
    EXPECT_EQ(dialog.GetDlgItemWidget(IDC_COPY)->geometry(), expectedPlace(dialog, 100, 80, 62, 14));
    TRect client = dialog.GetClientRect();
    EXPECT_EQ(client, dialog.MapDialogRect({0, 0, 268, 100}));
    // Eight vertical units are one line of the font; a dialog twice as wide in units is twice as wide.
    EXPECT_EQ(dialog.MapDialogRect({0, 0, 0, 8}).bottom, base.cy);
    EXPECT_NEAR(dialog.MapDialogRect({0, 0, 536, 0}).right, 2 * client.Width(), 1);
    // A combo box is as high as its field, not its resource's list height.
    EXPECT_LT(dialog.GetDlgItemWidget(IDC_KIND)->height(), expectedPlace(dialog, 8, 50, 80, 60).height());
}

TEST_F(DialogTest, ControlsAreFoundByIdWithTheClassAndTextOfTheirItem)
{
    PropertiesDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetCaption(), "Fixture Properties");
    EXPECT_NE(qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(IDC_NAME)), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox *>(dialog.GetDlgItemWidget(IDC_LOCKED)), nullptr);
    EXPECT_NE(qobject_cast<QRadioButton *>(dialog.GetDlgItemWidget(IDC_FIRST)), nullptr);
    auto *ok = qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME), "Front wash");
    // The resource says "&Name:"; the ampersand only marks the mnemonic and is not part of the
    // text read back.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_TITLE), "Name:");
    // The handle and the widget lookup must lead to the same control.
    EXPECT_EQ(WidgetFromHandle(dialog.GetDlgItem(IDC_NAME)), dialog.GetDlgItemWidget(IDC_NAME));
    EXPECT_EQ(dialog.GetDlgItemWidget(4242), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
}

TEST_F(DialogTest, ItemTextNumbersAndChecksCanBeSetAndRead)
{
    PropertiesDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    dialog.SetDlgItemText(IDC_NAME, u"Rückseite");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME), u"Rückseite");

    bool translated = false;
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_COUNT, &translated), 12u);
    EXPECT_TRUE(translated);
    // The minus sign goes into the name field because the count field has ES_NUMBER.
    dialog.SetDlgItemText(IDC_NAME, "-5");
    // The number comes back unsigned, so a negative one has to be cast to be compared.
    EXPECT_EQ(static_cast<int>(dialog.GetDlgItemInt(IDC_NAME, &translated)), -5);
    // With the last argument false the text is read as unsigned: "-5" is then no number, which
    // gives 0 and clears the flag. The flag is needed to tell this from a real 0.
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_NAME, &translated, false), 0u);
    EXPECT_FALSE(translated);
    dialog.SetDlgItemInt(IDC_COUNT, 512, false);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_COUNT), "512");

    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_LOCKED), BST_UNCHECKED);
    dialog.CheckDlgButton(IDC_LOCKED, BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_LOCKED), BST_CHECKED);
    dialog.CheckDlgButton(IDC_FIRST, BST_CHECKED);
    dialog.CheckDlgButton(IDC_SECOND, BST_CHECKED);
    // Radio buttons of one group exclude each other, and the program may leave none checked.
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_FIRST), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SECOND), BST_CHECKED);
    dialog.CheckDlgButton(IDC_SECOND, BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SECOND), BST_UNCHECKED);
    // Setting a check is no click.
    EXPECT_TRUE(std::find(dialog.log.begin(), dialog.log.end(), "copy") == dialog.log.end());
}

// BS_AUTOCHECKBOX and BS_AUTORADIOBUTTON change their own state when clicked. A BS_CHECKBOX stays
// as it was, leaving it to the program to set the check.
TEST_F(DialogTest, AClickChangesOnlyAutomaticButtons)
{
    PropertiesDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    qobject_cast<QAbstractButton *>(dialog.GetDlgItemWidget(IDC_LOCKED))->click();
    qobject_cast<QAbstractButton *>(dialog.GetDlgItemWidget(IDC_MANUAL))->click();
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_LOCKED), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_MANUAL), BST_UNCHECKED);
    qobject_cast<QAbstractButton *>(dialog.GetDlgItemWidget(IDC_SECOND))->click();
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SECOND), BST_CHECKED);
}

TEST_F(DialogTest, ControlSignalsBecomeWmCommandWithIdAndNotificationCode)
{
    PropertiesDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    // Drops the "setup" entry, so that the comparison at the end sees only what the steps below
    // cause.
    dialog.log.clear();
    qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDC_COPY))->click();
    qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(IDC_NAME))->setText("Back light");
    // The dialog is never shown and so has no real focus to lose; the event is sent to the field
    // by hand.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dialog.GetDlgItemWidget(IDC_NAME), &focusOut);
    auto *kind = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(IDC_KIND));
    // A selection by the program is no selection change; one by the user is.
    kind->setCurrentIndex(1);
    // Down moves the selection from 1 to 2, hence the single "kind 2" and no "kind 1" in the
    // expected log.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(kind, &down);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"copy", "name changed", "name left", "kind 2"}));
}

TEST_F(DialogTest, ExecuteIsScriptedAndOkEndsWithIdOk)
{
    ScriptedModalResponder script;
    // Declared after the script and therefore destroyed before it, so the script outlives its use
    // as the responder.
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        // A scripted dialog is worked on without ever being put on the screen.
        EXPECT_FALSE(dialog.GetWidget()->isVisible());
        dialog.SetDlgItemText(IDC_NAME, "Cyc");
        qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK))->click();
    });
    PropertiesDialog dialog(&owner);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(dialog.nameAtOk, "Cyc");
    EXPECT_FALSE(dialog.IsCreated());
    // Setup has to come before the script touches the dialog, whose text change is logged as well.
    EXPECT_EQ(dialog.log.front(), "setup");
    EXPECT_EQ(script.Dialogs(), (std::vector<ORX::String>{"Fixture Properties"}));
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_TRUE(script.Finished());
}

TEST_F(DialogTest, CancelEscapeAndClosingEndWithIdCancel)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    // One step for each run of the loop below, used in this order: the Cancel button, then
    // reject(), which is what Escape calls in a QDialog, then closing the window.
    script.WorkDialog(
        [](TDialog &dialog) { qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDCANCEL))->click(); });
    script.WorkDialog([](TDialog &dialog) { static_cast<QDialog *>(dialog.GetWidget())->reject(); });
    script.WorkDialog([](TDialog &dialog) { dialog.GetWidget()->close(); });
    for (int run = 0; run < 3; ++run)
    {
        PropertiesDialog dialog(&owner);
        EXPECT_EQ(dialog.Execute(), IDCANCEL) << "run " << run;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(DialogTest, OkThatCanCloseRefusesKeepsTheDialogOpen)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        // The cast holds because the only dialog executed in this test is a PropertiesDialog.
        auto &properties = static_cast<PropertiesDialog &>(dialog);
        properties.allowOk = false;
        qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK))->click();
        // The refused click must leave the modal state untouched, so that the second click can
        // still end the dialog with IDOK.
        EXPECT_FALSE(dialog.IsModalEnded());
        properties.allowOk = true;
        qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK))->click();
    });
    PropertiesDialog dialog(&owner);
    EXPECT_EQ(dialog.Execute(), IDOK);
}

TEST_F(DialogTest, AnUnscriptedDialogIsCancelledAndReported)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    // An answer for a message box does not serve a dialog. It stays unused, which is why the
    // script is not finished at the end, while the dialog itself counts as the one surprise.
    script.AnswerMessageBox(IDYES);
    PropertiesDialog dialog(&owner);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    ASSERT_EQ(script.Surprises().size(), 1u);
    EXPECT_FALSE(script.Finished());
}

TEST_F(DialogTest, ATopmostDialogStaysOnTop)
{
    struct Case
    {
        const char *name;
        DWORD exStyle;
        bool onTop;
    };
    const Case cases[] = {{"plain", 0, false}, {"topmost", WS_EX_TOPMOST, true}};
    for (const Case &c : cases)
    {
        PropertiesDialog dialog(nullptr);
        // The extended style is set before Create, which turns it into a window flag.
        dialog.Attr.ExStyle = c.exStyle;
        ASSERT_TRUE(dialog.Create()) << c.name;
        const Qt::WindowFlags flags = dialog.GetWidget()->windowFlags();
        EXPECT_EQ(bool(flags & Qt::WindowStaysOnTopHint), c.onTop) << c.name;
        EXPECT_TRUE(flags & Qt::Dialog) << c.name;
        dialog.Destroy();
    }
}

TEST_F(DialogTest, AResourceWithAnUnknownControlClassCannotBeCreated)
{
    TDialog dialog(&owner, kBadDialog);
    EXPECT_FALSE(dialog.Create());
    // Execute reports a dialog that could not be created as -1, distinct from IDOK and IDCANCEL.
    EXPECT_EQ(dialog.Execute(), -1);

    // Registration comes after the refusals are checked, because from here on the same dialog
    // object can be created. The new widget gets the dialog's widget as its parent, which deletes
    // it.
    RegisterDialogControlClass("NoSuchControl32", [](const DialogItem &, QWidget *parent, ControlNotify) {
        return new QWidget(parent);
    });
    EXPECT_TRUE(dialog.Create());
    EXPECT_NE(dialog.GetDlgItemWidget(5), nullptr);
}

TEST_F(DialogTest, AModelessDialogClosedByOkIsDestroyed)
{
    PropertiesDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(SW_SHOW);
    qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK))->click();
    EXPECT_FALSE(dialog.IsCreated());
    // The owner's creation does not make its dialogs.
    owner.Destroy();
    ASSERT_TRUE(owner.Create());
    EXPECT_FALSE(dialog.IsCreated());
}

// SetOwner gives the dialog a window to stand over but no parent object, so GetParent stays null
// while the Qt parent is the owner's widget. The owner is created again in each round, since the
// next case needs its handle.
TEST_F(DialogTest, ADialogWithoutAParentObjectStandsOverItsOwnerAndGoesWithTheOwnersWindow)
{
    const struct Case
    {
        const char *name;
        bool owned;
    } cases[] = {{"unowned", false}, {"owned", true}};
    for (const Case &c : cases)
    {
        PropertiesDialog dialog(nullptr);
        if (c.owned)
            dialog.SetOwner(owner.GetHandle());
        ASSERT_TRUE(dialog.Create()) << c.name;
        EXPECT_TRUE(dialog.GetWidget()->isWindow()) << c.name;
        EXPECT_EQ(dialog.GetWidget()->parentWidget(), c.owned ? owner.GetWidget() : nullptr) << c.name;
        EXPECT_EQ(dialog.GetParent(), nullptr) << c.name;
        // The owner's window goes; an owned dialog's window goes with it, the dialog object stays.
        owner.Destroy();
        EXPECT_EQ(dialog.IsCreated(), !c.owned) << c.name;
        ASSERT_TRUE(owner.Create()) << c.name;
        dialog.Destroy();
    }
}

// Stands outside the OwlTest fixture and so makes its own application first. IDYES fits the first
// box. IDRETRY is no button of a Yes/No box, so the second gets IDNO and counts as a surprise; the
// third finds no answer left, gets IDOK and is the second surprise.
TEST(ScriptedModalResponderTest, MessageBoxAnswersAreCheckedAgainstTheButtons)
{
    TApplication application("owltests");
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.AnswerMessageBox(IDYES);
    script.AnswerMessageBox(IDRETRY);
    EXPECT_EQ(MessageBox(nullptr, "Save?", "Kestrane", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "Delete?", "Kestrane", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Unexpected", "Kestrane", MB_OK), IDOK);
    ASSERT_EQ(script.MessageBoxes().size(), 3u);
    EXPECT_EQ(script.MessageBoxes()[1].text, "Delete?");
    EXPECT_EQ(script.Surprises().size(), 2u);
}

TEST_F(DialogTest, WithoutAResponderExecuteRunsARealModalLoop)
{
    PropertiesDialog dialog(&owner);
    bool shown = false;
    QTimer work;
    work.setSingleShot(true);
    QObject::connect(&work, &QTimer::timeout, [&] {
        shown = dialog.GetWidget() && dialog.GetWidget()->isVisible();
        dialog.SetDlgItemText(IDC_NAME, "Followspot");
        qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(IDOK))->click();
    });
    // A timer fires only from an event loop, so although it is started here, its work runs inside
    // Execute, once the modal loop is turning.
    work.start(0);
    // A guard that ends a dialog left open, so a failing test ends.
    QTimer guard;
    guard.setSingleShot(true);
    // -2 is neither IDOK nor IDCANCEL, so a dialog ended by the guard fails the check on Execute's
    // result.
    QObject::connect(&guard, &QTimer::timeout, [&] { dialog.EndDialog(-2); });
    guard.start(5000);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.nameAtOk, "Followspot");
    EXPECT_FALSE(dialog.IsCreated());
}
