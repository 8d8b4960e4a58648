#pragma once
// Reads arbitrary bytes as a binary stream of messages the way the message fuzz target does, so that a
// gtest can replay a corpus with exactly the same steps.
//
// The bytes are opened over memory in the framework of the process (MessageWorld.h), once for each of
// four readers:
//   list      a message list's Load
//   macro     a macro stored as the macro class reads it (its CreateFromStream)
//   standard  a standard message stored after its class id (the standard message class's CreateFromStream)
//   objects   the stream's objects one after another (ReadObject asked for IPersistObject), until one read
//             fails or kMaximumObjects were read
// Whatever a reader makes is then used as the program would use it: cloned, described, counted, saved.

#include "platform/HResult.h"

#include <string>

struct MessageReadOutcome
{
    // S_OK, E_FAIL when the stream refused the bytes, or the code of the XORX that opening threw.
    HRESULT opened = E_FAIL;
    HRESULT list = E_FAIL;
    HRESULT macro = E_FAIL;
    HRESULT standard = E_FAIL;
    // The answer of the first failed object read; S_OK when none failed.
    HRESULT objects = S_OK;
    int objectsRead = 0;
};

inline constexpr int kMaximumObjects = 64;

MessageReadOutcome ExerciseMessageReader(const std::string &bytes);
