#pragma once
// Edit fields for numbers that their dialog sets and reads: IntEdit for a whole number within a range,
// DoubleEdit for a floating-point number within a range, with the user's decimal mark. Typing that cannot
// make a number is refused as it is typed; a number outside the range keeps the dialog open with the
// message "Value not in range <minimum> to <maximum>.". Numbers are read and shown the same under any C
// locale: the decimal mark is the one the validator was made with.

#include "platform/owl/TEdit.h"
#include "platform/owl/TValidator.h"

// The user's decimal mark, as the regional settings read it at load ('.' when they have none).
char UserDecimalMark();

// A floating-point number from minimum to maximum, of the signs, the exponent letters, the digits and the
// decimal mark.
class FltRangeValidator : public TFilterValidator
{
public:
    FltRangeValidator(double maximum, double minimum, char decimalMark = UserDecimalMark());

    double GetMax() const { return mMaximum; }
    double GetMin() const { return mMinimum; }
    char GetDecimalMark() const { return mDecimalMark; }

    // "Value not in range <minimum> to <maximum>." with the numbers written as %lg writes them and the
    // decimal mark, in a box with the program's name and an exclamation mark, owned by the owner.
    void Error(TWindow *owner) override;
    // The characters, then the number its leading part reads as (0 for none) within the range.
    bool IsValid(const ORX::String &input) override;

    // The leading number of the text, read with the decimal mark; 0 when there is none.
    double Read(const ORX::String &text) const;
    // The number as %lg writes it (six significant digits), with the decimal mark.
    std::string Write(double value) const;

private:
    double mMaximum;
    double mMinimum;
    char mDecimalMark;
};

class IntEdit : public TEdit
{
public:
    // The edit of a dialog item, at most 255 characters, checked by a range validator.
    IntEdit(TWindow *parent, int resourceId, long minimum, long maximum);

    void SetValue(int value);
    // The leading whole number of the text's first 29 characters; 0 when there is none.
    int GetValue() const;

protected:
    void SetupWindow() override;
};

class DoubleEdit : public TEdit
{
public:
    // A one-line edit made in code, empty and without a text limit.
    DoubleEdit(TWindow *parent, int id, int x, int y, int w, int h, double minimum, double maximum,
               char decimalMark = UserDecimalMark());
    // The edit of a dialog item, at most 255 characters.
    DoubleEdit(TWindow *parent, int resourceId, double minimum, double maximum,
               char decimalMark = UserDecimalMark());

    void SetValue(double value);
    // The leading number of the text's first 29 characters; 0 when there is none.
    double GetValue() const;
    double ParseDouble(const ORX::String &text) const;

protected:
    void SetupWindow() override;

private:
    const FltRangeValidator &validator() const
    {
        return *static_cast<const FltRangeValidator *>(GetValidator());
    }

    bool mAlias;
};

// The whole text of a static or an edit, and setting it.
ORX::String GetControlText(const TStatic &control);
void SetControlText(TStatic &control, const ORX::String &text);
