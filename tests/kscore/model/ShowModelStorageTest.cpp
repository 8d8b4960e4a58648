// The model's part of a show in a compound file: fixtures, compartments in patch order, the channel map,
// plot groups and locations saved and read back equal (by description, by identity of shared
// compartments and by the bytes written again), seen by an independent reader, and refused when damaged.

#include "kscore/model/ShowModelStorage.h"

#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Light.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/OrxString.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/ClientLibrary.h"

#include <sstream>

namespace {

// Fetches the item through the interface named by I. The result code is dropped, so callers keep
// the position below CountOf.
template <class I> COMPtr<I> ItemOf(IContainer *container, DWORD position)
{
    COMPtr<I> item;
    container->GetItemAs(position, I::iid, item.putVoid());
    return item;
}

DWORD CountOf(IContainer *container)
{
    DWORD count = 0;
    container->GetCount(&count);
    return count;
}

std::string Text(const ORX::String &text)
{
    return text.narrow();
}

// Everything the model holds, as text.
std::string Describe(const ShowModel &model)
{
    // Two models are compared through this text, so a property left out here is not covered by the
    // equality checks. Items are printed in container order, which makes a changed order show up
    // as a difference.
    std::ostringstream out;
    for (DWORD f = 0; f < CountOf(model.fixtures.get()); ++f)
    {
        COMPtr<IFixture> fixture = ItemOf<IFixture>(model.fixtures.get(), f);
        ORX::String type;
        fixture->GetFixtureClass()->GetName(&type);
        out << "fixture " << Text(type) << " unit " << fixture->GetUnitNumber() << " plan "
            << fixture->IsShownOnPlan() << ":";
        for (DWORD c = 0; c < fixture->GetCompartmentCount(); ++c)
        {
            COMPtr<IFixtureComp> compartment;
            fixture->GetCompartment(c, compartment.put());
            ORX::String name, gel;
            DWORD dimmer = 0;
            compartment->GetName(&name);
            compartment->GetGelType(&gel);
            compartment->GetDimmer(&dimmer);
            // The dimmer is printed as signed, so a DWORD of 0xFFFFFFFF reads as -1.
            out << " [" << Text(name) << " " << static_cast<LONG>(dimmer) << " " << Text(gel) << "]";
        }
        out << "\n";
    }
    out << "patch order:";
    for (DWORD c = 0; c < CountOf(model.compartments.get()); ++c)
    {
        ORX::String name;
        ItemOf<IFixtureComp>(model.compartments.get(), c)->GetName(&name);
        out << " " << Text(name);
    }
    out << "\n";
    model.channelMap->Dump(out);
    for (DWORD g = 0; g < CountOf(model.plotGroups.get()); ++g)
    {
        // The temporary COMPtr is gone after this statement, so the raw pointer relies on the
        // container keeping the group alive. The cast is unchecked and holds only while this
        // container has nothing but PlotGroup objects in it.
        auto *group = static_cast<PlotGroup *>(ItemOf<IPersistObject>(model.plotGroups.get(), g).get());
        out << "group " << Text(group->Name()) << " " << group->WithLevels() << ":";
        // Ids and levels are printed in hexadecimal; std::dec is restored after each pair because
        // the setting would otherwise stick to the stream and change the numbers printed later.
        for (const auto &[id, level] : group->Levels().Pairs())
            out << " " << std::hex << id << "=" << level << std::dec;
        out << "\n";
    }
    for (DWORD l = 0; l < CountOf(model.locations.get()); ++l)
    {
        // The same borrowing as for the groups: the container has to outlive the use of this
        // pointer, and each item must really be a Location.
        auto *location = static_cast<Location *>(ItemOf<ILocation>(model.locations.get(), l).get());
        out << "location " << Text(location->Name()) << ":";
        for (const auto &[channelId, panTilt] : location->Positions())
            out << " " << channelId << "=" << panTilt.pan << "/" << panTilt.tilt;
        out << "\n";
    }
    return out.str();
}

// Returns the raw bytes of the model's stream, read in blocks of up to 4096 until a read yields
// nothing. A stream that cannot be opened gives an empty vector, the same as an empty stream, so a
// caller that needs the difference must check. The stream is released on return, which lets it be
// opened exclusively again.
std::vector<BYTE> StreamBytes(IStorage *storage)
{
    COMPtr<IStream> stream;
    std::vector<BYTE> bytes;
    if (FAILED(storage->OpenStream(kShowModelStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return bytes;
    BYTE buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    return bytes;
}

class ShowModelStorageTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The classes the program has: registered by the core's entry alone.
        ASSERT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
        // Three compartments for the strip and one for the par: Build asks for strip indexes 0 to
        // 2 and par index 0.
        strip = COMPtr<FixtureClass>(new FixtureClass(0, 3));
        strip->Name().SetText("Strip", false);
        par = COMPtr<FixtureClass>(new FixtureClass(0, 1));
        par->Name().SetText("Par", false);
    }
    void TearDown() override
    {
        // Covers both models whether or not a test filled them: a model that was never created has
        // null containers, which are skipped.
        for (ShowModel *model : {&show, &back})
            for (IContainer *container : {model->fixtures.get(), model->compartments.get()})
                if (container)
                    container->Shutdown();
    }

    // Appends to show.fixtures, so show must have been created first. The order of calls decides
    // the fixture's position, which the tests use to find it again.
    COMPtr<IFixture> AddFixture(FixtureClass *type, DWORD unit)
    {
        COMPtr<IFixture> fixture;
        type->CreateFixture(nullptr, fixture.put());
        fixture->SetUnitNumber(unit);
        show.fixtures->Append(fixture.get());
        return fixture;
    }
    static COMPtr<IFixtureComp> Compartment(IFixture *fixture, DWORD index)
    {
        COMPtr<IFixtureComp> compartment;
        fixture->GetCompartment(index, compartment.put());
        return compartment;
    }

    // Two fixtures, their compartments in a patch order of their own, two patched channels, a plot group
    // and two locations.
    void Build()
    {
        show = ShowModel::Create();
        COMPtr<IFixture> first = AddFixture(strip.get(), 11);
        COMPtr<IFixture> second = AddFixture(par.get(), 3);
        second->SetShownOnPlan(false);
        // The par comes first, then strip compartments 2, 0 and 1. This differs from both the
        // fixture order and the index order, so a load that rebuilt the list by walking the
        // fixtures would not match.
        const COMPtr<IFixtureComp> order[] = {Compartment(second.get(), 0), Compartment(first.get(), 2),
                                              Compartment(first.get(), 0), Compartment(first.get(), 1)};
        LONG dimmer = 40;
        for (const COMPtr<IFixtureComp> &compartment : order)
        {
            // Dimmers follow the patch order: 40 for the par, 41 for strip 2, 42 for strip 0 and
            // 43 for strip 1.
            compartment->SetDimmer(static_cast<DWORD>(dimmer++));
            show.compartments->Append(compartment.get());
        }
        order[1]->SetGelType("L201");
        order[0]->SetName("Centre par");
        // Strip compartment 0 is patched first, and the round trip test expects it back as the
        // first compartment of channel 0.
        show.channelMap->PatchToNewChannel(order[2].get(), 0);
        show.channelMap->PatchToNewChannel(order[0].get(), 4);
        // Comes after the patching and after the list is filled, since the layout is built from
        // these compartments.
        show.channelMap->BuildAttributeLayout(show.compartments.get());

        COMPtr<PlotGroup> group(new PlotGroup);
        ORX::String name("Sides");
        group->SetName(&name);
        group->SetWithLevels(true);
        // The larger id goes in first, so the pairs are not handed over in ascending order. The
        // levels use the top bit, which would expose a narrowed or sign-changed value.
        group->Levels().Append(0x00010001, 0xFFFFFFFF);
        group->Levels().Append(0x00000001, 0x80000000);
        show.plotGroups->Append(static_cast<IPersistObject *>(group.get()));
        COMPtr<Location> left(new Location("Stage left"));
        left->SetPosition(1, {0x11111111, 0x22222222});
        left->SetPosition(0, {0x33333333, 0x44444444});
        show.locations->Append(static_cast<IPersistObject *>(left.get()));
        // A location with no name given and no positions covers the empty case. The temporary
        // pointer ends with the statement, so the container's own reference keeps the object.
        show.locations->Append(static_cast<IPersistObject *>(COMPtr<Location>(new Location).get()));
    }

    COMPtr<FixtureClass> strip;
    COMPtr<FixtureClass> par;
    ShowModel show;
    ShowModel back;
};

TEST_F(ShowModelStorageTest, AShowSavedInACompoundFileReadsBackEqual)
{
    Build();
    TempDir dir("show-model");
    const std::string path = dir.file("show.kst");
    {
        // The inner scope releases the exclusive read-write root before the same file is opened
        // again below.
        COMPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(ORX::String(path).utf16(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, root.put()),
                  S_OK);
        ASSERT_EQ(SaveShowModel(root.get(), show), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    COMPtr<IStorage> root;
    // Opened for reading with only writers denied, so the separate gsf tool can read the file
    // while this root is still open.
    ASSERT_EQ(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, root.put()),
              S_OK);
    back = ShowModel::Create();
    ASSERT_EQ(LoadShowModel(root.get(), back), S_OK);
    EXPECT_EQ(Describe(back), Describe(show));
    // Guards against two descriptions that are equal because both lack content. The renamed par
    // was first in patch order and so got dimmer 40.
    EXPECT_NE(Describe(back).find("Centre par 40"), std::string::npos) << Describe(back);

    // The compartment a fixture holds, the patch order names and the channel holds is one object.
    COMPtr<IFixture> readFirst = ItemOf<IFixture>(back.fixtures.get(), 0);
    // Patch position 1 was given to compartment 2 of the first fixture. Comparing pointers catches
    // a load that makes a second, equal-looking copy.
    EXPECT_EQ(Compartment(readFirst.get(), 2).get(), ItemOf<IFixtureComp>(back.compartments.get(), 1).get());
    EXPECT_EQ(back.channelMap->GetFirstCompartment(0), Compartment(readFirst.get(), 0).get());

    // Written again, the read model gives the same bytes.
    COMPtr<IStorage> again;
    ASSERT_EQ(StgCreateMemoryStorage(again.put()), S_OK);
    ASSERT_EQ(SaveShowModel(again.get(), back), S_OK);
    const std::vector<BYTE> written = StreamBytes(root.get());
    // StreamBytes gives an empty vector on failure, and two failures would compare as equal
    // without this check.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(StreamBytes(again.get()), written);

    // A missing tool fails the test instead of skipping it.
    ASSERT_TRUE(HaveGsf()) << "gsf (libgsf-bin) is not installed";
    const std::map<std::string, char> listed = GsfList(path);
    // The name is spelled out instead of using kShowModelStream, so changing that constant breaks
    // the test and not just the files.
    ASSERT_EQ(listed.count("Lighting Model"), 1u);
    EXPECT_EQ(listed.at("Lighting Model"), 'f');
    EXPECT_EQ(GsfCat(path, "Lighting Model"), written);
}

TEST_F(ShowModelStorageTest, CompartmentsOfNoFixtureAreDropped)
{
    Build();
    // A compartment made with a null fixture. It joins the patch order as a fifth entry, and
    // saving must still succeed.
    COMPtr<Light> loose(new Light(nullptr, 0));
    show.compartments->Append(static_cast<IFixtureComp *>(loose.get()));
    COMPtr<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
    ASSERT_EQ(SaveShowModel(storage.get(), show), S_OK);
    back = ShowModel::Create();
    ASSERT_EQ(LoadShowModel(storage.get(), back), S_OK);
    EXPECT_EQ(CountOf(back.compartments.get()), 4u);
    // Describe lists every compartment in the patch order, so the loose one has to leave show
    // before the two texts can match.
    show.compartments->Remove(static_cast<IFixtureComp *>(loose.get()));
    EXPECT_EQ(Describe(back), Describe(show));
}

TEST_F(ShowModelStorageTest, DamagedShowsFailAndLeaveTheModelAsItWas)
{
    Build();
    COMPtr<IStorage> source;
    ASSERT_EQ(StgCreateMemoryStorage(source.put()), S_OK);
    ASSERT_EQ(SaveShowModel(source.get(), show), S_OK);
    const std::vector<BYTE> whole = StreamBytes(source.get());

    // A plot group where only locations belong.
    ShowModel strayed = ShowModel::Create();
    strayed.locations->Append(static_cast<IPersistObject *>(COMPtr<PlotGroup>(new PlotGroup).get()));
    COMPtr<IStorage> strayedStorage;
    ASSERT_EQ(StgCreateMemoryStorage(strayedStorage.put()), S_OK);
    ASSERT_EQ(SaveShowModel(strayedStorage.get(), strayed), S_OK);

    struct ShowCase
    {
        const char *name;
        std::vector<BYTE> bytes;
        // E_FAIL here means that any failure will do; another code must be returned exactly.
        HRESULT result;
    };
    const ShowCase cases[] = {
        {"cut in half", std::vector<BYTE>(whole.begin(), whole.begin() + whole.size() / 2), E_FAIL},
        {"cut before the locations", std::vector<BYTE>(whole.begin(), whole.end() - 12), E_FAIL},
        {"a plot group among the locations", StreamBytes(strayedStorage.get()), STG_E_DOCFILECORRUPT},
    };
    for (const ShowCase &c : cases)
    {
        COMPtr<IStorage> storage;
        ASSERT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
        {
            // The scope releases the exclusively opened stream before LoadShowModel opens it.
            COMPtr<IStream> stream;
            ASSERT_EQ(storage->CreateStream(kShowModelStream,
                                            STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                            stream.put()),
                      S_OK);
            ULONG written = 0;
            stream->Write(c.bytes.data(), static_cast<ULONG>(c.bytes.size()), &written);
        }
        // The copy shares its containers with show. A load that filled them in place would change
        // show as well, so the description is taken before the call and compared with the text,
        // not with show afterwards.
        ShowModel kept = show;
        const std::string before = Describe(show);
        const HRESULT hr = LoadShowModel(storage.get(), kept);
        EXPECT_TRUE(FAILED(hr)) << c.name;
        if (c.result != E_FAIL)
        {
            EXPECT_EQ(hr, c.result) << c.name;
        }
        // The pointer checks catch containers that were swapped before the failure; the
        // description check catches contents changed inside the containers that stayed.
        EXPECT_EQ(kept.fixtures.get(), show.fixtures.get()) << c.name;
        EXPECT_EQ(kept.channelMap.get(), show.channelMap.get()) << c.name;
        EXPECT_EQ(Describe(kept), before) << c.name;
    }
}

} // namespace
