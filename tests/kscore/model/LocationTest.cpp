// Locations: stored pan and tilt by ChannelId, the name on the adjuster site with its undoable rename,
// the record in ascending ChannelId order, and the refusals of newer and damaged records.

#include "kscore/model/Location.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/Storage.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/ClientLibrary.h"

namespace {

class LocationTest : public ModelTest
{
protected:
    static Bytes Saved(Location &location)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(location.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    // Sixteen bytes, with a version for each entry in addition to the record's own, so either can
    // be newer than the reader.
    static Bytes Entry(DWORD channelId, DWORD version, DWORD pan, DWORD tilt)
    {
        return U32(channelId) + U32(version) + U32(pan) + U32(tilt);
    }
    // The count is passed apart from the entries and is not checked against them, which lets a
    // test claim more entries than it supplies.
    static Bytes Record(DWORD version, const char *name, DWORD count, const Bytes &entries)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        WriteUInt32(out.get(), version);
        WriteString(out.get(), name);
        WriteUInt32(out.get(), count);
        return DataBytes(out.get()) + entries;
    }
};

TEST_F(LocationTest, ANewLocationIsUnnamedAndEmpty)
{
    COMPtr<Location> location(new Location);
    EXPECT_EQ(location->Name(), "Un-named");
    EXPECT_TRUE(location->Positions().empty());
    // A channel without a stored pair gives null, so callers have to test the pointer; channel 0
    // is not filled in by default.
    EXPECT_EQ(location->FindPosition(0), nullptr);
    EXPECT_EQ(location->GetObjectType(), 12);
    ClassId id = 0;
    location->GetClassId(&id);
    EXPECT_EQ(id, LocationClassId());
    EXPECT_EQ(id & 0xFFFF, 28u);
    EXPECT_TRUE(QueryAs<ILocation>(static_cast<IPersistObject *>(location.get())));
    EXPECT_TRUE(QueryAs<IAdjusterSite>(static_cast<IPersistObject *>(location.get())));
    EXPECT_TRUE(QueryAs<INameableObject>(static_cast<IPersistObject *>(location.get())));
}

TEST_F(LocationTest, RecordingAChannelAgainKeepsOnlyTheLastPair)
{
    COMPtr<Location> location(new Location("Downstage"));
    location->SetPosition(5, {1, 2});
    // SetPosition returns the pair now stored. The extra parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(location->SetPosition(5, {30, 40}), (Location::PanTilt{30, 40}));
    ASSERT_NE(location->FindPosition(5), nullptr);
    EXPECT_EQ(*location->FindPosition(5), (Location::PanTilt{30, 40}));
    EXPECT_EQ(location->Positions().size(), 1u);
}

TEST_F(LocationTest, TheNameIsTheAdjustersTextAndARenameIsUndone)
{
    COMPtr<Location> location(new Location);
    // The adjuster is fetched before the name is set, so the text read from it later must follow
    // the location rather than be a copy from the time of the call.
    COMPtr<IAdjuster> name;
    ASSERT_EQ(location->GetAdjuster(Location::kNameId, name.put()), S_OK);
    ORX::String text("Centre");
    location->SetName(&text);
    ORX::String shown;
    name->GetText(&shown);
    EXPECT_EQ(shown, "Centre");
    EXPECT_EQ(*static_cast<INameableObject *>(location.get())->GetName(), "Centre");
    ORX::String next("Centre spot");
    COMPtr<IAction> rename(location->MakeRenameAction(&next));
    ASSERT_TRUE(rename);
    SHORT flags = 0;
    rename->Execute(&flags);
    EXPECT_EQ(location->Name(), "Centre spot");
    // Undo goes back to the name held just before the action, "Centre", and not to the "Un-named"
    // of a new location.
    rename->Undo(&flags);
    EXPECT_EQ(location->Name(), "Centre");
}

TEST_F(LocationTest, TheRecordListsChannelsInAscendingOrderAndReadsBack)
{
    COMPtr<Location> location(new Location("Wash"));
    // Recorded as 7 and then 2, so the ascending order in the expected bytes cannot come from the
    // order of recording.
    location->SetPosition(7, {0x70000000, 0x07000000});
    location->SetPosition(2, {0x20000000, 0x02000000});
    const Bytes bytes = Saved(*location.get());
    EXPECT_BYTES(bytes, Record(1, "Wash", 2,
                               Entry(2, 1, 0x20000000, 0x02000000) + Entry(7, 1, 0x70000000, 0x07000000)));

    const Bytes stream = StreamOf(bytes);
    COMPtr<IBinInStream> in = InputStream(stream);
    ASSERT_TRUE(in);
    COMPtr<Location> copy(new Location(in.get()));
    ASSERT_EQ(copy->ReadResult(), S_OK);
    EXPECT_EQ(copy->Name(), "Wash");
    EXPECT_EQ(copy->Positions(), location->Positions());

    // A later entry of a ChannelId replaces an earlier one.
    const Bytes twice = StreamOf(Record(1, "Twice", 2, Entry(3, 1, 1, 1) + Entry(3, 1, 9, 9)));
    COMPtr<IBinInStream> again = InputStream(twice);
    ASSERT_TRUE(again);
    COMPtr<Location> replaced(new Location(again.get()));
    ASSERT_EQ(replaced->ReadResult(), S_OK);
    EXPECT_EQ(replaced->Positions().size(), 1u);
    EXPECT_EQ(*replaced->FindPosition(3), (Location::PanTilt{9, 9}));
}

TEST_F(LocationTest, NewerAndDamagedRecordsLeaveTheLocationAsItWas)
{
    struct LocationCase
    {
        const char *name;
        Bytes data;
        bool newer;
    };
    // A record holds at most 512 entries with ids 0 to 511, so 513 and id 512 are the first
    // refused values. In the second and fifth rows a good entry comes first and must not be kept
    // when the next one fails; the fifth supplies only 8 of that entry's 16 bytes.
    const LocationCase cases[] = {
        {"record version 2", Record(2, "New", 1, Entry(1, 1, 5, 5)), true},
        {"second entry of version 2", Record(1, "New", 2, Entry(1, 1, 5, 5) + Entry(4, 2, 5, 5)), true},
        {"more entries than channels", Record(1, "New", 513, Entry(1, 1, 5, 5)), false},
        {"ChannelId past the map", Record(1, "New", 1, Entry(512, 1, 5, 5)), false},
        {"cut in an entry", Record(1, "New", 2, Entry(1, 1, 5, 5) + U32(4) + U32(1)), false},
        {"count beyond the data", Record(1, "New", 0x7FFFFFFF, Entry(1, 1, 5, 5)), false},
        {"empty", {}, false},
    };
    for (const LocationCase &c : cases)
    {
        COMPtr<Location> location(new Location("Old"));
        // Channel 9 appears in none of the records, so finding it as the single position
        // afterwards rules out both a merge and a replacement.
        location->SetPosition(9, {1, 2});
        const Bytes stream = StreamOf(c.data);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        // A newer version throws so that it can be told from damage, which comes back as a failed
        // result. A caller of Load has to deal with both.
        if (c.newer)
            EXPECT_THROW(location->Load(in.get()), NeedAppUpdate) << c.name;
        else
            EXPECT_TRUE(FAILED(location->Load(in.get()))) << c.name;
        EXPECT_EQ(location->Name(), "Old") << c.name;
        EXPECT_EQ(location->Positions().size(), 1u) << c.name;
        EXPECT_NE(location->FindPosition(9), nullptr) << c.name;
    }
}

TEST_F(LocationTest, TheClassObjectMakesLocationsOnlyFromSoundRecords)
{
    // Attaching the module comes first, because the framework is asked for its class object right
    // afterwards.
    ASSERT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    COMPtr<IPersistClassObject> classObject;
    ASSERT_EQ(
        TestFramework()->GetClassObject(LocationClassId(), IPersistClassObject::iid, classObject.putVoid()),
        S_OK);
    COMPtr<IUnknown> made;
    // Any non-null outer object will do here; the class object is merely at hand. Aggregation is
    // refused with E_FAIL, and the same request with a null outer then succeeds.
    EXPECT_EQ(classObject->CreateInstance(reinterpret_cast<IUnknown *>(classObject.get()), ILocation::iid,
                                          made.putVoid()),
              E_FAIL);
    ASSERT_EQ(classObject->CreateInstance(nullptr, ILocation::iid, made.putVoid()), S_OK);
    EXPECT_TRUE(made);

    const Bytes good = StreamOf(Record(1, "Read", 1, Entry(4, 1, 7, 8)));
    COMPtr<IBinInStream> in = InputStream(good);
    COMPtr<IPersistObject> read;
    ASSERT_EQ(classObject->CreateFromStream(LocationClassId(), in.get(), read.put()), S_OK);
    EXPECT_EQ(*QueryAs<INameableObject>(read.get())->GetName(), "Read");

    // Id 600 lies past the last channel, 511. The entry is complete, so only its value can cause
    // the refusal, and the exact error code can be checked.
    const Bytes bad = StreamOf(Record(1, "Bad", 1, Entry(600, 1, 7, 8)));
    COMPtr<IBinInStream> damaged = InputStream(bad);
    COMPtr<IPersistObject> none;
    EXPECT_EQ(classObject->CreateFromStream(LocationClassId(), damaged.get(), none.put()),
              STG_E_DOCFILECORRUPT);
    EXPECT_FALSE(none);
}

} // namespace
