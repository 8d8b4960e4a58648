// The core's entry registers the model's class objects with the framework, once it can be reached.

#include "kscore/module/ModuleEntry.h"
#include "zaf/client/ClientLibrary.h"

#include "kscore/engine/CueInformation.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/Light.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "kscore/model/ShowModelStorage.h"
#include "kscore/model/SymbolCache.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/Storage.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Each test finds the framework as the program does when it calls the core's entry: without the
// model's class objects, which an earlier test's call registered.
class ModuleEntryTest : public testing::Test
{
protected:
    void SetUp() override { FreshProcessFramework(); }
};

TEST_F(ModuleEntryTest, RegisteringTheClassesMakesTheModelsObjectsKnownToTheFramework)
{
    // The same factory pointer is used before and after the entry, so the entry has to add its
    // classes to the framework that is already there and not put another in its place.
    IObjectFactory *factory = TestFramework();
    ASSERT_NE(factory, nullptr);
    struct Case
    {
        const char *name;
        ClassId id;
    };
    const Case cases[] = {
        {"fixture type", FixtureClassId()},  {"compartment", LightClassId()},
        {"fixture", FixtureObjectClassId()}, {"dimmer profile", ProfileClassId()},
        {"location", LocationClassId()},     {"plot group", PlotGroupClassId()},
    };
    for (const Case &c : cases)
    {
        COMPtr<IZAFClassObject> none;
        // Any result but S_OK will do here; the test does not fix which failure an unknown class
        // id gives.
        EXPECT_NE(factory->GetClassObject(c.id, IZAFClassObject::iid, none.putVoid()), S_OK) << c.name;
    }
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    for (const Case &c : cases)
    {
        // The second pass asks for IPersistClassObject, so a class object that is registered but
        // lacks this interface fails as well.
        COMPtr<IPersistClassObject> registered;
        EXPECT_EQ(factory->GetClassObject(c.id, IPersistClassObject::iid, registered.putVoid()), S_OK)
            << c.name;
    }
}

// The data folder of the test's own while it lives, so that the symbols folder is the test's.
class DataHome
{
public:
    DataHome()
    {
        // The value is copied into a string at once, because the pointer from getenv may no longer
        // be valid after the setenv below.
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            mOld = old;
        // The final 1 makes setenv replace a value that is already set. With 0 an existing data
        // folder would stay in use and the test would write its symbols there.
        setenv("XDG_DATA_HOME", mDir.path().c_str(), 1);
    }
    ~DataHome()
    {
        // The optional tells a variable that was not set from one that was set to nothing, so the
        // first is removed again and not left behind as an empty value.
        if (mOld)
            setenv("XDG_DATA_HOME", mOld->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    const std::string &Path() const { return mDir.path(); }

private:
    // Members are destroyed after the destructor's body has run, so the environment has stopped
    // naming this folder by the time the TempDir goes.
    TempDir mDir{"module-data"};
    std::optional<std::string> mOld;
};

// Before the entry the symbol cache only caches; after it, what fixture types store is a symbol file in
// the symbols folder, read back from there once the cache has forgotten it.
TEST_F(ModuleEntryTest, AfterTheEntryFixtureTypeSymbolsAreSymbolFiles)
{
    ASSERT_NE(TestFramework(), nullptr);
    // It has to stand before the entry and the store, so that the symbols folder is already the
    // test's own when the file is written.
    DataHome data;
    // The file functions and the cache belong to the process, and an earlier test's entry may have
    // set them. Once both are emptied, the file found below can only be due to the entry called
    // here.
    SetSymbolFileFunctions({});
    SymbolCache::Clear();
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    COMPtr<CDrawing> drawing(new CDrawing);
    // The temporary COMPtr gives up its reference at the end of the statement, and from then on
    // the drawing keeps the line. The coordinates 0.25 and 0.5 are exact in binary floating point,
    // so the points can be compared for equality after their way through the file.
    drawing->AddItem(COMPtr<DrawingItem>(new Line(Point{0, 0}, Point{0.25, 0.5})).get(), false);
    const ORX::String name("entry.kssym");
    ASSERT_TRUE(SymbolCache::Store(name, static_cast<IDrawing *>(drawing.get())));
    EXPECT_TRUE(std::filesystem::is_regular_file(data.Path() + "/Kestrane/LX Symbols/entry.kssym"));
    // Without this the lookup would be served from memory, and the test would pass even if the
    // file could not be read.
    SymbolCache::Clear();
    COMPtr<IDrawing> read = SymbolCache::Lookup(name);
    // A cast of a null pointer gives null, so the single check below covers both a failed lookup
    // and a drawing of another class.
    auto *plain = dynamic_cast<CDrawing *>(read.get());
    ASSERT_NE(plain, nullptr) << "the symbol was read from its file";
    ASSERT_EQ(plain->Items().size(), 1u);
    EXPECT_EQ(plain->Items()[0]->Points(), drawing->Items()[0]->Points());
    // The symbol and the file functions must not outlive the test, because the data folder they
    // worked with goes away with it.
    SymbolCache::Clear();
    SetSymbolFileFunctions({});
}

// A cue of any kind: it carries the cue information the framework makes under it.
class OuterCue final : public ComObject<IPersistObject>
{
public:
    // Loading and saving succeed without touching the stream. The test needs the object only for
    // its identity and its IPersistObject interface, not for anything it stores.
    HRESULT Load(IBinInStream *) override { return S_OK; }
    HRESULT Save(IBinOutStream *) override { return S_OK; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
};

// Two separate things are checked: that each effect class is found by its id and gives the
// expected name, and that the category holds these two and no more. The count would also show a
// class that was listed twice.
TEST_F(ModuleEntryTest, TheEffectClassesAreListedUnderTheirCategory)
{
    IObjectFactory *factory = TestFramework();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    ClassId sequence = 0;
    // The id is asked of a class object made for this one statement and then let go. It has to
    // equal the id of the registered object, or the lookup in the loop fails.
    COMPtr<EffectClass>(EffectClass::MakeSequenceClass())->GetClassId(&sequence);
    struct Case
    {
        const char *name;
        ClassId id;
    };
    const Case cases[] = {{"Sub-scene", Scene::SceneEffectClassId()}, {"Sequence", sequence}};
    for (const Case &c : cases)
    {
        COMPtr<IEffectClass> effectClass;
        ASSERT_EQ(factory->GetClassObject(c.id, IEffectClass::iid, effectClass.putVoid()), S_OK) << c.name;
        ORX::String name;
        effectClass->GetName(&name);
        EXPECT_EQ(name.narrow(), c.name);
    }
    DWORD count = 0;
    EXPECT_EQ(factory->CountClassObjects(&EffectClass::kCategory, &count), S_OK);
    EXPECT_EQ(count, 2u);
}

TEST_F(ModuleEntryTest, TheFrameworkMakesACuesInformationAggregatedUnderTheCue)
{
    IObjectFactory *factory = TestFramework();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);

    COMPtr<OuterCue> cue(new OuterCue);
    COMPtr<IUnknown> inner;
    // COM demands IID_IUnknown when an object is created under an outer one. The pointer that
    // comes back is the inner object's own IUnknown, the one interface whose QueryInterface is not
    // passed on to the cue, so the next step must go through it to reach ICueInformation.
    ASSERT_EQ(factory->CreateInstance(cue.get(), CueInformation::CueInformationClassId(), IID_IUnknown,
                                      inner.putVoid()),
              S_OK);
    COMPtr<ICueInformation> information;
    ASSERT_EQ(inner->QueryInterface(ICueInformation::iid, information.putVoid()), S_OK);
    // The number counts hundredths: 1225 is shown as 12.25 with a Q in front.
    information->SetNumber(1225);
    ORX::String text;
    information->GetNumberText(&text);
    EXPECT_EQ(std::string(text.c_str()), "Q12.25");

    // Asked for anything else, the information answers with the cue's own faces.
    COMPtr<IPersistObject> back;
    EXPECT_EQ(information->QueryInterface(IPersistObject::iid, back.putVoid()), S_OK);
    // Comparing the pointers shows that the answer is the very cue made above and not a second
    // object with the same interface.
    EXPECT_EQ(back.get(), static_cast<IPersistObject *>(cue.get()));

    COMPtr<IUnknown> alone;
    // Cue information cannot exist without a cue: with no outer object the creation has to fail
    // and leave the result pointer null.
    EXPECT_NE(factory->CreateInstance(nullptr, CueInformation::CueInformationClassId(), IID_IUnknown,
                                      alone.putVoid()),
              S_OK);
    EXPECT_EQ(alone.get(), nullptr);
}

// Every item of a container as the object it is.
template <class T> std::vector<T *> ItemsOf(IContainer *container)
{
    // The pointers are borrowed. Each COMPtr lets go at the end of its round, so the result is
    // valid only while the container holds its items. The cast to T is not checked, so the caller
    // has to know the real class of the items.
    std::vector<T *> items;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IPersistObject> item;
        container->GetItemAs(i, IPersistObject::iid, item.putVoid());
        items.push_back(static_cast<T *>(item.get()));
    }
    return items;
}

// The show is written to a storage file, read into a second model, and then compared with the
// first. The kinds differ in how they are checked: groups and locations by their contents, the
// fixture type and the light by their class ids.
TEST_F(ModuleEntryTest, AShowsPlotGroupsAndLocationsReadBackThroughTheClassesTheEntryRegistered)
{
    ASSERT_NE(TestFramework(), nullptr);
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    ShowModel show = ShowModel::Create();
    ASSERT_TRUE(show.fixtures && show.compartments && show.plotGroups && show.locations);
    COMPtr<FixtureClass> type(new FixtureClass(0, 1));
    COMPtr<IFixture> fixture;
    type->CreateFixture(nullptr, fixture.put());
    COMPtr<IFixtureComp> compartment;
    fixture->GetCompartment(0, compartment.put());
    show.fixtures->Append(fixture.get());
    show.compartments->Append(compartment.get());
    // Channel 0 is used here and asked for again at the end, which shows that the patch came back
    // along with the objects.
    show.channelMap->PatchToNewChannel(compartment.get(), 0);
    show.channelMap->BuildAttributeLayout(show.compartments.get());

    COMPtr<PlotGroup> group(new PlotGroup);
    ORX::String name("Front");
    group->SetName(&name);
    group->SetWithLevels(true);
    group->Levels().Append(0x00000001, 0x80000000);
    show.plotGroups->Append(static_cast<IPersistObject *>(group.get()));
    COMPtr<Location> location(new Location("Centre"));
    location->SetPosition(0, {0x11111111, 0x22222222});
    show.locations->Append(static_cast<IPersistObject *>(location.get()));

    TempDir dir("module-show");
    const ORX::String path(dir.file("show.kst"));
    {
        // The inner block lets go of the root storage before the file is opened again. It was
        // created with STGM_SHARE_EXCLUSIVE, so opening it a second time while this pointer lived
        // would be refused.
        COMPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.utf16(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   root.put()),
                  S_OK);
        ASSERT_EQ(SaveShowModel(root.get(), show), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    COMPtr<IStorage> root;
    ASSERT_EQ(
        StgOpenStorage(path.utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.put()),
        S_OK);
    // A second, separate model takes the data, so that nothing compared below can be an object
    // left from the first.
    ShowModel back = ShowModel::Create();
    ASSERT_EQ(LoadShowModel(root.get(), back), S_OK);

    const std::vector<PlotGroup *> groups = ItemsOf<PlotGroup>(back.plotGroups.get());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Name(), "Front");
    EXPECT_TRUE(groups[0]->WithLevels());
    EXPECT_EQ(groups[0]->Levels(), group->Levels());
    const std::vector<Location *> locations = ItemsOf<Location>(back.locations.get());
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0]->Name(), "Centre");
    EXPECT_EQ(locations[0]->Positions(), location->Positions());
    // The fixture (KS 1) with its fixture type (KS 0) and its light (KS 2), made by class id.
    const std::vector<IPersistObject *> fixtures = ItemsOf<IPersistObject>(back.fixtures.get());
    ASSERT_EQ(fixtures.size(), 1u);
    // The items are taken as plain IPersistObject and asked for IFixture, so a wrong class gives a
    // null pointer and a failed check instead of a bad cast.
    COMPtr<IFixture> readFixture = QueryAs<IFixture>(fixtures[0]);
    ASSERT_TRUE(readFixture);
    IFixtureClass *readType = readFixture->GetFixtureClass();
    ASSERT_TRUE(readType);
    ClassId typeId = 0;
    QueryAs<IPersistObject>(readType)->GetClassId(&typeId);
    EXPECT_EQ(typeId, FixtureClassId());
    const std::vector<IPersistObject *> lights = ItemsOf<IPersistObject>(back.compartments.get());
    ASSERT_EQ(lights.size(), 1u);
    ClassId lightId = 0;
    lights[0]->GetClassId(&lightId);
    EXPECT_EQ(lightId, LightClassId());
    EXPECT_TRUE(back.channelMap->IsChannelAllocated(0));
    // Both the show that was built and the one that was read are shut down, each with its fixtures
    // before its compartments, while the models still hold the containers.
    for (ShowModel *model : {&show, &back})
        for (IContainer *container : {model->fixtures.get(), model->compartments.get()})
            container->Shutdown();
}

// A sequence stored as an object of a show: the reader meets the sequence's class id, then each step's
// and each look's, and the framework makes every one through the class objects the entry registered.
TEST_F(ModuleEntryTest, ASequenceAndItsStepsReadBackByClassIdThroughTheFramework)
{
    ASSERT_NE(TestFramework(), nullptr);
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    COMPtr<ChannelMap> map(new ChannelMap);
    COMPtr<Sequence> sequence(CreateSequence(map.get(), ORX::String("Chase")));
    for (DWORD k = 0; k < 2; ++k)
    {
        // Each step differs in its data, so that swapped steps or looks would be noticed. Step 0
        // has an up time of 0 and level 100 in byte 0; step 1 has an up time of 200 and level 101
        // in byte 1.
        COMPtr<Scene> look(CreateScene(map.get()));
        look->SetDataByte(k, static_cast<BYTE>(100 + k));
        // The position -1 puts the step at the end, which is why the steps are later expected in
        // the order of k.
        ASSERT_EQ(sequence->AddStep(-1, ORX::String("Step " + std::to_string(k)), 1, 200 * k, 300,
                                    static_cast<ILightSource *>(look.get())),
                  S_OK);
    }
    COMPtr<IPersistObject> stored = QueryAs<IPersistObject>(static_cast<ISequence *>(sequence.get()));
    ASSERT_TRUE(stored);
    const Bytes stream = WrittenCompleteStream(
        [&](IBinOutStream *out) { EXPECT_EQ(out->WritePersistObject(stored.get()), S_OK); });
    ASSERT_FALSE(stream.empty());

    // The reader is given the live channel map under its object id, the same map that the sequence
    // and its looks were created with.
    MappedInput input(stream, ChannelMap::kObjectId, static_cast<IChannelMap *>(map.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<IPersistObject> read;
    ASSERT_EQ(input.reader->ReadPersistObject(read.put()), S_OK);
    COMPtr<ISequence> back = QueryAs<ISequence>(read.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), ORX::String("Chase"));
    COMPtr<IContainer> steps;
    back->GetSteps(steps.put());
    DWORD count = 0;
    steps->GetCount(&count);
    ASSERT_EQ(count, 2u);
    for (DWORD k = 0; k < count; ++k)
    {
        COMPtr<ISequenceStep> step;
        ASSERT_EQ(steps->GetItemAs(k, ISequenceStep::iid, step.putVoid()), S_OK);
        ClassId id = 0;
        QueryAs<IPersistObject>(step.get())->GetClassId(&id);
        EXPECT_EQ(id, SequenceStep::StepClassId()) << k;
        ORX::String name;
        step->GetName(&name);
        EXPECT_EQ(name.narrow(), "Step " + std::to_string(k));
        // GetTiming fills three values, but only the up time varies from step to step, so it alone
        // can tell the steps apart.
        DWORD first = 0, up = 0, down = 0;
        step->GetTiming(&first, &up, &down);
        EXPECT_EQ(up, 200 * k) << k;
        BYTE level = 0;
        QueryAs<IScene>(step->GetLightSource())->GetDataByte(k, &level);
        EXPECT_EQ(level, 100 + k) << k;
    }
    // The references are released by hand for both sequences, the built one and the one read back.
    // The cast gives the two pointers one type, as the braced list requires.
    for (ISequence *made : {static_cast<ISequence *>(sequence.get()), back.get()})
        QueryAs<IObjectLifeTime>(made)->ReleaseReferences();
}

} // namespace
