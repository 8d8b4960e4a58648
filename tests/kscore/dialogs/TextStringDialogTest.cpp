// The text and number prompts as the operator meets them: their size for the prompt and the answer, what
// is typed into the answer, OK, Enter, Cancel and Escape, and the range of the number prompt.

#include "kscore/dialogs/TextStringDialog.h"
#include "platform/owl/TextMetrics.h"
#include "tests/kscore/dialogs/DialogDriving.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
using TextStringDialogTest = DialogTest;

// The cast gives null when the item is not a QLineEdit, and callers use the result unchecked, so a
// changed control type would crash these tests instead of failing them.
QLineEdit *Answer(TDialog &dialog)
{
    return qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(TextStringDialogId::Answer));
}

// Rebuilds the expected layout from the average character width of the dialog's own font, so the
// checks hold for whatever font the machine has.
TEST_F(TextStringDialogTest, SizesItselfToThePromptAndTheAnswer)
{
    struct Case
    {
        const char *name;
        const char *prompt;
        int width;
        // Picks the expected width: three OK buttons when true, otherwise the sum of answer, label
        // and margins.
        bool threeButtonsWide;
    };
    const Case cases[] = {
        {"a forty-character prompt widens the dialog", "Enter the name of the new position here:", 32, false},
        {"a short prompt and width give three OK buttons", "Name", 2, true},
        {"a wide answer", "Name:", 60, false},
    };
    for (const Case &c : cases)
    {
        // The lambda is handed over before the dialog is run, because RunTextStringDialog returns
        // only once the dialog has ended. It may hold the case by reference, since the case
        // outlives that call. A failed ASSERT inside leaves the lambda alone, not the test.
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            const int acw = GetWindowTextMetrics(dialog).tmAveCharWidth;
            ASSERT_GT(acw, 0);
            // Two spare characters for the answer; one spare character and 10 pixels for the
            // label. For the first case that is 34 and 41 average characters, so the dialog is 34
            // + 6 + 41 = 81 characters plus 10 pixels wide.
            const int editWidth = (c.width + 2) * acw;
            const int labelWidth = (int(std::string(c.prompt).size()) + 1) * acw + 10;
            QWidget *ok = dialog.GetDlgItemWidget(IDOK);
            QWidget *cancel = dialog.GetDlgItemWidget(IDCANCEL);
            QWidget *prompt = dialog.GetDlgItemWidget(TextStringDialogId::Prompt);
            QWidget *answer = dialog.GetDlgItemWidget(TextStringDialogId::Answer);
            const int width = dialog.GetWidget()->width();
            EXPECT_EQ(width, c.threeButtonsWide ? 3 * ok->width() : editWidth + 6 * acw + labelWidth)
                << c.name;
            EXPECT_EQ(answer->width(), editWidth) << c.name;
            // Positions are counted from the right edge: a margin of three characters, the answer,
            // a gap of 10 pixels, then the label.
            EXPECT_EQ(answer->x(), width - editWidth - 3 * acw) << c.name;
            EXPECT_EQ(prompt->width(), labelWidth) << c.name;
            EXPECT_EQ(prompt->x(), answer->x() - labelWidth - 10) << c.name;
            // QRect::right() is the last pixel inside the rectangle, so one is added to get the
            // edge.
            EXPECT_EQ(cancel->geometry().right() + 1, width - 3 * acw) << c.name;
            EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - acw) << c.name;
            EXPECT_EQ(ok->y(), cancel->y()) << c.name;
            if (!c.threeButtonsWide)
            {
                // The prompt is not cut: its whole text fits the label.
                EXPECT_LE(QFontMetrics(prompt->font()).horizontalAdvance(QString::fromUtf8(c.prompt)),
                          prompt->width())
                    << c.name;
                // From the widths above, x comes to 3 * acw - 10 here, so this also needs an
                // average character of at least 4 pixels.
                EXPECT_GE(prompt->x(), 0) << c.name;
            }
            ClickButton(dialog, IDCANCEL);
        });
        // Neither empty nor equal to a prompt, so a write to the caller's string on Cancel would
        // show.
        ORX::String text = "kept";
        EXPECT_EQ(RunTextStringDialog(&owner, "Rename", c.prompt, text, c.width), IDCANCEL) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(TextStringDialogTest, TypedTextReachesTheCallerOnOkOnly)
{
    struct Case
    {
        const char *name;
        const char *typed;
        Qt::Key finish; // Key_unknown: a click on the button
        // Read only when finish is Key_unknown; the cases ended by a key leave it 0.
        int button;
        int result;
        // What the caller's string holds afterwards, whether taken or left as it was.
        std::string text;
    };
    const Case cases[] = {
        {"OK takes the typed name", "Front wash", Qt::Key_unknown, IDOK, IDOK, "Front wash"},
        {"Enter is the default button", "Rear", Qt::Key_Return, 0, IDOK, "Rear"},
        {"the empty text is taken", "", Qt::Key_unknown, IDOK, IDOK, ""},
        {"Cancel leaves the text", "Front wash", Qt::Key_unknown, IDCANCEL, IDCANCEL, "Old name"},
        {"Escape cancels", "Front wash", Qt::Key_Escape, 0, IDCANCEL, "Old name"},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), "Rename") << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(TextStringDialogId::Prompt), "New name:") << c.name;
            EXPECT_EQ(Answer(dialog)->text().toStdString(), "Old name") << c.name;
            ASSERT_TRUE(FocusItem(dialog, TextStringDialogId::Answer));
            // Select all and delete, so the typed text replaces "Old name" instead of joining it.
            // The case with nothing typed then presses OK on an empty answer.
            ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete)}));
            if (*c.typed)
            {
                ASSERT_TRUE(Strike({Type(c.typed)}));
            }
            if (c.finish != Qt::Key_unknown)
            {
                ASSERT_TRUE(Strike({Press(c.finish)}));
            }
            else
                ClickButton(dialog, c.button);
            // Checked inside the script, so the key or click itself must have ended the dialog.
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        ORX::String text = "Old name";
        EXPECT_EQ(RunTextStringDialog(&owner, "Rename", "New name:", text, 32), c.result) << c.name;
        EXPECT_EQ(text.narrow(), c.text) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// No limit is passed here, so this pins the default: of 300 typed characters the first 255 stay
// and reach the caller.
TEST_F(TextStringDialogTest, TheAnswerTakesAtMost255Characters)
{
    const std::string typed(300, 'x');
    script.WorkDialog([&typed](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, typed.c_str()));
        EXPECT_EQ(Answer(dialog)->text().size(), 255);
        ClickButton(dialog, IDOK);
    });
    ORX::String text;
    EXPECT_EQ(RunTextStringDialog(&owner, "Kestrane", "To do:", text, 32), IDOK);
    EXPECT_EQ(text.narrow(), std::string(255, 'x'));
}

// The display width stays 32 in each case while the limit varies, which shows that the two are
// independent: a limit of 64 takes 64 characters in the same dialog.
TEST_F(TextStringDialogTest, TheAnswerTakesNoMoreThanTheCallersLimitAndShowsALongerGivenTextWhole)
{
    struct Case
    {
        const char *name;
        int limit;
        std::string given;
        std::string typed; // empty: OK on the given text
        std::string taken;
    };
    // Eight characters over the limit of 32 it is used with.
    const std::string longName(40, 'n');
    const Case cases[] = {
        {"a rename of at most 32 characters", 32, "Truss", std::string(42, 'p'), std::string(32, 'p')},
        {"a limit of 64", 64, "", std::string(70, 'l'), std::string(64, 'l')},
        {"a longer name already held is kept whole", 32, longName, "", longName},
        {"a shorter text within the limit", 30, "", "Wash", "Wash"},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            // QLineEdit cuts a text set beyond its maximum length, so a plain maximum of 32 would
            // show only 32 of the 40 characters and OK would then shorten a name nobody edited.
            EXPECT_EQ(Answer(dialog)->text().toStdString(), c.given) << c.name;
            if (!c.typed.empty())
            {
                ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, c.typed.c_str())) << c.name;
            }
            ClickButton(dialog, IDOK);
        });
        ORX::String text(c.given);
        EXPECT_EQ(
            RunTextStringDialog(&owner, "Rename Position", "Position Name:", text, 32, nullptr, c.limit),
            IDOK)
            << c.name;
        EXPECT_EQ(text.narrow(), c.taken) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// The accepted range is 1 to 100, with both ends and their outer neighbours tried. Leading blanks,
// a plus sign and trailing letters are tolerated: " 7" gives 7 and "12abc" gives 12. "abc" is
// refused like 0.
TEST_F(TextStringDialogTest, TheNumberPromptKeepsItsRange)
{
    struct Case
    {
        const char *typed;
        bool refused;
        // The number expected on acceptance; refused cases expect the caller's 3 instead.
        LONG value;
    };
    const Case cases[] = {
        {"0", true, 0},           {"101", true, 0},    {"abc", true, 0}, {"-5", true, 0},
        {"99999999999", true, 0}, {"100", false, 100}, {" 7", false, 7}, {"12abc", false, 12},
        {"1", false, 1},          {"+42", false, 42},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            // The caller passes "Channels"; the colon is added by the number prompt.
            EXPECT_EQ(dialog.GetDlgItemText(TextStringDialogId::Prompt), "Channels:") << c.typed;
            EXPECT_EQ(Answer(dialog)->text().toStdString(), "3") << c.typed;
            ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, c.typed));
            ClickButton(dialog, IDOK);
            EXPECT_EQ(dialog.IsModalEnded(), !c.refused) << c.typed;
            if (c.refused)
            {
                // Still open with the text as typed.
                EXPECT_EQ(Answer(dialog)->text().toStdString(), c.typed);
                // A refused OK keeps the dialog running, so it must be cancelled for RunIntDialog
                // to return.
                ClickButton(dialog, IDCANCEL);
            }
        });
        // The answer has to be waiting before the run, as the message box comes up during the
        // click on OK.
        if (c.refused)
            script.AnswerMessageBox(IDOK);
        // The list of boxes grows over the cases, so only the difference counts.
        const std::size_t boxes = script.MessageBoxes().size();
        LONG value = 3;
        EXPECT_EQ(RunIntDialog(&owner, "Insert", "Channels", value), c.refused ? IDCANCEL : IDOK) << c.typed;
        EXPECT_EQ(value, c.refused ? 3 : c.value) << c.typed;
        // An ASSERT, because back() below needs a box to be there.
        ASSERT_EQ(script.MessageBoxes().size(), boxes + (c.refused ? 1 : 0)) << c.typed;
        if (c.refused)
        {
            const MessageBoxRequest &box = script.MessageBoxes().back();
            EXPECT_EQ(box.text.narrow(), "Value is out of range, the value must be between 1 and 100")
                << c.typed;
            EXPECT_EQ(box.caption.narrow(), "Kestrane");
            // Compared whole, so an added icon flag would fail too.
            EXPECT_EQ(box.flags, UINT(MB_OK));
        }
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Both scripts are queued first and used in the order given: the number prompt takes the first,
// the text prompt the second.
TEST_F(TextStringDialogTest, EscapeCancelsTheNumberPromptAndThePicturesAreTaken)
{
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        // 24 lies within the range, so if the value remains 8 it is due to Escape and not to a
        // refusal.
        ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, "24"));
        EXPECT_TRUE(SavePicture(dialog, "int-dialog.png"));
        ASSERT_TRUE(Strike({Press(Qt::Key_Escape)}));
        EXPECT_TRUE(dialog.IsModalEnded());
    });
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeInto(dialog, TextStringDialogId::Answer, "Stage left boom"));
        EXPECT_TRUE(SavePicture(dialog, "text-string-dialog.png"));
        ClickButton(dialog, IDOK);
    });
    LONG value = 8;
    EXPECT_EQ(RunIntDialog(&owner, "Insert Channels", "Number of channels to insert", value), IDCANCEL);
    EXPECT_EQ(value, 8);
    ORX::String name;
    EXPECT_EQ(RunTextStringDialog(&owner, "Kestrane", "Enter the name of the new position:", name, 32), IDOK);
    EXPECT_EQ(name.narrow(), "Stage left boom");
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
