// Dialogs of the window layer worked through the X server as their user works them (xdotool's pointer and
// keyboard): radio groups that run across the controls between their buttons, with clicks and arrow keys;
// group boxes that let clicks through to what they frame; property sheets whose Escape is the sheet's
// Cancel wherever the focus is and whose Return is its OK unless the control with the focus takes it; dialogs
// that size themselves as they are set up and still open centred over their owner; the print preview's two
// pages at the end of a printout. Pictures: build/artifacts/radio-groups.png, two-page-preview.png.

#include "platform/owl/DialogControls.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TPreviewWin.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "platform/owl/TPropertySheet.h"
#include "platform/owl/WindowPos.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

namespace {
// The expected strings of the radio tests spell these ids out, "302 306" being Second and Other,
// so a changed number must be changed there too.
constexpr int kFirst = 301;
constexpr int kSecond = 302;
constexpr int kThird = 303;
constexpr int kField = 304;
constexpr int kCheck = 305;
constexpr int kOther = 306;
constexpr int kOtherToo = 307;

// Two groups: First, Second and Third, with labels and a field between them, inside a group box that lies
// above them; Other and Other too beside it. The check box starts a group of its own, inside the box.
// clang-format off
const DialogItem kChoiceItems[] = {
    {"button", -1, "Kind", 7, 7, 150, 80, BS_GROUPBOX},
    {"static", -1, "A", 14, 20, 10, 8, SS_LEFT},
    {"button", kFirst, "First", 28, 18, 50, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"static", -1, "B", 14, 34, 10, 8, SS_LEFT},
    {"button", kSecond, "Second", 28, 32, 50, 10, BS_AUTORADIOBUTTON},
    {"edit", kField, "", 84, 31, 60, 12, WS_TABSTOP | WS_BORDER},
    {"button", kThird, "Third", 28, 46, 50, 10, BS_AUTORADIOBUTTON},
    {"button", kCheck, "Check", 28, 64, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
    {"button", kOther, "Other", 170, 18, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", kOtherToo, "Other too", 170, 32, 60, 10, BS_AUTORADIOBUTTON},
    {"button", IDOK, "OK", 170, 70, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
};
// clang-format on
const DialogResource kChoiceDialog{"Choices", 0,           0, 240, 94, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   8,         kChoiceItems};

// Only an OK button: the radio buttons of one test are added in code, and WideningDialog needs
// nothing more than a dialog to size.
const DialogItem kNoItems[] = {
    {"button", IDOK, "OK", 170, 70, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
};
const DialogResource kCodeDialog{"Made in code", 0, 0, 240, 94, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8,
                                 kNoItems};

// A page of one field, which it fills as it is set up and reads when it applies.
const DialogItem kPageItems[] = {
    {"static", -1, "Name:", 7, 9, 40, 8, SS_LEFT},
    {"edit", kField, "", 50, 7, 100, 12, WS_TABSTOP | WS_BORDER},
};
// A child window without a caption, since it is shown inside a sheet.
const DialogResource kPage{"Page", 0, 0, 180, 60, WS_CHILD, 8, kPageItems};

// Writes down each Apply in a list the test owns. The page keeps a reference, so the list must be
// declared before the sheet and outlive it.
class FieldPage : public TPropertyPage
{
public:
    FieldPage(TPropertySheet *sheet, const char *title, std::vector<std::string> &applied)
        : TPropertyPage(sheet, kPage, title), mApplied(applied)
    {
    }
    int Apply() override
    {
        // Gives "One=One" for the page titled One. The part after the sign is read from the field,
        // so it also shows that SetupWindow has filled it.
        mApplied.push_back(GetTitle().narrow() + "=" + GetDlgItemText(kField).narrow());
        return PSNRET_NOERROR;
    }

protected:
    void SetupWindow() override
    {
        TPropertyPage::SetupWindow();
        SetDlgItemText(kField, GetTitle());
    }

private:
    std::vector<std::string> &mApplied;
};

// Gives each test an owner window that is really on the screen, and the helpers to wait for what
// the X server sends back. Input travels through the server, so its effect is awaited with
// RunUntil and not read straight after the click or key.
class DialogInputOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        // The pointer and the keys come from the X server, so another Qt platform could not
        // receive them. A fatal failure here keeps the test body from running.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        // Well away from the screen's corner: the owner's centre is near (770, 530), so a dialog
        // opened over it cannot be mistaken for one moved to (40, 50).
        owner.Attr.X = 520;
        owner.Attr.Y = 360;
        owner.Attr.W = 500;
        owner.Attr.H = 340;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return owner.GetWidget()->windowHandle()->isExposed(); }, 20000));
    }
    // Shows the dialog over everything and makes it the active window.
    static bool Present(TDialog &dialog)
    {
        dialog.Show(SW_SHOW);
        // Raised so that clicks land on the dialog and not on a window above it, activated so that
        // keys go to it.
        QWidget *widget = dialog.GetWidget();
        widget->raise();
        widget->activateWindow();
        const bool shown = RunUntil(
            [widget] {
                // windowHandle() is null until the widget has a native window, so it is tested
                // before it is used.
                return widget->isActiveWindow() && widget->windowHandle() &&
                       widget->windowHandle()->isExposed();
            },
            20000);
        SyncWithWindowSystem();
        return shown;
    }
    // The ids of the buttons checked, in the order given: "302 306".
    static std::string Checked(TDialog &dialog, std::initializer_list<int> ids)
    {
        // The order comes from the ids passed, not from the order of the clicks, so a test must
        // list them as its expected strings do. Nothing checked gives an empty string.
        std::string checked;
        for (int id : ids)
            if (dialog.IsDlgButtonChecked(id) == BST_CHECKED)
                checked += (checked.empty() ? "" : " ") + std::to_string(id);
        return checked;
    }
    static bool Focused(TDialog &dialog, int id)
    {
        // Compares with the control's own widget: a focus that rests on the dialog or on another
        // control does not count.
        return RunUntil([&] { return QApplication::focusWidget() == dialog.GetDlgItemWidget(id); });
    }
    static void SavePicture(QWidget *widget, const char *name)
    {
        SyncWithWindowSystem();
        // Taken from the screen by window id, so it shows what the server has drawn; hence the
        // synchronising before it.
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId());
        // QPixmap::save makes no directories and would fail without this one.
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name));
    }

    // A member of the fixture, so it outlives the dialogs which the test bodies make over it.
    TWindow owner;
};

TEST_F(DialogInputOnScreenTest,
       ARadioGroupRunsAcrossTheControlsBetweenItsButtonsAndItsButtonsExcludeEachOther)
{
    TDialog dialog(&owner, kChoiceDialog);
    ASSERT_TRUE(dialog.Create());
    // One button is checked in each group, "301 306", so that every click can also show the other
    // group left alone.
    dialog.CheckDlgButton(kFirst, BST_CHECKED);
    dialog.CheckDlgButton(kOther, BST_CHECKED);
    ASSERT_TRUE(Present(dialog));
    struct Case
    {
        int clicked;
        const char *checked;
    };
    // The cases run on one dialog, each from the state the last one left. From "301 306", Second
    // gives "302 306", Third "303 306", and Other too changes only the second number, "303 307".
    // The last case clicks First while it is checked, and it must stay so.
    const Case cases[] = {
        {kSecond, "302 306"}, {kThird, "303 306"}, {kOtherToo, "303 307"},
        {kFirst, "301 307"},  {kOther, "301 306"}, {kFirst, "301 306"},
    };
    const std::initializer_list<int> radios = {kFirst, kSecond, kThird, kOther, kOtherToo};
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(c.clicked))) << c.clicked;
        EXPECT_TRUE(RunUntil([&] { return Checked(dialog, radios) == c.checked; }))
            << "clicked " << c.clicked << ": " << Checked(dialog, radios) << ", not " << c.checked;
    }
    SavePicture(dialog.GetWidget(), "radio-groups.png");
}

TEST_F(DialogInputOnScreenTest, ArrowKeysStepThroughTheGroupsRadioButtonsRoundAndChooseEach)
{
    TDialog dialog(&owner, kChoiceDialog);
    ASSERT_TRUE(dialog.Create());
    dialog.CheckDlgButton(kOther, BST_CHECKED);
    ASSERT_TRUE(Present(dialog));
    // The click both checks First and gives it the focus, from which the arrow keys start.
    ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(kFirst)));
    ASSERT_TRUE(Focused(dialog, kFirst));
    // The steps follow on from each other, starting at First: Down to Second, Down to Third, Down
    // round to First, Up round to Third, Right to First, Left to Third. With Second disabled, Up
    // goes from Third to First and Down from First to Third.
    struct Case
    {
        const char *key;
        bool secondEnabled;
        int reached;
    };
    // The field between Second and Third and the labels are passed over; a disabled button too.
    const Case cases[] = {
        {"Down", true, kSecond}, {"Down", true, kThird}, {"Down", true, kFirst}, {"Up", true, kThird},
        {"Right", true, kFirst}, {"Left", true, kThird}, {"Up", false, kFirst},  {"Down", false, kThird},
    };
    const std::initializer_list<int> radios = {kFirst, kSecond, kThird, kOther, kOtherToo};
    for (const Case &c : cases)
    {
        // Set before the key is pressed. The focus is on Third when Second is first disabled, so
        // disabling it does not move the focus by itself.
        dialog.GetDlgItemWidget(kSecond)->setEnabled(c.secondEnabled);
        ASSERT_TRUE(PressThroughServer(c.key)) << c.key;
        // Other must stay checked throughout, so reaching Third expects "303 306"; a key that ran
        // on into the second group would change the second number.
        const std::string expected = std::to_string(c.reached) + " " + std::to_string(kOther);
        EXPECT_TRUE(Focused(dialog, c.reached)) << c.key << " should reach " << c.reached;
        EXPECT_TRUE(RunUntil([&] { return Checked(dialog, radios) == expected; }))
            << c.key << ": " << Checked(dialog, radios) << ", not " << expected;
    }
}

TEST_F(DialogInputOnScreenTest, AGroupBoxLetsClicksThroughToTheControlsItFrames)
{
    TDialog dialog(&owner, kChoiceDialog);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(Present(dialog));
    // The box covers the field's area and comes before it in the template. If it took the click,
    // the field would never get the focus.
    ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(kField)));
    EXPECT_TRUE(Focused(dialog, kField)) << "the field inside the box takes the click";
    // The keys go to whatever has the focus, so this is only meaningful once the field is known to
    // have it.
    ASSERT_TRUE(TypeThroughServer("Wash"));
    EXPECT_TRUE(RunUntil([&] { return dialog.GetDlgItemText(kField) == ORX::String("Wash"); }));
    ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(kCheck)));
    EXPECT_TRUE(RunUntil([&] { return dialog.IsDlgButtonChecked(kCheck) == BST_CHECKED; }));
    // Second stands between a label and the field, inside the box, so it checks the same for a
    // button in the middle of a group.
    ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(kSecond)));
    EXPECT_TRUE(RunUntil([&] { return dialog.IsDlgButtonChecked(kSecond) == BST_CHECKED; }));
}

TEST_F(DialogInputOnScreenTest, RadioButtonsMadeInCodeFormTheirGroupsInTheOrderTheyAreMade)
{
    TDialog dialog(&owner, kCodeDialog);
    // Two groups, each begun by a button with WS_GROUP.
    const int ids[] = {kFirst, kSecond, kThird, kOther, kOtherToo};
    // The buttons fill columns of three: i / 3 picks the column and i % 3 the row, so i = 4 stands
    // at x = 160, y = 40. The last argument is true for i = 0 and i = 3, which makes groups of
    // three and two.
    for (int i = 0; i < 5; ++i)
        new TRadioButton(&dialog, ids[i], "Choice " + std::to_string(i + 1), 10 + (i / 3) * 150,
                         10 + (i % 3) * 30, 120, 24, i == 0 || i == 3);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(Present(dialog));
    struct Case
    {
        int clicked;
        const char *checked;
    };
    // Nothing is checked at the start, so the first click gives "301" alone and the second group
    // joins only with Other, "303 306". Going back to Second then leaves Other too checked, "302
    // 307".
    const Case cases[] = {
        {kFirst, "301"}, {kThird, "303"}, {kOther, "303 306"}, {kOtherToo, "303 307"}, {kSecond, "302 307"}};
    const std::initializer_list<int> radios = {kFirst, kSecond, kThird, kOther, kOtherToo};
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(c.clicked))) << c.clicked;
        EXPECT_TRUE(RunUntil([&] { return Checked(dialog, radios) == c.checked; }))
            << "clicked " << c.clicked << ": " << Checked(dialog, radios) << ", not " << c.checked;
    }
}

TEST_F(DialogInputOnScreenTest, EscapeAnywhereInASheetIsTheSheetsCancelAndAppliesNothing)
{
    struct Case
    {
        const char *where;
        int page; // the page shown, its field clicked; -1: the sheet's Cancel button focused
    };
    const Case cases[] = {
        {"the first page's field", 0}, {"the second page's field", 1}, {"the sheet's button", -1}};
    for (const Case &c : cases)
    {
        std::vector<std::string> applied;
        ScriptedModalResponder script;
        // In place before Execute, which does not return until the sheet has ended; the script has
        // to do its work meanwhile.
        ScopedModalResponder scope(script);
        // Read inside the script, while the sheet is still up. It starts as false, so a script
        // that breaks off early fails the check after Execute.
        bool pagesThere = false;
        // Only stored here and run once Execute shows the sheet. A failed ASSERT leaves this
        // function alone, not the test around it.
        script.WorkDialog([&](TDialog &shown) {
            auto &sheet = static_cast<TPropertySheet &>(shown);
            ASSERT_TRUE(Present(sheet));
            if (c.page >= 0)
            {
                QTabBar *tabs = sheet.GetWidget()->findChild<QTabBar *>();
                ASSERT_NE(tabs, nullptr);
                // The page is chosen by its tab as a user would; the rectangle is in the tab bar's
                // coordinates, as the click's position is.
                ASSERT_TRUE(ClickThroughServer(tabs, tabs->tabRect(c.page).center()));
                ASSERT_TRUE(RunUntil([&] { return sheet.GetCurrentPage() == c.page; })) << c.where;
                TPropertyPage &page = *sheet.GetPages()[static_cast<std::size_t>(c.page)];
                ASSERT_TRUE(ClickThroughServer(page.GetDlgItemWidget(kField)));
                ASSERT_TRUE(Focused(page, kField)) << c.where;
            }
            else
            {
                // The focus is set from code because a click on Cancel would end the sheet by
                // itself and leave nothing for Escape to show.
                sheet.GetDlgItemWidget(IDCANCEL)->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(Focused(sheet, IDCANCEL));
            }
            ASSERT_TRUE(PressThroughServer("Escape"));
            EXPECT_TRUE(RunUntil([&] { return sheet.IsModalEnded(); }))
                << c.where << ": the sheet stays open";
            // A page is a dialog too and could take Escape as its own Cancel; both windows must
            // still be there when the sheet ends.
            pagesThere = sheet.GetPages()[0]->IsCreated() && sheet.GetPages()[1]->IsCreated();
        });
        TPropertySheet sheet(&owner, "Sheet");
        // The pages get their places in the order they are made: One is index 0 and Two index 1,
        // as the cases count them.
        new FieldPage(&sheet, "One", applied);
        new FieldPage(&sheet, "Two", applied);
        EXPECT_EQ(sheet.Execute(), IDCANCEL) << c.where;
        EXPECT_TRUE(pagesThere) << c.where << ": a page closed by itself";
        // The message is put together only when the check fails, and then the list has a first
        // element.
        EXPECT_TRUE(applied.empty()) << c.where << ": " << applied.front();
        EXPECT_TRUE(script.Surprises().empty()) << c.where;
    }
}

// A page of every kind of control that meets Return: a field, a closed drop-down, a multi-line text and a
// push button of the page's own, which counts its presses.
constexpr int kKind = 310;
constexpr int kNotes = 311;
constexpr int kPick = 312;
// clang-format off
const DialogItem kMixedPageItems[] = {
    {"edit", kField, "", 7, 7, 100, 12, WS_TABSTOP | WS_BORDER},
    {"combobox", kKind, "", 7, 24, 100, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"edit", kNotes, "", 7, 41, 100, 30, WS_TABSTOP | WS_BORDER | ES_MULTILINE | WS_VSCROLL},
    {"button", kPick, "Pick", 115, 7, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
// clang-format on
const DialogResource kMixedPage{"Mixed", 0, 0, 180, 80, WS_CHILD, 8, kMixedPageItems};

// Like FieldPage it notes its Apply in the test's list, and it also counts presses of its own
// button, so that a Return taken by the button can be told from one that was lost.
class MixedPage : public TPropertyPage
{
public:
    MixedPage(TPropertySheet *sheet, std::vector<std::string> &applied)
        : TPropertyPage(sheet, kMixedPage, "Mixed"), mApplied(applied)
    {
    }
    int Apply() override
    {
        mApplied.push_back("Mixed=" + GetDlgItemText(kField).narrow());
        return PSNRET_NOERROR;
    }
    // Public because the script reads it from outside, through the page it gets from the sheet.
    int picks = 0;

protected:
    void SetupWindow() override
    {
        TPropertyPage::SetupWindow();
        SetDlgItemText(kField, "Mixed");
        // The pointer is to a temporary string that lives until the end of the statement. That is
        // enough for a message which is sent, but would not be for one that is posted.
        for (const char *kind : {"Spot", "Wash"})
            SendDlgItemMessage(kKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ORX::String(kind).c_str()));
        // After the strings, since an empty list has no entry 0 to select.
        SendDlgItemMessage(kKind, CB_SETCURSEL, 0);
    }
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        // Other notifications from the button are not presses and are not counted. Either way the
        // command goes on to the base class.
        if (id == static_cast<UINT>(kPick) && notifyCode == BN_CLICKED)
            ++picks;
        return TPropertyPage::EvCommand(id, control, notifyCode);
    }

private:
    std::vector<std::string> &mApplied;
};

// Return anywhere in a sheet presses its default button, OK, as it presses a plain dialog's; a control that
// takes Return itself keeps it: the multi-line text starts a line, the open list chooses, the page's own
// focused button is pressed.
TEST_F(DialogInputOnScreenTest, ReturnInASheetIsTheSheetsOkUnlessTheControlTakesIt)
{
    enum class Focus
    {
        Click,
        Tab
    };
    struct Case
    {
        const char *where;
        int control;
        Focus how; // a click opens the drop-down; the focus given as Tab gives it leaves it closed
        // Whether Return should end the sheet with OK. Where it is false the script closes the
        // sheet with Escape, and nothing may have been applied.
        bool ends;
        int picks;
    };
    const Case cases[] = {
        {"the page's field", kField, Focus::Click, true, 0},
        {"a closed drop-down", kKind, Focus::Tab, true, 0},
        {"the multi-line text", kNotes, Focus::Click, false, 0},
        {"an open drop-down", kKind, Focus::Click, false, 0},
        {"the page's own button", kPick, Focus::Tab, false, 1},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> applied;
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        std::string notes;
        // No count can be -1, so a script that broke off before reading the page fails even where
        // 0 presses are expected.
        int picks = -1;
        script.WorkDialog([&](TDialog &shown) {
            auto &sheet = static_cast<TPropertySheet &>(shown);
            ASSERT_TRUE(Present(sheet));
            // The cast holds because the mixed page is made first below and so has index 0.
            auto &page = static_cast<MixedPage &>(*sheet.GetPages()[0]);
            QWidget *control = page.GetDlgItemWidget(c.control);
            if (c.how == Focus::Click)
                ASSERT_TRUE(ClickThroughServer(control)) << c.where;
            else
                control->setFocus(Qt::TabFocusReason);
            // The open list has the keys; the field stays the dialog's focus.
            if (c.control == kKind && c.how == Focus::Click)
                ASSERT_TRUE(RunUntil([] { return QApplication::activePopupWidget() != nullptr; })) << c.where;
            else
                ASSERT_TRUE(Focused(page, c.control)) << c.where;
            ASSERT_TRUE(PressThroughServer("Return"));
            // Nothing more is asked of the page once the sheet has ended, so picks keeps its -1
            // and is compared only in the other cases.
            if (c.ends)
            {
                EXPECT_TRUE(RunUntil([&] { return sheet.IsModalEnded(); }))
                    << c.where << ": the sheet stays open";
                return;
            }
            // What the control did with the key shows first; the sheet is still open after it.
            if (c.control == kNotes)
                EXPECT_TRUE(RunUntil([&] {
                    // The field starts out empty, so a line break in it can only come from this
                    // Return.
                    return page.GetDlgItemText(kNotes).narrow().find('\n') != std::string::npos;
                })) << c.where
                    << ": no new line";
            // Only the open list gets this far with kKind; the case with the closed drop-down has
            // returned above.
            if (c.control == kKind)
                EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }))
                    << c.where << ": the list stays open";
            if (c.control == kPick)
                EXPECT_TRUE(RunUntil([&] { return page.picks == c.picks; })) << c.where;
            // That something did not happen cannot be waited for. What is still on its way is let
            // in first, so that a Return which also reached the sheet would have ended it by the
            // time of the check.
            SyncWithWindowSystem();
            QApplication::processEvents();
            EXPECT_FALSE(sheet.IsModalEnded()) << c.where << ": the control's Return also ended the sheet";
            picks = page.picks;
            notes = page.GetDlgItemText(kNotes).narrow();
            // The sheet must be ended or Execute would not return. Escape also gives IDCANCEL,
            // which tells these cases from a sheet ended by OK.
            ASSERT_TRUE(PressThroughServer("Escape"));
            EXPECT_TRUE(RunUntil([&] { return sheet.IsModalEnded(); })) << c.where;
        });
        TPropertySheet sheet(&owner, "Sheet");
        new MixedPage(&sheet, applied);
        new FieldPage(&sheet, "Two", applied);
        EXPECT_EQ(sheet.Execute(), c.ends ? IDOK : IDCANCEL) << c.where;
        // OK applies the pages in their order, including Two, whose tab was never clicked; its
        // "Two=Two" shows that its field was filled all the same.
        const std::vector<std::string> expected =
            c.ends ? std::vector<std::string>{"Mixed=Mixed", "Two=Two"} : std::vector<std::string>{};
        EXPECT_EQ(applied, expected) << c.where;
        if (!c.ends)
            EXPECT_EQ(picks, c.picks) << c.where;
        EXPECT_TRUE(script.Surprises().empty()) << c.where;
    }
}

TEST_F(DialogInputOnScreenTest, OkAppliesThePagesItShowsAndNoneWhoseWindowIsGone)
{
    struct Case
    {
        const char *name;
        int gone; // the page whose window is destroyed before OK; -1: none
        // What the list must hold after OK. With the second page gone it is "One=One" alone,
        // without an empty "Two=" after it.
        std::vector<std::string> applied;
    };
    const Case cases[] = {{"both pages", -1, {"One=One", "Two=Two"}},
                          {"the second page gone", 1, {"One=One"}}};
    for (const Case &c : cases)
    {
        std::vector<std::string> applied;
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &shown) {
            auto &sheet = static_cast<TPropertySheet &>(shown);
            ASSERT_TRUE(Present(sheet));
            // Done while the sheet is up and before the click on OK. The index counts from 0, so 1
            // is the page titled Two.
            if (c.gone >= 0)
                sheet.GetPages()[static_cast<std::size_t>(c.gone)]->Destroy();
            // OK is clicked with the pointer and not pressed by Return, so this test does not
            // depend on how the keys are shared out.
            ASSERT_TRUE(ClickThroughServer(sheet.GetDlgItemWidget(IDOK)));
            EXPECT_TRUE(RunUntil([&] { return sheet.IsModalEnded(); })) << c.name;
        });
        TPropertySheet sheet(&owner, "Sheet");
        new FieldPage(&sheet, "One", applied);
        new FieldPage(&sheet, "Two", applied);
        EXPECT_EQ(sheet.Execute(), IDOK) << c.name;
        EXPECT_EQ(applied, c.applied) << c.name;
    }
}

// A dialog that widens itself as it is set up, keeping its place, as a prompt sized to its text does.
class WideningDialog : public TDialog
{
public:
    // The first two name the place the dialog already has, the third names none and the last names
    // another. Only the last may keep the dialog from opening over its owner.
    enum class How
    {
        MoveWindowInPlace,
        SetWindowPosInPlace,
        SizeOnly,
        MoveElsewhere,
    };
    WideningDialog(TWindow *owner, How how) : TDialog(owner, kCodeDialog), mHow(how) {}

protected:
    void SetupWindow() override
    {
        // The base class goes first, so that the place read next is the one the dialog has after
        // its ordinary set-up.
        TDialog::SetupWindow();
        const TRect place = GetWindowRect();
        // The width and the height are worked out once and used by all four ways, which lets the
        // test compare the sizes of the dialogs.
        const int width = place.Width() + 60;
        const int height = GetClientRect().Height();
        switch (mHow)
        {
        case How::MoveWindowInPlace:
            // Passes the current corner only because MoveWindow cannot leave it out; it must not
            // be taken as a wish to stay there.
            MoveWindow(place.left, place.top, width, height);
            break;
        case How::SetWindowPosInPlace:
            // SWP_NOZORDER makes the null window argument count for nothing. The position does
            // count, as SWP_NOMOVE is not given.
            SetWindowPos(GetHandle(), nullptr, place.left, place.top, width, height, SWP_NOZORDER);
            break;
        case How::SizeOnly:
            // With SWP_NOMOVE the two zeros are ignored and do not send the dialog to the screen's
            // corner.
            SetWindowPos(GetHandle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
            break;
        case How::MoveElsewhere:
            MoveWindow(40, 50, width, height);
            break;
        }
    }

private:
    How mHow;
};

TEST_F(DialogInputOnScreenTest, ADialogSizedAsItIsSetUpOpensOverItsOwnerUnlessMovedElsewhere)
{
    using How = WideningDialog::How;
    // Where the window system puts the dialog sized without a move: over its owner.
    const QRect over = owner.GetWidget()->frameGeometry();
    // Outlives the block because the cases below are measured against it.
    QRect placed;
    {
        WideningDialog dialog(&owner, How::SizeOnly);
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(Present(dialog));
        placed = dialog.GetWidget()->frameGeometry();
        // Gone before the next dialog opens, so there is one at a time over the owner.
        dialog.Destroy();
    }
    // Each rectangle must hold the other's centre. That shows the dialog lies over its owner
    // without asking for an exact position, which is the window system's to choose.
    EXPECT_TRUE(placed.contains(over.center())) << "a dialog at " << placed.x() << "," << placed.y();
    EXPECT_TRUE(over.contains(placed.center())) << "a dialog at " << placed.x() << "," << placed.y();
    struct Case
    {
        const char *name;
        How how;
        QPoint expected;
    };
    // The first two expect the measured corner of the dialog that was only sized, not a computed
    // one, so the check holds wherever the window system centres it.
    const Case cases[] = {{"MoveWindow to its own place", How::MoveWindowInPlace, placed.topLeft()},
                          {"SetWindowPos to its own place", How::SetWindowPosInPlace, placed.topLeft()},
                          {"moved to (40, 50)", How::MoveElsewhere, QPoint(40, 50)}};
    for (const Case &c : cases)
    {
        WideningDialog dialog(&owner, c.how);
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(Present(dialog)) << c.name;
        // frameGeometry includes the window's frame, as it did for the rectangle this is compared
        // with.
        const QRect place = dialog.GetWidget()->frameGeometry();
        EXPECT_EQ(place.topLeft(), c.expected) << c.name << ": at " << place.x() << "," << place.y()
                                               << ", not " << c.expected.x() << "," << c.expected.y();
        EXPECT_EQ(place.size(), placed.size()) << c.name;
        dialog.Destroy();
    }
}

// Pages that draw their number large, three or two of them.
class NumberedPages final : public TPrintout
{
public:
    explicit NumberedPages(int count) : TPrintout("Numbers"), mCount(count) {}
    // Pages count from 1, and the range offered for printing is the whole printout: for three
    // pages, 1 to 3.
    void GetDialogInfo(int &minPage, int &maxPage, int &from, int &to) override
    {
        minPage = from = 1;
        maxPage = to = mCount;
    }
    // Page 0 and the page after the last are refused, so a printout of 3 has pages 1, 2 and 3
    // only.
    bool HasPage(int page) override { return page >= 1 && page <= mCount; }
    void PrintPage(int page, TRect &rect, unsigned) override
    {
        // Sizes are fractions of the page's rectangle, an eighth of its height for the letters and
        // a tenth for the margins, so the page looks alike at whatever resolution it is drawn.
        mDC->SelectObject(TFont("", rect.Height() / 8));
        mDC->TextOut(rect.left + rect.Width() / 10, rect.top + rect.Height() / 10,
                     ORX::String("Page " + std::to_string(page)));
        mDC->RestoreFont();
    }

private:
    int mCount;
};

TEST_F(DialogInputOnScreenTest, TwoPagesOnTheLastPageShowsItWithThePageBefore)
{
    // Made before the loop, so the folder is there for the printer of each case.
    TempDir folder("preview");
    struct Case
    {
        int pages;
        int nexts; // Next clicked so many times before Two Pages
        int first; // the first page shown then
        const char *text;
    };
    // Two Pages begins at the current page unless no page follows it, and then one page earlier:
    // the smaller of nexts + 1 and pages - 1. For 3 pages and two Nexts that is min(3, 2) = 2, so
    // pages 2 and 3 show; after one Next, page 2 is kept as it is.
    const Case cases[] = {{2, 0, 1, "Pages 1 - 2"},
                          {2, 1, 1, "Pages 1 - 2"},
                          {3, 2, 2, "Pages 2 - 3"},
                          {3, 1, 2, "Pages 2 - 3"}};
    for (const Case &c : cases)
    {
        const std::string said =
            std::to_string(c.pages) + " pages, Next " + std::to_string(c.nexts) + " times";
        TPrinter printer;
        printer.SetOutputFile(ORX::String(folder.file("preview.pdf")));
        NumberedPages printout(c.pages);
        // Made after the printer and the printout it is given, so that it goes before them at the
        // end of the case.
        auto preview = std::make_unique<TPreviewWin>(nullptr, printer, printout, "Preview");
        preview->Attr.X = 100;
        preview->Attr.Y = 100;
        preview->Attr.W = 900;
        preview->Attr.H = 600;
        ASSERT_TRUE(preview->Create());
        preview->Show(SW_SHOW);
        QWidget *frame = preview->GetWidget();
        ASSERT_TRUE(
            RunUntil([frame] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }, 20000));
        // Finds a button by its exact label and gives nullptr if there is none.
        const auto button = [frame](const char *text) -> QPushButton * {
            for (QPushButton *push : frame->findChildren<QPushButton *>())
                if (push->text() == text)
                    return push;
            return nullptr;
        };
        for (int i = 0; i < c.nexts; ++i)
        {
            // Each Next is awaited before another is clicked, and must move on by exactly one
            // page.
            const int before = preview->GetFirstPage();
            ASSERT_TRUE(ClickThroughServer(button("Next"))) << said;
            ASSERT_TRUE(RunUntil([&] { return preview->GetFirstPage() == before + 1; })) << said;
        }
        ASSERT_TRUE(ClickThroughServer(button("Two Pages"))) << said;
        ASSERT_TRUE(RunUntil([&] { return preview->GetPagesShown() == 2; })) << said;
        EXPECT_EQ(preview->GetFirstPage(), c.first) << said;
        // The argument is the place in the preview, 0 on the left in reading order, not a page
        // number; the number shown there is what is compared.
        EXPECT_EQ(preview->GetPage(0)->GetPageNumber(), c.first) << said;
        EXPECT_EQ(preview->GetPage(1)->GetPageNumber(), c.first + 1) << said;
        EXPECT_EQ(preview->GetPageText().narrow(), c.text) << said;
        // One picture is enough, and this case shows the step back: on page 2 of 2, Two Pages
        // brings page 1 in again.
        if (c.pages == 2 && c.nexts == 1)
        {
            // The tool bar's text once it is painted.
            EXPECT_TRUE(RunUntil([frame, &c] {
                // The text is looked for among the visible labels because GetPageText alone does
                // not show that it has reached the window.
                for (QLabel *label : frame->findChildren<QLabel *>())
                    if (label->text() == c.text && label->isVisible())
                        return true;
                return false;
            }));
            SavePicture(frame, "two-page-preview.png");
        }
        // The window is closed before the next case puts its own preview at the same place.
        preview->Destroy();
    }
}
} // namespace
