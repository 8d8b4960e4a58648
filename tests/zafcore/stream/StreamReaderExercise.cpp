/*
 * Drives a binary input stream with operations chosen by the stream's own bytes and records how
 * they end. ExerciseStreamReader gives readAll two ways to open the same bytes; readAll opens the
 * stream, then takes one code at a time and passes it to perform. Both runs use one StreamWorld
 * and so the same registered classes, while the outcome and the reset flag belong to each run. The
 * two outcomes are compared whole, which covers answers and step numbers but not the values read.
 */
#include "tests/zafcore/stream/StreamReaderExercise.h"

#include "tests/zafcore/stream/StreamWorld.h"
#include "zaf/client/XORX.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Runs one operation and passes on its answer alone. Values are dropped, and objects are released
// when their case ends.
HRESULT perform(IBinInStream *in, int operation, bool &resetDone)
{
    switch (operation)
    {
    case 0: {
        BYTE v = 0;
        return in->ReadUInt8(&v);
    }
    case 1: {
        WORD v = 0;
        return in->ReadUInt16(&v);
    }
    case 2: {
        DWORD v = 0;
        return in->ReadUInt32(&v);
    }
    case 3: {
        float v = 0;
        return in->ReadFloat(&v);
    }
    case 4: {
        double v = 0;
        return in->ReadDouble(&v);
    }
    case 5: {
        // The count is a BYTE, at most 255, so the 256-byte buffer holds whatever length the
        // stream asks for. Only the answer of ReadBytes is reported.
        BYTE count = 0;
        in->ReadUInt8(&count);
        char buffer[256];
        return in->ReadBytes(buffer, count);
    }
    case 6: {
        WORD v = 0;
        return in->ReadDynamicId(&v);
    }
    case 7: {
        DWORD v = 0;
        return in->ReadId(&v);
    }
    case 8: {
        COMPtr<IPersistObject> object;
        return in->ReadPersistObject(object.put());
    }
    case 9: {
        COMPtr<IPersistObject> object;
        return in->ReadSharedPersistObject(object.put());
    }
    case 10: {
        COMPtr<IPersistObject2> object;
        return in->ReadObject(IPersistObject2::iid, object.putVoid());
    }
    case 11: {
        ORX::String text;
        return in->ReadString(&text);
    }
    case 12: {
        COMPtr<IPersistObject2> object;
        return in->ReadVersionedObject(IPersistObject2::iid, object.putVoid());
    }
    case 13: {
        COMPtr<IPersistObject2> object;
        return in->ReadObjectVersion(IPersistObject2::iid, object.putVoid());
    }
    case 14: {
        DWORD position = 0;
        return in->GetPosition(&position);
    }
    default:
        // Only 15 arrives here, because the caller passes a remainder of 16. A repeated reset
        // answers S_OK without touching the stream but still counts as a step.
        if (resetDone)
            return S_OK;
        resetDone = true;
        return in->Reset();
    }
}

template <class Open> StreamReadOutcome readAll(Open &&open)
{
    StreamReadOutcome outcome;
    COMPtr<IBinInStream> in;
    // Damaged tables make the creation throw. The code goes into opened, and threw tells it from
    // the same code being returned.
    try
    {
        outcome.opened = open(in.put());
    }
    catch (const XORX &e)
    {
        outcome.opened = e.hr;
        outcome.threw = true;
        return outcome;
    }
    if (FAILED(outcome.opened))
        return outcome;
    bool resetDone = false;
    while (outcome.steps < kMaximumSteps)
    {
        BYTE code = 0;
        // This is the normal way out, at the end of the data or once the stream has gone bad; it
        // is not recorded as a failure.
        if (FAILED(in->ReadUInt8(&code)))
            break;
        ++outcome.steps;
        // Every byte names an operation: 27, for example, gives 11, ReadString.
        const int operation = code % 16;
        const HRESULT answer = perform(in.get(), operation, resetDone);
        // A failure does not end the loop; whether the next code can still be read decides that.
        if (FAILED(answer))
            outcome.failures.push_back({outcome.steps, operation, answer});
    }
    return outcome;
}
} // namespace

StreamReadOutcome ExerciseStreamReader(const std::string &bytes)
{
    StreamWorld world;
    const StreamReadOutcome overMemory = readAll([&](IBinInStream **out) {
        return world.In()->CreateOnBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), out);
    });
    COMPtr<TestIStream> device(new TestIStream(bytes, STGM_READ | STGM_SHARE_EXCLUSIVE));
    const StreamReadOutcome overIStream =
        readAll([&](IBinInStream **out) { return world.In()->CreateOnIStream(device.get(), out); });
    if (!(overMemory == overIStream))
    {
        std::fprintf(stderr, "the memory and IStream readers disagree\n");
        std::abort();
    }
    return overMemory;
}
