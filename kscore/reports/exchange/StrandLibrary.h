#pragma once
// Fixture types from a Strand library file. A fixture is a header of two adjacent bracketed groups,
// the second holding its name ("[...][Name]"), and one data line per DMX channel in channel order:
// the Strand attribute number and five numbers not used, comma separated; a line starting with "x" is
// the second (low) channel of a 16-bit attribute. The import reads the whole file first: a file that
// fails changes nothing. Then the library loses its duplicate names (the first type of a name stays),
// types of names it holds are updated in place and new names become new types, all in the category
// "Intelligent Lights".

#include "kscore/lib/util/WorkProgress.h"
#include "platform/HResult.h"
#include "platform/Types.h"
#include "zaf/interfaces/IContainer.h"

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

inline constexpr const char *kStrandImportError =
    "An error was incountered while importing from the specified file";
inline constexpr const char *kStrandCategory = "Intelligent Lights";

struct StrandFixture
{
    std::string name;
    // Whether the header was followed by data lines.
    bool hasData = false;
    // Per Strand attribute number: the offset of its plain line and of its "x" line, -1 for none.
    struct Offsets
    {
        int plain = -1;
        int x = -1;
    };
    std::array<Offsets, 256> offsets{};
};

// The attribute type of a Strand attribute number: 1..55 the same, 60..255 four less; 0 for a number
// that has none (0, the user attributes 56..59, anything above 255).
DWORD StrandAttributeToType(long strand);

// Every fixture of the text in file order; false with the reason for a number that is none, a Strand
// attribute number that has no type, or a line whose fields are not numbers. The progress hears how far the
// text (of size characters) is read after each fixture; false, with no reason, when it asked to stop.
bool ReadStrandLibrary(std::istream &in, std::vector<StrandFixture> &fixtures, std::string *reason,
                       WorkProgress *progress = nullptr, std::uint64_t size = 0);

// Reads the file and applies it to the library. S_OK; E_FAIL with the user's message when the file does
// not open or does not read, E_ABORT when the progress asked to stop while it was read; either way the
// library is unchanged. The library is changed in one go, with no progress told meanwhile.
HRESULT ImportStrandLibrary(const std::string &path, IContainer *library, std::string *message,
                            WorkProgress *progress = nullptr);
// Applies read fixtures to the library as the import does.
void ApplyStrandFixtures(const std::vector<StrandFixture> &fixtures, IContainer *library);
