// Fuzz target: any bytes as a whole show file (its compound container and every element in it), read into
// a new show as File Open reads it. A crash, a hang, a sanitizer report, or a file that opened as a
// compound file but was refused without showing the reading error exactly once, is a finding. A run,
// seeded with a new show's file:
//     bin/ShowFileFuzz -max_total_time=60 /tmp/show-file-corpus ../tests/data/fuzz/showfile

#include "tests/kscore/document/ShowFileExercise.h"

#include <QCoreApplication>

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

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The shows' engines post their events to the application; it lives as long as the process.
    new QCoreApplication(*argc, *argv);
    PrepareShowFileExercise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ShowReadOutcome outcome = ExerciseShowFile(Bytes(data, data + size));
    if (outcome.read && outcome.notices != 0)
        std::abort();
    if (!outcome.read && outcome.notices > 1)
        std::abort();
    return 0;
}
