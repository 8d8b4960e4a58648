#pragma once
// Reading a text library of fixture types: blocks between a line that starts with "[" and one that
// starts with "]", each made into a fixture type. General lines are "key = value"; attribute lines are
// "Attributes.<type name>.<key> = <value>" and "Attributes.<type name>.Values.Add (<value>, "<text>")",
// whose text may hold \" and \\ for a quote and a backslash.

#include "kscore/model/FixtureClass.h"
#include "platform/com/COMPtr.h"

#include <istream>
#include <string>
#include <vector>

// The properties of every block, in file order. On failure the reason is one of "Undefined attribute
// while loading fixture", "Unexpected end of file while importing fixture" or "Malformed value line in
// fixture", and blocks holds the blocks read before it.
HRESULT ReadFixtureTextBlocks(std::istream &in, std::vector<FixtureTextProperties> &blocks,
                              std::string *error);

// The fixture types of a text library file, in file order; "Error encountered opening specified file"
// when it cannot be opened. A block that does not make a fixture type fails the import.
HRESULT ImportTextFixtureLibrary(const std::string &path, std::vector<COMPtr<FixtureClass>> &types,
                                 std::string *error);
