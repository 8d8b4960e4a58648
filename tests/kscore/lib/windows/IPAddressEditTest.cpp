// The IPv4 address field's rules: what typing it lets through, which texts are whole addresses, and the
// address they read as; and the field in a dialog, typed into by keys.

#include "kscore/lib/windows/IPAddressEdit.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Checks the address rules first on the validator alone, with a table of texts, and then in a
// modal dialog operated by keys and clicks. The validator distinguishes text that may stand in the
// field while typing from text that is a whole address. The dialog test relies on both: a refused
// key leaves the text unchanged, and an unfinished address keeps OK from closing the dialog.
TEST(IPAddressValidator, TypingAndWholeAddresses)
{
    struct Case
    {
        const char *text;
        bool typable;
        // Empty when the text is not a whole address, so it also supplies the expected answer of
        // IsValid.
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {
        {"10.0.0.5", true, 0x0A000005},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"0.0.0.0", true, 0},
        {"010.000.1.2", true, 0x0A000102},
        {"", true, std::nullopt},
        {"10.0.0", true, std::nullopt},
        {"10..0.5", true, std::nullopt},
        {"10.0.0.", true, std::nullopt},
        {"256.0.0.1", false, std::nullopt},
        {"1.2.3.4.5", false, std::nullopt},
        {"1000.0.0.1", false, std::nullopt},
        {"10.0.0.5:6000", false, std::nullopt},
        {"localhost", false, std::nullopt},
        {"-1.0.0.0", false, std::nullopt},
    };
    IPAddressValidator validator;
    for (const Case &c : cases)
    {
        // The other checks build their own strings, so nothing done to this one can affect them.
        ORX::String text(c.text);
        EXPECT_EQ(validator.IsValidInput(text, false), c.typable) << c.text;
        EXPECT_EQ(validator.IsValid(ORX::String(c.text)), c.address.has_value()) << c.text;
        EXPECT_EQ(IPAddressValidator::Parse(ORX::String(c.text)), c.address) << c.text;
        if (c.address)
        {
            // Compares addresses and not texts, because a text with leading zeros need not come
            // back as it was written.
            EXPECT_EQ(IPAddressValidator::Parse(IPAddressValidator::Format(*c.address)), c.address) << c.text;
        }
    }
    EXPECT_EQ(IPAddressValidator::Format(0x0A000005).narrow(), "10.0.0.5");
}

const DialogItem kAddressItems[] = {
    {"edit", 100, "", 5, 5, 80, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 5, 25, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogResource kAddressDialog{"Address", 0, 0, 100, 45, WS_POPUP | WS_CAPTION, 8, kAddressItems};

class AddressDialog : public TDialog
{
public:
    // The id 100 is that of the edit item in the template, which ties the control to that item.
    explicit AddressDialog(TWindow *parent)
        : TDialog(parent, kAddressDialog), edit(new IPAddressEdit(this, 100))
    {
    }
    IPAddressEdit *edit;
};

using IPAddressEditTest = OwlTest;

TEST_F(IPAddressEditTest, AHalfTypedAddressKeepsItsDialogOpenWithTheMessage)
{
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    std::optional<std::uint32_t> read;
    // Runs while Execute is under way, so it has to be registered beforehand. The result is kept
    // outside the dialog for the checks that follow.
    script.WorkDialog([&read](TDialog &window) {
        auto &dialog = static_cast<AddressDialog &>(window);
        dialog.Show(SW_SHOW);
        dialog.GetWidget()->activateWindow();
        // Keys reach the field only once its window is active and it has the focus, so both are
        // waited for.
        ASSERT_TRUE(RunUntil([&dialog] { return dialog.GetWidget()->isActiveWindow(); }));
        dialog.edit->SetAddress(0xC0A80001);
        EXPECT_EQ(dialog.edit->GetText().narrow(), "192.168.0.1");
        QWidget *field = dialog.edit->GetWidget();
        field->setFocus();
        ASSERT_TRUE(RunUntil([field] { return QApplication::focusWidget() == field; }));
        // Ctrl+A selects the old address, so the typing replaces it. The x is refused and the
        // other keys go through, leaving 10.0.0.
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("10.x0.0")}));
        EXPECT_EQ(dialog.edit->GetText().narrow(), "10.0.0");
        EXPECT_EQ(dialog.edit->GetAddress(), std::nullopt);
        QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
        EXPECT_FALSE(dialog.IsModalEnded());
        field->setFocus();
        ASSERT_TRUE(RunUntil([field] { return QApplication::focusWidget() == field; }));
        // End puts the caret behind the existing text, so .5 completes it to 10.0.0.5.
        ASSERT_TRUE(Strike({Press(Qt::Key_End), Type(".5")}));
        read = dialog.edit->GetAddress();
        QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
    });
    // The answer is prepared before Execute, because the first click on OK opens the message in
    // the middle of the script.
    script.AnswerMessageBox(IDOK);
    AddressDialog dialog(&owner);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(read, 0x0A000005u);
    // One message for two clicks on OK: the first was refused, the second accepted.
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].text.narrow(),
              "Enter an IPv4 address: four numbers from 0 to 255 joined by dots, such as 10.0.0.5.");
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
