/*
 * Backs the number edits with validators and converts between their text and values. DoubleEdit
 * sends SetValue through the validator's Write and GetValue through its Read, and
 * FltRangeValidator::IsValid judges the result of that same Read, so all three agree on one
 * decimal mark. IntEdit uses a plain range validator and the integer scanner instead. GetValue of
 * both edits looks only at the start of the text.
 */
#include "kscore/lib/windows/NumericEdit.h"

#include "kscore/lib/util/NumberScan.h"
#include "kscore/lib/util/RegionalSettings.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TApplication.h"

#include <charconv>
#include <string>

namespace {
// The edits read only the start of their text, as from a buffer of 30 bytes.
constexpr std::size_t kNumberTextLength = 29;
constexpr int kDialogItemTextLimit = 255;

std::string leadingText(const ORX::String &text)
{
    const std::u16string &units = text.u16();
    return ORX::String(units.substr(0, std::min(units.size(), kNumberTextLength))).narrow();
}
} // namespace

char UserDecimalMark()
{
    const char mark = GetRegionalSettings().decimalSeparator[0];
    return mark ? mark : '.';
}

FltRangeValidator::FltRangeValidator(double maximum, double minimum, char decimalMark)
    : TFilterValidator(TCharSet(ORX::String("-+eE0-9"))), mMaximum(maximum), mMinimum(minimum),
      mDecimalMark(decimalMark)
{
    // The mark joins the set here because it varies: with ',' as the mark, a '.' is not a valid
    // character.
    ValidCharacters().Add(static_cast<unsigned char>(decimalMark));
}

std::string FltRangeValidator::Write(double value) const
{
    char buffer[64];
    // to_chars ignores the C locale and writes '.', which the loop below swaps for the mark;
    // 1234567.0 becomes "1.23457e+06".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, written.ptr);
    for (char &c : text)
    {
        if (c == '.')
            c = mDecimalMark;
    }
    return text;
}

double FltRangeValidator::Read(const ORX::String &text) const
{
    std::string narrow = text.narrow();
    for (char &c : narrow)
    {
        // The mark becomes the '.' that LeadingDouble expects, and a '.' that is not the mark
        // becomes ',' so that it cannot pass for one. With ',' as the mark, "1,5" is handed on as
        // "1.5".
        if (c == mDecimalMark)
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return LeadingDouble(narrow);
}

void FltRangeValidator::Error(TWindow *owner)
{
    const ORX::String text("Value not in range " + Write(mMinimum) + " to " + Write(mMaximum) + ".");
    constexpr UINT kFlags = MB_OK | MB_ICONEXCLAMATION;
    if (owner)
    {
        owner->MessageBox(text, ORX::String(), kFlags);
        return;
    }
    TApplication *application = TWindow::GetApplication();
    ::MessageBox(nullptr, text, application ? application->GetName() : ORX::String(), kFlags);
}

bool FltRangeValidator::IsValid(const ORX::String &input)
{
    if (!TFilterValidator::IsValid(input))
        return false;
    // Only the leading number counts: "5-3" has valid characters and is judged as 5. A text
    // without a number is judged as 0, so the range must include 0 for it to pass.
    const double value = Read(input);
    return value >= mMinimum && value <= mMaximum;
}

IntEdit::IntEdit(TWindow *parent, int resourceId, long minimum, long maximum) : TEdit(parent, resourceId)
{
    SetValidator(new TRangeValidator(minimum, maximum));
}

void IntEdit::SetupWindow()
{
    TEdit::SetupWindow();
    LimitText(kDialogItemTextLimit);
}

void IntEdit::SetValue(int value)
{
    SetText(ORX::String(std::to_string(value)));
}

int IntEdit::GetValue() const
{
    return LeadingInt(leadingText(GetText()));
}

DoubleEdit::DoubleEdit(TWindow *parent, int id, int x, int y, int w, int h, double minimum, double maximum,
                       char decimalMark)
    : TEdit(parent, id, {}, x, y, w, h), mAlias(false)
{
    SetValidator(new FltRangeValidator(maximum, minimum, decimalMark));
}

DoubleEdit::DoubleEdit(TWindow *parent, int resourceId, double minimum, double maximum, char decimalMark)
    : TEdit(parent, resourceId), mAlias(true)
{
    SetValidator(new FltRangeValidator(maximum, minimum, decimalMark));
}

void DoubleEdit::SetupWindow()
{
    TEdit::SetupWindow();
    if (mAlias)
        LimitText(kDialogItemTextLimit);
}

void DoubleEdit::SetValue(double value)
{
    // validator() casts without a check, so the validator must remain the FltRangeValidator that
    // the constructors set.
    SetText(ORX::String(validator().Write(value)));
}

double DoubleEdit::GetValue() const
{
    return ParseDouble(ORX::String(leadingText(GetText())));
}

double DoubleEdit::ParseDouble(const ORX::String &text) const
{
    return validator().Read(text);
}

ORX::String GetControlText(const TStatic &control)
{
    return control.GetText();
}

void SetControlText(TStatic &control, const ORX::String &text)
{
    control.SetText(text);
}
