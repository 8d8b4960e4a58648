// The channel map: first-fit placement, ids and keys, the attribute layout, duplicate-index repair, the
// refusals when a fixed table would overflow, the scene-data registry, the record and its dump.

#include "kscore/model/ChannelMap.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/SceneData.h"
#include "tests/kscore/model/FakeCompartment.h"
#include "tests/kscore/model/FakeEditEngine.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <functional>
#include <sstream>

namespace {

// Holds one map and the fake compartments made for it. A test with several cases puts a new map in
// place of the old one for each case, so ids, keys and offsets start again from the beginning.
class ChannelMapTest : public ModelTest
{
public:
    static DWORD Dimmer() { return DimmerType(); }
    static DWORD Mover() { return MoverType(); }

    // A compartment of the type, its value size the type's unless given.
    FakeCompartment *Make(DWORD type, DWORD size = kNoIndex, const char *name = "")
    {
        // Without a size the type's own attributes are packed to find it. A given size lets a test
        // claim a block of any length, whatever the type lays out.
        if (size == kNoIndex)
            size = TestType(type)->Attributes().AssignByteOffsets();
        // The fixture keeps a reference in `made`, so the plain pointer returned stays good until
        // that vector is cleared.
        made.emplace_back(new FakeCompartment(type, size, ORX::String(name)));
        return made.back().get();
    }
    // A new compartment patched to a new channel at the index; its ChannelId.
    DWORD Patch(DWORD type, DWORD index, DWORD size = kNoIndex)
    {
        // A refused patch gives kNoIndex here too, since the map's answer is passed on unchanged.
        return map->PatchToNewChannel(Make(type, size), index);
    }
    // Lays the map out from every compartment made, in the order made.
    void Layout()
    {
        // The container also takes compartments that were never patched or have been unpatched.
        // Its order decides the positions in the table that GetCompartmentOffsets returns.
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        ASSERT_TRUE(container);
        for (const auto &compartment : made)
            container->Append(static_cast<IFixtureComp *>(compartment.get()));
        map->BuildAttributeLayout(container.get());
    }
    // Searches by id because the channel list follows the offsets in the value area, so a position
    // in it is neither an id nor a channel index.
    DWORD OffsetOfId(DWORD channelId)
    {
        for (const auto &channel : map->Channels())
            if (channel->GetId() == channelId)
                return channel->Offset();
        return kNoIndex;
    }
    // A map read from what was written, as a show reads it beside this map, and laid out over the lights it
    // holds; its dump goes into the stream. Null when it could not be read.
    COMPtr<ChannelMap> ReadBack(const Bytes &written, std::ostream &dump)
    {
        MappedInput input(written, ChannelMap::kObjectId, static_cast<IChannelMap *>(map.get()));
        COMPtr<ChannelMap> copy(new ChannelMap);
        // Load is tried only when the input could be opened; either failure ends in a null
        // pointer, which the tests assert on.
        if (!input.opened || copy->Load(input.reader.Stream()) != S_OK)
            return nullptr;
        // The copy has compartments of its own, so they are collected from its channels rather
        // than from `made`. The layout must be built before the dump, which lists the attributes
        // it gives.
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        for (const auto &channel : copy->Channels())
            for (const auto &compartment : channel->Compartments())
                container->Append(compartment.get());
        copy->BuildAttributeLayout(container.get());
        copy->Dump(dump);
        return copy;
    }

    COMPtr<ChannelMap> map{new ChannelMap};
    std::vector<COMPtr<FakeCompartment>> made;
};

TEST_F(ChannelMapTest, ANewMapHasOneFreeChannelAndNoAttributes)
{
    Layout();
    // A map without channels still counts one, a free channel at index 0. Keys start at 1.
    EXPECT_EQ(map->GetChannelCount(), 1u);
    EXPECT_FALSE(map->IsChannelAllocated(0));
    EXPECT_EQ(map->GetAttributeCount(), 0u);
    EXPECT_EQ(map->NextKey(), 1u);
    COMPtr<IContainer> container;
    // S_FALSE is a success code, so a caller testing only with SUCCEEDED would go on with a null
    // container.
    EXPECT_EQ(map->GetCompartmentContainer(0, container.put()), S_FALSE);
    EXPECT_FALSE(container);
}

TEST_F(ChannelMapTest, NewChannelsGoIntoTheFirstGapThatFits)
{
    struct Case
    {
        DWORD size;
        DWORD offset;
    };
    // Channels at 0 (10 bytes) and 30 (8 bytes), the 20 bytes between them free.
    const Case cases[] = {{20, 10}, {21, 38}, {1, 10}, {8, 10}};
    // The gap runs from byte 10 to 30. A block of 20 fills it exactly, one of 21 has to go behind
    // the last channel at 38, and smaller ones start at 10.
    for (const Case &c : cases)
    {
        map = COMPtr<ChannelMap>(new ChannelMap);
        Patch(Dimmer(), 0, 10);
        FakeCompartment *middle = Make(Dimmer(), 20);
        map->PatchToNewChannel(middle, 1);
        Patch(Dimmer(), 2, 8);
        // With true the channel goes along with its last compartment, which is what opens the gap.
        // With false it would stay in the list and keep its place.
        map->Unpatch(middle, true);
        ASSERT_EQ(map->Channels().size(), 2u);
        ASSERT_EQ(map->Channels()[1]->Offset(), 30u);
        const DWORD id = Patch(Dimmer(), 3, c.size);
        ASSERT_NE(id, kNoIndex) << c.size;
        EXPECT_EQ(OffsetOfId(id), c.offset) << c.size << " bytes";
        // The list must stay in order of offset, and no channel may reach into the next one.
        for (std::size_t i = 1; i < map->Channels().size(); ++i)
            EXPECT_LE(map->Channels()[i - 1]->EndOffset(), map->Channels()[i]->Offset())
                << c.size << " bytes";
    }
}

TEST_F(ChannelMapTest, ChannelIdsAreReusedAndKeysAreNot)
{
    std::vector<FakeCompartment *> compartments;
    for (DWORD i = 0; i < 5; ++i)
    {
        compartments.push_back(Make(Dimmer()));
        // On an empty map the ids are handed out from 0 upward, so here each id equals its channel
        // index.
        EXPECT_EQ(map->PatchToNewChannel(compartments.back(), i), i);
    }
    const DWORD keyOfThree = map->Channels()[3]->Key();
    map->Unpatch(compartments[3], true);
    // The five channels used keys 1 to 5. The new one takes the freed id 3 but gets key 6, so a
    // key kept from the deleted channel finds nothing instead of the newcomer at index 7.
    const DWORD id = Patch(Dimmer(), 7);
    EXPECT_EQ(id, 3u);
    Layout();
    EXPECT_NE(map->GetChannelKey(7), keyOfThree);
    EXPECT_EQ(map->GetChannelKey(7), 6u);
    EXPECT_EQ(map->KeyToChannelIndex(keyOfThree), kNoIndex);
    EXPECT_EQ(map->ChannelIdToIndex(3), 7u);
}

TEST_F(ChannelMapTest, AttributesArePackedInTypeOrderInsideTheChannelBlock)
{
    // The dimmer claims 40 bytes though it has a single one-byte attribute. The mover's block
    // therefore starts at 40, while its attributes start at index 1.
    Patch(Dimmer(), 0, 40);
    const DWORD id = Patch(Mover(), 1);
    Layout();
    ASSERT_EQ(map->GetAttributeCount(), 4u);
    ASSERT_EQ(map->GetFirstAttribute(1), 1u);
    ASSERT_EQ(map->GetEndAttribute(1), 4u);
    struct Case
    {
        DWORD type;
        DWORD offset;
        DWORD size;
        const char *name;
        float angle;
    };
    // Offsets add up inside the block: intensity at 40 takes one byte, pan at 41 two, tilt at 43
    // two, so the block ends at 45. The names show the channel counted from 1, hence "2" for index
    // 1.
    const Case cases[] = {{kAttributeIntensity, 40, 1, "2 (Mover): Intensity", 0.0f},
                          {kAttributePan, 41, 2, "2 (Mover): Pan", 540.0f},
                          {kAttributeTilt, 43, 2, "2 (Mover): Tilt",
                           static_cast<float>(TestType(Mover())->TiltRange().Value())}};
    const AttributeDescriptor *descriptors = map->GetAttributeDescriptors();
    for (DWORD i = 0; i < 3; ++i)
    {
        const Case &c = cases[i];
        const AttributeDescriptor &d = descriptors[1 + i];
        EXPECT_EQ(d.mAttributeType, c.type) << c.name;
        EXPECT_EQ(d.mByteOffset, c.offset) << c.name;
        EXPECT_EQ(d.mAttributeSize, c.size) << c.name;
        EXPECT_EQ(d.mName, ORX::String(c.name));
        // Both ids carry the type in the low 16 bits. The upper part is the channel index in this
        // one and the ChannelId in the unique one, so moving a channel to another index changes
        // only the first.
        EXPECT_EQ(d.mAttributeID, (1u << 16) | c.type) << c.name;
        EXPECT_EQ(d.mUniqueAttributeID, (id << 16) | c.type) << c.name;
        EXPECT_EQ(d.mAngleRange, c.angle) << c.name;
        EXPECT_EQ(d.globalIndex, 1 + i) << c.name;
        // Four ways lead to the same attribute. The first three give its place in the descriptor
        // table, while the last goes by channel key and gives the persistent index.
        EXPECT_EQ(map->AttributeIndex(MakeAttributeKey(1, c.type)), 1 + i) << c.name;
        EXPECT_EQ(map->UniqueIdToAttributeIndex(d.mUniqueAttributeID), 1 + i) << c.name;
        EXPECT_EQ(map->PersistentToAttributeIndex(d.persistentIndex), 1 + i) << c.name;
        EXPECT_EQ(map->AttributeIndexOfChannel(map->GetChannelKey(1), c.type), d.persistentIndex) << c.name;
    }
    EXPECT_EQ(map->GetChannelEntries()[1].intensityOffset, 40u);
    // The width is held as an implementation code, not as a number of bytes.
    EXPECT_EQ(map->GetChannelEntries()[1].intensityWidth, kImpl8);
    // The merges of the engine read the same layout as runs: the dimmer, the mover's intensity, then its
    // pan and tilt as one run of two 16-bit values.
    const ValueRuns *runs = map->GetValueRuns();
    ASSERT_NE(runs, nullptr);
    EXPECT_TRUE(runs->Usable());
    EXPECT_EQ(runs->End(), 45u);
    // The dimmer's value and the mover's intensity have the same width but are 40 bytes apart, so
    // they stay separate runs. The tilt follows the pan directly at the same width and joins its
    // run.
    ASSERT_EQ(runs->Runs().size(), 3u);
    const ValueRuns::Run &wide = runs->Runs()[2];
    EXPECT_EQ(runs->Runs()[1].offset, 40u);
    EXPECT_EQ(wide.offset, 41u);
    EXPECT_EQ(wide.count, 2u);
    EXPECT_EQ(wide.impl, kImpl16);
}

TEST_F(ChannelMapTest, ChecksumTypesTakeNeitherDescriptorsNorBytes)
{
    // Only intensity and red are laid out, at bytes 0 and 1. If the first check-sum type took its
    // byte, red would move to 2 and the block of two bytes would be too short.
    const DWORD type = RegisterTestType("Checked", {{kAttributeIntensity, kImpl8},
                                                    {kAttributeCheckSum, kImpl8},
                                                    {kAttributeCheckSum2, kImpl16},
                                                    {kAttributeRed, kImpl8}});
    Patch(type, 0, 2);
    Layout();
    ASSERT_EQ(map->GetAttributeCount(), 2u);
    EXPECT_EQ(map->GetAttributeDescriptors()[1].mAttributeType, kAttributeRed);
    EXPECT_EQ(map->GetAttributeDescriptors()[1].mByteOffset, 1u);
    EXPECT_FALSE(map->HasAttribute(MakeAttributeKey(0, kAttributeCheckSum)));
    EXPECT_FALSE(map->HasAttribute(MakeAttributeKey(0, kAttributeCheckSum2)));
    EXPECT_TRUE(map->HasAttribute(MakeAttributeKey(0, kAttributeRed)));
    // The check-sum types also use up none of the map's limited attribute indices.
    EXPECT_EQ(map->Channels()[0]->AttributeIndices().size(), 2u);
}

TEST_F(ChannelMapTest, AFreeIndexBetweenChannelsStaysEmpty)
{
    Patch(Mover(), 0);
    Patch(Mover(), 2);
    Layout();
    // The count is the highest index in use plus one, so it includes the free channel in between.
    EXPECT_EQ(map->GetChannelCount(), 3u);
    EXPECT_FALSE(map->IsChannelAllocated(1));
    EXPECT_EQ(map->GetChannel(1), nullptr);
    EXPECT_EQ(map->GetChannelKey(1), kNoIndex);
    // The free channel adds no descriptors: the first mover has 0 to 2 and the next one starts at
    // 3.
    EXPECT_EQ(map->GetFirstAttribute(2), 3u);
    EXPECT_EQ(map->GetAttributeDescriptors()[3].mChannelIndex, 2u);
    // The arguments are a first channel and a count. Starting at 1, a count of 2 reaches the mover
    // at index 2 and fails, while a count of 0 asks for nothing and passes.
    EXPECT_TRUE(map->AreChannelsFree(1, 1));
    EXPECT_FALSE(map->AreChannelsFree(1, 2));
    EXPECT_TRUE(map->AreChannelsFree(5, 0));
    // The search begins with the given channel itself, so a free one is its own answer. From 2 it
    // runs past the last channel and gives 3.
    EXPECT_EQ(map->NextFreeChannel(1), 1u);
    EXPECT_EQ(map->NextFreeChannel(0), 1u);
    EXPECT_EQ(map->NextFreeChannel(2), 3u);
}

TEST_F(ChannelMapTest, UnpatchedCompartmentsAndEmptyChannelsStayOutOfTheLayout)
{
    FakeCompartment *kept = Make(Dimmer());
    map->PatchToNewChannel(kept, 0);
    FakeCompartment *loose = Make(Dimmer());
    map->PatchToNewChannel(loose, 1);
    // With false the channel remains after losing its only compartment, but the layout does not
    // treat it as allocated.
    map->Unpatch(loose, false);
    Make(Dimmer());
    Layout();
    EXPECT_EQ(map->Channels().size(), 2u) << "the empty channel keeps its place";
    EXPECT_FALSE(map->IsChannelAllocated(1));
    EXPECT_EQ(loose->valueOffset, kNoIndex);
    DWORD count = 0;
    const DWORD *offsets = nullptr;
    // The table has an entry for each compartment in the container. The loose one and the one
    // never patched both read kNoIndex, so a caller has to test for that before using an offset as
    // an address.
    map->GetCompartmentOffsets(&count, &offsets);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], kNoIndex);
    EXPECT_EQ(offsets[2], kNoIndex);
    EXPECT_EQ(map->FindCompartmentFromChannel(0), 0u);
}

TEST_F(ChannelMapTest, DuplicateIndicesAreRepairedFromTheFreeSet)
{
    struct Case
    {
        const char *name;
        DWORD other;
        DWORD expected;
    };
    // Two channels at index 4 and a third at `other`: the later duplicate moves one above the highest
    // index, or to the lowest free index when that would leave the table.
    const Case cases[] = {{"above the highest", 9, 10}, {"highest at the top", 511, 0}};
    // Patching accepts an index already in use; the clash is settled when the layout is built.
    // With 4, 4 and 9 the second channel moves to 10. With 4, 4 and 511 the next would be 512,
    // outside the table, so it gets 0.
    for (const Case &c : cases)
    {
        map = COMPtr<ChannelMap>(new ChannelMap);
        made.clear();
        FakeCompartment *first = Make(Dimmer());
        map->PatchToNewChannel(first, 4);
        FakeCompartment *second = Make(Dimmer());
        map->PatchToNewChannel(second, 4);
        Patch(Dimmer(), c.other);
        Layout();
        EXPECT_EQ(first->channelIndex, 4u) << c.name;
        EXPECT_EQ(second->channelIndex, c.expected) << c.name;
        // The compartment has to be told its new index as well, or it would go on believing it is
        // on channel 4.
        EXPECT_EQ(second->toldIndices.back(), c.expected) << c.name;
        EXPECT_TRUE(map->IsChannelAllocated(c.expected)) << c.name;
        EXPECT_EQ(map->GetFirstCompartment(c.expected), second) << c.name;
    }
}

TEST_F(ChannelMapTest, ChannelsThatWouldOverflowATableAreRefused)
{
    // The loop starts at type 100 and wraps after 255: 256 becomes 1 and 354 becomes 99. Each type
    // from 1 to 255 thus appears once.
    const DWORD wide = RegisterTestType("Wide", [] {
        std::vector<TestTypeAttribute> attributes;
        for (DWORD type = 100; type < 100 + 255; ++type)
            attributes.push_back({type < 256 ? type : type - 255, 6});
        return attributes;
    }());
    struct Case
    {
        const char *name;
        // The lambdas get the fixture as an argument because they run later, from the loop, after
        // that case's new map is in place.
        std::function<void(ChannelMapTest &)> fill;
        DWORD type;
        DWORD size;
        DWORD index;
        HRESULT why;
    };
    // Each case fills one table and keeps clear of the others. The 512 channels are one byte each,
    // so ids run out before bytes do, and the wide channels claim no bytes at all. The last case
    // needs no filling, as 512 is past the highest index.
    const Case cases[] = {
        {"value area", [](ChannelMapTest &t) { t.Patch(Dimmer(), 0, 1000); }, Dimmer(), 25, 1,
         ChannelMap::kValueAreaFull},
        {"ChannelIds",
         [](ChannelMapTest &t) {
             for (DWORD i = 0; i < 512; ++i)
                 t.Patch(Dimmer(), i, 1);
         },
         Dimmer(), 1, 0, ChannelMap::kChannelIdsUsedUp},
        // Four channels of 253 laid-out types (80 and 81 are not) leave 12 of the 1024 indices.
        {"attribute indices",
         [wide](ChannelMapTest &t) {
             for (DWORD i = 0; i < 4; ++i)
                 t.Patch(wide, i, 0);
         },
         wide, 0, 4, ChannelMap::kAttributeIndicesUsedUp},
        {"channel index", [](ChannelMapTest &) {}, Dimmer(), 1, 512, ChannelMap::kChannelIndexOutOfRange},
    };
    for (const Case &c : cases)
    {
        map = COMPtr<ChannelMap>(new ChannelMap);
        made.clear();
        c.fill(*this);
        // A refusal must leave nothing half done: no new channel in the list, no channel set on
        // the compartment, and a reason in `why`.
        const std::size_t before = map->Channels().size();
        HRESULT why = S_OK;
        FakeCompartment *refused = Make(c.type, c.size);
        EXPECT_EQ(map->PatchToNewChannel(refused, c.index, &why), kNoIndex) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(map->Channels().size(), before) << c.name;
        EXPECT_EQ(refused->channel, nullptr) << c.name;
        // The refused compartment is in the container too, so the layout also has to cope with one
        // that has no channel.
        Layout();
        EXPECT_LE(map->GetAttributeCount(), kMaxAttributes) << c.name;
    }
}

TEST_F(ChannelMapTest, DeletedChannelsGiveTheirAttributeIndicesBack)
{
    const DWORD checked = RegisterTestType(
        "Four",
        {{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}, {80, kImpl8}});
    FakeCompartment *first = Make(checked);
    map->PatchToNewChannel(first, 0);
    // The type has four attributes but only three indices, because 80 is a check-sum type and is
    // not laid out.
    EXPECT_EQ(map->Channels()[0]->AttributeIndices(), (std::vector<DWORD>{0, 1, 2}));
    Patch(Dimmer(), 1);
    // This frees indices 0 to 2 and the bytes at the start of the value area. The new dimmer takes
    // index 0 again, not 4, and its block comes first, which is why it is found at position 0.
    map->Unpatch(first, true);
    Patch(Dimmer(), 2);
    EXPECT_EQ(map->Channels()[0]->AttributeIndices(), (std::vector<DWORD>{0}));
}

TEST_F(ChannelMapTest, TheSceneDataRegistryLendsFreedSlots)
{
    SceneDataPtr a(SceneData::Create(map.get()));
    SceneDataPtr b(SceneData::Create(map.get()));
    SceneDataPtr c(SceneData::Create(map.get()));
    EXPECT_EQ(a->RegistryIndex(), 0);
    EXPECT_EQ(b->RegistryIndex(), 1);
    EXPECT_EQ(c->RegistryIndex(), 2);
    // Destroying the block frees slot 1, and the next block gets that one rather than 3.
    b.reset();
    SceneDataPtr d(SceneData::Create(map.get()));
    EXPECT_EQ(d->RegistryIndex(), 1);
}

TEST_F(ChannelMapTest, ChannelsNameThemselvesAndTheirCompartments)
{
    // A compartment with no name or with the literal name "Un-named" shows its channel's name; any
    // other name is its own and wins. Renaming the channel to "Front" therefore changes what the
    // first two return but not the third.
    FakeCompartment *carrying = Make(Dimmer(), kNoIndex, "Un-named");
    const DWORD id = map->PatchToNewChannel(carrying, 0);
    FakeCompartment *unnamed = Make(Dimmer(), kNoIndex, "");
    map->PatchToChannel(unnamed, id);
    FakeCompartment *own = Make(Dimmer(), kNoIndex, "Own");
    map->PatchToChannel(own, id);
    Layout();
    IChannel *channel = map->GetChannel(0);
    ASSERT_NE(channel, nullptr);
    ORX::String name;
    EXPECT_EQ(*channel->GetName(&name), ORX::String("Un-named"));
    channel->SetName("Front");
    EXPECT_EQ(*channel->GetName(&name), ORX::String("Front"));
    ORX::String text;
    carrying->GetName(&text);
    EXPECT_EQ(text, ORX::String("Front"));
    unnamed->GetName(&text);
    EXPECT_EQ(text, ORX::String("Front"));
    own->GetName(&text);
    EXPECT_EQ(text, ORX::String("Own"));
    EXPECT_EQ(channel->GetFixtureClass(), TestType(Dimmer()));
    COMPtr<IContainer> container;
    ASSERT_EQ(map->GetCompartmentContainer(0, container.put()), S_OK);
    DWORD count = 0;
    container->GetCount(&count);
    EXPECT_EQ(count, 3u);
}

TEST_F(ChannelMapTest, UnnamedTypesAreNamedOneHigherByTheMapThanByTheTextForm)
{
    struct Case
    {
        DWORD type;
        const char *mapName;
        const char *textName;
    };
    // A null name marks a type whose name and group are taken from the attribute table. From the
    // two others without a real name the map makes "Attr" and the type plus one, so 92 reads
    // "Attr93", while the static form gives "Attr92".
    const Case cases[] = {{kAttributePan, "Pan", "Pan"},
                          {91, nullptr, nullptr},
                          {92, "Attr93", "Attr92"},
                          {255, "Attr256", "Attr255"}};
    for (const Case &c : cases)
    {
        if (!c.mapName)
        {
            EXPECT_EQ(map->GetAttributeTypeName(c.type), ORX::String(AttributeTypeTable[c.type].name))
                << c.type;
            EXPECT_EQ(map->GetAttributeTypeGroup(c.type), AttributeTypeTable[c.type].group) << c.type;
            continue;
        }
        EXPECT_EQ(map->GetAttributeTypeName(c.type), ORX::String(c.mapName)) << c.type;
        EXPECT_EQ(ChannelMap::AttributeTypeNameOf(c.type), ORX::String(c.textName)) << c.type;
    }
    EXPECT_EQ(map->GetAttributeTypeGroup(200), 1u);
}

TEST_F(ChannelMapTest, TheDumpListsChannelsThenAttributes)
{
    Patch(Dimmer(), 4);
    Layout();
    std::ostringstream dump;
    map->Dump(dump);
    // The text must match to the character, line ends included. The attribute id is channel index
    // 4 in the upper 16 bits plus type 1: 4 * 65536 + 1 = 262145. The unique id uses ChannelId 0
    // and is just 1.
    const std::string expected =
        "Allocated Channels:\r\nSceneData Entry: \r\nFixture Count: 1\r\n"
        "Scene Data Offset0\r\nChannelId: 0\r\nChannel Index: 4\r\n"
        "Channel Name: Un-named\r\nChannel Key: 1\r\n\r\nAttribute lookup:\r\n\r\n"
        "Attribute: 0\r\nmByteOffset: 0\r\nmImpl: 3\r\nmAttributeSize: 1\r\n"
        "mChannelIndex: 4\r\nmAttributeType: 1 Intensity\r\nmAttributeID: 262145\r\n"
        "mName: 5 (Dimmer): Intensity\r\nmUniqueAttributeID: 1\r\nmAngleRange: 0\r\n\r\n";
    EXPECT_EQ(dump.str(), expected);
}

// A map written and read back lays out to the same dump.
TEST_F(ChannelMapTest, AMapWrittenAndReadBackDumpsTheSame)
{
    // Reading builds new compartments from the record, so their class has to be known to the
    // framework first.
    RegisterFakeCompartmentClass(TestFramework());
    // The channels are patched out of index order, so the list, which goes by offset, starts with
    // the mover at index 3. That is the one named "Spots" below. The last channel gets two
    // compartments, so sharing is part of the record as well.
    Patch(Mover(), 3);
    Patch(Dimmer(), 0, 4);
    const DWORD id = Patch(Mover(), 7);
    FakeCompartment *second = Make(Mover());
    map->PatchToChannel(second, id);
    map->Channels()[0]->SetName("Spots");
    Layout();
    std::ostringstream before;
    map->Dump(before);

    const Bytes written = CompleteStream([&](IBinOutStream *out) { EXPECT_EQ(map->Save(out), S_OK); });
    std::ostringstream after;
    COMPtr<ChannelMap> copy = ReadBack(written, after);
    ASSERT_TRUE(copy);
    EXPECT_EQ(after.str(), before.str());
    // Equal dumps would prove little if both were empty, so one attribute line is looked for by
    // name.
    EXPECT_NE(before.str().find("mName: 8 (Mover): Pan\r\n"), std::string::npos);
    // The next key belongs to the record. If it started over after reading, keys already given out
    // would be handed to new channels.
    EXPECT_EQ(copy->NextKey(), map->NextKey());
}

// A share leaves the sharing light's old channel empty, with its attribute indices, for the undo. Records
// written with such a channel in them (as shows were saved) read: the empty channel goes and its indices
// stay free; the map itself writes only the channels that hold lights.
TEST_F(ChannelMapTest, AChannelLeftEmptyByAShareIsReadOverAndNotWritten)
{
    RegisterFakeCompartmentClass(TestFramework());
    FakeCompartment *leader = Make(Mover());
    const DWORD shared = map->PatchToNewChannel(leader, 0);
    FakeCompartment *follower = Make(Mover());
    map->PatchToNewChannel(follower, 1);
    Patch(Dimmer(), 2);
    // The follower leaves its channel with false and then joins the leader's. Channel 1 stays
    // behind with no compartment but with its three attribute indices.
    map->Unpatch(follower, false);
    ASSERT_TRUE(map->PatchToChannel(follower, shared));
    Layout();
    ASSERT_EQ(map->Channels().size(), 3u);
    ASSERT_EQ(map->Channels()[1]->CompartmentCount(), 0u);
    ASSERT_FALSE(map->Channels()[1]->AttributeIndices().empty()) << "the empty channel keeps its indices";
    std::ostringstream dumped;
    map->Dump(dumped);
    // The dump of the map without its empty channel: what reading it back gives.
    std::string expected = dumped.str();
    const std::string empty = "SceneData Entry: \r\nFixture Count: 0\r\n";
    const std::size_t at = expected.find(empty);
    ASSERT_NE(at, std::string::npos);
    // Cuts from the start of the empty channel's entry through the blank line that closes it; the
    // 4 is the length of the two line ends searched for.
    expected.erase(at, expected.find("\r\n\r\n", at) + 4 - at);
    ASSERT_EQ(expected.find(empty), std::string::npos);
    // Every channel of the map, the empty one too, as the record used to be written.
    const Bytes everyChannel = CompleteStream([&](IBinOutStream *out) {
        // The order of the record: version, number of channels, the channels, then the next key.
        // It is written by hand here because Save leaves empty channels out.
        WriteUInt32(out, ChannelMap::kVersion);
        WriteUInt32(out, static_cast<DWORD>(map->Channels().size()));
        for (const auto &channel : map->Channels())
            EXPECT_EQ(channel->Write(out), S_OK);
        WriteUInt32(out, map->NextKey());
    });
    std::ostringstream afterOld;
    COMPtr<ChannelMap> old = ReadBack(everyChannel, afterOld);
    ASSERT_TRUE(old);
    EXPECT_EQ(afterOld.str(), expected);
    ASSERT_EQ(old->Channels().size(), 2u);
    EXPECT_EQ(old->Channels()[0]->CompartmentCount(), 2u);
    // The map still holds the indices of its empty channel, whereas in the copy they are free. The
    // copy therefore has exactly that many more to give.
    EXPECT_EQ(old->FreeAttributeIndexCount(),
              map->FreeAttributeIndexCount() +
                  static_cast<DWORD>(map->Channels()[1]->AttributeIndices().size()));
    EXPECT_EQ(old->NextKey(), map->NextKey());

    const Bytes written = CompleteStream([&](IBinOutStream *out) { EXPECT_EQ(map->Save(out), S_OK); });
    // Without this difference the two readings would be testing the same bytes.
    EXPECT_NE(written, everyChannel);
    std::ostringstream afterNew;
    COMPtr<ChannelMap> copy = ReadBack(written, afterNew);
    ASSERT_TRUE(copy);
    EXPECT_EQ(afterNew.str(), expected);
    EXPECT_EQ(copy->Channels().size(), 2u);
    // What was read is what is written again, byte for byte.
    const Bytes again = CompleteStream([&](IBinOutStream *out) { EXPECT_EQ(copy->Save(out), S_OK); });
    EXPECT_BYTES(again, written);
}

// Two fixtures of a type of an 8-bit intensity, the check-sum type as 8 bits and an 8-bit value of a type
// after it, on channels 1 and 2 of a map of real fixtures and compartments.
void PlaceTwo(FakeEditEngine &engine, DWORD checksum, DWORD type)
{
    COMPtr<FixtureClass> kind(new FixtureClass(0, 1));
    // A new type already has its 8-bit intensity, so only these two are added. Offsets are
    // assigned last, once all the widths are known.
    kind->Attributes().Slot(checksum)->impl = kImpl8;
    kind->Attributes().Slot(type)->impl = kImpl8;
    kind->Attributes().AssignByteOffsets();
    for (DWORD channel : {0u, 1u})
    {
        COMPtr<IFixture> fixture;
        kind->CreateFixture(nullptr, fixture.put());
        engine.Place(fixture.get(), channel);
    }
}

using ChannelLayoutTest = ModelTest;

TEST_F(ChannelLayoutTest, AValueBehindACheckSumIsWrittenInItsOwnChannelByEveryAccess)
{
    // Every way of writing channel 1's value of the type.
    struct Writer
    {
        const char *name;
        void (*write)(AttributeValues &view, DWORD type);
    };
    // The first two look up the attribute index before writing. The last two go through a
    // reference found by key or by channel and type, so each route to a byte offset is tried.
    const Writer writers[] = {
        {"by index",
         [](AttributeValues &view, DWORD type) {
             view.SetValue(view.ChannelMap()->AttributeIndex(MakeAttributeKey(0, type)), 0xFFFFFFFF);
         }},
        {"by unique id",
         [](AttributeValues &view, DWORD type) {
             const DWORD index = view.ChannelMap()->AttributeIndex(MakeAttributeKey(0, type));
             view.SetValueByKey(view.ChannelMap()->GetUniqueAttributeId(index), 0xFFFFFFFF);
         }},
        {"by key",
         [](AttributeValues &view, DWORD type) {
             view.GetAttributeRefByKey(MakeAttributeKey(0, type)).SetNormalised(0xFFFFFFFF);
         }},
        {"by channel and type",
         [](AttributeValues &view, DWORD type) { view.GetAttributeRef(0, type).SetNormalised(0xFFFFFFFF); }},
    };
    // Takes both check-sum types with every type numbered after them, since a byte counted for the
    // check-sum would shift just those.
    for (DWORD checksum : {kAttributeCheckSum, kAttributeCheckSum2})
        for (DWORD type = kAttributeCheckSum2 + 1; type < kAttributeTypeCount; ++type)
        {
            FakeEditEngine engine;
            PlaceTwo(engine, checksum, type);
            const std::string name = "type " + std::to_string(type) + " behind " + std::to_string(checksum);
            ChannelMap &map = *engine.map.get();
            // The check-sum takes no bytes: each channel holds two values, the type right after the
            // intensity.
            ASSERT_EQ(map.GetAttributeCount(), 4u) << name;
            EXPECT_EQ(map.GetChannelEntries()[1].sceneDataOffset, 2u) << name;
            EXPECT_EQ(map.GetAttributeDescriptors()[1].mByteOffset, 1u) << name;
            EXPECT_FALSE(map.HasAttribute(MakeAttributeKey(0, checksum))) << name;
            for (const Writer &writer : writers)
            {
                // Each writer gets its own empty block, so a value left by one cannot make the
                // next one pass.
                SceneDataPtr block(SceneData::Create(&map));
                AttributeValues view(nullptr, block.get());
                writer.write(view, type);
                // The block holds intensity and value of channel 1 at bytes 0 and 1, and those of
                // channel 2 at 2 and 3. One byte too many for the check-sum would put this write
                // on byte 2, the neighbour's intensity. Full scale in 32 bits is stored as 0xFF
                // and reads back as full scale.
                EXPECT_EQ(block->Values()[1], 0xFF) << name << " " << writer.name;
                EXPECT_EQ(block->Values()[2], 0) << name << " " << writer.name << ": channel 2's intensity";
                EXPECT_EQ(block->Values()[3], 0) << name << " " << writer.name;
                EXPECT_EQ(view.GetAttributeRef(0, type).GetNormalised(), 0xFFFFFFFFu) << name << writer.name;
                EXPECT_EQ(view.GetValue(1), 0xFFFFFFFFu) << name << " " << writer.name;
                EXPECT_EQ(view.GetAttributeRef(1, kAttributeIntensity).GetNormalised(), 0u) << name;
                // The check-sum reads nothing and takes no writes.
                view.GetAttributeRef(0, checksum).SetNormalised(0xFFFFFFFF);
                EXPECT_EQ(view.GetAttributeRef(0, checksum).GetNormalised(), 0u) << name;
                // The two bytes are added as ints, so the sum is 0 only when both are 0.
                EXPECT_EQ(block->Values()[0] + block->Values()[2], 0) << name << " " << writer.name;
            }
            // A compartment's value size is the channel's block.
            DWORD size = 0;
            engine.CompartmentOrder()[0]->GetValueSize(&size);
            EXPECT_EQ(size, 2u) << name;
        }
}

// A type of one compartment whose attributes are the given types and codes.
COMPtr<FixtureClass> TypeOf(const std::vector<std::pair<DWORD, DWORD>> &attributes)
{
    COMPtr<FixtureClass> type(new FixtureClass(0, 1));
    // Drops the intensity a new type comes with, so the result has the listed attributes and no
    // others.
    type->Attributes().Empty();
    for (const auto &[attribute, impl] : attributes)
        type->Attributes().Slot(attribute)->impl = impl;
    type->Attributes().AssignByteOffsets();
    return type;
}

// The types come in layout order. The end index is one past the channel's last attribute, so a
// channel without any gives an empty list.
std::vector<DWORD> LaidOutTypesOfChannel(ChannelMap &map, DWORD channel)
{
    std::vector<DWORD> types;
    for (DWORD i = map.GetFirstAttribute(channel); i < map.GetEndAttribute(channel); ++i)
        types.push_back(map.GetAttributeDescriptors()[i].mAttributeType);
    return types;
}

TEST_F(ChannelLayoutTest, AFixtureWhoseTypeChangedIsLaidOutWithTheNewTypeWhileTheOldOneMayGo)
{
    FakeEditEngine engine;
    ChannelMap &map = *engine.map.get();
    // Five bytes each: intensity, 16-bit pan and tilt; intensity, colour, gobo and 16-bit zoom.
    COMPtr<FixtureClass> mover = TypeOf({{kAttributeIntensity, kImpl8}, {3, kImpl16}, {4, kImpl16}});
    // Both types take five bytes, 1 + 2 + 2 and 1 + 1 + 1 + 2, but the new one has four attributes
    // instead of three. The block size alone would not reveal the change.
    COMPtr<FixtureClass> spot =
        TypeOf({{kAttributeIntensity, kImpl8}, {2, kImpl8}, {8, kImpl8}, {53, kImpl16}});
    COMPtr<IFixture> fixture;
    mover->CreateFixture(nullptr, fixture.put());
    engine.Place(fixture.get(), 0);
    ASSERT_EQ(LaidOutTypesOfChannel(map, 0), (std::vector<DWORD>{1, 3, 4}));

    // The old type goes before the next layout: the layout in force still reads its table.
    fixture->SetFixtureClass(spot.get());
    // The fixture already has the other type and the test lets go of its own reference. The map is
    // still on the old layout and must answer from it until the rebuild.
    mover.reset();
    EXPECT_TRUE(map.HasAttribute(MakeAttributeKey(0, 3)));
    EXPECT_EQ(map.AttributeIndex(MakeAttributeKey(0, 4)), 2u);

    engine.RebuildChannelLayout();
    EXPECT_EQ(LaidOutTypesOfChannel(map, 0), (std::vector<DWORD>{1, 2, 8, 53}));
    EXPECT_FALSE(map.HasAttribute(MakeAttributeKey(0, 3)));
    EXPECT_TRUE(map.HasAttribute(MakeAttributeKey(0, 53)));
    // Zoom is the fourth attribute and comes after three single bytes, so its index and its offset
    // are both 3. The channel also had to obtain a fourth attribute index.
    EXPECT_EQ(map.AttributeIndex(MakeAttributeKey(0, 53)), 3u);
    EXPECT_EQ(map.GetAttributeDescriptors()[3].mByteOffset, 3u);
    EXPECT_EQ(map.Channels()[0]->AttributeIndices().size(), 4u);

    // A type that lays out fewer gives the indices it no longer needs back, so the record stays readable.
    fixture->SetFixtureClass(TypeOf({{kAttributeIntensity, kImpl16}}).get());
    // The replacement type was a temporary in the call above, so after this the test itself holds
    // none of the types.
    spot.reset();
    engine.RebuildChannelLayout();
    EXPECT_EQ(LaidOutTypesOfChannel(map, 0), (std::vector<DWORD>{1}));
    EXPECT_EQ(map.GetChannelEntries()[0].intensityWidth, kImpl16);
    EXPECT_EQ(map.Channels()[0]->AttributeIndices().size(), 1u);
    // Only the one remaining intensity keeps an index; the other three have gone back to the map.
    EXPECT_EQ(map.FreeAttributeIndexCount(), kMaxAttributes - 1);
}

} // namespace
