// Fuzz target: any bytes read as a Strand library and applied to a fixture library twice, as two imports
// of the same file would. A crash, a sanitizer report or an abort is a finding: a fixture read with an
// attribute offset no data line gave, a type missing after the import, or a second import of the same
// file that changes how many types the library holds. A run:
//     bin/StrandLibraryFuzz -max_total_time=60 /tmp/strand-corpus

#include "kscore/reports/exchange/LibraryTypes.h"
#include "kscore/reports/exchange/StrandLibrary.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "zaf/client/FrameworkServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
DWORD Count(IContainer *library)
{
    DWORD count = 0;
    library->GetCount(&count);
    return count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    RegisterModelTestClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::vector<StrandFixture> fixtures;
    std::string reason;
    if (!ReadStrandLibrary(in, fixtures, &reason))
    {
        if (reason.empty())
            std::abort();
        return 0;
    }
    for (const StrandFixture &fixture : fixtures)
        for (std::size_t strand = 0; strand < fixture.offsets.size(); ++strand)
        {
            const StrandFixture::Offsets &offsets = fixture.offsets[strand];
            const bool given = offsets.plain >= 0 || offsets.x >= 0;
            if (offsets.plain < -1 || offsets.x < -1 ||
                (given && (!fixture.hasData || strand == 0 || StrandAttributeToType(long(strand)) == 0)))
                std::abort();
        }

    COMPtr<IContainer> library;
    if (!CreateContainer(library.put()) || !library)
        std::abort();
    ApplyStrandFixtures(fixtures, library.get());
    const DWORD count = Count(library.get());
    for (const StrandFixture &fixture : fixtures)
        if (fixture.hasData && !FindLibraryType(library.get(), ORX::String(fixture.name.c_str())))
            std::abort();
    ApplyStrandFixtures(fixtures, library.get());
    if (Count(library.get()) != count)
        std::abort();
    return 0;
}
