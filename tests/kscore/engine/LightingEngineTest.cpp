// The engine: its pass from the mimic through the cross-patch and the fades to the drivers, the patch
// built from the channel map's lights, and its thread, paced by the clock and stopped by a join.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <set>

namespace {

DWORD DimmerLight()
{
    static const DWORD type =
        RegisterPatchType("Engine dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Intensity at the start dimmer, a 16-bit pan on the next two.
DWORD PanLight()
{
    static const DWORD type = RegisterPatchType(
        "Engine pan", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}, {kAttributePan, kImpl16, {1, 2, 0, 0}}});
    return type;
}

class LightingEngineTest : public ModelTest
{
protected:
    // A light of the type at the dimmer, patched to a new channel at the index.
    void Light(DWORD type, DWORD dimmer, DWORD channel, BYTE scale = 255)
    {
        lights.emplace_back(new PatchedCompartment(type, dimmer, scale));
        ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
    }
    void Drive(DMXDriver *driver, DWORD universe)
    {
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(driver, universe));
        engine.Pass().SetDrivers(std::move(drivers));
    }
    // The mimic sets the channel's intensity to the percentage.
    void MimicPercent(DWORD channel, DWORD percent)
    {
        engine.Tree().GetMimic().SelectChannel(channel);
        engine.Tree().GetMimic().SetToValue(percent, false);
    }

    FakeClock clock{5'000'000};
    // The engine's containers come from the framework.
    bool framework = TestFramework() != nullptr;
    // Before the engine, so that the engine lets go of it before it goes.
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    std::vector<COMPtr<PatchedCompartment>> lights;
};

TEST_F(LightingEngineTest, AMimicLevelOfHalfShowsAs128InTheDriversUniverseAfterOnePass)
{
    Light(DimmerLight(), 512 + 10, 0);
    engine.Edits().RebuildChannelLayout();
    Drive(&driver, 1);
    MimicPercent(0, 50);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 + 10), 128);
    EXPECT_EQ(driver.Level(10), 128);
    EXPECT_EQ(driver.transmits, 1);
    EXPECT_TRUE(engine.Edits().IsDimmerPatched(522));
}

TEST_F(LightingEngineTest, AMimicFadeRunsOnTheEnginesClockPassByPass)
{
    Light(DimmerLight(), 40, 0);
    engine.Edits().RebuildChannelLayout();
    engine.Tree().GetMimic().SelectChannel(0);
    SceneDataPtr look(SceneData::Create(&engine.Channels()));
    look->Values()[engine.Channels().GetChannelEntries()[0].intensityOffset] = 255;
    engine.Tree().GetMimic().SetMimicValues(*look, 2000);
    // 10 ms passes of the fake clock: a quarter, half and all of the two seconds.
    const std::pair<int, BYTE> expected[] = {{0, 0}, {50, 63}, {100, 127}, {200, 255}};
    int passes = 0;
    for (const auto &[at, level] : expected)
    {
        for (; passes < at; ++passes)
        {
            engine.Pass().RunPass();
            clock.Advance(EnginePass::kPassPeriodMicros);
        }
        engine.Pass().RunPass();
        EXPECT_EQ(engine.Pass().GetOutputLevel(40), level) << "after " << at << " passes";
    }
    EXPECT_FALSE(engine.Tree().GetMimic().IsFading(0, kAttributeIntensity));
}

TEST_F(LightingEngineTest, AWideAttributeDrivesConsecutiveDimmersAndOnlyTheIntensityIsScaled)
{
    Light(PanLight(), 100, 0, 128);
    engine.Edits().RebuildChannelLayout();
    const DWORD intensity = engine.Channels().AttributeIndex((0 << 16) | kAttributeIntensity);
    const DWORD pan = engine.Channels().AttributeIndex((0 << 16) | kAttributePan);
    ASSERT_NE(pan, kNoIndex);
    // Full intensity; pan 0x1234 (stored little-endian: 0x34 in the first slot, 0x12 in the second).
    engine.Tree().GetMimic().SetLevelsFromPairs({{intensity, 0xFFFFFFFF}, {pan, 0x1234u * 0x10001u}}, false);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(100), 128);
    EXPECT_EQ(engine.Pass().GetOutputLevel(101), 0x34);
    EXPECT_EQ(engine.Pass().GetOutputLevel(102), 0x12);
    EXPECT_EQ(engine.Pass().GetOutputLevel(103), 0);
}

TEST_F(LightingEngineTest, ExcludedChannelsAndUnpatchedLightsDriveNothing)
{
    Light(DimmerLight(), 20, 0);
    Light(DimmerLight(), kNoIndex, 1);
    Light(DimmerLight(), 21, 2);
    engine.Edits().RebuildChannelLayout();
    engine.Edits().SetChannelExcluded(2, true);
    for (DWORD c : {0u, 1u, 2u})
        engine.Tree().GetMimic().SetLevelsFromPairs(
            {{engine.Channels().AttributeIndex(c << 16 | 1), 0xFFFFFFFF}}, true);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(20), 255);
    EXPECT_EQ(engine.Pass().GetOutputLevel(21), 0);
    EXPECT_FALSE(engine.Edits().IsDimmerPatched(21));
    engine.Edits().SetChannelExcluded(2, false);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(21), 255);
    // The same by the channel object.
    engine.Edits().SetChannelExcluded(engine.Channels().GetChannel(2), true);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(21), 0);
    EXPECT_TRUE(engine.Channels().IsChannelExcluded(2));
    engine.Edits().SetChannelExcluded(static_cast<IChannel *>(nullptr), false);
    EXPECT_TRUE(engine.Channels().IsChannelExcluded(2)) << "no channel changes nothing";
}

TEST_F(LightingEngineTest, TheTreeRendersThroughTheMimicUntilItTakesOver)
{
    Light(DimmerLight(), 0, 0);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Scene> look(CreateScene(&engine.Channels()));
    look->SetLevelByIndex(0, 60);
    engine.Tree().Root().AddChild(static_cast<ILightSource *>(look.get()), 255);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 60);
    ASSERT_TRUE(engine.Tree().GetMimic().Take(0, kAttributeIntensity));
    look->SetLevelByIndex(0, 90);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 60) << "a taken attribute keeps the mimic's value";
    engine.Tree().GetMimic().ReleaseAll();
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 90);
    engine.Tree().GetMimic().SetFloor(0, 200);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 200) << "the DMX-in floor lifts the intensity";
}

TEST_F(LightingEngineTest, ADimmerProfileShapesTheOutputAndRefusesDimmersPastTheEnd)
{
    Light(DimmerLight(), 30, 0);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Profile> half(new Profile(50));
    EXPECT_EQ(engine.Edits().SetDimmerProfile(4096, half.get()), E_INVALIDARG);
    EXPECT_EQ(engine.Edits().SetDimmerProfile(30, half.get()), S_OK);
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(30), 128);
}

TEST_F(LightingEngineTest, TimedFadesReachFullInOneSecondOfPassesAndMergeByHighestValue)
{
    Light(DimmerLight(), 40, 0);
    engine.Edits().RebuildChannelLayout();
    MimicPercent(0, 50);
    const TimedFadeList::Target targets[] = {{40, 255}, {41, 255}};
    ASSERT_EQ(engine.Pass().Fades().Add(targets, 2), S_OK);
    for (int pass = 0; pass < 40; ++pass)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
    }
    EXPECT_EQ(engine.Pass().GetOutputLevel(40), 128) << "the mimic's 128 is higher than the fade's 102";
    EXPECT_EQ(engine.Pass().GetOutputLevel(41), 102);
    for (int pass = 0; pass < 60; ++pass)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
    }
    EXPECT_EQ(engine.Pass().GetOutputLevel(40), 255);
    EXPECT_EQ(engine.Pass().GetOutputLevel(41), 255);
    EXPECT_EQ(engine.Pass().Fades().ActiveCount(), 0u);
}

TEST_F(LightingEngineTest, AChangeInTheCompartmentContainerRepatches)
{
    COMPtr<IContainer> compartments(engine.Containers().Get(EngineContainers::kCompartments));
    ASSERT_TRUE(compartments);
    Light(DimmerLight(), 50, 0);
    compartments->Append(static_cast<IFixtureComp *>(lights.back().get()));
    engine.Edits().RebuildChannelLayout();
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(50), 255);
    lights.back()->SetDimmer(60);
    compartments->NotifyChanged(0, 0);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(50), 0);
    EXPECT_EQ(engine.Pass().GetOutputLevel(60), 255);
    engine.Shutdown();
    lights.back()->SetDimmer(70);
    compartments->NotifyReset();
    EXPECT_FALSE(engine.Edits().IsDimmerPatched(70)) << "a shut-down engine no longer listens";
}

TEST_F(LightingEngineTest, AFixturesLightIsPatchedAtItsDimmer)
{
    COMPtr<Fixture> fixture(new Fixture(TestType(PanLight()), nullptr, 1));
    COMPtr<IFixtureComp> light;
    ASSERT_EQ(fixture->GetCompartment(0, light.put()), S_OK);
    ASSERT_TRUE(light);
    ASSERT_EQ(light->SetDimmer(512 * 3 + 200), S_OK);
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    const DWORD pan = engine.Channels().AttributeIndex((0 << 16) | kAttributePan);
    engine.Tree().GetMimic().SetLevelsFromPairs({{pan, 0xABCDu * 0x10001u}}, false);
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 * 3 + 200), light->GetScaleLevel());
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 * 3 + 201), 0xCD);
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 * 3 + 202), 0xAB);
    engine.Channels().Unpatch(light.get(), true);
}

TEST_F(LightingEngineTest, EachEngineHasARefreshLockOfItsOwnName)
{
    LightingEngine second(clock, false);
    const std::string first = engine.Pass().RefreshMutexName();
    ASSERT_EQ(first.rfind("RefreshMutex", 0), 0u);
    const unsigned number = static_cast<unsigned>(std::stoul(first.substr(12)));
    EXPECT_GE(number, 2u);
    EXPECT_EQ(second.Pass().RefreshMutexName(), "RefreshMutex" + std::to_string(number + 1));
}

// The identity of an object, to compare faces of one object.
IUnknown *RawIdentity(IUnknown *object)
{
    COMPtr<IUnknown> identity(object, IID_IUnknown);
    return identity.get();
}

TEST_F(LightingEngineTest, ANewEngineHasItsFadersSubmastersAndStepSources)
{
    ASSERT_EQ(engine.Tree().Modulators().GetSize(), 256u);
    ASSERT_EQ(engine.Tree().Faders().GetSize(), 261u);
    for (DWORD i = 0; i < 256; ++i)
        ASSERT_EQ(RawIdentity(engine.Tree().Faders()[i]), RawIdentity(engine.Tree().Modulators()[i]))
            << "input fader " << i;

    COMPtr<IEnumLightSource> children;
    ASSERT_EQ(engine.Tree().Root().EnumChildren(children.put()), S_OK);
    std::vector<IUnknown *> inRoot;
    for (;;)
    {
        COMPtr<ILightSource> child;
        ULONG fetched = 0;
        if (children->Next(1, child.put(), &fetched) != S_OK || fetched == 0)
            break;
        inRoot.push_back(RawIdentity(child.get()));
    }
    // The mimic's effect scene, the scene fader, then the 32 submasters.
    ASSERT_EQ(inRoot.size(), 34u);
    EXPECT_EQ(inRoot[0], RawIdentity(engine.Tree().GetMimic().GetEffectScene()));
    SceneFader *sceneFader = engine.Tree().GetSceneFader();
    ASSERT_NE(sceneFader, nullptr);
    EXPECT_EQ(inRoot[1], RawIdentity(static_cast<ILightSource *>(sceneFader)));
    DWORD count = 0;
    engine.Containers().Get(EngineContainers::kSubmasterLightSources)->GetCount(&count);
    EXPECT_EQ(count, 32u);
    for (DWORD i = 0; i < 32; ++i)
    {
        SubMaster *submaster = engine.Tree().GetSubmaster(i);
        ASSERT_NE(submaster, nullptr);
        EXPECT_EQ(inRoot[2 + i], RawIdentity(static_cast<ILightSource *>(submaster))) << "submaster " << i;
        EXPECT_EQ(submaster->GetFader(), engine.Tree().Modulators()[2 + i]) << "submaster " << i;
    }
    EXPECT_EQ(engine.Tree().GetSubmaster(32), nullptr);
    // Input faders 0 and 1 are the scene fader's manual faders: moving them reaches it, moving 2 does not.
    for (DWORD input : {0u, 1u, 2u})
    {
        sceneFader->GetOutput();
        engine.Tree().Faders()[input]->SetLevel(200);
        EXPECT_EQ(sceneFader->IsDirty(), input < 2) << "input fader " << input;
    }

    struct Case
    {
        const char *name;
        DWORD identity;
        LONG faderEntry; // -1: not in the fader array
    };
    const Case cases[] = {
        {"Periodic 1", 0x80000006, -1}, {"Periodic 2", 0x80000005, -1}, {"Periodic 3", 0x80000004, -1},
        {"Periodic 4", 0x80000003, -1}, {"Periodic 5", 0x80000002, -1}, {"Manual 1", 0x80000007, 256},
        {"Manual 2", 0x80000008, 257},  {"Manual 3", 0x80000009, 258},  {"Manual 4", 0x8000000A, 259},
        {"Manual 5", 0x8000000B, 260},
    };
    IContainer *sources = engine.Containers().Get(EngineContainers::kStepSources);
    sources->GetCount(&count);
    ASSERT_EQ(count, std::size(cases));
    for (DWORD k = 0; k < count; ++k)
    {
        const Case &c = cases[k];
        COMPtr<IStepSource> source;
        ASSERT_EQ(sources->GetItemAs(k, IStepSource::iid, source.putVoid()), S_OK) << c.name;
        ORX::String name;
        source->GetName(&name);
        EXPECT_EQ(name, ORX::String(c.name));
        COMPtr<IPersistObject2> persist = QueryAs<IPersistObject2>(source.get());
        DWORD identity = 0;
        ASSERT_TRUE(persist) << c.name;
        persist->GetVersion(&identity);
        EXPECT_EQ(identity, c.identity) << c.name;
        EXPECT_TRUE(source->IsRunning()) << c.name;
        COMPtr<IFader> fader = QueryAs<IFader>(source.get());
        EXPECT_EQ(bool(fader), c.faderEntry >= 0) << c.name;
        if (c.faderEntry >= 0)
        {
            EXPECT_EQ(RawIdentity(engine.Tree().Faders()[c.faderEntry]), RawIdentity(source.get())) << c.name;
        }
        EXPECT_EQ(RawIdentity(engine.Containers().FindStepSource(ORX::String(c.name)).get()),
                  RawIdentity(source.get()))
            << c.name;
    }
    EXPECT_FALSE(engine.Containers().FindStepSource(ORX::String("Manual 6")));
    EXPECT_FALSE(engine.Containers().FindProfile(ORX::String("Manual 1")))
        << "a lookup stays in its own container";
}

TEST_F(LightingEngineTest, TheContainersAreRegisteredByTypeNumberAndName)
{
    struct Case
    {
        LONG type;
        const char *name; // null: unregistered
        IContainer *container;
    };
    const auto container = [&](EngineContainers::Container which) { return engine.Containers().Get(which); };
    const Case cases[] = {
        {0, "Compartment", container(EngineContainers::kCompartments)},
        {1, "Fixture", container(EngineContainers::kFixtures)},
        {2, "Effect", container(EngineContainers::kEffects)},
        {3, "Step Source", container(EngineContainers::kStepSources)},
        {4, "Profile", container(EngineContainers::kProfiles)},
        {5, "Modulator", container(EngineContainers::kModulators)},
        {6, "Submaster Page", container(EngineContainers::kSubmasterPages)},
        {7, "Position", container(EngineContainers::kPositions)},
        {8, nullptr, nullptr},
        {9, "Plot Group", container(EngineContainers::kPlotGroups)},
        {10, nullptr, nullptr},
        {11, "Button Page", engine.Pages().Buttons().Pages()},
    };
    std::set<IContainer *> distinct;
    for (const Case &c : cases)
    {
        ORX::String name;
        EXPECT_EQ(engine.Containers().GetTypeName(c.type, &name), c.name != nullptr) << c.type;
        if (c.name)
        {
            EXPECT_EQ(name, ORX::String(c.name)) << c.type;
        }
        COMPtr<IIndex> registered;
        engine.Containers().GetContainer(c.type, registered.put());
        EXPECT_EQ(RawIdentity(registered.get()), c.container ? RawIdentity(c.container) : nullptr) << c.type;
        if (c.container)
            distinct.insert(c.container);
    }
    EXPECT_EQ(distinct.size(), 10u) << "every type has a container of its own";
    ORX::String unique;
    ASSERT_EQ(engine.Containers().UniqueNameFor(3, ORX::String("Periodic 1"), &unique), S_OK);
    EXPECT_NE(unique, ORX::String("Periodic 1")) << "the registry knows the built-in step sources' names";
}

TEST_F(LightingEngineTest, TheEngineAnswersItsThreeFacesAndItsCountNeverDeletesIt)
{
    IUnknown *identity = RawIdentity(static_cast<IPersistObject2 *>(&engine));
    struct Case
    {
        const char *name;
        IID iid;
        bool answered;
    };
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, true},
        {"IPersistObject2", IPersistObject2::iid, true},
        {"IKSLightEngine", IKSLightEngine::iid, true},
        {"ISubject", ISubject::iid, true},
        {"IPersistObject", IPersistObject::iid, false},
        {"IChannelMimic", IChannelMimic::iid, false},
        {"IContainerObserver", IContainerObserver::iid, false},
    };
    for (const Case &c : cases)
    {
        COMPtr<IUnknown> face(identity, c.iid);
        EXPECT_EQ(bool(face), c.answered) << c.name;
        if (face)
        {
            EXPECT_EQ(RawIdentity(face.get()), identity) << c.name;
        }
    }
    EXPECT_EQ(RawIdentity(static_cast<IPersistObject2 *>(&engine)), identity)
        << "IUnknown is the persist face";
    IPersistObject2 *persist = &engine;
    DWORD version = 0;
    EXPECT_EQ(persist->Load(nullptr), E_NOTIMPL);
    EXPECT_EQ(persist->Save(nullptr), E_NOTIMPL);
    EXPECT_EQ(persist->GetVersion(&version), E_NOTIMPL);
    EXPECT_EQ(engine.Face().GetBufferSizes(), (std::pair<DWORD, DWORD>{512, 4096}));
    EXPECT_EQ(engine.Face().GetDimmerCount(), 4096u);
    EXPECT_EQ(engine.Face().GetRootLightSource(), static_cast<ILightSource *>(&engine.Tree().Root()));
    EXPECT_EQ(engine.Edits().GetChannelMap(), engine.Face().GetLightMap());
    EXPECT_EQ(engine.Pages().GetSubPages()->GetId(), EnginePages::kSubPagesAdjusterId);
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), -1);
}

TEST_F(LightingEngineTest, AnInputFaderDrivesItsSubmasterThroughThePass)
{
    Light(DimmerLight(), 10, 0);
    engine.Edits().RebuildChannelLayout();
    Drive(&driver, 0);
    COMPtr<Scene> look(CreateScene(engine.Edits().GetChannelMap()));
    look->SetLevelByIndex(0, 255);
    // Submaster 3 is driven by input fader 5, which the default DMX-in run feeds from channel 5.
    engine.Tree().GetSubmaster(3)->SetSource(static_cast<ILightSource *>(look.get()));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 0) << "a submaster at 0 adds nothing";

    // With DMX-in on, the run sets fader 5 from the DMX-in block at every pass, read or not.
    engine.Face().SetDMXInEnabled(0);
    engine.Tree().Faders()[5]->SetLevel(128);
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 128) << "set by hand";

    engine.Face().SetDMXInEnabled(1);
    driver.input.assign(512, 0);
    driver.input[5] = 255;
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 255) << "fed from the DMX input";
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(5), 255);
    const BYTE *first = nullptr;
    const BYTE *end = nullptr;
    engine.Face().GetSubmasterFaderLevels(&first, &end);
    ASSERT_EQ(end - first, 32);
    EXPECT_EQ(first[3], 255);
    engine.Face().GetDMXInLevels(&first, &end);
    ASSERT_EQ(end - first, 512);
    EXPECT_EQ(first[5], 255);

    engine.Face().SetDMXInEnabled(0);
    EXPECT_EQ(engine.Face().IsDMXInEnabled(), 0);
    driver.input[5] = 64;
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 255) << "with DMX-in off the faders keep their levels";
    engine.Face().GetDMXInLevels(&first, &end);
    EXPECT_EQ(first[5], 255) << "and the frame is not read";

    DMXInputRouting copy;
    copy.runEnabled = copy.pairEnabled = false;
    copy.copyEnabled = true;
    engine.Pass().SetDMXInSettings(copy);
    engine.Tree().Faders()[5]->SetLevel(0);
    driver.input[0] = 100;
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 100) << "the copy lifts channel 0's floor";
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(5), 0) << "the run is off";
}

// Subscribes to the fixture notification when it is attached and records every event it hears.
class RecordingEngineObserver final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *subject) override
    {
        return QueryAs<ISubject>(subject)->Subscribe(this, FixturesChangedMsgId(), 0);
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        events.push_back(eventId);
        return S_OK;
    }
    std::vector<DWORD> events;
};

TEST_F(LightingEngineTest, TheFixtureTypeTableListsTheLargestTypeFirstWithItsChannelsAscending)
{
    struct Placed
    {
        DWORD type;
        DWORD channel;
    };
    // In container order: the pan type appears first but has fewer fixtures.
    const Placed placed[] = {{PanLight(), 2}, {DimmerLight(), 5}, {DimmerLight(), 1}, {DimmerLight(), 3}};
    IContainer *fixtures = engine.Containers().Get(EngineContainers::kFixtures);
    std::vector<COMPtr<Fixture>> kept;
    DWORD unit = 1;
    for (const Placed &p : placed)
    {
        kept.emplace_back(new Fixture(TestType(p.type), nullptr, unit++));
        COMPtr<IFixtureComp> light;
        ASSERT_EQ(kept.back()->GetCompartment(0, light.put()), S_OK);
        ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), p.channel), kNoIndex);
        fixtures->Append(static_cast<IFixture *>(kept.back().get()));
    }
    COMPtr<RecordingEngineObserver> observer(new RecordingEngineObserver);
    ASSERT_EQ(static_cast<ISubject *>(&engine)->Attach(observer.get()), S_OK);
    engine.Edits().OnFixturesChanged();
    static_cast<ISubject *>(&engine)->Detach(observer.get());
    EXPECT_EQ(observer->events, std::vector<DWORD>{FixturesChangedMsgId()});

    ASSERT_EQ(engine.Face().GetFixtureTypeCount(), 2u);
    const auto &records = engine.Edits().FixtureTypes().Records();
    EXPECT_EQ(records[0].channels, (std::vector<DWORD>{1, 3, 5}));
    EXPECT_EQ(records[1].channels, std::vector<DWORD>{2});
    EXPECT_EQ(engine.Face().GetFixtureTypeChannelCount(0), 3u);
    EXPECT_EQ(engine.Face().GetFixtureTypeChannelCount(1), 1u);
    EXPECT_EQ(engine.Face().GetFixtureTypeChannelCount(2), 0u);
    ORX::String name;
    EXPECT_EQ(engine.Face().GetFixtureTypeName(0, &name), S_OK);
    EXPECT_EQ(name, ORX::String("Engine dimmer"));
    EXPECT_EQ(engine.Face().GetFixtureTypeName(2, &name), E_INVALIDARG);

    fixtures->Clear();
    engine.Edits().RebuildFixtureTypes();
    EXPECT_EQ(engine.Face().GetFixtureTypeCount(), 0u);
    for (const COMPtr<Fixture> &fixture : kept)
    {
        COMPtr<IFixtureComp> light;
        fixture->GetCompartment(0, light.put());
        engine.Channels().Unpatch(light.get(), true);
    }
}

TEST_F(LightingEngineTest, StepSourcesAreToldByNameAndChannelsKeepTheirRecordEnableFlag)
{
    COMPtr<IStepSource> periodic = engine.Containers().FindStepSource(ORX::String("Periodic 3"));
    ASSERT_TRUE(periodic);
    EXPECT_TRUE(engine.Containers().StopStepSource(ORX::String("Periodic 3")));
    EXPECT_FALSE(periodic->IsRunning());
    EXPECT_TRUE(engine.Containers().StartStepSource(ORX::String("Periodic 3")));
    EXPECT_TRUE(periodic->IsRunning());
    EXPECT_TRUE(engine.Containers().StepStepSource(ORX::String("Periodic 3")));
    EXPECT_FALSE(engine.Containers().StopStepSource(ORX::String("Periodic 9")));
    EXPECT_FALSE(engine.Containers().StepStepSource(ORX::String("")));

    Light(DimmerLight(), 30, 0);
    Light(DimmerLight(), 31, 4);
    engine.Edits().RebuildChannelLayout();
    struct Case
    {
        const char *name;
        DWORD channel;
        int set; // -1: left as it is
        BYTE expected;
    };
    const Case cases[] = {
        {"never set", 0, -1, 1},
        {"switched off", 0, 0, 0},
        {"another channel keeps its own", 4, -1, 1},
        {"switched on", 0, 1, 1},
        {"a channel not allocated", 2, 0, 0},
        {"past the channels", 600, 1, 0},
    };
    for (const Case &c : cases)
    {
        if (c.set >= 0)
            engine.Recorder().SetRecordEnabled(c.channel, static_cast<BYTE>(c.set));
        EXPECT_EQ(engine.Recorder().IsRecordEnabled(c.channel), c.expected) << c.name;
    }
}

TEST_F(LightingEngineTest, ShutdownLetsTheShowGoOnceAndASecondCallDoesNothing)
{
    COMPtr<IContainer> sources(engine.Containers().Get(EngineContainers::kStepSources));
    COMPtr<IStepSource> manual = engine.Containers().FindStepSource(ORX::String("Manual 1"));
    ASSERT_TRUE(manual);
    for (int round = 0; round < 2; ++round)
    {
        engine.Shutdown();
        EXPECT_EQ(engine.Tree().Modulators().GetSize(), 0u) << round;
        EXPECT_EQ(engine.Tree().Faders().GetSize(), 0u) << round;
        EXPECT_EQ(engine.Tree().GetSubmaster(0), nullptr) << round;
        EXPECT_EQ(engine.Tree().GetSceneFader(), nullptr) << round;
        EXPECT_FALSE(engine.Tree().Root().HasChildren()) << round;
        DWORD count = 1;
        sources->GetCount(&count);
        EXPECT_EQ(count, 0u) << round;
        COMPtr<IIndex> registered;
        engine.Containers().GetContainer(3, registered.put());
        EXPECT_FALSE(registered) << "the registry is empty, round " << round;
    }
}

TEST(LightingEngineThreadTest, TheThreadOutputsEveryPassAndStopsByJoining)
{
    MemoryDriver driver;
    LightingEngine engine;
    ASSERT_TRUE(engine.Pass().IsThreadRunning());
    COMPtr<PatchedCompartment> light(new PatchedCompartment(DimmerLight(), 5, 255));
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));
    engine.Tree().GetMimic().SelectChannel(0);
    engine.Tree().GetMimic().SetToValue(50, false);
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000));
    EXPECT_EQ(driver.Level(5), 128);
    EXPECT_TRUE(engine.Tree().GetMimic().WaitForRefresh(5'000));

    engine.Shutdown();
    EXPECT_FALSE(engine.Pass().IsThreadRunning());
    const std::uint64_t passes = engine.Pass().PassCount();
    engine.Shutdown();
    EXPECT_EQ(engine.Pass().PassCount(), passes);
}

TEST(LightingEngineThreadTest, TheEngineThreadCarriesItsName)
{
    const int before = ThreadsNamed("Engine pass");
    LightingEngine engine;
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000)) << "the thread names itself before its first pass";
    EXPECT_EQ(ThreadsNamed("Engine pass"), before + 1);
    engine.Shutdown();
}

TEST(LightingEngineThreadTest, FadersMovedByHandMeetTheDMXInputOfTheRunningPass)
{
    MemoryDriver driver;
    // The frame is fixed before the engine reads it: channel 5 feeds input fader 5 (submaster 3).
    driver.input.assign(512, 0);
    driver.input[5] = 255;
    LightingEngine engine;
    COMPtr<PatchedCompartment> light(new PatchedCompartment(DimmerLight(), 7, 255));
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Scene> look(CreateScene(engine.Edits().GetChannelMap()));
    look->SetLevelByIndex(0, 255);
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));

    DMXInputRouting routing;
    for (int round = 0; round < 50; ++round)
    {
        // The GUI thread moves faders, swaps the submaster's look and changes the routing while passes run.
        engine.Tree().Faders()[5 + round % 3]->SetLevel(static_cast<BYTE>(round));
        engine.Tree().GetSubmaster(3)->SetSource(round % 2 ? nullptr
                                                           : static_cast<ILightSource *>(look.get()));
        routing.runEnabled = round % 4 != 3;
        engine.Pass().SetDMXInSettings(routing);
    }
    engine.Tree().GetSubmaster(3)->SetSource(static_cast<ILightSource *>(look.get()));
    routing.runEnabled = true;
    engine.Pass().SetDMXInSettings(routing);
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000));
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000));
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(5), 255) << "the DMX input sets the fader at every pass";
    EXPECT_EQ(driver.Level(7), 255);
    engine.Shutdown();
}

TEST(LightingEngineThreadTest, OnAFakeClockEachPassWaitsForItsTenMilliseconds)
{
    FakeClock clock(0);
    LightingEngine engine(clock, true);
    for (int step = 0; step < 5; ++step)
    {
        const std::uint64_t before = engine.Pass().PassCount();
        clock.Advance(EnginePass::kPassPeriodMicros);
        ASSERT_TRUE(engine.Pass().WaitForPasses(before + 1, 5'000)) << "step " << step;
    }
    engine.Shutdown();
    EXPECT_FALSE(engine.Pass().IsThreadRunning());
}

TEST_F(LightingEngineTest, AValueBehindACheckSumDrivesItsOwnDimmerAndNoOtherChannelsValue)
{
    // For each type above the check-sums, a light of a type of intensity (DMX0), a check-sum (DMX1) and
    // the type (DMX2), at dimmer 4i on channel i: each channel's block is followed by the next one's.
    std::vector<DWORD> types;
    for (DWORD type = kAttributeCheckSum2 + 1; type < kAttributeTypeCount; ++type)
    {
        const DWORD checksum = type % 2 ? kAttributeCheckSum : kAttributeCheckSum2;
        const std::string name = "Engine behind " + std::to_string(type);
        const DWORD kind = RegisterPatchType(name.c_str(), {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                            {checksum, kImpl8, {1, 0, 0, 0}},
                                                            {type, kImpl8, {2, 0, 0, 0}}});
        const DWORD channel = static_cast<DWORD>(types.size());
        Light(kind, 4 * channel, channel);
        types.push_back(type);
    }
    engine.Edits().RebuildChannelLayout();
    std::vector<std::pair<DWORD, DWORD>> levels;
    for (DWORD i = 0; i < types.size(); ++i)
    {
        const DWORD index = engine.Channels().AttributeIndex(MakeAttributeKey(i, types[i]));
        ASSERT_NE(index, kNoIndex) << types[i];
        levels.emplace_back(index, 0xFFFFFFFF);
    }
    engine.Tree().GetMimic().SetLevelsFromPairs(levels, false);
    engine.Pass().RunPass();
    for (DWORD i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ(engine.Pass().GetOutputLevel(4 * i + 2), 255) << "type " << types[i];
        EXPECT_EQ(engine.Pass().GetOutputLevel(4 * i), 0) << "type " << types[i] << ": its intensity";
        EXPECT_FALSE(engine.Edits().IsDimmerPatched(4 * i + 1)) << "type " << types[i] << ": the check-sum";
    }
}

} // namespace
