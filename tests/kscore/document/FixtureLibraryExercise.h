#pragma once
// The fixture library's file read from any bytes, as the program reads it: the file opened as the library's
// document opens it at start, its stream read (header, tables and count) and then every type taken, as the
// library's first use takes them. Everything stays in memory and nothing is ever written to the file.
// Shared by the library file's fuzz target and the test that replays its seeds.

#include "tests/zafcore/messages/MessageWorld.h"

#include <string>
#include <vector>

struct FixtureLibraryOutcome
{
    // Whether the bytes made a file that opened as a compound file.
    bool opened = false;
    // Whether the library read and every type was taken: the library did not fail.
    bool read = false;
    // The names of the types taken, in the library's order.
    std::vector<std::string> names;
    // How many times the library told the user that it could not be read.
    std::size_t reports = 0;
    // A library that did not read, with a type added since: whether every road by which the program saves
    // the library (a change taken for the file, a write into a storage) refused, and it counted as unchanged.
    bool saveRefused = false;
    // A library that read: whether it was written, read again and written to the same stream, holding the
    // same types.
    bool keptAsRead = false;
};

// The bytes as the library file: a compound file image (the bytes start with the compound file's
// signature) is the whole file; any other bytes are the content of its one stream "LightLibrary", in a file
// made around them.
FixtureLibraryOutcome ExerciseFixtureLibraryFile(const Bytes &bytes);
// The file the bytes stand for, as ExerciseFixtureLibraryFile takes them: the bytes themselves for a
// compound file image, else a file holding them as its stream; empty when it cannot be made.
Bytes FixtureLibraryFileOf(const Bytes &bytes);
