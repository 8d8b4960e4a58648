#pragma once
// Floating-point values as the user sees them: written with exactly as many decimals as their
// resolution allows, optionally scaled to an engineering prefix (K, M, G, m, µ, n, p, f, a), and
// read back with either '.' or ',' as the decimal mark and an optional prefix letter.
//
// The writers format through the stream they are given: its locale supplies the decimal mark, so
// a stream imbued with DecimalSeparatorLocale shows the user's separator. Prefix characters are
// UTF-16 code units (µ is U+00B5) and are written to narrow streams as UTF-8.

#include "platform/OrxString.h"

#include <locale>
#include <ostream>
#include <string_view>

inline constexpr char16_t kMicroSign = u'\u00B5';

// Decimal exponent of a prefix character; 0 for any character that is not a prefix.
int PrefixExponent(char16_t prefix);
// 10 raised to PrefixExponent(prefix).
double PrefixMultiplier(char16_t prefix);
// True for NUL (no prefix) and for K, M, G, m, µ, u, n, p, f, a.
bool IsPrefixChar(char16_t ch);
// Whether a numeric edit field admits the character: digits, signs, exponent and prefix letters,
// ',' and the characters of the user's decimal separator (UTF-8 text).
bool IsNumberChar(char16_t ch, std::string_view decimalSeparator);

// floor(log10(|x|)) as an integer: -3 for 0.001 and 0.005, 0 for 1, 2 for 250. The smallest int
// for 0, which has no exponent.
int DecimalExponent(double x);

// The prefix that keeps a value within three integer digits, limited to the exponent range
// [minExp, maxExp]; NUL for none. *scale receives what the value is divided by for display.
char16_t ChoosePrefix(double value, int minExp, int maxExp, double *scale);

// Plain writers: decimals as the resolution exponent asks (e <= 0: -e decimals; e >= 1: rounded
// down to a multiple of 10^e). Very large and very small values switch to general notation.
void WriteRounded(std::ostream &stream, double value, int resolutionExp);
void WriteToStep(std::ostream &stream, double value, double step);

// Engineering writers: the scaled value, one space and the prefix character when there is one.
// The caller appends the unit right after, so prefix and unit form one word.
void WriteEngineering(std::ostream &stream, double value, int resolutionExp, int minExp, int maxExp);
void WriteEngineeringToStep(std::ostream &stream, double value, double step, int minExp, int maxExp);
void WriteEngineeringFixed(std::ostream &stream, double value, int decimals, int minExp, int maxExp);

// Reads a number typed by the user: spaces are ignored, '.' and ',' both mark the decimals, a
// prefix letter may follow (when allowed), and the default prefix applies when nothing at all
// follows the number. Text without a number reads as 0. The result does not depend on the
// process's locale.
double ParseEngineering(const ORX::String &text, char16_t defaultPrefix, bool prefixAllowed);
// The same, false (value untouched) when the text does not start with a number.
bool ReadEngineering(const ORX::String &text, char16_t defaultPrefix, bool prefixAllowed, double &value);

// Clamps the value into [minimum, maximum] (the maximum applied first) and snaps it to the
// nearest step counted from the minimum, halves rounding up; a result within a tenth of a step of
// zero becomes exactly 0.
void ClampToStep(double minimum, double maximum, double step, double &value);

// A "C" number locale whose decimal mark is the given character and which groups no digits.
std::locale DecimalSeparatorLocale(char decimalSeparator);
