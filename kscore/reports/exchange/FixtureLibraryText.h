#pragma once
// Fixture libraries as text: every fixture type of a library in its text form (one bracketed block with
// CR LF lines) followed by two empty lines; and the import of such a file into a library, which adds the
// types whose names the library does not hold yet. The whole file is read before the library changes: a
// file that fails anywhere adds none of its blocks.

#include "kscore/lib/util/WorkProgress.h"
#include "platform/HResult.h"
#include "platform/Types.h"
#include "zaf/interfaces/IContainer.h"

#include <string>

inline constexpr const char *kFixtureImportError = "An error was incountered while importing fixtures";
inline constexpr const char *kOpenFileError = "Error encountered opening specified file";

// The text of every type of the container, in its order; false when a type has no text form (a value
// with a line break), and then the text is incomplete.
bool FixtureLibraryText(IContainer *types, std::string &text);
// Writes the text to the file; false when a type has no text form or the file cannot be written, and
// then the message says which.
bool WriteFixtureLibraryText(const std::string &path, IContainer *types, std::string *message);
// Adds the file's types that the library lacks by name, in file order (a second block of a name the
// file already gave is dropped too). S_OK with the number added; S_FALSE, with the user's message, when
// blocks without a name were left out (a type is found and shown by its name, so none is added without
// one); E_FAIL with the user's message when the file does not open or does not read, and then nothing is
// added; E_ABORT, nothing added, when the user stopped it. Time grows with the file and the library, never
// with their product.
HRESULT ImportFixtureLibraryText(const std::string &path, IContainer *library, DWORD *added,
                                 std::string *message, WorkProgress *progress = nullptr);
