/*
 * Checks edit text in two stages, while it is typed and when it is finished. AttachValidator hangs
 * a bridge on the line edit; Qt then calls the bridge's validate, which asks the validator's
 * IsValidInput first and IsValid second. Valid serves finished text: it asks IsValid and calls
 * Error only on a refusal. The bridge holds a plain reference, so a validator must outlive it or
 * be detached first with a null one.
 */
#include "platform/owl/TValidator.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/QtText.h"
#include "platform/owl/TWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {
constexpr UINT kErrorBoxFlags = MB_OK | MB_ICONEXCLAMATION;

void showError(TWindow *owner, const ORX::String &text)
{
    // With an owner, the empty caption makes TWindow::MessageBox use the application's name as
    // title.
    if (owner)
        owner->MessageBox(text, ORX::String(), kErrorBoxFlags);
    else
        ::MessageBox(nullptr, text, ORX::String(), kErrorBoxFlags);
}

// Qt's side of a validator: text that the validator refuses as typed is Invalid (Qt keeps the edit as it
// was), text that may still become valid is Intermediate, valid text Acceptable.
class QtValidatorBridge final : public QValidator
{
public:
    QtValidatorBridge(TValidator &validator, QObject *parent) : QValidator(parent), mValidator(validator) {}

    State validate(QString &input, int &position) const override
    {
        ORX::String text = owl_detail::fromQString(input);
        if (!mValidator.IsValidInput(text, false))
            return Invalid;
        const QString filled = owl_detail::toQString(text);
        // Written back only when the validator completed the text; otherwise the caret would jump
        // to the end on each change.
        if (filled != input)
        {
            input = filled;
            position = static_cast<int>(input.size());
        }
        // For a range of 10 to 99, "5" is Intermediate, so typing can go on, and "50" is
        // Acceptable.
        return mValidator.IsValid(text) ? Acceptable : Intermediate;
    }

private:
    TValidator &mValidator;
};
} // namespace

void TValidator::Error(TWindow *) {}

bool TValidator::IsValidInput(ORX::String &, bool)
{
    return true;
}

bool TValidator::IsValid(const ORX::String &)
{
    return true;
}

bool TValidator::Valid(const ORX::String &input, TWindow *owner)
{
    if (IsValid(input))
        return true;
    Error(owner);
    return false;
}

TCharSet::TCharSet(const ORX::String &characters)
{
    const std::size_t length = characters.length();
    for (std::size_t i = 0; i < length; ++i)
    {
        // In "0-9+-" the first three characters add 0 to 9, then '+' is added; the last '-' has
        // nothing after it and is added as itself. A reversed range such as "z-a" adds nothing.
        if (i + 2 < length && characters[i + 1] == u'-')
        {
            for (char16_t c = characters[i]; c <= characters[i + 2]; ++c)
                Add(c);
            i += 2;
        }
        else
            Add(characters[i]);
    }
}

bool TCharSet::Has(char16_t character) const
{
    // The bound keeps the index within the four words; 'A' (65) is bit 1 of word 1.
    return character < 256 && (mBits[character / 64] >> (character % 64) & 1) != 0;
}

void TCharSet::Add(char16_t character)
{
    if (character < 256)
        mBits[character / 64] |= std::uint64_t{1} << (character % 64);
}

void TCharSet::Remove(char16_t character)
{
    if (character < 256)
        mBits[character / 64] &= ~(std::uint64_t{1} << (character % 64));
}

void TFilterValidator::Error(TWindow *owner)
{
    showError(owner, ORX::String("Invalid character in input."));
}

bool TFilterValidator::IsValidInput(ORX::String &input, bool)
{
    for (char16_t c : input.u16())
    {
        if (!mValid.Has(c))
            return false;
    }
    return true;
}

bool TFilterValidator::IsValid(const ORX::String &input)
{
    ORX::String copy = input;
    // The qualified call bypasses overrides of IsValidInput in derived classes. Empty text passes
    // here.
    return TFilterValidator::IsValidInput(copy, true);
}

TRangeValidator::TRangeValidator(long minimum, long maximum)
    : TFilterValidator(TCharSet(ORX::String("0-9+-"))), mMin(minimum), mMax(maximum)
{
    if (mMin >= 0)
        ValidCharacters().Remove(u'-');
}

void TRangeValidator::Error(TWindow *owner)
{
    showError(owner, ORX::String("Value not in range " + std::to_string(mMin) + " to " +
                                 std::to_string(mMax) + "."));
}

bool TRangeValidator::IsValid(const ORX::String &input)
{
    if (!TFilterValidator::IsValid(input))
        return false;
    // Text that strtol does not read to its end ("", "-", "1-2") is no number, and one beyond long's
    // range is out of any range.
    const std::string text = input.narrow();
    if (text.empty())
        return false;
    char *end = nullptr;
    // strtol leaves errno alone on success, so an old ERANGE would refuse a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || end == text.c_str() || errno == ERANGE)
        return false;
    return value >= mMin && value <= mMax;
}

void AttachValidator(QWidget *edit, TValidator *validator)
{
    auto *line = qobject_cast<QLineEdit *>(edit);
    if (!line)
        return;
    QPointer<const QValidator> previous = line->validator();
    line->setValidator(validator ? new QtValidatorBridge(*validator, line) : nullptr);
    // Deleted only after the edit has let go of it, and only if it is a bridge made here; another
    // QValidator is not this function's to delete.
    if (previous && dynamic_cast<const QtValidatorBridge *>(previous.data()))
        delete previous.data();
}
