#pragma once
// Reads arbitrary bytes as a binary stream the way the fuzz target does, so that a gtest can replay a
// corpus with exactly the same steps.
//
// The bytes are opened twice, over memory and over an IStream, in a fresh framework whose test classes
// (StreamWorld) are registered. The stream's own data then says what to read: each step reads a u8 operation
// code and performs the operation (code modulo 16):
//   0 ReadUInt8   1 ReadUInt16   2 ReadUInt32   3 ReadFloat   4 ReadDouble   5 ReadBytes (count: the next u8)
//   6 ReadDynamicId   7 ReadId   8 ReadPersistObject   9 ReadSharedPersistObject
//   10 ReadObject (IPersistObject2)   11 ReadString   12 ReadVersionedObject   13 ReadObjectVersion
//   14 GetPosition   15 Reset (the first one only; later ones are skipped)
// until an operation code cannot be read or kMaximumSteps steps have run.

#include "platform/HResult.h"

#include <string>
#include <vector>

struct StreamReadOutcome
{
    // S_OK, E_FAIL, or the code of the XORX that the creation threw.
    HRESULT opened = E_FAIL;
    bool threw = false;
    int steps = 0;
    // The failed operations: step (from 1), code and answer, in order.
    struct Failure
    {
        int step;
        int operation;
        HRESULT answer;
        bool operator==(const Failure &) const = default;
    };
    std::vector<Failure> failures;
    bool operator==(const StreamReadOutcome &) const = default;
};

inline constexpr int kMaximumSteps = 64;

// Reads the bytes over memory and over an IStream; both readings must agree (the function aborts when they
// do not, which a fuzzer reports). Answers the outcome.
StreamReadOutcome ExerciseStreamReader(const std::string &bytes);
