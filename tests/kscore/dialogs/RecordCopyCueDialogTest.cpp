// "Record Copy Cue" over the cue list of a show: the numbers it proposes, what is typed into its two
// fields, and the numbers it refuses.

#include "kscore/dialogs/RecordCopyCueDialog.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
// Runs the "Record Copy Cue" dialog over a show's cue list and checks the texts it opens with, the
// numbers it hands back and the message it gives for a refused entry. The steps of the scripted
// user are queued first and carried out inside RunRecordCopyCueDialog, which returns true only for
// an accepted pair of numbers. Both numbers go in as proposals and come out changed only on
// acceptance. Cue numbers are held in hundredths, so 550 stands for Q5.5.
class RecordCopyCueDialogTest : public DialogTest
{
protected:
    static std::string Field(TDialog &dialog, int id)
    {
        return qobject_cast<QLineEdit *>(dialog.GetDlgItemWidget(id))->text().toStdString();
    }

    // Held by value, so each test gets its own show and the scenes that one test adds are not
    // there for another.
    DialogShow show;
};

TEST_F(RecordCopyCueDialogTest, ShowsTheCallersNumbers)
{
    struct Case
    {
        LONG copy;
        LONG recordAs;
        std::string copyText;
        std::string recordAsText;
    };
    // Whole numbers lose their decimals and a trailing zero is dropped: 600 shows as Q6, 550 as
    // Q5.5, while 105 keeps both places as Q1.05. An invalid number shows as an empty field.
    const Case cases[] = {
        {CueNumber::kInvalid, 100, "", "Q1"},
        {550, 600, "Q5.5", "Q6"},
        {105, 1225, "Q1.05", "Q12.25"},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            EXPECT_EQ(dialog.GetCaption(), "Record Copy Cue");
            EXPECT_EQ(Field(dialog, RecordCopyCueDialogId::CopyCue), c.copyText);
            EXPECT_EQ(Field(dialog, RecordCopyCueDialogId::RecordAs), c.recordAsText);
            ClickButton(dialog, IDCANCEL);
        });
        CueNumber copy(c.copy), recordAs(c.recordAs);
        EXPECT_FALSE(RunRecordCopyCueDialog(&owner, show.manager.get(), copy, recordAs)) << c.copyText;
        EXPECT_EQ(copy.value, c.copy) << "Cancel leaves the numbers";
        EXPECT_EQ(recordAs.value, c.recordAs);
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(RecordCopyCueDialogTest, TakesTwoNumbersOnlyWhenTheCueExistsAndTheNewNumberIsOne)
{
    // Makes cues Q1, Q2 and Q5.5 the only ones that can be copied; Q3 is left out for the row that
    // asks for it.
    show.AddScene(100);
    show.AddScene(200);
    show.AddScene(550);
    struct Case
    {
        const char *name;
        const char *copy;
        const char *recordAs;
        const char *message; // null: accepted
        // Read only for accepted rows; a refused row is checked against the numbers it started
        // with.
        LONG copied;
        LONG recorded;
    };
    // The prefix may be missing, "Q" or "LX" in either case, so "2" gives 200 and "lx5.5" gives
    // 550. The rows with a bad new number copy the existing Q1, so the refusal can come only from
    // the second field.
    const Case cases[] = {
        {"an existing cue under a new number", "2", "Q6", nullptr, 200, 600},
        {"the forms of cue numbers", "lx5.5", "q7.25", nullptr, 550, 725},
        {"no cue has the number", "3", "Q6", "No cue exists with this number", 0, 0},
        {"an empty copy field", "", "Q6", "No cue exists with this number", 0, 0},
        {"a copy text that is no number", "abc", "Q6", "No cue exists with this number", 0, 0},
        {"a new number that is no number", "Q1", "6.7.8",
         "The cue number entered is not valid, examples of valid cue numbers are Q1, q1, 1.2, LX3.5", 0, 0},
        {"a new number past Q9999.99", "Q1", "Q10000",
         "The cue number entered is not valid, examples of valid cue numbers are Q1, q1, 1.2, LX3.5", 0, 0},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            ASSERT_TRUE(TypeInto(dialog, RecordCopyCueDialogId::CopyCue, c.copy));
            ASSERT_TRUE(TypeInto(dialog, RecordCopyCueDialogId::RecordAs, c.recordAs));
            ASSERT_TRUE(Strike({Press(Qt::Key_Return)}));
            // A refused entry must leave the dialog open after its message, so that the user can
            // correct it.
            EXPECT_EQ(dialog.IsModalEnded(), c.message == nullptr) << c.name;
            // The dialog is still up after a refusal, and the call returns only once it is ended.
            if (c.message)
                ClickButton(dialog, IDCANCEL);
        });
        // The message box opens while the steps are pressing Return, so its answer has to be
        // queued before the dialog runs.
        if (c.message)
            script.AnswerMessageBox(IDOK);
        // The script keeps the boxes of earlier rows, so each row compares with the count from
        // before its own run.
        const std::size_t boxes = script.MessageBoxes().size();
        CueNumber copy(CueNumber::kInvalid), recordAs(600);
        EXPECT_EQ(RunRecordCopyCueDialog(&owner, show.manager.get(), copy, recordAs), c.message == nullptr)
            << c.name;
        if (c.message)
        {
            ASSERT_EQ(script.MessageBoxes().size(), boxes + 1) << c.name;
            EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message) << c.name;
            EXPECT_EQ(script.MessageBoxes().back().caption.narrow(), "Kestrane") << c.name;
            EXPECT_EQ(copy.value, CueNumber::kInvalid) << c.name << ": nothing written back";
            EXPECT_EQ(recordAs.value, 600) << c.name;
        }
        else
        {
            EXPECT_EQ(script.MessageBoxes().size(), boxes) << c.name;
            EXPECT_EQ(copy.value, c.copied) << c.name;
            EXPECT_EQ(recordAs.value, c.recorded) << c.name;
        }
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// Types only the copy field, so the accepted pair also shows that a proposal left alone is taken
// as it stands: 400 goes in, is shown as text and comes back as 400.
TEST_F(RecordCopyCueDialogTest, ThePictureOfTheDialog)
{
    show.AddScene(300);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeInto(dialog, RecordCopyCueDialogId::CopyCue, "Q3"));
        EXPECT_TRUE(SavePicture(dialog, "record-copy-cue-dialog.png"));
        ClickButton(dialog, IDOK);
    });
    CueNumber copy(CueNumber::kInvalid), recordAs(400);
    EXPECT_TRUE(RunRecordCopyCueDialog(&owner, show.manager.get(), copy, recordAs));
    EXPECT_EQ(copy.value, 300);
    EXPECT_EQ(recordAs.value, 400);
}
} // namespace
