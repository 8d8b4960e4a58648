#pragma once
// A cue number such as 5, 5.5 or 12.25: a whole number below 10000 with up to two decimals, held
// as whole x 100 + hundredths. -1 marks text that is not a cue number.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <string_view>

struct CueNumber
{
    static constexpr LONG kInvalid = -1;

    explicit CueNumber(LONG raw = 0) : value(raw) {}
    CueNumber(LONG whole, LONG hundredths) : value(whole * 100 + hundredths) {}
    explicit CueNumber(const char *text);
    explicit CueNumber(const ORX::String &text);

    // Reads what an operator types, the whole text: an optional Q, an optional LX, the whole number and
    // one or two decimals after a '.', with blanks allowed around it and after the letters. Anything else
    // (an empty text, letters alone, a third decimal, a second number) gives the invalid number; a number
    // is never cut short to make it fit.
    static CueNumber Parse(std::string_view text);
    // A number strictly between first and second, trying +1, +0.5, +0.2, +0.1, +0.05, +0.02 and
    // +0.01 in turn; first itself when none fits.
    static CueNumber MakeBetween(CueNumber first, CueNumber second);

    bool IsValid() const { return value != kInvalid; }
    // The number with the stream's default format: 5, 5.5, 12.25, 9999.99.
    ORX::String GetText() const;
    // "Q" followed by GetText.
    ORX::String GetQText() const;

    friend bool operator==(CueNumber a, CueNumber b) { return a.value == b.value; }

    LONG value;
};
