#pragma once
// The engine shows that the tests of the engine's parts share, each a real engine on a fake clock with the
// framework's containers: lights patched straight onto the channel map (EngineShowTest), fixtures added
// through the engine's undoable edits with a driver in memory on the first universe (FixtureShowTest),
// twelve dimmer channels with the show's undo history as the executor for the command lines and the mimic
// face (CommandShowTest), and the submaster pages (PageShowTest).

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/FixtureEditActions.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

inline DWORD DimmerLight()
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

// The identity of an object, to compare faces of one object.
IUnknown *RawIdentity(IUnknown *object)
{
    COMPtr<IUnknown> identity(object, IID_IUnknown);
    return identity.get();
}

class EngineShowTest : public ModelTest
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

inline DWORD PlainDimmer()
{
    static const DWORD type =
        RegisterPatchType("Channels dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

DWORD EditDimmer()
{
    static const DWORD type = RegisterPatchType("Edit dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// A fixture of count dimmer compartments on dimmers first, first + 1, ..., not in any show.
inline COMPtr<IFixture> DimmerFixture(DWORD count, DWORD first)
{
    return MakePatchFixture(EditDimmer(), count, first);
}

inline std::vector<IFixtureComp *> Compartments(std::initializer_list<IFixture *> fixtures)
{
    std::vector<IFixtureComp *> all;
    for (IFixture *fixture : fixtures)
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
            all.push_back(compartment.get());
    return all;
}

template <class T> InterfaceArray<T> ArrayOf(const std::vector<T *> &items)
{
    InterfaceArray<T> array;
    for (T *item : items)
        array.Add(item);
    return array;
}

template <class T> std::vector<T *> Items(const InterfaceArray<T> &array)
{
    std::vector<T *> items;
    for (DWORD i = 0; i < array.GetSize(); ++i)
        items.push_back(array[i]);
    return items;
}

// The engine's compartment container against the map's layout: every compartment laid out, none missing.
inline bool LayoutIsWhole(LightingEngine &engine)
{
    DWORD count = 0;
    engine.Edits().GetCompartmentContainer()->GetCount(&count);
    DWORD laidOut = 0;
    const DWORD *offsets = nullptr;
    engine.Channels().GetCompartmentOffsets(&laidOut, &offsets);
    return laidOut == count && std::find(offsets, offsets + laidOut, kNoIndex) == offsets + laidOut;
}

// Hears what the engine tells its observers: each event id with its data.
class EventLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        events.push_back({eventId, data});
        return S_OK;
    }
    std::vector<std::pair<DWORD, void *>> events;
};

class FixtureShowTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_TRUE(engine.Edits().GetCompartmentContainer());
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
    }
    void TearDown() override { engine.Shutdown(); }

    // Every channel up to count at full in the mimic, then a pass.
    void AllFullAndPass(DWORD channels)
    {
        for (DWORD c = 0; c < channels; ++c)
        {
            engine.Tree().GetMimic().SelectChannel(c);
            engine.Tree().GetMimic().SetToValue(100, false);
        }
        engine.Pass().RunPass();
    }
    // The dimmers of the list that the last pass lit, in list order.
    std::vector<DWORD> Lit(const std::vector<DWORD> &dimmers)
    {
        std::vector<DWORD> lit;
        for (DWORD d : dimmers)
            if (driver.Level(d) != 0)
                lit.push_back(d);
        return lit;
    }
    COMPtr<IAction> Added(DWORD firstChannel, bool oneChannel, std::initializer_list<IFixture *> fixtures)
    {
        return COMPtr<IAction>(
            new AddFixturesAction(&engine.Edits(), firstChannel, oneChannel, ListOf(fixtures)));
    }
    std::vector<IFixtureComp *> PatchOrder()
    {
        std::vector<IFixtureComp *> order;
        DWORD count = 0;
        engine.Edits().GetCompartmentContainer()->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureComp> compartment;
            engine.Edits().GetCompartmentContainer()->GetItemAs(i, IFixtureComp::iid, compartment.putVoid());
            order.push_back(compartment.get());
        }
        return order;
    }
    static InterfaceArray<IFixture> ListOf(std::initializer_list<IFixture *> fixtures)
    {
        return ArrayOf<IFixture>(std::vector<IFixture *>(fixtures));
    }

    // Adds the fixtures to the show, a channel for each compartment from the first channel on.
    void AddToShow(std::initializer_list<IFixture *> fixtures, DWORD firstChannel = 0)
    {
        InterfaceArray<IFixture> list;
        for (IFixture *fixture : fixtures)
            list.Add(fixture);
        COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(firstChannel, false, list);
        ASSERT_EQ(Do(add.get()), S_OK);
        mAdded.push_back(add);
    }
    // The mimic takes the channel's attribute at a raw value of its width.
    void SetRaw(DWORD channel, DWORD type, DWORD raw)
    {
        AttributeSelection only(engine.Edits().GetChannelMap());
        only.SetSelectedByKey(MakeAttributeKey(channel, type));
        engine.Tree().GetMimic().SetSelection(only);
        engine.Tree().GetMimic().SetToValue(raw, true);
    }
    std::vector<IFixture *> FixtureList()
    {
        std::vector<IFixture *> list;
        for (DWORD i = 0; COMPtr<IFixture> fixture = engine.Edits().GetFixture(i); ++i)
            list.push_back(fixture.get());
        return list;
    }
    std::vector<IFixtureComp *> CompartmentList() { return Items(engine.Edits().GetCompartments()); }

    FakeClock clock{1'000'000};
    // The engine's containers come from the framework.
    bool framework = TestFramework() != nullptr;
    // Before the engine, so that the engine lets go of it before it goes.
    MemoryDriver driver;
    LightingEngine engine{clock, false};

private:
    std::vector<COMPtr<IAction>> mAdded;
};

constexpr DWORD kChannels = 12;
// Channel c drives dimmer kFirstDimmer + c of the first universe.
constexpr DWORD kFirstDimmer = 10;

std::string UndoName(IUndoHistory *undo)
{
    ORX::String name;
    return undo->GetUndoName(&name) == S_OK ? name.narrow() : std::string();
}

class CommandShowTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        static const DWORD dimmer =
            RegisterPatchType("Command line dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        for (DWORD c = 0; c < kChannels; ++c)
        {
            lights.emplace_back(new PatchedCompartment(dimmer, kFirstDimmer + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        ASSERT_EQ(engine.Channels().GetChannelCount(), kChannels);
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        engine.Commands().SetExecutor(History());
        ASSERT_TRUE(engine.Commands().GetCommandHistory());
        engine.Pass().RunPass();
    }
    void TearDown() override
    {
        undo->Clear();
        engine.Shutdown();
        RunGuiThreadWork();
        ModelTest::TearDown();
    }
    IUndoHistory *History() { return static_cast<IUndoHistory *>(undo.get()); }
    IKSLightEngine &Face() { return engine.Face(); }
    IChannelMimic &MimicFace() { return engine.ChannelMimic(); }
    void Pass()
    {
        clock.Advance(EnginePass::kPassPeriodMicros);
        engine.Pass().RunPass();
    }
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            Pass();
    }
    DWORD RecordedCount()
    {
        DWORD count = 0;
        engine.Commands().GetCommandHistory()->GetCount(&count);
        return count;
    }
    std::string RecordedLine(DWORD index)
    {
        COMPtr<INameableObject> entry;
        if (FAILED(engine.Commands().GetCommandHistory()->GetItemAs(index, INameableObject::iid,
                                                                    entry.putVoid())))
            return {};
        return entry->GetName()->narrow();
    }
    // Every channel's dimmer as the driver has it, and which intensities the mimic has selected.
    std::vector<BYTE> Levels()
    {
        std::vector<BYTE> levels;
        for (DWORD c = 0; c < kChannels; ++c)
            levels.push_back(driver.Level(kFirstDimmer + c));
        return levels;
    }
    std::set<DWORD> Selected()
    {
        std::set<DWORD> selected;
        for (DWORD c = 0; c < kChannels; ++c)
            if (engine.Tree().GetMimic().IsAttributeSelected(c, kAttributeIntensity))
                selected.insert(c);
        return selected;
    }
    static std::vector<BYTE> LevelsOf(const std::set<DWORD> &lit, BYTE level)
    {
        std::vector<BYTE> levels(kChannels, 0);
        for (DWORD c : lit)
            levels[c] = level;
        return levels;
    }
    // Runs the line typed or posted; a posted one waits for the GUI thread's event loop.
    HRESULT Run(const char *line, bool posted)
    {
        ORX::String text(line);
        if (!posted)
            return Face().ExecuteCommand(&text, 1);
        EXPECT_EQ(Face().PostCommand(&text, 1), S_OK) << line;
        EXPECT_TRUE(Selected().empty()) << line << " ran before the event loop";
        RunGuiThreadWork();
        return S_OK;
    }
    // Nothing selected, nothing held, an empty undo history, a dark stage.
    void Clean()
    {
        engine.Tree().GetMimic().GetEffectScene()->ClearChildren();
        engine.Tree().GetMimic().ReleaseAll();
        engine.Tree().GetMimic().SetSelection(AttributeSelection(&engine.Channels()));
        undo->Clear();
        Pass();
    }

    FakeClock clock{1'000'000};
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    std::vector<COMPtr<PatchedCompartment>> lights;
    COMPtr<ZAFExecutor> undo{new ZAFExecutor};
};

// Counts the engine's notifications of one kind.
class PageLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
    {
        ++loads;
        return S_OK;
    }
    int loads = 0;
};

class PageShowTest : public ModelTest
{
protected:
    void TearDown() override { engine.Shutdown(); }

    IContainer *Pages() { return engine.Pages().GetSubmasterPageContainer(); }
    DWORD PageCount()
    {
        DWORD count = 0;
        Pages()->GetCount(&count);
        return count;
    }
    COMPtr<ISubMasterPage> PageAt(DWORD position)
    {
        COMPtr<ISubMasterPage> page;
        Pages()->GetItemAs(position, ISubMasterPage::iid, page.putVoid());
        return page;
    }
    COMPtr<IContainer> EntriesOf(DWORD position)
    {
        COMPtr<IContainer> entries;
        if (COMPtr<ISubMasterPage> page = PageAt(position))
            page->GetEntries(entries.put());
        return entries;
    }
    // Adds pages through the engine's factory, as the show does.
    void AddPages(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
        {
            COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(ORX::String(name));
            ASSERT_TRUE(add) << name;
            ASSERT_EQ(Do(add.get()), S_OK) << name;
        }
    }
    // A scene on the engine's map and a scene cue of it in the page's entry.
    COMPtr<Scene> Record(DWORD page, DWORD entry)
    {
        COMPtr<Scene> scene(CreateScene(engine.Edits().GetChannelMap()));
        COMPtr<ISceneCue> cue(new TestSceneCue(static_cast<IScene *>(scene.get())));
        EXPECT_EQ(EntriesOf(page)->Replace(entry, cue.get()), S_OK);
        return scene;
    }

    FakeClock clock{1'000'000};
    bool framework = TestFramework() != nullptr;
    LightingEngine engine{clock, false};
};

class CountingAction final : public ComObject<IScheduledAction>
{
public:
    HRESULT Execute(ISchedular *, DWORD *next) override
    {
        ++runs;
        *next = kFinished;
        return S_OK;
    }
    int runs = 0;
};

} // namespace
