#pragma once
// Versions of the application and its extensions as two 32-bit words. A version read from text
// ("major.minor") holds major << 16 | minor in its high word and 0 in its low word.

#include "platform/Types.h"

#include <istream>

struct AppVersion
{
    // Both words are all ones until a version is read.
    DWORD low = 0xFFFFFFFF;
    DWORD high = 0xFFFFFFFF;

    friend bool operator==(const AppVersion &, const AppVersion &) = default;
};

// Reads an unsigned decimal number, skips exactly one character and reads a second one; each number
// keeps its low 16 bits. False, with the version untouched, when the text does not hold two numbers
// so separated or a number does not fit 32 bits.
bool ParseVersion(std::istream &text, AppVersion &version);
