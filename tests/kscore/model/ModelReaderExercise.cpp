/*
 * Feeds bytes to the model's readers and reports whether the read succeeded and whether the result
 * survives being written and read again. The binary exercises make a stream from the bytes, build
 * an object from it and stop with a failed result if either step fails. Otherwise they save the
 * object, read the saved bytes into a second object and compare the two. Records that look up
 * objects by key go through MappedInput, which uses a temporary file, and the others through
 * InputStream. Where a record can embed objects made by class id, the classes are registered with
 * the test framework before the read.
 */
#include "tests/kscore/model/ModelReaderExercise.h"

#include "kscore/model/AttributeLevelList.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/FixtureTextLibrary.h"
#include "kscore/model/Light.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "kscore/model/SceneData.h"
#include "kscore/model/SelectedValues.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/com/ComPart.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/ZafIds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// A minimal drawing that can be stored in a stream. It has two interface bases but one reference
// count, the one in ComObject, which is why AddRef and Release are overridden here and forwarded.
class TestDrawing final : public ComObject<IDrawing>, public IPersistObject
{
public:
    TestDrawing() = default;
    explicit TestDrawing(IBinInStream *stream) { Load(stream); }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // The cast selects the IPersistObject part of the object, whose address differs from that
        // of the IDrawing part. A null out skips this branch and is left to the base class.
        if (out && iid == IPersistObject::iid)
            return HandOut(static_cast<IPersistObject *>(this), out);
        return ComObject::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }
    // Mirrors Save: the version word has to be consumed first, so that the second word is the one
    // that lands in value.
    HRESULT Load(IBinInStream *stream) override
    {
        DWORD version = 0;
        stream->ReadUInt32(&version);
        return stream->ReadUInt32(&value);
    }
    // Writes two 32-bit words; a value of 5 is stored as 1 followed by 5. Load depends on this
    // order.
    HRESULT Save(IBinOutStream *stream) override
    {
        stream->WriteUInt32(1);
        return stream->WriteUInt32(value);
    }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = kTestDrawingClass;
        return S_OK;
    }
    // Clears the result before reporting failure, so the caller is not left with a stale pointer.
    HRESULT Clone(IDrawing **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CopyFrom(IDrawing *) override { return E_NOTIMPL; }
    DWORD value = 0;
};

// Runs the writer on a fresh memory stream and returns the data it wrote. The result is not a
// stream by itself: it goes through StreamOf before it is read again. Use WrittenCompleteStream
// where the header and tables are needed.
Bytes Written(const std::function<void(IBinOutStream *)> &write)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    write(out.get());
    return DataBytes(out.get());
}

} // namespace

// Writes the bytes to a file, puts the object in the reader's map and opens a stream on the file
// with that map. Each failure returns early with opened still false, so callers must check opened
// before using the reader.
MappedInput::MappedInput(const Bytes &bytes, DWORD key, IUnknown *object)
{
    // The process id keeps parallel test processes apart, and the counter keeps inputs within one
    // process apart, which matters because an exercise can hold two at once. The first input of
    // process 41 gets a name ending in 41-1.bin.
    static int serial = 0;
    mPath = (std::filesystem::temp_directory_path() /
             ("kestrane-model-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".bin"))
                .string();
    {
        // The enclosing block closes the file, and so flushes it, before the stream opens it by
        // name.
        std::ofstream file(mPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return;
    }
    if (!reader.ObjectMap())
        return;
    // Added before the stream is created, so the map already knows the object when the stream
    // receives it.
    reader.ObjectMap()->Add(key, object);
    COMPtr<IBinInStreamClass> streams;
    TestFramework()->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, streams.putVoid());
    COMPtr<IBinInStream> stream;
    const ORX::String name(mPath);
    // An exception must not leave this constructor: the destructor would then not run and the
    // temporary file would stay behind. It is reported through opened instead.
    try
    {
        if (!streams || FAILED(streams->CreateOnFile(reader.ObjectMap(), name.utf16(), stream.put())))
            return;
    }
    catch (const std::exception &)
    {
        return;
    }
    catch (...)
    {
        return;
    }
    reader.Attach(stream.get());
    // Set last, after the reader has its stream, so true means that each step before it succeeded.
    opened = true;
}

// This body runs before the reader member is destroyed, so the stream may still be open. On POSIX
// systems removing an open file only takes away its name. If the file was never created, the
// failed removal is ignored.
MappedInput::~MappedInput()
{
    std::remove(mPath.c_str());
}

void RegisterModelTestClasses()
{
    // The initializer of a static local runs once, even when several threads arrive together, so
    // each exercise can call this function freely without registering the classes twice.
    static const bool registered = [] {
        IObjectFactory *factory = TestFramework();
        COMPtr<IPersistClassObject> drawings(new ZAFPersistClass<TestDrawing>(kTestDrawingClass));
        factory->RegisterClassObject(drawings.get());
        // The model's own class objects, as the program registers them: through the core's entry.
        KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
        return true;
    }();
    (void)registered;
}

// Compares the first saved form with the second, not with the input. An input in an older form can
// thus pass even if Save writes it differently, as long as saving is stable from then on.
ModelReadOutcome ExerciseFixtureBinary(const Bytes &data)
{
    RegisterModelTestClasses();
    ModelReadOutcome outcome;
    const Bytes stream = StreamOf(data);
    COMPtr<IBinInStream> in = InputStream(stream);
    if (!in)
    {
        outcome.read = E_FAIL;
        return outcome;
    }
    COMPtr<FixtureClass> type(new FixtureClass(in.get()));
    // The constructor does the reading and cannot return a result, so the object keeps it and
    // ReadResult hands it out. It must be checked before the object is used further.
    outcome.read = type->ReadResult();
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = Written([&](IBinOutStream *out) { type->Save(out); });
    const Bytes again = StreamOf(first);
    COMPtr<IBinInStream> second = InputStream(again);
    if (!second)
        return outcome;
    COMPtr<FixtureClass> copy(new FixtureClass(second.get()));
    // The copy's read result is tested first, so a copy that failed to read is not saved.
    outcome.roundTripped =
        SUCCEEDED(copy->ReadResult()) && Written([&](IBinOutStream *out) { copy->Save(out); }) == first;
    return outcome;
}

ModelReadOutcome ExerciseFixtureText(const std::string &text)
{
    RegisterModelTestClasses();
    ModelReadOutcome outcome;
    std::istringstream in(text);
    std::vector<FixtureTextProperties> blocks;
    std::string error;
    outcome.read = ReadFixtureTextBlocks(in, blocks, &error);
    // Starts true and is only ever cleared, so a library that yields no usable block counts as
    // round-tripped. The result of the read above is not tested before the loop: blocks collected
    // ahead of an error are still exercised.
    outcome.roundTripped = true;
    for (const FixtureTextProperties &block : blocks)
    {
        COMPtr<FixtureClass> type(new FixtureClass(block));
        // A block the type refuses is skipped and does not count against the round trip.
        if (FAILED(type->ReadResult()))
            continue;
        std::ostringstream first;
        // Compared with S_OK and not tested with FAILED, so a success code such as S_FALSE also
        // skips the block.
        if (type->WriteText(first) != S_OK)
            continue;
        std::istringstream back(first.str());
        std::vector<FixtureTextProperties> reread;
        COMPtr<FixtureClass> copy;
        // The order of the conditions matters: reread[0] is touched only once the size is known to
        // be 1. One written type must give exactly one block, so zero or two blocks count as a
        // failed round trip. The copy is assigned inside the condition so that its read result can
        // be tested in the same step.
        if (FAILED(ReadFixtureTextBlocks(back, reread, &error)) || reread.size() != 1 ||
            FAILED((copy = COMPtr<FixtureClass>(new FixtureClass(reread[0])))->ReadResult()))
        {
            outcome.roundTripped = false;
            continue;
        }
        std::ostringstream second;
        copy->WriteText(second);
        // Combined with the earlier value, so that a later good block cannot hide an earlier bad
        // one.
        outcome.roundTripped = outcome.roundTripped && second.str() == first.str();
    }
    return outcome;
}

// Reads a raw block against a fixed map of two channels: 8-bit intensity with 16-bit pan, then
// 32-bit intensity. The map is registered under its version key in both streams, the given one and
// the rewritten one.
ModelReadOutcome ExerciseSceneRaw(const Bytes &data)
{
    ModelReadOutcome outcome;
    COMPtr<FakeChannelMap> map(new FakeChannelMap);
    map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}});
    map->AddChannel({{kAttributeIntensity, kImpl32}});
    MappedInput input(StreamOf(data), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    if (!input.opened)
    {
        outcome.read = E_FAIL;
        return outcome;
    }
    SceneDataPtr block(SceneData::Create(map.get()));
    outcome.read = block->ReadRaw(input.reader);
    if (FAILED(outcome.read))
        return outcome;
    const Bytes written = Written([&](IBinOutStream *out) { block->WriteRaw(out); });
    MappedInput back(StreamOf(written), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    SceneDataPtr copy(SceneData::Create(map.get()));
    // Both blocks are created on the same map, so the size of one is valid for both in the
    // comparison. Testing back.opened first keeps ReadRaw from running on a reader without a
    // stream.
    outcome.roundTripped = back.opened && SUCCEEDED(copy->ReadRaw(back.reader)) &&
                           std::memcmp(copy->Values(), block->Values(), block->ValueBytes()) == 0;
    return outcome;
}

ModelReadOutcome ExerciseProfile(const Bytes &data)
{
    ModelReadOutcome outcome;
    const Bytes stream = StreamOf(data);
    COMPtr<IBinInStream> in = InputStream(stream);
    if (!in)
    {
        outcome.read = E_FAIL;
        return outcome;
    }
    COMPtr<Profile> profile;
    // The constructor may throw for a record of a newer version; here that counts as a refused
    // read, like a failed ReadResult.
    try
    {
        profile = COMPtr<Profile>(new Profile(in.get()));
    }
    catch (const NeedAppUpdate &)
    {
        outcome.read = E_FAIL;
        return outcome;
    }
    outcome.read = profile->ReadResult();
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = Written([&](IBinOutStream *out) { profile->Save(out); });
    const Bytes again = StreamOf(first);
    COMPtr<IBinInStream> second = InputStream(again);
    if (!second)
        return outcome;
    // Made outside the try block: these bytes come from Save just above and not from the input, so
    // an exception here is not treated as a refusal.
    COMPtr<Profile> copy(new Profile(second.get()));
    // The curves are compared as well as the bytes, so a difference between the objects that Save
    // does not write out would still show.
    outcome.roundTripped = SUCCEEDED(copy->ReadResult()) && copy->Curve() == profile->Curve() &&
                           Written([&](IBinOutStream *out) { copy->Save(out); }) == first;
    return outcome;
}

namespace {

// A compartment read from the data of a stream; a newer version counts as refused.
COMPtr<Light> ReadCompartment(const Bytes &data, HRESULT *read)
{
    // Declared before the stream, so the bytes outlive it.
    const Bytes stream = StreamOf(data);
    COMPtr<IBinInStream> in = InputStream(stream);
    if (!in)
    {
        *read = E_FAIL;
        return {};
    }
    try
    {
        // A record refused through ReadResult still returns an object; only a missing stream or a
        // newer version returns an empty pointer. Callers must therefore go by the read result,
        // not by the pointer.
        COMPtr<Light> light(new Light(in.get()));
        *read = light->ReadResult();
        return light;
    }
    catch (const NeedAppUpdate &)
    {
        *read = E_FAIL;
        return {};
    }
}

} // namespace

ModelReadOutcome ExerciseCompartment(const Bytes &data)
{
    ModelReadOutcome outcome;
    COMPtr<Light> light = ReadCompartment(data, &outcome.read);
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = Written([&](IBinOutStream *out) { light->Save(out); });
    HRESULT again = E_FAIL;
    COMPtr<Light> copy = ReadCompartment(first, &again);
    // If the second read failed, the copy may be empty, and the test of its result comes first so
    // that it is not used. The saved bytes are passed as they are because ReadCompartment wraps
    // them in a stream itself.
    outcome.roundTripped = SUCCEEDED(again) && Written([&](IBinOutStream *out) { copy->Save(out); }) == first;
    return outcome;
}

// Gives a whole stream that can be put in a file and opened, where Written gives only the data. On
// success the result is the full 1,048,576-byte block however little was written, so two results
// can be compared directly.
Bytes WrittenCompleteStream(const std::function<void(IBinOutStream *)> &write)
{
    constexpr std::size_t kBlock = 1024 * 1024;
    // Filled with zeros so that the unused tail is the same in each block; otherwise equal streams
    // could compare as different.
    Bytes block(kBlock, 0);
    {
        // The stream lives in an inner scope because releasing it completes the block. Returning
        // the block while the stream was still held would leave out the tables.
        COMPtr<IBinOutStreamClass> streams;
        TestFramework()->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, streams.putVoid());
        COMPtr<IBinOutStream> stream;
        if (!streams || FAILED(streams->CreateOnBuffer(reinterpret_cast<char *>(block.data()),
                                                       static_cast<DWORD>(block.size()), stream.put())))
            return {};
        write(stream.get());
        DWORD end = 0;
        // The tables follow the data when the stream goes; half the block leaves them room.
        if (FAILED(stream->GetPosition(&end)) || end > kBlock / 2)
            return {};
    }
    return block;
}

namespace {

// Lays the map out from its own channels' compartments and answers its dump.
std::string LaidOutDump(ChannelMap &map)
{
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    if (!container)
        return {};
    // Compartments are appended channel by channel in the map's own order, so two maps with the
    // same content are laid out from the same sequence and their dumps can be compared as text.
    for (const auto &channel : map.Channels())
        for (const auto &compartment : channel->Compartments())
            container->Append(compartment.get());
    // This changes the map, so whether it is called before or after a save can matter;
    // ExerciseChannelMap lays out both maps before it saves them.
    map.BuildAttributeLayout(container.get());
    std::ostringstream dump;
    map.Dump(dump);
    return dump.str();
}

} // namespace

ModelReadOutcome ExerciseChannelMap(const Bytes &stream)
{
    ModelReadOutcome outcome;
    // Registered before the read, so that the test compartments in the record can be created by
    // their class.
    RegisterFakeCompartmentClass(TestFramework());
    DimmerType();
    MoverType();
    COMPtr<ChannelMap> map(new ChannelMap);
    // The map is registered under its own key before it is loaded, so a lookup of that key during
    // Load finds the very map being filled. The bytes are already a complete stream and are not
    // wrapped again.
    MappedInput input(stream, ChannelMap::kObjectId, static_cast<IChannelMap *>(map.get()));
    if (!input.opened)
    {
        outcome.read = E_FAIL;
        return outcome;
    }
    try
    {
        outcome.read = map->Load(input.reader.Stream());
    }
    catch (const NeedAppUpdate &)
    {
        outcome.read = E_FAIL;
    }
    if (FAILED(outcome.read))
        return outcome;
    // Taken before the save on purpose: the copy is also laid out before its save, so both records
    // come from maps in the same state.
    const std::string first = LaidOutDump(*map.get());
    const Bytes written = WrittenCompleteStream([&](IBinOutStream *out) { map->Save(out); });
    COMPtr<ChannelMap> copy(new ChannelMap);
    // The second stream knows the copy and not the first map, so what is read back attaches to the
    // copy.
    MappedInput back(written, ChannelMap::kObjectId, static_cast<IChannelMap *>(copy.get()));
    if (!back.opened || FAILED(copy->Load(back.reader.Stream())))
        return outcome;
    const std::string second = LaidOutDump(*copy.get());
    // Both checks are needed: the dump compares the maps after layout, and the bytes compare what
    // they store.
    outcome.roundTripped =
        second == first && WrittenCompleteStream([&](IBinOutStream *out) { copy->Save(out); }) == written;
    return outcome;
}

namespace {

// Runs the read, counting what the show's read catches as refused: a newer version (some records throw the
// framework's exception for it, a position or a submaster page inside a fixture's record among them) or
// damaged data.
template <class Read> HRESULT Refusing(Read read)
{
    // Only these two exception types become results; others pass through to the caller, so a fuzz
    // target still stops on them.
    try
    {
        return read();
    }
    catch (const NeedAppUpdate &)
    {
        return E_FAIL;
    }
    catch (const XORX &error)
    {
        // An exception that carries a success code must not look like a good read: with hr equal
        // to S_OK this returns E_FAIL, while a failing hr is passed on unchanged.
        return FAILED(error.hr) ? error.hr : E_FAIL;
    }
}

// Writes an object's record as the data of a stream.
template <class T> Bytes SavedData(T &object)
{
    return Written([&](IBinOutStream *out) { object.Save(out); });
}

// A map of two channels: 8-bit intensity and 16-bit pan; 32-bit intensity.
COMPtr<FakeChannelMap> SmallMap()
{
    COMPtr<FakeChannelMap> map(new FakeChannelMap);
    map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}});
    map->AddChannel({{kAttributeIntensity, kImpl32}});
    return map;
}

} // namespace

ModelReadOutcome ExerciseFixture(const Bytes &stream)
{
    RegisterModelTestClasses();
    ModelReadOutcome outcome;
    // Shared by the first read and the reread, so both run under the same conditions. The stream
    // and its temporary file are gone when this returns, while the fixture stays with the caller.
    auto read = [](const Bytes &bytes, COMPtr<Fixture> &fixture) {
        // The document's key is entered with no object behind it, as there is no show document in
        // this exercise.
        MappedInput input(bytes, Fixture::kShowDocumentKey, nullptr);
        if (!input.opened)
            return E_FAIL;
        return Refusing([&] {
            // If the constructor throws, the assignment does not happen and the caller's pointer
            // stays empty; the failed result tells it not to use the pointer.
            fixture = COMPtr<Fixture>(new Fixture(input.reader.Stream()));
            return fixture->ReadResult();
        });
    };
    COMPtr<Fixture> fixture;
    outcome.read = read(stream, fixture);
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = WrittenCompleteStream([&](IBinOutStream *out) { fixture->Save(out); });
    COMPtr<Fixture> copy;
    // An empty result means the fixture did not fit the block, which counts as not round-tripped.
    // Without this test nothing written could go on to be compared with nothing.
    outcome.roundTripped = !first.empty() && SUCCEEDED(read(first, copy)) &&
                           WrittenCompleteStream([&](IBinOutStream *out) { copy->Save(out); }) == first;
    return outcome;
}

ModelReadOutcome ExerciseSelection(const Bytes &input)
{
    ModelReadOutcome outcome;
    // The first byte is needed to pick the reader, so empty input has to be turned away before it
    // is indexed.
    if (input.empty())
    {
        outcome.read = E_FAIL;
        return outcome;
    }
    // Any byte value picks a reader, so no input is wasted on a bad choice: 4 gives 1, the
    // selected values, and 255 gives 0, the attribute selection.
    const BYTE reader = input[0] % 3;
    // The picking byte is left out of the data; an input of one byte gives the reader an empty
    // stream.
    const Bytes stream = StreamOf(Bytes(input.begin() + 1, input.end()));
    COMPtr<FakeChannelMap> map = SmallMap();
    // Reads the bytes with a reading context of their own; E_FAIL when no stream takes them.
    auto readWith = [](const Bytes &bytes, const std::function<HRESULT(const BinInStreamReader &)> &read) {
        COMPtr<IBinInStream> in = InputStream(bytes);
        if (!in)
            return E_FAIL;
        BinInStreamReader context(in.get());
        return Refusing([&] { return read(context); });
    };
    if (reader == 0)
    {
        AttributeSelection selection(map.get());
        outcome.read = readWith(stream, [&](const BinInStreamReader &r) { return selection.Read(r); });
        if (FAILED(outcome.read))
            return outcome;
        const Bytes first = Written([&](IBinOutStream *out) { selection.Write(out); });
        AttributeSelection copy(map.get());
        outcome.roundTripped =
            SUCCEEDED(readWith(StreamOf(first), [&](const BinInStreamReader &r) { return copy.Read(r); })) &&
            Written([&](IBinOutStream *out) { copy.Write(out); }) == first;
    }
    else if (reader == 1)
    {
        // The view has no storage of its own here: values read through it land in this block,
        // which is what gets compared at the end.
        SceneDataPtr block(SceneData::Create(map.get()));
        const AttributeValues view(nullptr, block.get());
        outcome.read =
            readWith(stream, [&](const BinInStreamReader &r) { return ReadSelectedValues(view, r); });
        if (FAILED(outcome.read))
            return outcome;
        // Everything is selected for the write, whatever the input had named, so the rewritten
        // stream covers the whole block and the two blocks can be compared in full.
        AttributeSelection all(map.get());
        all.SelectAll();
        const Bytes first = Written([&](IBinOutStream *out) { WriteSelectedValues(view, out, all); });
        SceneDataPtr copy(SceneData::Create(map.get()));
        const AttributeValues copyView(nullptr, copy.get());
        outcome.roundTripped = SUCCEEDED(readWith(StreamOf(first),
                                                  [&](const BinInStreamReader &r) {
                                                      return ReadSelectedValues(copyView, r);
                                                  })) &&
                               std::memcmp(copy->Values(), block->Values(), block->ValueBytes()) == 0;
    }
    else
    {
        AttributeLevelList list;
        outcome.read = readWith(stream, [&](const BinInStreamReader &r) { return list.Read(r); });
        if (FAILED(outcome.read))
            return outcome;
        const Bytes first = Written([&](IBinOutStream *out) { list.Write(out); });
        AttributeLevelList copy;
        // The lists are compared directly as well as by their bytes. No channel map takes part in
        // this branch.
        outcome.roundTripped =
            SUCCEEDED(readWith(StreamOf(first), [&](const BinInStreamReader &r) { return copy.Read(r); })) &&
            copy == list && Written([&](IBinOutStream *out) { copy.Write(out); }) == first;
    }
    return outcome;
}

ModelReadOutcome ExerciseLocation(const Bytes &data)
{
    RegisterModelTestClasses();
    ModelReadOutcome outcome;
    // The location is built inside Refusing, so a newer version or damaged data thrown by the
    // constructor comes back as a failed result.
    auto read = [](const Bytes &bytes, COMPtr<Location> &location) {
        const Bytes stream = StreamOf(bytes);
        COMPtr<IBinInStream> in = InputStream(stream);
        if (!in)
            return E_FAIL;
        return Refusing([&] {
            location = COMPtr<Location>(new Location(in.get()));
            return location->ReadResult();
        });
    };
    COMPtr<Location> location;
    outcome.read = read(data, location);
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = SavedData(*location.get());
    COMPtr<Location> copy;
    // The copy is used only after its read has succeeded. Positions are compared separately from
    // the bytes, so both the stored form and the objects must agree.
    outcome.roundTripped = SUCCEEDED(read(first, copy)) && SavedData(*copy.get()) == first &&
                           copy->Positions() == location->Positions();
    return outcome;
}

ModelReadOutcome ExercisePlotGroup(const Bytes &data)
{
    RegisterModelTestClasses();
    ModelReadOutcome outcome;
    COMPtr<FakeChannelMap> map = SmallMap();
    // Captures the map by reference, so the first read and the reread see the same channels and
    // their levels can be compared.
    auto read = [&](const Bytes &bytes, COMPtr<PlotGroup> &group) {
        MappedInput input(StreamOf(bytes), FakeChannelMap::kVersionKey,
                          static_cast<IChannelMap *>(map.get()));
        if (!input.opened)
            return E_FAIL;
        // The same map is entered under a second key, since the constructor of MappedInput takes
        // only one. It has to be there before the plot group is built, because building it is what
        // reads the record.
        input.reader.ObjectMap()->Add(ChannelMap::kObjectId, static_cast<IChannelMap *>(map.get()));
        return Refusing([&] {
            group = COMPtr<PlotGroup>(new PlotGroup(input.reader.Stream()));
            return group->ReadResult();
        });
    };
    COMPtr<PlotGroup> group;
    outcome.read = read(data, group);
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = SavedData(*group.get());
    COMPtr<PlotGroup> copy;
    // Three conditions in order: the reread succeeds, it saves to the same bytes, and its levels
    // equal those first read. The first guards the other two, as a failed read can leave the copy
    // empty.
    outcome.roundTripped =
        SUCCEEDED(read(first, copy)) && SavedData(*copy.get()) == first && copy->Levels() == group->Levels();
    return outcome;
}
