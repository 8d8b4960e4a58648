// Fuzz target: any bytes read as a versioned binary stream, opened over memory and over an IStream, the
// operations to perform taken from the stream's own data (StreamReaderExercise.h). A crash, a sanitizer
// report or a disagreement between the two readings is a finding.

#include "tests/zafcore/stream/StreamReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ExerciseStreamReader(std::string(reinterpret_cast<const char *>(data), size));
    return 0;
}
