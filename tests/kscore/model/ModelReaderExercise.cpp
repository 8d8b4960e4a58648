#include "tests/kscore/model/ModelReaderExercise.h"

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
#include "platform/com/ComPart.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ZafIds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

class TestDrawing final : public ComObject<IDrawing>, public IPersistObject
{
public:
    TestDrawing() = default;
    explicit TestDrawing(IBinInStream *stream) { Load(stream); }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (out && iid == IPersistObject::iid)
            return HandOut(static_cast<IPersistObject *>(this), out);
        return ComObject::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }
    HRESULT Load(IBinInStream *stream) override
    {
        DWORD version = 0;
        stream->ReadUInt32(&version);
        return stream->ReadUInt32(&value);
    }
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
    DWORD value = 0;
};

Bytes Written(const std::function<void(IBinOutStream *)> &write)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    write(out.get());
    return DataBytes(out.get());
}

} // namespace

MappedInput::MappedInput(const Bytes &bytes, DWORD key, IUnknown *object)
{
    static int serial = 0;
    mPath = (std::filesystem::temp_directory_path() /
             ("kestrane-model-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".bin"))
                .string();
    {
        std::ofstream file(mPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return;
    }
    if (!reader.ObjectMap())
        return;
    reader.ObjectMap()->Add(key, object);
    COMPtr<IBinInStreamClass> streams;
    TestFramework()->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, streams.putVoid());
    COMPtr<IBinInStream> stream;
    const ORX::String name(mPath);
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
    opened = true;
}

MappedInput::~MappedInput()
{
    std::remove(mPath.c_str());
}

void RegisterModelTestClasses()
{
    static const bool registered = [] {
        IObjectFactory *factory = TestFramework();
        COMPtr<IPersistClassObject> drawings(new ZAFPersistClass<TestDrawing>(kTestDrawingClass));
        factory->RegisterClassObject(drawings.get());
        RegisterFixtureClassObject(factory);
        RegisterLightClassObject(factory);
        RegisterFixtureObjectClass(factory);
        RegisterLocationClassObject(factory);
        RegisterPlotGroupClassObject(factory);
        return true;
    }();
    (void)registered;
}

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
    outcome.read = type->ReadResult();
    if (FAILED(outcome.read))
        return outcome;
    const Bytes first = Written([&](IBinOutStream *out) { type->Save(out); });
    const Bytes again = StreamOf(first);
    COMPtr<IBinInStream> second = InputStream(again);
    if (!second)
        return outcome;
    COMPtr<FixtureClass> copy(new FixtureClass(second.get()));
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
    outcome.roundTripped = true;
    for (const FixtureTextProperties &block : blocks)
    {
        COMPtr<FixtureClass> type(new FixtureClass(block));
        if (FAILED(type->ReadResult()))
            continue;
        std::ostringstream first;
        if (type->WriteText(first) != S_OK)
            continue;
        std::istringstream back(first.str());
        std::vector<FixtureTextProperties> reread;
        COMPtr<FixtureClass> copy;
        if (FAILED(ReadFixtureTextBlocks(back, reread, &error)) || reread.size() != 1 ||
            FAILED((copy = COMPtr<FixtureClass>(new FixtureClass(reread[0])))->ReadResult()))
        {
            outcome.roundTripped = false;
            continue;
        }
        std::ostringstream second;
        copy->WriteText(second);
        outcome.roundTripped = outcome.roundTripped && second.str() == first.str();
    }
    return outcome;
}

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
    COMPtr<Profile> copy(new Profile(second.get()));
    outcome.roundTripped = SUCCEEDED(copy->ReadResult()) && copy->Curve() == profile->Curve() &&
                           Written([&](IBinOutStream *out) { copy->Save(out); }) == first;
    return outcome;
}

namespace {

// A compartment read from the data of a stream; a newer version counts as refused.
COMPtr<Light> ReadCompartment(const Bytes &data, HRESULT *read)
{
    const Bytes stream = StreamOf(data);
    COMPtr<IBinInStream> in = InputStream(stream);
    if (!in)
    {
        *read = E_FAIL;
        return {};
    }
    try
    {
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
    outcome.roundTripped = SUCCEEDED(again) && Written([&](IBinOutStream *out) { copy->Save(out); }) == first;
    return outcome;
}

Bytes WrittenCompleteStream(const std::function<void(IBinOutStream *)> &write)
{
    constexpr std::size_t kBlock = 1024 * 1024;
    Bytes block(kBlock, 0);
    {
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
    for (const auto &channel : map.Channels())
        for (const auto &compartment : channel->Compartments())
            container->Append(compartment.get());
    map.BuildAttributeLayout(container.get());
    std::ostringstream dump;
    map.Dump(dump);
    return dump.str();
}

} // namespace

ModelReadOutcome ExerciseChannelMap(const Bytes &stream)
{
    ModelReadOutcome outcome;
    RegisterFakeCompartmentClass(TestFramework());
    DimmerType();
    MoverType();
    COMPtr<ChannelMap> map(new ChannelMap);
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
    const std::string first = LaidOutDump(*map.get());
    const Bytes written = WrittenCompleteStream([&](IBinOutStream *out) { map->Save(out); });
    COMPtr<ChannelMap> copy(new ChannelMap);
    MappedInput back(written, ChannelMap::kObjectId, static_cast<IChannelMap *>(copy.get()));
    if (!back.opened || FAILED(copy->Load(back.reader.Stream())))
        return outcome;
    const std::string second = LaidOutDump(*copy.get());
    outcome.roundTripped =
        second == first && WrittenCompleteStream([&](IBinOutStream *out) { copy->Save(out); }) == written;
    return outcome;
}
