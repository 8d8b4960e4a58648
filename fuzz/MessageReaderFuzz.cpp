// Fuzz target: any bytes read as a stream of messages, message lists and macros by each of the readers of
// MessageReaderExercise.h, and whatever they make used as the program would use it. A crash or a sanitizer
// report is a finding.

#include "tests/zafcore/messages/MessageReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ExerciseMessageReader(std::string(reinterpret_cast<const char *>(data), size));
    return 0;
}
