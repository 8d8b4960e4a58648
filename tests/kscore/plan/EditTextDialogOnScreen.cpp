// The Edit Text dialog as the operator meets it: the text box's lines shown as lines, typed into through the
// X server with Return starting a new line where the caret is, taken on OK only, and cut to its longest
// length.

#include "kscore/plan/EditTextDialog.h"
#include "tests/kscore/dialogs/DialogDriving.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {
using EditTextDialogTest = DialogTest;

// Gives null when the item is no QPlainTextEdit, so a caller has to test the result before using
// it.
QPlainTextEdit *Box(TDialog &dialog)
{
    return qobject_cast<QPlainTextEdit *>(dialog.GetDlgItemWidget(EditTextDialogId::Text));
}

TEST_F(EditTextDialogTest, TypedLinesReachTheTextOnOkOnly)
{
    struct Case
    {
        const char *name;
        const char *typed;
        int button;
        int result;
        // What the caller's string holds afterwards, with CR LF between lines although the box
        // itself counts a line break as one character.
        const char *text;
    };
    // In the third case six letters put the caret at 6, three Lefts take it back to 3, and Return
    // there splits the text into "abc" and "def".
    const Case cases[] = {
        {"OK takes two typed lines", "Stage\nleft", IDOK, IDOK, "Stage\r\nleft"},
        {"a last line end is kept", "Wing\n", IDOK, IDOK, "Wing\r\n"},
        {"a line broken in its middle", "abcdef\b\b\b\n", IDOK, IDOK, "abc\r\ndef"},
        {"Cancel leaves the text", "Other", IDCANCEL, IDCANCEL, "Old\r\ntext"},
    };
    for (const Case &c : cases)
    {
        // Handed over before RunEditTextDialog, which returns only with the dialog's result. A
        // failed ASSERT in here leaves just this lambda, skipping the button click at its end.
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), "Edit Text") << c.name;
            QPlainTextEdit *box = Box(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->toPlainText().toStdString(), "Old\ntext") << c.name;
            // Typed through the X server as a user types: each line, Return between lines, Left as "\b".
            ASSERT_TRUE(ClickItemThroughServer(dialog, EditTextDialogId::Text)) << c.name;
            ASSERT_TRUE(PressThroughServer("ctrl+a Delete")) << c.name;
            ASSERT_TRUE(RunUntil([box] { return box->toPlainText().isEmpty(); })) << c.name;
            for (const char *at = c.typed; *at;)
            {
                // Read before any key is sent, since keys sent through the server arrive later and
                // the waits below measure the change against it.
                const int before = static_cast<int>(box->toPlainText().size());
                if (*at == '\n' || *at == '\b')
                {
                    const bool lineBreak = *at == '\n';
                    const int caret = box->textCursor().position();
                    ASSERT_TRUE(PressThroughServer(lineBreak ? "Return" : "Left")) << c.name;
                    // Return shows as one more character, but Left changes no text, so only the
                    // caret tells that it has arrived.
                    ASSERT_TRUE(RunUntil([&] {
                        return lineBreak ? box->toPlainText().size() == before + 1
                                         : box->textCursor().position() == caret - 1;
                    })) << c.name;
                    ++at;
                    continue;
                }
                // Takes the run of plain characters up to the next key mark, so "Stage\nleft" goes
                // as "Stage", Return, "left".
                const char *end = at;
                while (*end && *end != '\n' && *end != '\b')
                    ++end;
                ASSERT_TRUE(TypeThroughServer(std::string(at, end))) << c.name;
                // Counts a byte of the run as one character in the box, which holds for ASCII text
                // only.
                ASSERT_TRUE(RunUntil([&] { return box->toPlainText().size() == before + (end - at); }))
                    << c.name;
                at = end;
            }
            // Has to come before the button click, which ends the dialog itself.
            EXPECT_FALSE(dialog.IsModalEnded()) << c.name << ": Return ended the dialog";
            if (c.button == IDOK)
            {
                EXPECT_TRUE(SavePicture(dialog, "edit-text-dialog.png"));
            }
            ClickButton(dialog, c.button);
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        // Set anew for each case, so that Cancel has a known text to leave alone.
        ORX::String text = "Old\r\ntext";
        EXPECT_EQ(RunEditTextDialog(&owner, text), c.result) << c.name;
        EXPECT_EQ(text.narrow(), c.text) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(EditTextDialogTest, ALongTextIsCutToItsLongestLength)
{
    const std::string line(600, 'x');
    script.WorkDialog([&line](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(FocusItem(dialog, EditTextDialogId::Text));
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete), Type(line.c_str()),
                            Press(Qt::Key_Return), Type(line.c_str())}));
        ClickButton(dialog, IDOK);
    });
    ORX::String text;
    ASSERT_EQ(RunEditTextDialog(&owner, text), IDOK);
    EXPECT_EQ(text.u16().size(), EditTextDialog::kMaxText);
    // The first line and its CR LF take 602 places and the second line gets the rest. The limit
    // must lie between 602 and 1202, the length of all that is typed, or nothing would be cut from
    // the second line alone.
    EXPECT_EQ(text.narrow(), line + "\r\n" + std::string(EditTextDialog::kMaxText - 602, 'x'));
}
} // namespace
