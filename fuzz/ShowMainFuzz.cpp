// Fuzz target: any bytes read as the "Main" stream of a show file (engine part, cue list, drawing, hot keys
// and cue palette), with a new show's other streams, into one show kept for them in memory and brought
// back to how it was made after a read that changed it. A crash, a hang, a sanitizer report, or a refused
// file that does not show the reading error exactly once, is a finding.

#include "tests/kscore/document/ShowFileExercise.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The shows' engines post their events to the application; it lives as long as the process.
    new QCoreApplication(*argc, *argv);
    PrepareShowFileExercise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ShowReadOutcome outcome = ExerciseShowMain(Bytes(data, data + size));
    if (!outcome.attempted || (!outcome.read && outcome.notices != 1))
        std::abort();
    return 0;
}
