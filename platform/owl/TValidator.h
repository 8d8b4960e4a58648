#pragma once
// Validators of edit texts: a validator answers whether text typed so far may still become valid
// (IsValidInput, asked on every change, so that a refused change never reaches the edit) and whether the
// finished text is acceptable (IsValid, asked when the edit's dialog closes, with Error telling the user
// why not). TFilterValidator admits a set of characters; TRangeValidator a whole number within a range.
// An edit owns its validator (TEdit::SetValidator); the window layer checks typing through Qt's own
// validation of the line edit.

#include "platform/OrxString.h"

#include <array>
#include <cstdint>

class QWidget;
class TWindow;

class TValidator
{
public:
    TValidator() = default;
    TValidator(const TValidator &) = delete;
    TValidator &operator=(const TValidator &) = delete;
    virtual ~TValidator() = default;

    // Tells the user that the text was refused; the owner (the edit, or null) owns the message box.
    virtual void Error(TWindow *owner);
    // Whether the text typed so far may still become valid. A validator may complete the text in place
    // unless suppressFill is set.
    virtual bool IsValidInput(ORX::String &input, bool suppressFill);
    // Whether the finished text is acceptable.
    virtual bool IsValid(const ORX::String &input);

    // IsValid; when it answers false, Error with the owner as well.
    bool Valid(const ORX::String &input, TWindow *owner = nullptr);
};

// A set of characters written as a list in which "a-z" stands for a range; a '-' first or last is itself.
class TCharSet
{
public:
    TCharSet() = default;
    explicit TCharSet(const ORX::String &characters);

    bool Has(char16_t character) const;
    void Add(char16_t character);
    void Remove(char16_t character);

private:
    // Characters beyond Latin-1 never belong to a set.
    std::array<std::uint64_t, 4> mBits{};
};

class TFilterValidator : public TValidator
{
public:
    explicit TFilterValidator(const TCharSet &validCharacters) : mValid(validCharacters) {}

    void Error(TWindow *owner) override;
    // Every character of the text is in the set.
    bool IsValidInput(ORX::String &input, bool suppressFill) override;
    bool IsValid(const ORX::String &input) override;

protected:
    TCharSet &ValidCharacters() { return mValid; }

private:
    TCharSet mValid;
};

class TRangeValidator : public TFilterValidator
{
public:
    // A range without negative numbers refuses the minus sign as it is typed.
    TRangeValidator(long minimum, long maximum);

    long GetMin() const { return mMin; }
    long GetMax() const { return mMax; }

    // "Value not in range <min> to <max>."
    void Error(TWindow *owner) override;
    // A sign and digits, and nothing else, that read as a number from minimum to maximum.
    bool IsValid(const ORX::String &input) override;

private:
    long mMin;
    long mMax;
};

// Lets Qt check the typing in a line edit through the validator (null: no more checking); the edit keeps
// the validator only as long as the caller does.
void AttachValidator(QWidget *edit, TValidator *validator);
