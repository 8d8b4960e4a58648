// Fuzz target: any bytes as one stream of a new show's file (the first byte picks which, among every
// stream the file holds: "Main", "LightLibrary", "ShowSettings", "ToDo" and the framework's sections),
// read into a new show as File Open reads it. A crash, a hang, a sanitizer report, or a refused file that
// does not show the reading error exactly once, is a finding. A run:
//     bin/ShowStreamFuzz -max_total_time=60 /tmp/show-stream-corpus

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
    const std::vector<std::u16string> &streams = ShowFileStreams();
    if (size == 0 || streams.empty())
        return 0;
    const ShowReadOutcome outcome =
        ExerciseShowStream(streams[data[0] % streams.size()], Bytes(data + 1, data + size));
    if (!outcome.attempted || (!outcome.read && outcome.notices != 1))
        std::abort();
    return 0;
}
