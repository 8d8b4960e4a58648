// Fuzz target: any bytes read as the data of a stream holding a plot group's record (older forms read on a
// small channel map). A crash, a sanitizer report, or a plot group that is read but does not read back as
// written, is a finding.

#include "tests/kscore/model/ModelReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ModelReadOutcome outcome = ExercisePlotGroup(Bytes(data, data + size));
    if (SUCCEEDED(outcome.read) && !outcome.roundTripped)
        std::abort();
    return 0;
}
