#pragma once
// Reading a text library of fixture types: blocks between a line that starts with "[" and one that
// starts with "]", each made into a fixture type; after a block the next "[" wherever it stands starts the
// next. General lines are "key = value" (blanks round the "=" or none); attribute lines are
// "Attributes.<type name>.<key> = <value>" and "Attributes.<type name>.Values.Add (<value>, "<text>")",
// whose words may have blanks before each character (leading blanks, "Values.Add(") and whose text may
// hold \" and \\ for a quote and a backslash. Lines end with LF, CR LF or anything from a CR on.

#include "kscore/model/FixtureClass.h"
#include "platform/com/COMPtr.h"

#include <functional>
#include <istream>
#include <string>
#include <vector>

// The properties of every block, in file order. On failure the reason is one of "Undefined attribute
// while loading fixture", "Unexpected end of file while importing fixture", "Expected Add" (a "Values."
// line of another verb) or "Malformed value line in fixture", and blocks holds the blocks read before it.
HRESULT ReadFixtureTextBlocks(std::istream &in, std::vector<FixtureTextProperties> &blocks,
                              std::string *error);
// The same, each block handed on as soon as it is read (a block's record is large: a long library is never
// held as records all at once). The handler answers false to stop, and then the reader answers E_ABORT.
HRESULT ForEachFixtureTextBlock(std::istream &in, const std::function<bool(FixtureTextProperties &)> &each,
                                std::string *error);

// The fixture types of a text library file, in file order; "Error encountered opening specified file"
// when it cannot be opened. A block that does not make a fixture type fails the import.
HRESULT ImportTextFixtureLibrary(const std::string &path, std::vector<COMPtr<FixtureClass>> &types,
                                 std::string *error);
