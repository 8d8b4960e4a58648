// Fuzz target: any bytes as the "drawing" stream of a symbol file, read as a fixture type's symbol is read
// from the symbols folder. A crash, a sanitizer report or an abort is a finding: a symbol that was read but
// cannot be written again, or whose written form does not read back to the same items. A run, seeded with
// the stream of a symbol of a line, a circle, an arc and a closed polyline:
//     bin/SymbolFileFuzz -max_total_time=60 /tmp/symbol-corpus ../tests/data/fuzz/symbol

#include "kscore/plan/model/CDrawing.h"
#include "kscore/reports/exchange/SymbolFile.h"
#include "platform/CompoundFile.h"
#include "tests/common/MemoryFile.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/BinOutStreamPtr.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The compound file image of a symbol file whose "drawing" stream holds the bytes.
std::vector<BYTE> SymbolImage(const std::uint8_t *data, std::size_t size)
{
    auto root = StorageNode::MakeStorage();
    auto stream = StorageNode::MakeStream(kSymbolStreamName);
    stream->data.assign(data, data + size);
    root->children.push_back(stream);
    std::vector<BYTE> image;
    if (FAILED(WriteCompoundFile(*root, image)))
        std::abort();
    return image;
}

// The drawing written into a stream of a storage in memory as a symbol file writes it, and read back as a
// symbol file reads it.
COMPtr<IDrawing> WrittenAndRead(IDrawing *drawing)
{
    COMPtr<IStorage> storage;
    BinOutStreamPtr out;
    if (FAILED(StgCreateMemoryStorage(storage.put())) ||
        FAILED(GetBinOutStreamClass()->CreateOnStorage(storage.get(), kSymbolStreamName, out.put())) ||
        !out || FAILED(out->WriteUInt32(kSymbolFileVersion)) || FAILED(out.WriteObject(drawing)) ||
        FAILED(out->GetStatus()))
        std::abort();
    out.reset();
    BinInStreamReader reader;
    COMPtr<IBinInStream> in;
    DWORD version = 0;
    COMPtr<IDrawing> read;
    if (FAILED(GetBinInStreamClass()->CreateOnStorage(reader.ObjectMap(), storage.get(), kSymbolStreamName,
                                                      in.put())) ||
        !in)
        std::abort();
    reader.Attach(in.get());
    if (FAILED(reader->ReadUInt32(&version)) || FAILED(reader->ReadObject(IDrawing::iid, read.putVoid())) ||
        FAILED(reader->GetStatus()) || !read)
        std::abort();
    return read;
}

bool SameItems(IDrawing *a, IDrawing *b)
{
    auto *first = dynamic_cast<CDrawing *>(a);
    auto *second = dynamic_cast<CDrawing *>(b);
    if (!first || !second || first->Items().size() != second->Items().size())
        return false;
    for (std::size_t i = 0; i < first->Items().size(); ++i)
    {
        // Bit for bit: a stored coordinate may be a NaN, which equals nothing.
        const std::vector<Point> &p = first->Items()[i]->Points();
        const std::vector<Point> &q = second->Items()[i]->Points();
        if (p.size() != q.size() ||
            (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof(Point)) != 0))
            return false;
    }
    return true;
}
} // namespace

// libgsf, the Debian library below the compound file reader, keeps a few bytes of a damaged file's
// directory when it refuses it; that is not ours to mend, so the leak checker passes it over here. Its
// blocks come from GLib, whose frames the quick unwinder cannot pass, so GLib's allocations are named too
// (no code of ours allocates through GLib).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    RegisterModelTestClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static MemoryFile file("symbol");
    const std::vector<BYTE> image = SymbolImage(data, size);
    COMPtr<IDrawing> drawing = LoadSymbolFile(ORX::String(file.Hold(image.data(), image.size()).c_str()));
    if (!drawing)
        return 0;
    const COMPtr<IDrawing> again = WrittenAndRead(drawing.get());
    if (!SameItems(drawing.get(), again.get()))
        std::abort();
    return 0;
}
