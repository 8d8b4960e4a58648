// Numeric edit fields in a dialog, typed into as a user does: characters that cannot make a number never
// reach the field, a number outside the range keeps the dialog open with its message (through the scripted
// message box) and the program's value as it was, and the user's decimal mark is the one typed and shown.

#include "kscore/lib/windows/NumericEdit.h"
#include "platform/Locale.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {
constexpr int kNumberId = 101;

constexpr DialogItem kNumberItems[] = {
    {"edit", kNumberId, "", 10, 10, 80, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 10, 30, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 60, 30, 40, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
constexpr DialogResource kNumberDialog{"Fade", 0,           0, 120, 50, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       8,      kNumberItems};

// A dialog that edits the program's number: OK takes the field's value when the field agrees to close.
class NumberDialog : public TDialog
{
public:
    // Holds a reference to the caller's number, so that number must outlive the dialog.
    NumberDialog(TWindow *parent, double &value) : TDialog(parent, kNumberDialog), mValue(value) {}

    // Set by the test once its field exists. It must be set before OK can succeed, because calling
    // an empty std::function throws.
    std::function<double()> read;

    // CanClose comes first: when the field objects, neither the number nor the modal state is
    // touched. The value is stored before EndDialog, so it is already in place when Execute
    // returns IDOK.
    void CmOk() override
    {
        if (!CanClose())
            return;
        mValue = read();
        EndDialog(IDOK);
    }

private:
    double &mValue;
};

class NumericEditTest : public AdjusterWindowTest
{
protected:
    ScriptedModalResponder script;
    // Declared after the responder it refers to, so it is built later and destroyed earlier.
    ScopedModalResponder scope{script};
};

// Switches the user's locale (and the C library's numbers) for the life of the object.
class UserLocale
{
public:
    explicit UserLocale(const char *name)
    {
        // The text is copied because the setenv below may invalidate the pointer getenv returned.
        if (const char *all = std::getenv("LC_ALL"))
            mAll = all;
        // A null name only asks for the current setting. The answer is copied at once, since the
        // next setlocale call may overwrite it.
        mNumeric = std::setlocale(LC_NUMERIC, nullptr);
        setenv("LC_ALL", name, 1);
        // setlocale returns null for a locale the system lacks and then leaves the numbers as they
        // were; the test asks Installed() before relying on it.
        mInstalled = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~UserLocale()
    {
        // An LC_ALL that was unset is removed again, not left behind as an empty string.
        if (mAll)
            setenv("LC_ALL", mAll->c_str(), 1);
        else
            unsetenv("LC_ALL");
        std::setlocale(LC_NUMERIC, mNumeric.c_str());
    }
    bool Installed() const { return mInstalled; }
    char DecimalMark() const
    {
        // Starts zeroed, so a lookup that writes nothing gives '\0' and not a stray character.
        char mark[8] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mark, sizeof mark);
        return mark[0];
    }

private:
    std::optional<std::string> mAll;
    std::string mNumeric;
    bool mInstalled = false;
};
} // namespace

TEST_F(NumericEditTest, ANumberOutsideTheRangeIsRefusedWithItsMessageAndTheValueKept)
{
    struct Case
    {
        const char *name;
        double minimum;
        double maximum;
        bool whole;
        const char *typed;
        // Empty: accepted.
        const char *message;
        // The program's number after the dialog has closed: still 5 where the entry was refused,
        // otherwise the number typed.
        double value;
    };
    // Both limits belong to the range: 100 and 1e2 pass against a maximum of 100, while 100.5 does
    // not.
    const Case cases[] = {
        {"above the range", 1, 10, false, "12", "Value not in range 1 to 10.", 5},
        {"below a fractional minimum", 0.5, 10, false, "0.25", "Value not in range 0.5 to 10.", 5},
        {"just above", 0, 100, false, "100.5", "Value not in range 0 to 100.", 5},
        {"the maximum", 0, 100, false, "100", "", 100},
        {"an exponent", 0, 100, false, "1e2", "", 100},
        {"a whole number above its range", 1, 10, true, "12", "Value not in range 1 to 10.", 5},
        {"a whole number within it", 1, 10, true, "7", "", 7},
    };
    for (const Case &c : cases)
    {
        // 5 lies inside every range below and is never typed, so finding it afterwards means that
        // nothing was stored.
        double value = 5;
        NumberDialog dialog(&frame, value);
        // Both kinds are held as TEdit, and c.whole alone decides which type the later casts go
        // back to. The limits of the whole-number rows are whole, so the casts to long lose
        // nothing.
        TEdit *edit = c.whole
                          ? static_cast<TEdit *>(new IntEdit(&dialog, kNumberId, static_cast<long>(c.minimum),
                                                             static_cast<long>(c.maximum)))
                          : new DoubleEdit(&dialog, kNumberId, c.minimum, c.maximum, '.');
        dialog.read = [&] {
            return c.whole ? static_cast<IntEdit *>(edit)->GetValue()
                           : static_cast<DoubleEdit *>(edit)->GetValue();
        };
        const bool refused = *c.message != '\0';
        // Handed over before Execute, because these steps need the dialog open in its modal loop.
        // A failed ASSERT in here leaves only the lambda, not the test.
        script.WorkDialog([&](TDialog &) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            if (c.whole)
                static_cast<IntEdit *>(edit)->SetValue(5);
            else
                static_cast<DoubleEdit *>(edit)->SetValue(5);
            ASSERT_TRUE(Focus(*edit)) << c.name;
            // Ctrl+A selects the 5 put there by SetValue, so the typing replaces it and does not
            // add digits to it.
            ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type(c.typed)})) << c.name;
            // Even an entry out of range arrives whole: the range is judged on OK, not at each
            // key.
            EXPECT_EQ(edit->GetText().narrow(), c.typed) << c.name;
            QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
            EXPECT_EQ(dialog.IsModalEnded(), !refused) << c.name;
            if (refused)
            {
                EXPECT_EQ(value, 5) << c.name << ": the program's value is kept";
                // The focus may come back only once pending events have run, so it is waited for.
                EXPECT_TRUE(RunUntil([&] { return QApplication::focusWidget() == edit->GetWidget(); }))
                    << c.name << ": the field has the focus again";
                // A refused dialog is still open, and Execute would not return without this.
                dialog.CmCancel();
            }
        });
        if (refused)
            script.AnswerMessageBox(IDOK);
        EXPECT_EQ(dialog.Execute(), refused ? IDCANCEL : IDOK) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        // Stops the test on a wrong count, so the checks below never index an empty list.
        ASSERT_EQ(script.MessageBoxes().size(), refused ? 1u : 0u) << c.name;
        if (refused)
        {
            EXPECT_EQ(script.MessageBoxes()[0].text, c.message) << c.name;
            EXPECT_EQ(script.MessageBoxes()[0].caption, Application().GetName()) << c.name;
            EXPECT_EQ(script.MessageBoxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION))
                << c.name;
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        // Clears the recorded boxes for the next case. The object is assigned to, not replaced, so
        // the scope's reference to it stays good.
        script = ScriptedModalResponder();
    }
}

TEST_F(NumericEditTest, OnlyTheCharactersOfANumberAndTheUsersDecimalMarkReachTheField)
{
    struct Case
    {
        char mark;
        const char *typed;
        const char *shown;
        double value;
    };
    // A character that is refused is dropped and the rest closes up: with '.' as the mark, "2,5"
    // leaves "25" and reads as 25. Sign and exponent pass, so "-1e1x" loses only its x and reads
    // as -10. A field left empty reads as 0.
    const Case cases[] = {
        {'.', "2.5", "2.5", 2.5}, {'.', "2,5", "25", 25},      {',', "2,5", "2,5", 2.5},
        {',', "2.5", "25", 25},   {'.', "-1e1x", "-1e1", -10}, {'.', "abc", "", 0},
    };
    for (const Case &c : cases)
    {
        auto *edit = new DoubleEdit(&frame, 100, 10, 10, 120, 22, -100, 100, c.mark);
        ASSERT_TRUE(edit->Create());
        ASSERT_TRUE(Focus(*edit));
        ASSERT_TRUE(Strike({Type(c.typed)}));
        EXPECT_EQ(edit->GetText().narrow(), c.shown) << c.mark << " " << c.typed;
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.value) << c.mark << " " << c.typed;
        delete edit;
    }
}

TEST_F(NumericEditTest, ValuesAreShownAsTheStreamShowsThemAndReadUpToTheirNumber)
{
    auto *number = new DoubleEdit(&frame, 100, 10, 10, 120, 22, -1e9, 1e9, '.');
    ASSERT_TRUE(number->Create());
    struct Shown
    {
        double value;
        const char *text;
    };
    // A stream shows six significant digits by default, so 1234567 appears as 1.23457e+06 and the
    // text no longer holds the last digit.
    const Shown shown[] = {{0.1, "0.1"}, {1234567.0, "1.23457e+06"}, {-2.5, "-2.5"}, {100, "100"}};
    for (const Shown &c : shown)
    {
        number->SetValue(c.value);
        EXPECT_EQ(number->GetText().narrow(), c.text) << c.value;
    }
    // Reading stops at the first character that cannot continue the number, here the space; text
    // with no number at its start gives 0.
    EXPECT_DOUBLE_EQ(number->ParseDouble("12.5 dB"), 12.5);
    EXPECT_EQ(number->ParseDouble("dB"), 0.0);

    double unused = 0;
    NumberDialog dialog(&frame, unused);
    auto *whole = new IntEdit(&dialog, kNumberId, 0, 100);
    // Created without Execute and with no read function set, so OK must not be pressed in this
    // dialog.
    ASSERT_TRUE(dialog.Create());
    struct Read
    {
        const char *text;
        int value;
    };
    // Leading blanks are skipped and anything after the digits is ignored; without digits the
    // value is 0.
    const Read read[] = {{"12abc", 12}, {"abc", 0}, {" -7", -7}, {"", 0}};
    for (const Read &c : read)
    {
        // Text set directly is not filtered as keystrokes are, which is how letters get into the
        // field; the next check confirms that they did.
        SetControlText(*whole, c.text);
        EXPECT_EQ(GetControlText(*whole), c.text);
        EXPECT_EQ(whole->GetValue(), c.value) << c.text;
    }
    whole->SetValue(42);
    EXPECT_EQ(whole->GetText().narrow(), "42");
}

TEST_F(NumericEditTest, TheDecimalCommaOfAGermanUserIsTypedReadAndShown)
{
    // Made before the dialog and the field, and destroyed after them, so the German setting covers
    // their whole life.
    UserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << "the de_DE.UTF-8 locale is not installed";
    const char mark = german.DecimalMark();
    ASSERT_EQ(mark, ',');
    double value = 5;
    NumberDialog dialog(&frame, value);
    auto *edit = new DoubleEdit(&dialog, kNumberId, 0.5, 10, mark);
    dialog.read = [&] { return edit->GetValue(); };
    script.WorkDialog([&](TDialog &) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        // SetValue does not hold the number to the range: 0.1 is shown although the minimum is
        // 0.5.
        edit->SetValue(0.1);
        EXPECT_EQ(edit->GetText().narrow(), "0,1");
        ASSERT_TRUE(Focus(*edit));
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("12,5")}));
        QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
        ASSERT_FALSE(dialog.IsModalEnded());
        // With a comma as the mark, the point in "2.5" would be dropped and leave 25, so the field
        // is selected again and "2,5" typed over it.
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("2.5"),
                            Press(Qt::Key_A, Qt::ControlModifier), Type("2,5")}));
        EXPECT_EQ(edit->GetText().narrow(), "2,5");
        QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
    });
    // One answer is enough: 12,5 is refused once, and the second OK must close the dialog without
    // a box.
    script.AnswerMessageBox(IDOK);
    EXPECT_EQ(dialog.Execute(), IDOK);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].text, "Value not in range 0,5 to 10.");
    EXPECT_DOUBLE_EQ(value, 2.5);
}
