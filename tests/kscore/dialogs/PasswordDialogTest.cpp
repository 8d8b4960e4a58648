// The fixture database's password prompt as the user meets it: what is typed shows as dots, reaches the
// caller on OK or Enter only, and Cancel or Escape leave the caller's text alone.

#include "kscore/dialogs/PasswordDialog.h"
#include "tests/kscore/dialogs/DialogDriving.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
using PasswordDialogTest = DialogTest;

// Runs the password prompt once per table row with a scripted user, then checks both what the
// dialog showed and the string its caller is left with. Each row hands its steps to
// script.WorkDialog before calling AskFixtureDatabasePassword, because the steps have to be
// waiting when the prompt opens. Field looks the edit up by control id and gives null when the
// widget is missing or is no QLineEdit, so the steps assert it before reading from it.
QLineEdit *Field(TDialog &dialog)
{
    return qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(PasswordDialogId::Password));
}

TEST_F(PasswordDialogTest, TheTypedPasswordShowsAsDotsAndReachesTheCallerOnOkOnly)
{
    struct Case
    {
        const char *name;
        const char *typed;
        // Key_unknown: a click on the button.
        Qt::Key finish;
        // Used only when finish is Key_unknown; the rows that end with a key put 0 here.
        int button;
        int result;
        std::string password;
    };
    const Case cases[] = {
        {"OK takes the password", "s3cret'x", Qt::Key_unknown, IDOK, IDOK, "s3cret'x"},
        {"Enter is the default button", "pw", Qt::Key_Return, 0, IDOK, "pw"},
        {"an empty password is taken", "", Qt::Key_unknown, IDOK, IDOK, ""},
        {"Cancel leaves the caller's text", "typed", Qt::Key_unknown, IDCANCEL, IDCANCEL, "before"},
        {"Escape cancels", "typed", Qt::Key_Escape, 0, IDCANCEL, "before"},
    };
    // Set from inside the steps through a reference, so one picture is taken for the whole table,
    // and the check after the loop fails if no row typed anything.
    bool saved = false;
    for (const Case &c : cases)
    {
        script.WorkDialog([&c, &saved](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), ORX::String("Fixture Library To Cloud")) << c.name;
            ASSERT_TRUE(Field(dialog)) << c.name;
            EXPECT_TRUE(Field(dialog)->text().isEmpty()) << c.name << ": the caller's text is never shown";
            if (*c.typed)
            {
                ASSERT_TRUE(TypeInto(dialog, PasswordDialogId::Password, c.typed)) << c.name;
                EXPECT_EQ(Field(dialog)->text().toStdString(), c.typed) << c.name;
                EXPECT_EQ(Field(dialog)->echoMode(), QLineEdit::Password) << c.name;
                const QString shown = Field(dialog)->displayText();
                EXPECT_EQ(shown.size(), QString(c.typed).size()) << c.name;
                // The first typed character stands for the whole text: for "pw" the field must
                // display two characters, neither of them a "p".
                EXPECT_FALSE(shown.contains(QString(c.typed).at(0)))
                    << c.name << ": shows " << shown.toStdString();
                if (!saved)
                    saved = SavePicture(dialog, "PasswordDialog.png");
            }
            if (c.finish != Qt::Key_unknown)
            {
                ASSERT_TRUE(Strike({Press(c.finish)})) << c.name;
            }
            else
                ClickButton(dialog, c.button);
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        // Starts as text that no row types, so a cancelled row that wrote "typed" back would
        // differ from "before".
        std::string password = "before";
        EXPECT_EQ(AskFixtureDatabasePassword(&owner, password), c.result) << c.name;
        EXPECT_EQ(password, c.password) << c.name;
    }
    EXPECT_TRUE(saved);
    EXPECT_TRUE(script.Surprises().empty());
}

} // namespace
