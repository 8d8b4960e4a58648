#pragma once
// Fields of the simple line formats the system reads: comma-separated fields where double quotes
// protect commas, name = value assignments, parenthesised parts and quoted values.

#include "platform/OrxString.h"

#include <cstddef>
#include <vector>

// Field n (from 0) of a comma-separated text; commas between double quotes do not separate and
// the quotes stay in the field. Empty when the text has fewer fields.
ORX::String GetCommaField(const ORX::String &text, std::size_t n);
// The first position at or after start that holds ch outside double quotes, or npos. Each '"'
// from start on switches between outside and inside.
std::size_t FindUnquotedChar(const ORX::String &text, std::size_t start, char16_t ch);
// Appends every comma-separated field to the list; quotes do not protect commas here.
void SplitCommaList(const ORX::String &text, std::vector<ORX::String> &list);
// Splits at the first '=': the name without trailing spaces, the value without leading spaces.
// False, leaving both unchanged, when there is no '='.
bool SplitAssignment(const ORX::String &text, ORX::String &name, ORX::String &value);
// The part between the first '(' and the last ')'; from the start or to the end when one is
// missing, and empty when the ')' comes first.
ORX::String ParenContent(const ORX::String &text);
// A text holding '"' becomes the part between its first and last '"'; after a single '"' the
// rest of the text.
void Unquote(ORX::String &text);
ORX::String RemoveSpaces(const ORX::String &text);
// True when every character is a decimal digit, and for an empty text.
bool IsAllDigits(const ORX::String &text);
