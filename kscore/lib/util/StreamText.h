#pragma once
// Small readers on narrow standard input streams, for the line formats the importers read. They
// stop at the end of the stream without marking the stream failed.

#include <istream>
#include <string>
#include <string_view>

// Reads characters, each after skipping white space, while they equal the text's. On a whole
// match true, and the stream is put back unless consume is set; on a mismatch the stream is put
// back and the result is false. False without reading when the stream is at its end.
bool StreamMatchText(std::istream &stream, std::string_view text, bool consume);
// Skips space characters (only ' ') and returns the next character without taking it (EOF at the
// end).
int SkipSpaces(std::istream &stream);
// Skips past the next line feed, or to the end; returns the character taken last (EOF when none
// was taken).
int SkipLine(std::istream &stream);
// Skips spaces, carriage returns and line feeds.
void SkipWhitespace(std::istream &stream);
// The characters up to the delimiter or the end; the delimiter is taken and not included.
std::string ReadUntil(std::istream &stream, char delimiter);
// Takes characters until one equals ch (taken too) or the stream ends.
void SkipPast(std::istream &stream, char ch);
