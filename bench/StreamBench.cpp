// Writing and reading back 100,000 small persisted objects through the framework's binary streams: over
// memory (the caller's block) and inside a compound file saved to disk and opened again. Reported as objects
// per second (items processed); every object is checked as it is read.

#include "platform/Storage.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IBinStream.h"
#include "zafcore/core/ZAFFrameWork.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Heads each stream as its object count, and sets both the expected count in ReadAll and the items
// reported for an iteration.
constexpr int kObjects = 100000;
// Registered with the factory by Bench and returned by GetClassId; the two must agree for a
// written object to be created again on reading.
constexpr ClassId kFixtureClass = 0x80770100;

// A small persisted object, as a patched fixture might store itself: version, channel, address, pan and
// tilt, and a flag.
class PatchPoint final : public ComObject<IPersistObject>
{
public:
    PatchPoint() = default;
    explicit PatchPoint(IBinInStream *stream) { Load(stream); }
    // The address is a WORD, so channel * 3 wraps above 65535: channel 21845 gives 65535, and
    // channel 21846 gives 65538, stored as 2. ReadAll compares the channel, which keeps its full
    // value.
    PatchPoint(DWORD channel, float pan) : channel(channel), address(channel * 3), pan(pan), tilt(-pan) {}

    // Must take the fields in the order and widths Save writes them. The version is read to step
    // past it and selects no layout; the stream's status after the last field is the result.
    HRESULT Load(IBinInStream *stream) override
    {
        DWORD version = 0;
        stream->ReadUInt32(&version);
        stream->ReadUInt32(&channel);
        stream->ReadUInt16(&address);
        stream->ReadFloat(&pan);
        stream->ReadFloat(&tilt);
        stream->ReadUInt8(&flags);
        return stream->GetStatus();
    }
    HRESULT Save(IBinOutStream *stream) override
    {
        // The layout version, which Load expects ahead of the 19 bytes of field values that change
        // from object to object or could.
        stream->WriteUInt32(1);
        stream->WriteUInt32(channel);
        stream->WriteUInt16(address);
        stream->WriteFloat(pan);
        stream->WriteFloat(tilt);
        stream->WriteUInt8(flags);
        return stream->GetStatus();
    }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = kFixtureClass;
        return S_OK;
    }

    DWORD channel = 0;
    WORD address = 0;
    float pan = 0;
    float tilt = 0;
    BYTE flags = 1;
};

// The framework with the stream classes and the benchmark's class registered, and the objects to write.
class Bench
{
public:
    // The framework is initialized before its factory is asked for, and PatchPoint is registered
    // before any stream reads one back.
    Bench() : mFramework(ZAFFrameWork::Create())
    {
        mFramework->AddRef();
        mFramework->Initialize();
        mFactory = QueryAs<IObjectFactory>(static_cast<IZAFFrameWork *>(mFramework));
        COMPtr<IPersistClassObject> points(new ZAFPersistClass<PatchPoint>(kFixtureClass));
        mFactory->RegisterClassObject(points.get());
        mFactory->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, out.putVoid());
        mFactory->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, in.putVoid());
        if (!out || !in)
            throw std::runtime_error("the stream classes are not registered");
        // The channel equals the index, which ReadAll relies on to check the order. Object 3 has
        // channel 3, address 9, pan 1.5 and tilt -1.5.
        for (int i = 0; i < kObjects; ++i)
            objects.emplace_back(new PatchPoint(static_cast<DWORD>(i), static_cast<float>(i) * 0.5f));
    }
    // Everything obtained through the framework is let go before Cleanup. Left to the members' own
    // destructors, it would be released after this body, when the framework has already been shut
    // down. Release pairs with the constructor's AddRef.
    ~Bench()
    {
        objects.clear();
        out.reset();
        in.reset();
        mFactory.reset();
        mFramework->Cleanup();
        mFramework->Release();
    }

    // The count goes first because ReadAll takes its loop limit from it. The status is looked at
    // once, after the last object.
    void WriteAll(IBinOutStream *stream) const
    {
        stream->WriteUInt32(kObjects);
        for (const COMPtr<PatchPoint> &p : objects)
            stream->WritePersistObject(p.get());
        if (stream->GetStatus() != S_OK)
            throw std::runtime_error("writing failed");
    }

    static void ReadAll(IBinInStream *stream)
    {
        DWORD count = 0;
        stream->ReadUInt32(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IPersistObject> object;
            // The result is tested first, so the object is touched only after a successful read.
            // The cast holds because WriteAll puts nothing but PatchPoint objects in the stream.
            if (stream->ReadPersistObject(object.put()) != S_OK ||
                static_cast<PatchPoint *>(object.get())->channel != i)
                throw std::runtime_error("reading failed");
        }
        // Catches a count that is too small, such as 0, with which the loop above would end
        // without an error.
        if (count != kObjects)
            throw std::runtime_error("objects missing");
    }

    COMPtr<IBinOutStreamClass> out;
    COMPtr<IBinInStreamClass> in;
    std::vector<COMPtr<PatchPoint>> objects;

private:
    // A plain pointer, with its reference counted by hand in the constructor and destructor.
    ZAFFrameWork *mFramework;
    COMPtr<IObjectFactory> mFactory;
};

// Widens byte by byte without decoding, which is right for ASCII text such as the path built
// below.
std::u16string u16(const std::string &text)
{
    return std::u16string(text.begin(), text.end());
}

void MemoryStreamRoundTrip(benchmark::State &state)
{
    Bench bench;
    // The block is sized once by writing into a counting stream.
    DWORD size = 0;
    {
        // This pass stores nothing in the block; its end position gives the size of the objects'
        // data, to which 1,600,064 bytes are added for the tables.
        COMPtr<IBinOutStream> dummy;
        bench.out->CreateDummy(dummy.put());
        bench.WriteAll(dummy.get());
        dummy->GetPosition(&size);
    }
    // Room for the tables, which the counting stream does not write: 16 bytes an object entry.
    std::string block(size + 64 + 16 * static_cast<std::size_t>(kObjects), '\0');
    for (auto _ : state)
    {
        {
            // The inner scope releases the writer before a reader is opened on the same block.
            // Each iteration overwrites the block of the one before.
            COMPtr<IBinOutStream> stream;
            bench.out->CreateOnBuffer(block.data(), static_cast<DWORD>(block.size()), stream.put());
            bench.WriteAll(stream.get());
        }
        COMPtr<IBinInStream> stream;
        bench.in->CreateOnBuffer(block.data(), static_cast<DWORD>(block.size()), stream.put());
        Bench::ReadAll(stream.get());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["stream bytes"] = static_cast<double>(size);
}

void CompoundFileRoundTrip(benchmark::State &state)
{
    Bench bench;
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char folder[] = "/tmp/kestrane-bench-XXXXXX";
    if (!mkdtemp(folder))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::u16string path = u16(std::string(folder) + "/bench.ksshow");
    for (auto _ : state)
    {
        {
            // The root is opened for exclusive use, so it must be released by the end of this
            // scope before the file can be opened again below. STGM_CREATE replaces the file of
            // the previous iteration.
            COMPtr<IStorage> root;
            if (FAILED(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                        root.put())))
                throw std::runtime_error("cannot create the compound file");
            {
                // The stream is released before the root is committed.
                COMPtr<IBinOutStream> stream;
                bench.out->CreateOnStorage(root.get(), u"Main", stream.put());
                bench.WriteAll(stream.get());
            }
            if (FAILED(root->Commit(STGC_DEFAULT)))
                throw std::runtime_error("cannot save the compound file");
        }
        // Declared before the stream, so it is destroyed after it.
        COMPtr<IStorage> root;
        if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0,
                                  root.put())))
            throw std::runtime_error("cannot open the compound file");
        COMPtr<IBinInStream> stream;
        bench.in->CreateOnStorage(nullptr, root.get(), u"Main", stream.put());
        Bench::ReadAll(stream.get());
    }
    // An object written and read back counts as one item, not two.
    state.SetItemsProcessed(state.iterations() * kObjects);
    // The file goes first, as rmdir removes only an empty folder.
    std::remove((std::string(folder) + "/bench.ksshow").c_str());
    rmdir(folder);
}

BENCHMARK(MemoryStreamRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(CompoundFileRoundTrip)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
