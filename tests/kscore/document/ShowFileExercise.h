#pragma once
// A show file read from any bytes, as File Open reads it: a whole file image, or one stream of a new show's
// file replaced by the bytes (the file's other elements stay as saved). Everything stays in memory: the
// new show is saved and its file read into a tree once, each exercise writes its image into a file in
// memory, and a new show of the exercise's own world reads it through the document manager. A "Main"
// stream alone is read faster, into one show kept for it: a read that changed the show is undone by
// reading the show's own "Main" back (and the show is made again when that does not undo it).
// Shared by the show file's fuzz targets and their tests.

#include "tests/zafcore/messages/MessageWorld.h"

#include <string>
#include <vector>

class KestraneDocument;

struct ShowReadOutcome
{
    // Whether the file could be made to open at all.
    bool attempted = false;
    // Whether the show was read; a refused file shows the reading error exactly once.
    bool read = false;
    std::size_t notices = 0;
};

// Makes the exercise's world (its shows' class and a saved new show) ahead of the first exercise. The
// process has a Qt application (the shows' engines post to it).
void PrepareShowFileExercise();
// The bytes as a whole show file.
ShowReadOutcome ExerciseShowFile(const Bytes &image);
// The bytes as the complete "Main" stream of a new show's file, read into the show kept for "Main"
// streams, which File Open would make for such a file.
ShowReadOutcome ExerciseShowMain(const Bytes &stream);
// The "Main" stream the show saves, written in memory.
Bytes SavedMainStream(KestraneDocument &show);
// Where the data of a stream with tables ends: the first table's position (both follow the data).
std::size_t DataEnd(const Bytes &stream);
// The show kept for "Main" streams, saved as a show file: the same before and after every exercise.
Bytes SavedShowMainReader();
// The streams of a new show's file, by their path from the root ("Main", "DocSettings/Protection"), in
// the file's order.
const std::vector<std::u16string> &ShowFileStreams();
// The bytes as the complete stream of that path in a new show's file.
ShowReadOutcome ExerciseShowStream(const std::u16string &path, const Bytes &stream);
