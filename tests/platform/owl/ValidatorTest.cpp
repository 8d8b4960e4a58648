// Validators: character sets with ranges, the filter and the whole-number range checks of typed and of
// finished text, typing into an edit that owns a validator, and a dialog that stays open while an edit's
// text is refused.

#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TValidator.h"
#include "tests/platform/owl/Gallery.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <string>

namespace {
// Which validator a row builds, and so which columns it uses: the characters for Filter, the
// minimum and maximum for Range.
enum class Kind
{
    Filter,
    Range
};

TEST(ValidatorCheckTest, TypedAndFinishedTextAgainstFilterAndRange)
{
    struct Case
    {
        const char *name;
        Kind kind;
        const char *characters; // the filter's set
        long minimum, maximum;  // the range
        const char *text;
        // What IsValidInput must answer while the text is still being typed; valid below is what
        // IsValid must answer for the finished text. With the range 0 to 23, "24" gives true and
        // then false, while "1a" gives false for both.
        bool validInput;
        bool valid;
    };
    const Case cases[] = {
        {"hex digits", Kind::Filter, "0-9A-F", 0, 0, "1F", true, true},
        {"a character outside the set", Kind::Filter, "0-9A-F", 0, 0, "1G", false, false},
        {"a leading minus is itself", Kind::Filter, "-+a-c", 0, 0, "-b+c", true, true},
        {"a range's end is in the set", Kind::Filter, "a-c", 0, 0, "d", false, false},
        {"an empty filtered text", Kind::Filter, "0-9", 0, 0, "", true, true},
        {"an hour", Kind::Range, "", 0, 23, "23", true, true},
        {"one past the range", Kind::Range, "", 0, 23, "24", true, false},
        {"a plus sign", Kind::Range, "", 0, 23, "+7", true, true},
        {"no minus without negative numbers", Kind::Range, "", 0, 23, "-", false, false},
        {"nothing typed yet", Kind::Range, "", 0, 23, "", true, false},
        {"a sign inside the number", Kind::Range, "", -10, 10, "1-2", true, false},
        {"a letter", Kind::Range, "", 0, 23, "1a", false, false},
        {"a lone minus with negative numbers", Kind::Range, "", -10, 10, "-", true, false},
        {"the lowest negative number", Kind::Range, "", -10, 10, "-10", true, true},
        {"below the range", Kind::Range, "", -10, 10, "-11", true, false},
        {"beyond any long", Kind::Range, "", -10, 10, "99999999999999999999", true, false},
    };
    for (const Case &c : cases)
    {
        std::unique_ptr<TValidator> validator;
        if (c.kind == Kind::Filter)
            validator = std::make_unique<TFilterValidator>(TCharSet(c.characters));
        else
            validator = std::make_unique<TRangeValidator>(c.minimum, c.maximum);
        // A named copy, so that the check after the call can tell that IsValidInput left the text
        // as it was.
        ORX::String typed(c.text);
        EXPECT_EQ(validator->IsValidInput(typed, false), c.validInput) << c.name;
        EXPECT_EQ(typed, c.text) << c.name;
        EXPECT_EQ(validator->IsValid(ORX::String(c.text)), c.valid) << c.name;
    }
}

class ValidatorTest : public OwlTest
{
protected:
    void SetUp() override { ASSERT_TRUE(owner.Create()); }
    // Sends one key press for each character straight to the widget, without a release and without
    // needing the focus. Qt's key codes for letters are those of the capitals, so 'x' goes out as
    // the key 'X' with the text "x"; digits and signs are their own codes.
    void Type(QWidget *edit, const std::string &keys)
    {
        for (char key : keys)
        {
            const QString text(QChar::fromLatin1(key));
            QKeyEvent press(QEvent::KeyPress, QChar::fromLatin1(key).toUpper().unicode(), Qt::NoModifier,
                            text);
            QCoreApplication::sendEvent(edit, &press);
        }
    }
    TWindow owner;
    ScriptedModalResponder responder;
};
} // namespace

TEST_F(ValidatorTest, TypingThatTheValidatorRefusesNeverReachesTheText)
{
    GalleryDialog dialog(&owner);
    dialog.name->SetValidator(new TRangeValidator(0, 23));
    ASSERT_TRUE(dialog.Create());
    dialog.name->SetText("");
    // Only the digits get through: "1" stays, "x" is refused, "-" is refused because the range
    // starts at 0, "7" makes "17" and "." is refused.
    Type(dialog.name->GetWidget(), "1x-7.");
    EXPECT_EQ(dialog.name->GetText(), "17");
    EXPECT_TRUE(dialog.name->IsValid());
    // Digits that may not yet make a valid number are kept while typing.
    Type(dialog.name->GetWidget(), "0");
    // 170 is above 23, yet it consists of digits, so the check of typed text lets it in and only
    // the check of the finished text refuses it.
    EXPECT_EQ(dialog.name->GetText(), "170");
    EXPECT_FALSE(dialog.name->IsValid());

    // Without its validator the edit takes any text again.
    dialog.name->SetValidator(nullptr);
    Type(dialog.name->GetWidget(), "x");
    EXPECT_EQ(dialog.name->GetText(), "170x");
}

TEST_F(ValidatorTest, OkKeepsTheDialogOpenAndTellsWhyWhileTheTextIsOutOfRange)
{
    // Declared before the dialog and kept to the end of the test, so both clicks on OK run with
    // the fixture's responder in place.
    ScopedModalResponder scope(responder);
    ORX::String bound = "5";
    GalleryDialog dialog(&owner);
    dialog.name->BindTransfer(&bound);
    dialog.name->SetValidator(new TRangeValidator(0, 23));
    ASSERT_TRUE(dialog.Create());
    dialog.name->SetText("40");
    // The answer has to be ready before the click: click() runs the OK handling before it returns,
    // and the message box comes up within it.
    responder.AnswerMessageBox(IDOK);
    static_cast<QAbstractButton *>(dialog.GetDlgItemWidget(IDOK))->click();
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, "Value not in range 0 to 23.");
    // Masked, so that other flags given with the icon do not matter.
    EXPECT_EQ(responder.MessageBoxes()[0].flags & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(dialog.IsCreated());
    // The refused "40" was not transferred: the bound string keeps the value it had before the
    // dialog.
    EXPECT_EQ(bound, "5");

    dialog.name->SetText("12");
    static_cast<QAbstractButton *>(dialog.GetDlgItemWidget(IDOK))->click();
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_EQ(bound, "12");
    // Still the one box from the first click, so accepting "12" raised no other.
    EXPECT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_TRUE(responder.Surprises().empty());
}
