#pragma once
// Numbers read from the start of a text the way atoi and atof read them, but independent of the
// process's C locale: texts in files, protocols and the user's input must read the same whatever
// locale the process runs under.

#include <cstddef>
#include <string_view>

// Leading white space (C white space), an optional sign and decimal digits. 0 when no digit
// follows; values beyond the range of int saturate. *end, when given, receives the position just
// after the number, or 0 when there was none.
int LeadingInt(std::string_view text, std::size_t *end = nullptr);
// The same in 64 bits: values beyond +-2^62 saturate there, so a caller can tell any number that does
// not fit a 32-bit field from one that does.
long long LeadingInt64(std::string_view text, std::size_t *end = nullptr);

// Leading white space and a floating-point number as strtod reads it in the "C" locale (the
// decimal mark is '.'). 0 when there is no number; *end as for LeadingInt.
double LeadingDouble(std::string_view text, std::size_t *end = nullptr);
