// Fuzz target: any bytes read as a complete stream holding a fixture's record and its compartments. A crash,
// a sanitizer report, or a fixture that is read but does not read back as written, is a finding.

#include "tests/kscore/model/ModelReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ModelReadOutcome outcome = ExerciseFixture(Bytes(data, data + size));
    if (SUCCEEDED(outcome.read) && !outcome.roundTripped)
        std::abort();
    return 0;
}
