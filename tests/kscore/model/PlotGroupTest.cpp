// Plot groups: recorded from a view's selection with or without its levels, renamed with undo, their
// record of version 4, the older forms that held a selection of the show's channel map, and the refusals.

#include "kscore/model/PlotGroup.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelMap.h"
#include "platform/Storage.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <functional>

namespace {

// Channel 0: 8-bit intensity and 16-bit pan; channel 1: 16-bit intensity.
class PlotGroupTest : public ModelTest
{
protected:
    // Attributes are numbered across channels: 0 is channel 0's intensity, 1 its pan, 2 channel
    // 1's intensity. The selection takes 0 and 2, so pan stays in the block as an attribute that
    // must not turn up in a group.
    void SetUp() override
    {
        ModelTest::SetUp();
        map = COMPtr<FakeChannelMap>(new FakeChannelMap);
        map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}});
        map->AddChannel({{kAttributeIntensity, kImpl16}});
        block = SceneDataPtr(SceneData::Create(map.get()));
        AttributeValues view(nullptr, block.get());
        view.SetValue(0, 0xFFFFFFFF);
        // The value repeats its upper 16 bits in the lower half, which lets the tests expect
        // exactly 0x80008000 back from a 16-bit slot.
        view.SetValue(2, 0x80008000);
        selection = AttributeSelection(map.get());
        selection.SetSelected(0);
        selection.SetSelected(2);
    }
    static Bytes Data(const std::function<void(IBinOutStream *)> &write)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        write(out.get());
        return DataBytes(out.get());
    }
    // Loads the data with the channel map registered as a show's reader registers it.
    HRESULT LoadWithMap(PlotGroup &group, const Bytes &data)
    {
        MappedInput input(StreamOf(data), FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
        if (!input.opened)
            return E_UNEXPECTED;
        // The same map is registered under a second id besides the version key given to
        // MappedInput, so data can name it by either one.
        input.reader.ObjectMap()->Add(ChannelMap::kObjectId, static_cast<IChannelMap *>(map.get()));
        return group.Load(input.reader.Stream());
    }
    // The old versions grow by appending: version 1 is the selection alone, version 2 adds the
    // name, version 3 adds the flag and the raw block. Arguments a version does not store are
    // ignored.
    Bytes OldRecord(DWORD version, const char *name, BYTE flag)
    {
        return Data([&](IBinOutStream *out) {
            WriteUInt32(out, version);
            selection.Write(out);
            if (version >= 2)
                WriteString(out, name);
            if (version >= 3)
            {
                out->WriteUInt8(flag);
                // The block is written whatever the flag says, so a version 3 record with flag 0
                // still carries levels that the loader has to pass over.
                block->WriteRaw(out);
            }
        });
    }

    COMPtr<FakeChannelMap> map;
    SceneDataPtr block;
    AttributeSelection selection;
};

const DWORD kGroupIntensity0 = MakeAttributeKey(0, kAttributeIntensity);
const DWORD kGroupIntensity1 = MakeAttributeKey(1, kAttributeIntensity);

TEST_F(PlotGroupTest, ARecordedGroupKeepsTheSelectionWithItsLevelsAndTheFlag)
{
    AttributeValues view(nullptr, block.get());
    COMPtr<PlotGroup> with(new PlotGroup(selection, view, "Front", true));
    // Pan is not selected, so two pairs are expected, in channel order.
    EXPECT_EQ(with->Levels().Pairs(), (std::vector<AttributeLevelList::Pair>{
                                          {kGroupIntensity0, 0xFFFFFFFF}, {kGroupIntensity1, 0x80008000}}));
    EXPECT_TRUE(with->WithLevels());
    EXPECT_EQ(with->Name(), "Front");
    ASSERT_NE(with->FirstLevel(), nullptr);
    EXPECT_EQ(with->FirstLevel()->first, kGroupIntensity0);

    COMPtr<PlotGroup> without(new PlotGroup(selection, view, "Back", false));
    // The flag is kept apart from the values: a group recorded without levels holds the same pairs
    // and differs in WithLevels() alone.
    EXPECT_EQ(without->Levels(), with->Levels());
    EXPECT_FALSE(without->WithLevels());
    EXPECT_EQ(COMPtr<PlotGroup>(new PlotGroup)->FirstLevel(), nullptr);

    ClassId id = 0;
    with->GetClassId(&id);
    EXPECT_EQ(id, PlotGroupClassId());
    EXPECT_EQ(id & 0xFFFF, 22u);

    ORX::String renamed("Front wash");
    // The rename is checked through two interfaces: after Execute the adjuster must show the new
    // text, and after Undo the nameable object must give the old name again.
    COMPtr<IAction> rename(with->MakeRenameAction(&renamed));
    SHORT flags = 0;
    rename->Execute(&flags);
    COMPtr<IAdjuster> name;
    ASSERT_EQ(with->GetAdjuster(PlotGroup::kNameId, name.put()), S_OK);
    ORX::String shown;
    name->GetText(&shown);
    EXPECT_EQ(shown, "Front wash");
    rename->Undo(&flags);
    EXPECT_EQ(*static_cast<INameableObject *>(with.get())->GetName(), "Front");
}

TEST_F(PlotGroupTest, TheRecordOfVersionFourReadsBackTheSameGroup)
{
    // The view is a temporary that ends with this statement, so the levels saved below have to be
    // the group's own.
    COMPtr<PlotGroup> group(new PlotGroup(selection, AttributeValues(nullptr, block.get()), "Side", true));
    const Bytes bytes = Data([&](IBinOutStream *out) { ASSERT_EQ(group->Save(out), S_OK); });
    const Bytes name = Data([](IBinOutStream *out) { WriteString(out, "Side"); });
    // Layout: version 4, the name, one flag byte (01, with levels), the list's version (01 00),
    // the pair count, then a key and a value for each pair.
    EXPECT_BYTES(bytes, U32(4) + name + Hex("01 01 00") + U32(2) + U32(kGroupIntensity0) + U32(0xFFFFFFFF) +
                            U32(kGroupIntensity1) + U32(0x80008000));
    COMPtr<PlotGroup> copy(new PlotGroup);
    // The current form needs no channel map.
    const Bytes stream = StreamOf(bytes);
    COMPtr<IBinInStream> in = InputStream(stream);
    ASSERT_TRUE(in);
    ASSERT_EQ(copy->Load(in.get()), S_OK);
    EXPECT_EQ(copy->Name(), "Side");
    EXPECT_TRUE(copy->WithLevels());
    EXPECT_EQ(copy->Levels(), group->Levels());
}

TEST_F(PlotGroupTest, OlderRecordsTurnTheirSelectionIntoAttributes)
{
    struct OldCase
    {
        DWORD version;
        BYTE flag;
        const char *name;
        bool withLevels;
        std::vector<AttributeLevelList::Pair> levels;
    };
    // Without a flag, or with flag 0, the selected attributes come back at level 0 even though the
    // block in the version 3 record holds other values. Flag 7 shows that a nonzero byte other
    // than 1 also means with levels, and then the values are taken from the block. Version 1
    // stores no name, so the group's name is empty.
    const OldCase cases[] = {
        {1, 0, "", false, {{kGroupIntensity0, 0}, {kGroupIntensity1, 0}}},
        {2, 0, "Two", false, {{kGroupIntensity0, 0}, {kGroupIntensity1, 0}}},
        {3, 0, "Three", false, {{kGroupIntensity0, 0}, {kGroupIntensity1, 0}}},
        {3, 7, "Levels", true, {{kGroupIntensity0, 0xFFFFFFFF}, {kGroupIntensity1, 0x80008000}}},
    };
    for (const OldCase &c : cases)
    {
        COMPtr<PlotGroup> group(new PlotGroup);
        ASSERT_EQ(LoadWithMap(*group.get(), OldRecord(c.version, c.name, c.flag)), S_OK)
            << c.version << c.name;
        EXPECT_EQ(group->Name(), c.name) << c.version;
        EXPECT_EQ(group->WithLevels(), c.withLevels) << c.version << c.name;
        EXPECT_EQ(group->Levels().Pairs(), c.levels) << c.version << c.name;
    }
}

TEST_F(PlotGroupTest, NewerDamagedOrUnplacedRecordsLeaveTheGroupAsItWas)
{
    const Bytes name = Data([](IBinOutStream *out) { WriteString(out, "New"); });
    const Bytes withBlock = OldRecord(3, "New", 1);
    struct GroupCase
    {
        const char *name;
        Bytes data;
        bool withMap;
        bool newer;
    };
    // Two records are newer, one by its own version and one by its list's version, and must throw.
    // The others must return a failure: a count of 3 followed by a single key, version 0, a
    // selection whose map cannot be found, a block lacking its last 8 bytes, and no data at all.
    const GroupCase cases[] = {
        {"version 5", U32(5) + name + Hex("00 01 00") + U32(0), true, true},
        {"list of version 2", U32(4) + name + Hex("00 02 00") + U32(0), true, true},
        {"list cut short", U32(4) + name + Hex("00 01 00") + U32(3) + U32(kGroupIntensity0), true, false},
        {"version 0", U32(0) + name, true, false},
        {"old form without a channel map", OldRecord(2, "New", 0), false, false},
        {"block cut short", Bytes(withBlock.begin(), withBlock.end() - 8), true, false},
        {"empty", {}, true, false},
    };
    for (const GroupCase &c : cases)
    {
        // The group starts with a name, levels and a flag of its own. The cut block comes after a
        // readable name "New" and flag 1, so a loader that stored fields as it read them would be
        // caught by the checks below.
        COMPtr<PlotGroup> group(
            new PlotGroup(selection, AttributeValues(nullptr, block.get()), "Old", false));
        const AttributeLevelList before = group->Levels();
        // Wrapped in a lambda so that one call serves both the throwing and the failing cases.
        auto load = [&] {
            if (c.withMap)
                return LoadWithMap(*group.get(), c.data);
            const Bytes stream = StreamOf(c.data);
            COMPtr<IBinInStream> in = InputStream(stream);
            return in ? group->Load(in.get()) : E_UNEXPECTED;
        };
        if (c.newer)
            EXPECT_THROW(load(), NeedAppUpdate) << c.name;
        else
            EXPECT_TRUE(FAILED(load())) << c.name;
        // These checks run after a thrown NeedAppUpdate as well as after a failure code: in both
        // cases nothing may have been stored.
        EXPECT_EQ(group->Name(), "Old") << c.name;
        EXPECT_EQ(group->Levels(), before) << c.name;
        EXPECT_FALSE(group->WithLevels()) << c.name;
    }
}

} // namespace
