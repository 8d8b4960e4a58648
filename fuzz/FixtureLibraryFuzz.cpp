// Fuzz target: any bytes read as the fixture library's file, as the program reads it at start, and every
// type then taken, as the library's first use takes them (tests/kscore/document/FixtureLibraryExercise.h).
// Bytes that start as a compound file are the whole file; other bytes are its stream "LightLibrary". A
// crash, a hang, a sanitizer report, or an abort is a finding: a library that did not read without telling
// the user exactly once, that kept a type, or that a save would write over its file; a library that read
// but told the user it did not, or that does not come back as it was from what the program keeps of it.
// A run, seeded with hand-made library files:
//     bin/FixtureLibraryFuzz -max_total_time=60 /tmp/fixture-library-corpus ../tests/data/fuzz/fixturelibrary

#include "tests/kscore/document/FixtureLibraryExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// libgsf, the Debian library below the compound file reader, keeps a few bytes of a damaged file's
// directory when it refuses it; that is not ours to mend, so the leak checker passes it over here. Its
// blocks come from GLib, whose frames the quick unwinder cannot pass, so GLib's allocations are named too
// (no code of ours allocates through GLib).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FixtureLibraryOutcome outcome = ExerciseFixtureLibraryFile(Bytes(data, data + size));
    if (!outcome.opened)
        return 0;
    if (outcome.read && (outcome.reports != 0 || !outcome.keptAsRead))
        std::abort();
    if (!outcome.read && (outcome.reports != 1 || !outcome.names.empty() || !outcome.saveRefused))
        std::abort();
    return 0;
}
