#pragma once
// A show file's "Main" stream read from any bytes, as the show reader reads it: the bytes replace "Main" in
// the file of a new show (whose other streams stay as saved), and a new show reads the file. Shared by the
// show file's damage tests and its fuzz target.

#include "tests/zafcore/messages/MessageWorld.h"

#include <string>

struct ShowReadOutcome
{
    // Whether the file could be made to open at all.
    bool attempted = false;
    // Whether the show was read; a refused file shows the reading error exactly once.
    bool read = false;
    std::size_t notices = 0;
};

// Makes the exercise's world (its shows' class and a saved new show) ahead of the first exercise.
void PrepareShowFileExercise();
// The show file at the path (any bytes) opened into a new show of the exercise's own world. The process
// has a Qt application (the shows' engines post to it).
ShowReadOutcome ExerciseShowFile(const std::string &path);
// The bytes as the complete "Main" stream of a new show's file.
ShowReadOutcome ExerciseShowMain(const Bytes &stream);
