// Fuzz target: a reader picked by the first byte (an attribute selection, the values of selected
// attributes or an attribute level list) reads the rest as the data of a stream. A crash, a sanitizer
// report, or a reading that succeeds but does not read back as written, is a finding.

#include "tests/kscore/model/ModelReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ModelReadOutcome outcome = ExerciseSelection(Bytes(data, data + size));
    if (SUCCEEDED(outcome.read) && !outcome.roundTripped)
        std::abort();
    return 0;
}
