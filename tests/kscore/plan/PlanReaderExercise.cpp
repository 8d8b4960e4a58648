/*
 * Loads bytes into a fresh drawing, saves it as a complete stream, loads that into a second
 * drawing and compares the data both write. A failed first load ends the run with the round trip
 * left false. Comparison uses the data alone, while loading again needs the header and tables too.
 */
#include "tests/kscore/plan/PlanReaderExercise.h"

#include "kscore/plan/model/CLayeredDrawing.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "zaf/interfaces/ZafIds.h"

namespace {
HRESULT Read(const Bytes &stream, COMPtr<CLayeredDrawing> &drawing)
{
    COMPtr<IBinInStream> in = InputStream(stream);
    if (!in)
        return E_FAIL;
    drawing = COMPtr<CLayeredDrawing>(new CLayeredDrawing);
    return drawing->Load(in.get());
}

// The data the drawing writes, after the stream's header.
Bytes SavedData(CLayeredDrawing &drawing)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    drawing.Save(out.get());
    return DataBytes(out.get());
}

// The complete stream (header, data and tables) the drawing writes.
Bytes SavedStream(CLayeredDrawing &drawing)
{
    Bytes block(256 * 1024, 0);
    COMPtr<IBinOutStreamClass> streams;
    TestFramework()->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, streams.putVoid());
    COMPtr<IBinOutStream> stream;
    if (!streams || FAILED(streams->CreateOnBuffer(reinterpret_cast<char *>(block.data()),
                                                   static_cast<DWORD>(block.size()), stream.put())))
        return {};
    drawing.Save(stream.get());
    DWORD end = 0;
    // Data ending past 128 KiB, half of the block, gives an empty result, which the caller counts
    // as a failed round trip.
    if (FAILED(stream->GetPosition(&end)) || end > block.size() / 2)
        return {};
    stream.reset();
    return block;
}
} // namespace

PlanReadOutcome ExercisePlanDrawing(const Bytes &stream)
{
    RegisterModelTestClasses();
    PlanReadOutcome outcome;
    COMPtr<CLayeredDrawing> drawing;
    outcome.read = Read(stream, drawing);
    if (FAILED(outcome.read))
        return outcome;
    const Bytes whole = SavedStream(*drawing.get());
    COMPtr<CLayeredDrawing> copy;
    // The order of the tests matters: copy is null until the second Read has made a drawing, and
    // SavedData dereferences it.
    outcome.roundTripped =
        !whole.empty() && SUCCEEDED(Read(whole, copy)) && SavedData(*copy.get()) == SavedData(*drawing.get());
    return outcome;
}
