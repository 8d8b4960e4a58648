// The dialog manager's keys as a user meets them through the X server: Return presses the push button that
// has the keyboard, else the dialog's default button (BS_DEFPUSHBUTTON, DM_SETDEFID, else OK), never a plain
// push button that lacks the keyboard, however early it stands in the dialog; with no default Return leaves
// the field it was pressed in as it was. Tab and Shift+Tab in a dialog's multi-line field move the keyboard
// on, and Ctrl+Tab types a tab there, in a dialog and in a property sheet's page; outside a dialog Tab types
// a tab. Picture: build/artifacts/dialog-keys.png.

#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TPropertySheet.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace dialog_keys_screen {
constexpr int kBrowse = 501;
constexpr int kField = 502;
constexpr int kAdd = 503;
constexpr int kApply = 504;
constexpr int kNotes = 505;
constexpr int kNoButton = 599;

// A plain "..." button first, a field, a plain "Add" button, then the dialog's own buttons: Apply the
// default, and OK and Cancel plain.
// clang-format off
const DialogItem kDefaultItems[] = {
    {"button", kBrowse, "...", 7, 7, 16, 14, WS_TABSTOP},
    {"edit", kField, "", 28, 8, 100, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", kAdd, "Add", 133, 7, 40, 14, WS_TABSTOP | BS_PUSHBUTTON},
    {"button", kApply, "Apply", 7, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDOK, "OK", 62, 40, 50, 14, WS_TABSTOP},
    {"button", IDCANCEL, "Cancel", 117, 40, 50, 14, WS_TABSTOP},
};
// The same without a default button: OK is plain.
const DialogItem kOkItems[] = {
    {"button", kBrowse, "...", 7, 7, 16, 14, WS_TABSTOP},
    {"edit", kField, "", 28, 8, 100, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", kAdd, "Add", 133, 7, 40, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 62, 40, 50, 14, WS_TABSTOP},
    {"button", IDCANCEL, "Cancel", 117, 40, 50, 14, WS_TABSTOP},
};
// Neither a default nor an OK button: a window whose buttons each do a thing of their own.
const DialogItem kNoneItems[] = {
    {"button", kBrowse, "...", 7, 7, 16, 14, WS_TABSTOP},
    {"edit", kField, "", 28, 8, 100, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", kAdd, "Add", 133, 7, 40, 14, WS_TABSTOP},
};
// clang-format on
const DialogResource kDefaultDialog{"Default",    0, 0, 180, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8,
                                    kDefaultItems};
const DialogResource kOkDialog{"OK only", 0, 0, 180, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, kOkItems};
const DialogResource kNoneDialog{"None", 0, 0, 180, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, kNoneItems};

// A field, a multi-line field and a button.
// clang-format off
const DialogItem kNotesItems[] = {
    {"edit", kField, "", 7, 7, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"edit", kNotes, "", 7, 24, 120, 40, WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
    {"button", kAdd, "Add", 133, 24, 40, 14, WS_TABSTOP},
};
// clang-format on
const DialogResource kNotesDialog{"Notes", 0, 0, 180, 70, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, kNotesItems};
const DialogResource kNotesPage{"Notes", 0, 0, 180, 70, WS_CHILD, 8, kNotesItems};
const DialogResource kOtherPage{"Other", 0, 0, 180, 70, WS_CHILD, 8, kOkItems};

// Records the buttons pressed (their BN_CLICKED, OK's and Cancel's too, which leave it open) in order.
class KeyDialog : public TDialog
{
public:
    using TDialog::TDialog;
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        if (notifyCode == BN_CLICKED)
        {
            pressed.push_back(static_cast<int>(id));
            return 0;
        }
        return TDialog::EvCommand(id, control, notifyCode);
    }
    std::vector<int> pressed;
};

std::string Ids(const std::vector<int> &ids)
{
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text.empty() ? "none" : text;
}

class DialogKeysOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        owner.Attr.X = 500;
        owner.Attr.Y = 340;
        owner.Attr.W = 500;
        owner.Attr.H = 340;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return owner.GetWidget()->windowHandle()->isExposed(); }, 20000));
    }
    static bool Present(TWindow &window)
    {
        window.Show(SW_SHOW);
        return ActivateWindow(window.GetWidget());
    }
    static bool Focused(QWidget *control)
    {
        return RunUntil([control] { return QApplication::focusWidget() == control; });
    }
    static void SavePicture(QWidget *widget, const char *name)
    {
        SyncWithWindowSystem();
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId());
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name));
    }

    TWindow owner;
};

TEST_F(DialogKeysOnScreenTest, ReturnPressesTheFocusedButtonElseTheDefaultNeverAPlainButtonThatCameFirst)
{
    struct Case
    {
        const char *name;
        const DialogResource *resource;
        const char *keys; // from the field clicked into, to the control Return is pressed in
        int focused;      // where they lead
        int namedDefault; // sent with DM_SETDEFID first; 0 none
        int disabled;     // a button disabled first; 0 none
        int defaultId;    // what DM_GETDEFID then names; 0 none
        std::vector<int> pressed;
    };
    const Case cases[] = {
        {"a field, the default Apply", &kDefaultDialog, "", kField, 0, 0, kApply, {kApply}},
        {"the plain Add with the keyboard", &kDefaultDialog, "Tab", kAdd, 0, 0, kApply, {kAdd}},
        {"the plain first button with the keyboard",
         &kDefaultDialog,
         "shift+Tab",
         kBrowse,
         0,
         0,
         kApply,
         {kBrowse}},
        {"the default with the keyboard", &kDefaultDialog, "Tab Tab", kApply, 0, 0, kApply, {kApply}},
        {"OK with the keyboard", &kDefaultDialog, "Tab Tab Tab", IDOK, 0, 0, kApply, {IDOK}},
        {"a field, Add named the default", &kDefaultDialog, "", kField, kAdd, 0, kAdd, {kAdd}},
        {"a field, the default disabled", &kDefaultDialog, "", kField, 0, kApply, kApply, {}},
        {"a field, OK and no default", &kOkDialog, "", kField, 0, 0, IDOK, {IDOK}},
        {"a field, neither a default nor OK", &kNoneDialog, "", kField, 0, 0, 0, {}},
        {"the plain Add with the keyboard, no default", &kNoneDialog, "Tab", kAdd, 0, 0, 0, {kAdd}},
        {"a field, an id of no button named", &kNoneDialog, "", kField, kNoButton, 0, kNoButton, {kNoButton}},
    };
    for (const Case &c : cases)
    {
        KeyDialog dialog(&owner, *c.resource);
        ASSERT_TRUE(dialog.Create()) << c.name;
        dialog.SetDlgItemText(kField, "Wash");
        if (c.namedDefault)
            EXPECT_EQ(dialog.SendMessage(DM_SETDEFID, static_cast<WPARAM>(c.namedDefault)), TRUE) << c.name;
        if (c.disabled)
            dialog.GetDlgItemWidget(c.disabled)->setEnabled(false);
        const LRESULT defaultId = dialog.SendMessage(DM_GETDEFID);
        EXPECT_EQ(defaultId, c.defaultId ? MAKELPARAM(c.defaultId, DC_HASDEFID) : 0) << c.name;
        ASSERT_TRUE(Present(dialog)) << c.name;
        QWidget *field = dialog.GetDlgItemWidget(kField);
        ASSERT_TRUE(ClickThroughServer(field)) << c.name;
        ASSERT_TRUE(Focused(field)) << c.name;
        if (*c.keys)
            ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        QWidget *focused = dialog.GetDlgItemWidget(c.focused);
        ASSERT_TRUE(Focused(focused)) << c.name << ": the keys led elsewhere";
        if (c.name == cases[0].name)
            SavePicture(dialog.GetWidget(), "dialog-keys.png");
        ASSERT_TRUE(PressThroughServer("Return")) << c.name;
        // A key typed into the field after Return comes after it: once it shows, Return has done all it does.
        // The click stands apart from the first, which it would otherwise make a double click on the word.
        ASSERT_TRUE(ClickThroughServer(field, QPoint(field->width() - 3, field->height() / 2))) << c.name;
        ASSERT_TRUE(Focused(field)) << c.name;
        ASSERT_TRUE(PressThroughServer("End")) << c.name;
        ASSERT_TRUE(TypeThroughServer("x")) << c.name;
        ASSERT_TRUE(RunUntil([&] {
            return dialog.GetDlgItemText(kField).narrow().find('x') != std::string::npos;
        })) << c.name;
        EXPECT_EQ(Ids(dialog.pressed), Ids(c.pressed)) << c.name;
        // Return changed nothing in the field.
        EXPECT_EQ(dialog.GetDlgItemText(kField).narrow(), "Washx") << c.name;
        dialog.Destroy(IDCANCEL);
    }
}

TEST_F(DialogKeysOnScreenTest, TabInADialogsMultiLineFieldMovesOnAndCtrlTabTypesATab)
{
    // Each key from the multi-line field, typed "a" into first.
    struct Case
    {
        const char *name;
        const char *keys;
        int focused;
        const char *notes;
    };
    const Case cases[] = {
        {"Tab", "Tab", kAdd, "a"},
        {"Shift+Tab", "shift+Tab", kField, "a"},
        {"Ctrl+Tab", "ctrl+Tab", kNotes, "a\t"},
    };
    for (bool inSheet : {false, true})
        for (const Case &c : cases)
        {
            const std::string name = std::string(inSheet ? "a sheet's page, " : "a dialog, ") + c.name;
            std::string notes;
            bool focusedRight = false;
            int page = -1;
            auto work = [&](TDialog &dialog, TDialog &items) {
                ASSERT_TRUE(Present(dialog)) << name;
                QWidget *field = items.GetDlgItemWidget(kNotes);
                ASSERT_TRUE(ClickThroughServer(field)) << name;
                ASSERT_TRUE(Focused(field)) << name;
                ASSERT_TRUE(TypeThroughServer("a")) << name;
                ASSERT_TRUE(RunUntil([&] { return items.GetDlgItemText(kNotes).narrow() == "a"; })) << name;
                ASSERT_TRUE(PressThroughServer(c.keys)) << name;
                focusedRight = Focused(items.GetDlgItemWidget(c.focused));
                // A key typed after the Tab lands where the keyboard went; once it shows there, the Tab has
                // done all it does.
                ASSERT_TRUE(TypeThroughServer("z")) << name;
                if (c.focused == kNotes)
                    RunUntil(
                        [&] { return items.GetDlgItemText(kNotes).narrow().find('z') != std::string::npos; });
                else if (c.focused == kField)
                    RunUntil(
                        [&] { return items.GetDlgItemText(kField).narrow().find('z') != std::string::npos; });
                else
                    SyncWithWindowSystem();
                notes = items.GetDlgItemText(kNotes).narrow();
                if (notes.find('z') != std::string::npos)
                    notes.erase(notes.find('z'), 1);
            };
            if (!inSheet)
            {
                TDialog dialog(&owner, kNotesDialog);
                ASSERT_TRUE(dialog.Create()) << name;
                work(dialog, dialog);
                dialog.Destroy(IDCANCEL);
            }
            else
            {
                ScriptedModalResponder script;
                ScopedModalResponder scope(script);
                script.WorkDialog([&](TDialog &sheet) {
                    work(sheet, *static_cast<TPropertySheet &>(sheet).GetPages()[0]);
                    page = static_cast<TPropertySheet &>(sheet).GetCurrentPage();
                    ASSERT_TRUE(PressThroughServer("Escape"));
                    ASSERT_TRUE(RunUntil([&] { return sheet.IsModalEnded(); }));
                });
                TPropertySheet sheet(&owner, "Sheet");
                new TPropertyPage(&sheet, kNotesPage, "Notes");
                new TPropertyPage(&sheet, kOtherPage, "Other");
                sheet.Execute();
                EXPECT_EQ(page, 0) << name << ": the key turned the sheet's page";
            }
            EXPECT_TRUE(focusedRight) << name << ": the keyboard is not on " << c.focused;
            EXPECT_EQ(notes, c.notes) << name;
        }
}

// Outside a dialog a multi-line field hears every key: Tab types a tab and keeps the keyboard.
TEST_F(DialogKeysOnScreenTest, TabInAMultiLineFieldOutsideADialogTypesATab)
{
    auto *notes = new TEdit(&owner, kNotes, ORX::String(), 10, 10, 200, 80, 0, true);
    auto *field = new TEdit(&owner, kField, ORX::String(), 10, 100, 200, 24);
    ASSERT_TRUE(notes->Create());
    ASSERT_TRUE(field->Create());
    ASSERT_TRUE(ActivateWindow(owner.GetWidget()));
    ASSERT_TRUE(ClickThroughServer(notes->GetWidget()));
    ASSERT_TRUE(Focused(notes->GetWidget()));
    ASSERT_TRUE(TypeThroughServer("a"));
    ASSERT_TRUE(PressThroughServer("Tab"));
    ASSERT_TRUE(TypeThroughServer("b"));
    EXPECT_TRUE(RunUntil([&] { return notes->GetText().narrow() == "a\tb"; })) << notes->GetText().narrow();
    EXPECT_EQ(QApplication::focusWidget(), notes->GetWidget());
}
} // namespace dialog_keys_screen
