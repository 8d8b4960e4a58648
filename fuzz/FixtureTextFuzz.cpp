// Fuzz target: any bytes read as a text library of fixture types. A crash, a sanitizer report, or a type
// whose written text does not read back to the same text, is a finding.

#include "tests/kscore/model/ModelReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ModelReadOutcome outcome =
        ExerciseFixtureText(std::string(reinterpret_cast<const char *>(data), size));
    if (!outcome.roundTripped)
        std::abort();
    return 0;
}
