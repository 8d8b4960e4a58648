#pragma once
// A time in milliseconds as the user types and reads it: minutes, a colon and seconds with
// decimals ("1:30.5"), or seconds alone ("90.5"); shown as "01:30.500".

#include "platform/OrxString.h"
#include "platform/Types.h"

struct KSTime
{
    static constexpr LONG kNotSet = 0x7FFFFFFF;

    explicit KSTime(LONG milliseconds = kNotSet) : value(milliseconds) {}
    // An empty text is the unset time. At most the first 31 characters are read; the seconds
    // take '.' or ',' as their decimal mark, and their thousandths are cut, not rounded.
    explicit KSTime(const ORX::String &text);

    bool IsSet() const { return value != kNotSet; }
    // Minutes (at least two digits), ':', two digits of seconds, '.', three digits of
    // thousandths; empty for the unset time.
    ORX::String Text() const;

    friend bool operator==(KSTime a, KSTime b) { return a.value == b.value; }

    LONG value;
};
