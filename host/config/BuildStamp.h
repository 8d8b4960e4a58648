#pragma once
// When the host was built: the compiler's date ("Jul 30 2014") and time ("21:06:55"), filled before
// the program's main function.

#include <cstddef>

inline constexpr std::size_t kBuildStampSize = 256;

extern char BuildDate[kBuildStampSize];
extern char BuildTime[kBuildStampSize];

// Copies at most 255 characters of the text and always ends the buffer in NUL; a null text leaves it
// empty.
void CopyBuildStamp(char (&buffer)[kBuildStampSize], const char *text);
