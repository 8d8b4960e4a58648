// The focus a dialog gives as it opens, worked through the X server as a user meets it: the edit that takes
// it holds its whole text selected, so what is typed first replaces the text, in a modal dialog, a modeless
// one, a multi-line edit, a combo box's edit and the shown page of a property sheet; a dialog that chose
// its own control and selection keeps both; a click in the field after it opened places the caret there
// and keeps the text.

#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TPropertySheet.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

namespace first_focus_screen {
constexpr int kName = 401;
constexpr int kOther = 402;

// A label, two fields and OK; the field of the first Tab stop is of the class and style given.
DialogResource FieldsDialog(const DialogItem (&items)[4])
{
    return {"Fields", 0, 0, 180, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, items};
}
// clang-format off
const DialogItem kLineItems[] = {
    {"static", -1, "Name:", 7, 9, 40, 8, SS_LEFT},
    {"edit", kName, "", 50, 7, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"edit", kOther, "", 50, 25, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 120, 60, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogItem kMultiLineItems[] = {
    {"static", -1, "Text:", 7, 9, 40, 8, SS_LEFT},
    {"edit", kName, "", 50, 7, 120, 30, WS_TABSTOP | WS_BORDER | ES_MULTILINE},
    {"edit", kOther, "", 50, 42, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 120, 60, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogItem kComboItems[] = {
    {"static", -1, "Kind:", 7, 9, 40, 8, SS_LEFT},
    {"combobox", kName, "", 50, 7, 120, 60, WS_TABSTOP | CBS_DROPDOWN},
    {"edit", kOther, "", 50, 25, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 120, 60, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
// clang-format on
const DialogResource kLineDialog = FieldsDialog(kLineItems);
const DialogResource kMultiLineDialog = FieldsDialog(kMultiLineItems);
const DialogResource kComboDialog = FieldsDialog(kComboItems);

// Fills its fields as it is set up; with ownFocus it gives the second field the focus and selects the
// first word there itself.
class FieldsDialogWindow : public TDialog
{
public:
    FieldsDialogWindow(TWindow *owner, const DialogResource &resource, const char *text, bool ownFocus)
        : TDialog(owner, resource), mOther(new TEdit(this, kOther)), mText(text), mOwnFocus(ownFocus)
    {
    }

protected:
    void SetupWindow() override
    {
        TDialog::SetupWindow();
        SetDlgItemText(kName, mText);
        mOther->SetText(mText);
        if (mOwnFocus)
        {
            mOther->SetFocus();
            mOther->SetSelection(0, 4);
        }
    }

private:
    TEdit *mOther;
    ORX::String mText;
    bool mOwnFocus;
};

// A page of a sheet: the buttons of the sheet come before it in Tab order.
const DialogItem kPageItems[] = {
    {"static", -1, "Name:", 7, 9, 40, 8, SS_LEFT},
    {"edit", kName, "", 50, 7, 100, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
const DialogResource kPage{"Page", 0, 0, 180, 60, WS_CHILD, 8, kPageItems};

class NamePage : public TPropertyPage
{
public:
    NamePage(TPropertySheet *sheet, const char *title, const char *text)
        : TPropertyPage(sheet, kPage, title), mText(text)
    {
    }

protected:
    void SetupWindow() override
    {
        TPropertyPage::SetupWindow();
        SetDlgItemText(kName, mText);
    }

private:
    ORX::String mText;
};

class FirstFocusOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        owner.Attr.X = 300;
        owner.Attr.Y = 300;
        owner.Attr.W = 400;
        owner.Attr.H = 300;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return owner.GetWidget()->windowHandle()->isExposed(); }, 20000));
    }
    // Runs the steps on the dialog open: modally through Execute (the steps then end it), or made and
    // shown modelessly.
    static void Open(TDialog &dialog, bool modal, const std::function<void()> &steps)
    {
        if (!modal)
        {
            ASSERT_TRUE(dialog.Create());
            dialog.Show(SW_SHOW);
            steps();
            dialog.Destroy();
            return;
        }
        HangGuard guard(60000);
        QTimer::singleShot(0, [&] {
            steps();
            dialog.EndDialog(IDOK);
        });
        dialog.Execute();
    }
    // The window active and the control given the keyboard.
    static bool Keyboard(QWidget *control)
    {
        return control && ActivateWindow(control->window()) && RunUntil([control] {
                   QWidget *focused = QApplication::focusWidget();
                   return focused && (focused == control || control->isAncestorOf(focused));
               });
    }

    TWindow owner;
};

TEST_F(FirstFocusOnScreenTest, WhatIsTypedIntoTheFieldAsTheDialogOpensReplacesItsText)
{
    enum class Kind
    {
        Line,
        MultiLine,
        Combo,
        OwnFocus,
        SheetPage,
    };
    struct Case
    {
        const char *name;
        Kind kind;
        bool modal;
        const char *text;
        const char *typed;
        int field; // the field that holds the keyboard
        const char *kept;
    };
    const Case cases[] = {
        {"a modal prompt", Kind::Line, true, "Bar 1", "Bar Q8", kName, "Bar Q8"},
        {"a modeless dialog", Kind::Line, false, "Bar 1", "Q", kName, "Q"},
        {"a multi-line edit", Kind::MultiLine, true, "two\nlines", "one", kName, "one"},
        {"a combo box's edit", Kind::Combo, true, "Wash", "Spot", kName, "Spot"},
        {"a dialog's own focus and selection", Kind::OwnFocus, false, "Wash lights", "Spot", kOther,
         "Spot lights"},
        {"a sheet's shown page", Kind::SheetPage, true, "One", "Two", kName, "Two"},
    };
    for (const Case &c : cases)
    {
        std::unique_ptr<TDialog> dialog;
        TPropertySheet *sheet = nullptr;
        switch (c.kind)
        {
        case Kind::Line:
        case Kind::OwnFocus:
            dialog =
                std::make_unique<FieldsDialogWindow>(&owner, kLineDialog, c.text, c.kind == Kind::OwnFocus);
            break;
        case Kind::MultiLine:
            dialog = std::make_unique<FieldsDialogWindow>(&owner, kMultiLineDialog, c.text, false);
            break;
        case Kind::Combo:
            dialog = std::make_unique<FieldsDialogWindow>(&owner, kComboDialog, c.text, false);
            break;
        case Kind::SheetPage:
            dialog = std::make_unique<TPropertySheet>(&owner, "Sheet");
            sheet = static_cast<TPropertySheet *>(dialog.get());
            new NamePage(sheet, "First", c.text);
            new NamePage(sheet, "Second", "Other");
            break;
        }
        std::string kept;
        Open(*dialog, c.modal, [&] {
            TDialog &holder = sheet ? *sheet->GetPages()[0] : *dialog;
            QWidget *field = holder.GetDlgItemWidget(c.field);
            ASSERT_TRUE(Keyboard(field)) << c.name;
            ASSERT_TRUE(TypeThroughServer(c.typed)) << c.name;
            RunUntil([&] { return holder.GetDlgItemText(c.field).narrow() == c.kept; });
            kept = holder.GetDlgItemText(c.field).narrow();
        });
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

TEST_F(FirstFocusOnScreenTest, AClickInTheFieldAfterTheDialogOpenedPutsTheCaretThereAndKeepsTheText)
{
    struct Case
    {
        int caret; // the place clicked, between the characters of "Bar 1"
        const char *kept;
    };
    const Case cases[] = {{3, "BarX 1"}, {0, "XBar 1"}, {5, "Bar 1X"}};
    for (const Case &c : cases)
    {
        FieldsDialogWindow dialog(&owner, kLineDialog, "Bar 1", false);
        std::string kept;
        Open(dialog, true, [&] {
            auto *field = qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(kName));
            ASSERT_TRUE(Keyboard(field));
            // The points of the field whose click puts the caret at that place, as the field's font lays
            // out the text; the middle one is clicked.
            int first = -1, last = -1;
            for (int x = 0; x < field->width(); ++x)
                if (field->cursorPositionAt(QPoint(x, field->height() / 2)) == c.caret)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
            ASSERT_GE(first, 0) << c.caret;
            ASSERT_TRUE(ClickThroughServer(field, QPoint((first + last) / 2, field->height() / 2)));
            ASSERT_TRUE(RunUntil([&] {
                return !field->hasSelectedText() && field->cursorPosition() == c.caret;
            })) << c.caret;
            ASSERT_TRUE(TypeThroughServer("X"));
            RunUntil([&] { return field->text().toStdString() == c.kept; });
            kept = field->text().toStdString();
        });
        EXPECT_EQ(kept, c.kept) << c.caret;
    }
}
} // namespace first_focus_screen
