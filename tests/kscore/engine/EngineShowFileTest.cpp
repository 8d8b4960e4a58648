// The engine's part of the show file: the exact bytes of a new engine's part, a show written and read into
// a fresh engine writing the same bytes again, the older versions with their defaults, a newer one refused
// before anything is read, the interfaces and dimmer profiles of the file, and parts cut short.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/model/Profile.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/XORX.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kGolden = std::string(KESTRANE_TEST_DATA_DIR) + "/engine/new-engine-part.bin";

// The engine's part written on a memory stream: its bytes after the stream's header.
Bytes PartBytes(LightingEngine &engine)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    EXPECT_EQ(engine.Write(out.get()), S_OK);
    return DataBytes(out.get());
}

// The engine's part as a complete stream, with the tables of its shared objects.
Bytes PartStream(LightingEngine &engine)
{
    return WrittenCompleteStream([&](IBinOutStream *out) { EXPECT_EQ(engine.Write(out), S_OK); });
}

// A complete stream read into the engine as the show reader reads it: from a stream of a storage, the
// channel map named in the object map.
HRESULT ReadStream(LightingEngine &engine, const Bytes &complete)
{
    COMPtr<IStorage> storage;
    StgCreateMemoryStorage(storage.put());
    COMPtr<IStream> raw;
    storage->CreateStream(u"Main", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, raw.put());
    raw->Write(complete.data(), static_cast<ULONG>(complete.size()), nullptr);
    raw.reset();
    BinInStreamReader context;
    context.ObjectMap()->Add(ChannelMap::kObjectId, static_cast<IChannelMap *>(&engine.Channels()));
    COMPtr<IBinInStream> stream;
    const HRESULT opened =
        GetBinInStreamClass()->CreateOnStorage(context.ObjectMap(), storage.get(), u"Main", stream.put());
    if (FAILED(opened))
        return opened;
    context.Attach(stream.get());
    return engine.Read(context);
}

// Data without shared objects read the same way.
HRESULT ReadPart(LightingEngine &engine, const Bytes &data)
{
    return ReadStream(engine, StreamOf(data));
}

Bytes ContainerForm(DWORD count = 0)
{
    return U32(1) + U32(count) + U32(0u - count);
}

Bytes Slice(const Bytes &bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + count)));
}

std::vector<std::pair<std::string, DWORD>> DriversOf(LightingEngine &engine)
{
    std::vector<std::pair<std::string, DWORD>> list;
    engine.Pass().ReadDrivers([&](const DriverList &drivers) {
        for (const auto &entry : drivers)
            list.emplace_back(GetDriverSpec(*entry).narrow(), entry->universe);
    });
    return list;
}

class EngineShowFileTest : public FixtureShowTest
{
protected:
    void SetUp() override
    {
        FixtureShowTest::SetUp();
        // The class objects a show's reader makes its objects with, as the program registers them.
        RegisterModelTestClasses();
        for (LightingEngine *each : {&engine, &fresh})
            each->SetDriverSource([this](const ORX::String &spec) {
                ++acquired;
                if (spec != ORX::String("memory"))
                    return DMXDriverRef();
                driver.AddRef();
                return DMXDriverRef::Adopt(&driver);
            });
    }
    void TearDown() override
    {
        fresh.Shutdown();
        FixtureShowTest::TearDown();
    }
    // The empty channel map's record, as a new engine writes it.
    Bytes EmptyMapRecord()
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        fresh.Channels().Save(out.get());
        return DataBytes(out.get());
    }

    LightingEngine fresh{clock, false};
    int acquired = 0;
};

TEST_F(EngineShowFileTest, NewEnginePartIsTheGoldenFile)
{
    const Bytes written = PartBytes(fresh);
    const std::string golden = ReadFile(kGolden);
    EXPECT_BYTES(written, Bytes(golden.begin(), golden.end()));

    // The tail, by hand: the routing record (version 1, pair at 0, run of 8 from 2, copy of 128 from 0; DMX
    // in, run and pair on, copy off), the spare light sources, no dimmer profile, no interface.
    const Bytes tail = U32(1) + U32(0) + U32(2) + U32(8) + U32(0) + U32(128) + Hex("01 01 00 01") +
                       ContainerForm() + Hex("FF FF") + U32(0);
    ASSERT_GE(written.size(), tail.size());
    EXPECT_BYTES(Slice(written, written.size() - tail.size(), tail.size()), tail);
    EXPECT_BYTES(Slice(written, 0, 4), U32(13));
}

TEST_F(EngineShowFileTest, ShowReadIntoAFreshEngineWritesTheSameBytes)
{
    COMPtr<IFixture> first = DimmerFixture(3, 0);
    COMPtr<IFixture> second = DimmerFixture(2, 20);
    AddToShow({first.get(), second.get()});
    COMPtr<Profile> half(new Profile(50));
    engine.Containers().Append(EngineContainers::kProfiles, static_cast<IProfile *>(half.get()));
    engine.Edits().SetDimmerProfile(std::vector<DWORD>{1, 4095}, half.get());
    DMXInputRouting routing;
    routing.copyEnabled = true;
    routing.runCount = 16;
    engine.Pass().SetDMXInSettings(routing);
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 3));
    engine.Pass().SetDrivers(std::move(drivers));

    const Bytes written = PartStream(engine);
    ASSERT_EQ(ReadStream(fresh, written), S_OK);
    EXPECT_BYTES(PartStream(fresh), written);
    EXPECT_EQ(DriversOf(fresh), (std::vector<std::pair<std::string, DWORD>>{{"memory", 3}}));
    EXPECT_EQ(fresh.Pass().GetDMXInSettings().runCount, 16u);
    EXPECT_TRUE(fresh.Pass().GetDMXInSettings().copyEnabled);
    ASSERT_NE(fresh.Edits().GetDimmerProfile(4095), nullptr);
    EXPECT_EQ(fresh.Edits().GetDimmerProfile(1), fresh.Edits().GetDimmerProfile(4095));
    EXPECT_TRUE(LayoutIsWhole(fresh));
    EXPECT_EQ(fresh.Edits().FixtureTypes().Count(), 1u);
}

TEST_F(EngineShowFileTest, OlderVersionsKeepTheEnginesDefaults)
{
    // A version-1 part ends after the submaster pages: no plot groups, buttons, step sources, profiles,
    // locations, routing, dimmer profiles or interfaces.
    DMXInputRouting before;
    before.runCount = 3;
    fresh.Pass().SetDMXInSettings(before);
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    fresh.Pass().SetDrivers(std::move(drivers));
    const Bytes data = U32(1) + ContainerForm() + ContainerForm() + EmptyMapRecord() + ContainerForm() +
                       ContainerForm() + ContainerForm() + ContainerForm();
    ASSERT_EQ(ReadPart(fresh, data), S_OK);
    EXPECT_EQ(fresh.Pass().GetDMXInSettings().runCount, 3u);
    EXPECT_TRUE(DriversOf(fresh).empty());
    DWORD stepSources = 0;
    fresh.Containers().Get(EngineContainers::kStepSources)->GetCount(&stepSources);
    EXPECT_EQ(stepSources, 10u);
}

TEST_F(EngineShowFileTest, InterfacesOfTheFileBecomeTheDriverList)
{
    // Version 13 from a new engine's part with the interface list replaced.
    const Bytes golden = PartBytes(fresh);
    const Bytes head = Slice(golden, 0, golden.size() - 4);
    struct Case
    {
        const char *name;
        DWORD version;
        Bytes interfaces;
        std::vector<std::pair<std::string, DWORD>> expected;
    };
    const Case cases[] = {
        {"one with its universe", 13, U32(1) + stringForm("memory") + U32(5), {{"memory", 5}}},
        {"the same twice shares one driver",
         13,
         U32(2) + stringForm("memory") + U32(0) + stringForm("memory") + U32(1),
         {{"memory", 0}, {"memory", 1}}},
        {"an unknown spec adds nothing", 13, U32(1) + stringForm("nothing here") + U32(0), {}},
        {"version 12 has no universes",
         12,
         U32(2) + stringForm("memory") + stringForm("memory"),
         {{"memory", 0}, {"memory", 0}}},
    };
    for (const Case &c : cases)
    {
        Bytes data = U32(c.version) + Slice(head, 4, head.size() - 4) + c.interfaces;
        LightingEngine reader{clock, false};
        reader.SetDriverSource([this](const ORX::String &spec) {
            if (spec != ORX::String("memory"))
                return DMXDriverRef();
            driver.AddRef();
            return DMXDriverRef::Adopt(&driver);
        });
        EXPECT_EQ(ReadPart(reader, data), S_OK) << c.name;
        EXPECT_EQ(DriversOf(reader), c.expected) << c.name;
        reader.Shutdown();
    }
}

TEST_F(EngineShowFileTest, DimmerProfileBeyondTheTableIsReadAndDropped)
{
    COMPtr<Profile> half(new Profile(50));
    fresh.Containers().Append(EngineContainers::kProfiles, static_cast<IProfile *>(half.get()));
    fresh.Edits().SetDimmerProfile(std::vector<DWORD>{7}, half.get());
    Bytes written = PartStream(fresh);
    // The entry of dimmer 7 names dimmer 4096 instead: it sits after the routing and the spare light
    // sources, before the rest of the dimmer list.
    const Bytes entry = Hex("07 00 01 00");
    auto at = std::search(written.begin(), written.end(), entry.begin(), entry.end());
    ASSERT_NE(at, written.end());
    at[0] = 0x00;
    at[1] = 0x10;
    LightingEngine reader{clock, false};
    ASSERT_EQ(ReadStream(reader, written), S_OK);
    for (DWORD dimmer : {0u, 7u, 4095u})
        EXPECT_EQ(reader.Edits().GetDimmerProfile(dimmer), nullptr) << dimmer;
    reader.Shutdown();
}

TEST_F(EngineShowFileTest, NewerVersionIsRefusedBeforeAnythingIsRead)
{
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    fresh.Pass().SetDrivers(std::move(drivers));
    try
    {
        ReadPart(fresh, U32(14) + ContainerForm(1));
        ADD_FAILURE() << "a version-14 part was read";
    }
    catch (const XORX &refused)
    {
        EXPECT_EQ(refused.hr, kNewerStoredVersion);
    }
    EXPECT_TRUE(DriversOf(fresh).empty());
    DWORD stepSources = 0;
    fresh.Containers().Get(EngineContainers::kStepSources)->GetCount(&stepSources);
    EXPECT_EQ(stepSources, 10u);
}

TEST_F(EngineShowFileTest, NewerRoutingRecordThrowsNeedAppUpdate)
{
    Bytes written = PartBytes(fresh);
    const Bytes routing = U32(1) + U32(0) + U32(2) + U32(8) + U32(0) + U32(128);
    auto at = std::search(written.begin(), written.end(), routing.begin(), routing.end());
    ASSERT_NE(at, written.end());
    at[0] = 2;
    EXPECT_THROW(ReadPart(fresh, written), NeedAppUpdate);
}

TEST_F(EngineShowFileTest, PartCutShortFailsWithoutReadingPastItsEnd)
{
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 2));
    engine.Pass().SetDrivers(std::move(drivers));
    const Bytes written = PartBytes(engine);
    LightingEngine reader{clock, false};
    for (std::size_t length = 0; length < written.size(); ++length)
    {
        HRESULT hr = S_OK;
        try
        {
            hr = ReadPart(reader, Slice(written, 0, length));
        }
        catch (const NeedAppUpdate &)
        {
            hr = E_FAIL;
        }
        catch (const XORX &error)
        {
            hr = error.hr;
        }
        EXPECT_TRUE(FAILED(hr)) << "cut at " << length;
    }
    reader.Shutdown();
}

TEST_F(EngineShowFileTest, CountsOfTheFileStopAtTheFirstFailedRead)
{
    // Counts that no file of that length can hold: the read fails at once instead of running the count.
    const Bytes golden = PartBytes(fresh);
    const Bytes beforeInterfaces = Slice(golden, 0, golden.size() - 4);
    const Bytes beforeDimmers = Slice(golden, 0, golden.size() - 6);
    struct Case
    {
        const char *name;
        Bytes data;
    };
    const Case cases[] = {
        {"interfaces", beforeInterfaces + U32(0xFFFFFFFF)},
        {"interfaces after one", beforeInterfaces + U32(0x7FFFFFFF) + stringForm("memory") + U32(0)},
        {"dimmer profiles without their end", beforeDimmers + Hex("01 00 01 00")},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(FAILED(ReadPart(fresh, c.data))) << c.name;
}

} // namespace
