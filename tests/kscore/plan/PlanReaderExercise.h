#pragma once
// The plan drawing's reader run on any bytes, for the fuzz target and for the tests that replay its inputs:
// the bytes are a complete stream (header, data, tables) holding a layered drawing's record, read into a
// new plan drawing through the item classes the core registers; what was read is written and read again.
// Nothing here depends on a test framework.

#include "tests/zafcore/messages/MessageWorld.h"

struct PlanReadOutcome
{
    HRESULT read = S_OK;
    // Whether what was read was written, read back and written again to the same bytes.
    bool roundTripped = false;
};

PlanReadOutcome ExercisePlanDrawing(const Bytes &stream);
