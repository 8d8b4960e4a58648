// Fuzz target: any bytes read as a complete stream holding the plan's layered drawing with its items. A
// crash, a sanitizer report, or a drawing that is read but does not read back as written, is a finding.

#include "tests/kscore/plan/PlanReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const PlanReadOutcome outcome = ExercisePlanDrawing(Bytes(data, data + size));
    if (SUCCEEDED(outcome.read) && !outcome.roundTripped)
        std::abort();
    return 0;
}
