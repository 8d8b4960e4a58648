#pragma once
// Names for many objects made at once from a pattern such as "Spot $(1..12)" or
// "Bar $(A..D)$(1..6)": literal text with sequence fields that count through a range of numbers
// or letters. The names come in order, the last field counting fastest, like an odometer.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class NamePart
{
public:
    virtual ~NamePart() = default;
    // The part's current text.
    virtual ORX::String Text() const = 0;
    // Moves to the next value; true when the part wrapped to its first value, so the part to its
    // left moves on.
    virtual bool Advance() { return true; }
    // Back to the first value.
    virtual void Reset() {}
    // The number of distinct values.
    virtual std::uint64_t Count() const { return 1; }
};

// Literal text: never changes, so it always carries.
class StringPart : public NamePart
{
public:
    explicit StringPart(ORX::String text) : mText(std::move(text)) {}
    ORX::String Text() const override { return mText; }

private:
    ORX::String mText;
};

// Counts from one value to another, up or down, in numbers or in letters (held as their
// character codes).
class SequencingDigit : public NamePart
{
public:
    SequencingDigit(LONG from, LONG to, bool letters) : mValue(from), mFrom(from), mTo(to), mLetters(letters)
    {
    }
    ORX::String Text() const override;
    bool Advance() override;
    void Reset() override { mValue = mFrom; }
    std::uint64_t Count() const override;

private:
    LONG mValue;
    LONG mFrom;
    LONG mTo;
    bool mLetters;
};

class NamePattern
{
public:
    // Parses the pattern. A parse error is kept as the error text, clears the valid flag and
    // keeps the parts read before it.
    explicit NamePattern(const ORX::String &pattern);

    // The current name: the parts' texts from left to right.
    ORX::String Text() const;
    // Moves to the next name; after the last name the names start again from the first.
    void Advance();
    // n names from the current one on, advancing after each.
    std::vector<ORX::String> Names(DWORD n);
    void SetError(const ORX::String &message);

    bool IsValid() const { return mValid; }
    const ORX::String &Error() const { return mError; }
    // The product of the parts' counts, held at 0xFFFFFFFF when it is larger.
    DWORD NameCount() const { return mNameCount; }

private:
    std::vector<std::unique_ptr<NamePart>> mParts;
    ORX::String mError;
    DWORD mNameCount = 1;
    bool mValid = true;
};
