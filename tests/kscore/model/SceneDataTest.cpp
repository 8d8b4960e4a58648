/*
 * Exercises blocks of channel values: their creation and copying, change reports to observers,
 * merges that keep the highest value, and the raw stream form. A channel map gives each attribute
 * its place and width; the tests write bytes through Values() and compare the bytes that result. A
 * block registers with its map when created and unregisters when destroyed, and it holds
 * references to the map and to its observers. Changes gather in one pending range, which
 * NotifyChanged hands to the observers and then empties. Merges are checked both against fixed
 * numbers and against a second route that must give the same bytes.
 */
#include "kscore/model/SceneData.h"

#include "kscore/model/AttributeTypes.h"
#include "platform/Storage.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <cstring>

namespace {

class SceneDataTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        map = COMPtr<FakeChannelMap>(new FakeChannelMap);
        // Channel 0: 8-bit intensity, 16-bit pan and tilt. Channel 1: 32-bit intensity and a slot of code
        // 4 (two bytes that are no value).
        map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}});
        map->AddChannel({{kAttributeIntensity, kImpl32}, {20, 4}});
    }

    COMPtr<FakeChannelMap> map;
};

TEST_F(SceneDataTest, ANewBlockIsZeroedAndRegisteredUntilItIsDestroyed)
{
    SceneDataPtr block(SceneData::Create(map.get()));
    // 1024 bytes is the capacity when Create is given none, far more than the few bytes this map's
    // attributes take.
    EXPECT_EQ(block->ValueBytes(), 1024u);
    EXPECT_EQ(block->ChannelMap(), map.get());
    EXPECT_EQ(block->RegistryIndex(), 0);
    ASSERT_NE(block->SideTable(), nullptr);
    for (DWORD i = 0; i < SceneData::kSideTableBytes; ++i)
        ASSERT_EQ(block->SideTable()[i], 0) << i;
    for (DWORD i = 0; i < block->ValueBytes(); ++i)
        ASSERT_EQ(block->Values()[i], 0) << i;
    EXPECT_TRUE(block->Changed().IsEmpty());
    // All bits set means no thread owns the block yet; adding an observer changes that, as a later
    // test shows.
    EXPECT_EQ(block->OwnerThread(), 0xFFFFFFFFu);

    // Kept for the failure message alone: after the reset it points to a destroyed block and must
    // not be dereferenced.
    SceneData *raw = block.get();
    block.reset();
    // The slot stays in the map's list and is set to null, so the list does not shrink when a
    // block goes.
    ASSERT_EQ(map->registered.size(), 1u);
    EXPECT_EQ(map->registered[0], nullptr) << "unregistered at destruction" << raw;
    // The one reference left is the fixture's own.
    EXPECT_EQ(CountOf(static_cast<IChannelMap *>(map.get())), 1u) << "the block let its map go";
}

TEST_F(SceneDataTest, ACopyHasTheValuesAndSideTableButNoObserversAndItsOwnSlot)
{
    SceneDataPtr block(SceneData::Create(map.get()));
    block->Values()[0] = 0x42;
    // The first and the last byte are set, so a copy that stopped early would show.
    block->Values()[1023] = 0x17;
    COMPtr<RecordingValuesObserver> observer(new RecordingValuesObserver);
    block->AddObserver(observer.get());

    SceneDataPtr copy(SceneData::CreateCopy(*block));
    EXPECT_EQ(copy->Values()[0], 0x42);
    EXPECT_EQ(copy->Values()[1023], 0x17);
    EXPECT_NE(copy->SideTable(), nullptr);
    // The copy registers itself next to the original, which has slot 0.
    EXPECT_EQ(copy->RegistryIndex(), 1);
    EXPECT_EQ(copy->ObserverCount(), 0u);
    EXPECT_EQ(block->ObserverCount(), 1u);
    // A change reported by the copy must not reach the observer of the original.
    copy->NotifyChanged();
    EXPECT_TRUE(observer->ranges.empty());
}

TEST_F(SceneDataTest, ClearAndAssignCoverTheWholeValueArea)
{
    SceneDataPtr a(SceneData::Create(map.get()));
    SceneDataPtr b(SceneData::Create(map.get()));
    std::memset(a->Values(), 0x5A, a->ValueBytes());
    b->Assign(*a);
    EXPECT_EQ(std::memcmp(a->Values(), b->Values(), 1024), 0);
    EXPECT_EQ(b->ChannelMap(), map.get());
    a->Clear();
    for (DWORD i = 0; i < a->ValueBytes(); ++i)
        ASSERT_EQ(a->Values()[i], 0) << i;
    // The target keeps its bytes after the source is cleared, so Assign copied them and the two
    // blocks share no storage.
    EXPECT_EQ(b->Values()[512], 0x5A);
}

TEST_F(SceneDataTest, AssignTakesNoMoreThanTheTargetHolds)
{
    // The source is 64 times larger than this target. Assign has to stop at the target's 16 bytes,
    // or it would write past the end of its value area.
    SceneDataPtr small(SceneData::Create(map.get(), 16));
    SceneDataPtr large(SceneData::Create(map.get()));
    std::memset(large->Values(), 0xEE, large->ValueBytes());
    small->Assign(*large);
    for (DWORD i = 0; i < 16; ++i)
        EXPECT_EQ(small->Values()[i], 0xEE) << i;
}

TEST_F(SceneDataTest, ObserversHearThePendingRangeWhichIsThenEmptied)
{
    SceneDataPtr block(SceneData::Create(map.get()));
    // Without observers the range is kept.
    block->MarkChanged(block->Values() + 4, 2);
    block->NotifyChanged();
    // Nobody was there to be told, so bytes 4 to 6 stay pending and are joined to the next change.
    EXPECT_FALSE(block->Changed().IsEmpty());

    COMPtr<RecordingValuesObserver> first(new RecordingValuesObserver);
    COMPtr<RecordingValuesObserver> second(new RecordingValuesObserver);
    // AddObserver returns the observer's position.
    EXPECT_EQ(block->AddObserver(first.get()), 0u);
    EXPECT_EQ(block->AddObserver(second.get()), 1u);
    EXPECT_NE(block->OwnerThread(), 0xFFFFFFFFu);
    block->MarkChanged(block->Values() + 10, 4);
    block->NotifyChanged();
    const auto base = reinterpret_cast<std::uintptr_t>(block->Values());
    // Two marks give one report: offsets 4 to 6 and 10 to 14 merge into 4 to 14, with the end
    // exclusive. The unchanged bytes between them are included, so observers may not take the
    // range as an exact list of changes.
    ASSERT_EQ(first->ranges.size(), 1u);
    EXPECT_EQ(first->ranges[0].first, base + 4);
    EXPECT_EQ(first->ranges[0].second, base + 14);
    EXPECT_EQ(second->ranges, first->ranges);
    EXPECT_TRUE(block->Changed().IsEmpty());

    // Nothing written since: still told, with the empty range.
    block->NotifyChanged();
    ASSERT_EQ(first->ranges.size(), 2u);
    EXPECT_EQ(first->ranges[1].first, SceneData::ChangedRange::kEmptyStart);
    EXPECT_EQ(first->ranges[1].second, 0u);

    block->RemoveObserver(first.get());
    block->NotifyChanged();
    EXPECT_EQ(first->ranges.size(), 2u);
    // The remaining observer hears the third report, while the removed one stays at two.
    EXPECT_EQ(second->ranges.size(), 3u);
}

TEST_F(SceneDataTest, ObserversAreHeldUntilTheBlockGoes)
{
    COMPtr<RecordingValuesObserver> observer(new RecordingValuesObserver);
    SceneDataPtr block(SceneData::Create(map.get()));
    block->AddObserver(observer.get());
    // One reference is the test's and one the block's; the second goes with the block, without a
    // call to RemoveObserver.
    EXPECT_EQ(CountOf(observer.get()), 2u);
    block.reset();
    EXPECT_EQ(CountOf(observer.get()), 1u);
}

// One attribute in each of two maps: the destination's width and value, the source's, the level (-1 for
// MergeMax) and the destination's stored value after the merge.
struct MergeCase
{
    const char *name;
    DWORD destImpl;
    DWORD dest;
    DWORD srcImpl;
    DWORD src;
    int level;
    DWORD expected;
};

TEST_F(SceneDataTest, MergesKeepTheHighestValueInTheDestinationsWidth)
{
    // Levels scale by level / 255, rounding down: 0x80 * 128 / 255 = 64.25, so 0x40. For 32 bits,
    // 0xFFFFFFFF / 255 is 16843009, and times 128 that makes 2155905152. Widening repeats the
    // byte, so 0x80 becomes 0x8080 and a full 0xFF equals a full 0xFFFF; narrowing keeps the top
    // byte, so 0x80FF becomes 0x80. A slot with a no-value code neither receives nor supplies a
    // value.
    const MergeCase cases[] = {
        {"8-bit source above", kImpl8, 0x30, kImpl8, 0x80, -1, 0x80},
        {"8-bit source below", kImpl8, 0x90, kImpl8, 0x80, -1, 0x90},
        {"source at level 128", kImpl8, 0x30, kImpl8, 0x80, 128, 0x40},
        {"source at level 0", kImpl8, 0x30, kImpl8, 0x80, 0, 0x30},
        {"source at level 255", kImpl8, 0x30, kImpl8, 0x80, 255, 0x80},
        {"scaled source below the destination", kImpl8, 0x50, kImpl8, 0x80, 128, 0x50},
        {"full 16-bit against full 8-bit", kImpl16, 0xFFFF, kImpl8, 0xFF, -1, 0xFFFF},
        {"8-bit source into 16 bits", kImpl16, 0x1000, kImpl8, 0x80, -1, 0x8080},
        {"16-bit source into 8 bits", kImpl8, 0x10, kImpl16, 0x80FF, -1, 0x80},
        {"32-bit at level 128", kImpl32, 0, kImpl32, 0xFFFFFFFF, 128, 2155905152u},
        {"no-value code in the destination", 4, 0x1234, kImpl8, 0xFF, -1, 0x1234},
        {"no-value code in the source", kImpl8, 0x20, 5, 0xFFFFFFFF, -1, 0x20},
    };
    for (const MergeCase &c : cases)
    {
        // Separate maps let the same attribute have a different width on each side.
        COMPtr<FakeChannelMap> destMap(new FakeChannelMap);
        COMPtr<FakeChannelMap> srcMap(new FakeChannelMap);
        destMap->AddChannel({{kAttributeIntensity, c.destImpl}});
        srcMap->AddChannel({{kAttributeIntensity, c.srcImpl}});
        SceneDataPtr dest(SceneData::Create(destMap.get()));
        SceneDataPtr src(SceneData::Create(srcMap.get()));
        // Code 4 and 5 slots are stored as raw bytes: the merge must leave them as they are.
        WriteStoredValue(ImplSize(c.destImpl) == 4   ? kImpl32
                         : ImplSize(c.destImpl) == 2 ? kImpl16
                                                     : kImpl8,
                         dest->Values(), c.dest);
        WriteStoredValue(ImplSize(c.srcImpl) == 4   ? kImpl32
                         : ImplSize(c.srcImpl) == 2 ? kImpl16
                                                    : kImpl8,
                         src->Values(), c.src);
        if (c.level < 0)
            dest->MergeMax(*src);
        else
            dest->MergeMaxScaled(*src, static_cast<BYTE>(c.level));
        // The width is picked by the slot's size, not its code, so a slot of code 4 can be read
        // back as the raw bytes put there.
        const DWORD width = ImplSize(c.destImpl) == 4   ? kImpl32
                            : ImplSize(c.destImpl) == 2 ? kImpl16
                                                        : kImpl8;
        EXPECT_EQ(ReadStoredValue(width, dest->Values()), c.expected) << c.name;
    }
}

TEST_F(SceneDataTest, MergingAWholeBlockTouchesEveryAttributeAndNothingElse)
{
    SceneDataPtr dest(SceneData::Create(map.get()));
    SceneDataPtr src(SceneData::Create(map.get()));
    // Channel 0 at 0..4, channel 1 at 5..8 (32-bit intensity) and 9..10 (code 4).
    const BYTE destBytes[] = {0x10, 0x00, 0x90, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x80, 0x33, 0x44};
    // Values compare whole, low byte first. Pan is 0x9000 against 0x8000 and stays. Tilt is 0x00FF
    // against 0x0100, so the source wins with both bytes; a merge byte by byte would leave FF 01.
    // The 32-bit intensity is 0x80000001 against 0x90000000 and is replaced. The two bytes of code
    // 4 stay, although the source's are higher.
    const BYTE srcBytes[] = {0x20, 0x00, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x90, 0x77, 0x88};
    std::memcpy(dest->Values(), destBytes, sizeof destBytes);
    std::memcpy(src->Values(), srcBytes, sizeof srcBytes);
    // The map's last attribute ends at byte 10, so this byte belongs to none and must not be
    // carried over.
    src->Values()[100] = 0xAA;
    dest->MergeMax(*src);
    const BYTE expected[] = {0x20, 0x00, 0x90, 0x00, 0x01, 0x00, 0x00, 0x00, 0x90, 0x33, 0x44};
    EXPECT_EQ(std::memcmp(dest->Values(), expected, sizeof expected), 0);
    EXPECT_EQ(dest->Values()[100], 0) << "bytes of no attribute stay";
}

TEST_F(SceneDataTest, MergeAtFullLevelEqualsMergeMaxForEveryValue)
{
    COMPtr<FakeChannelMap> wide(new FakeChannelMap);
    std::vector<FakeChannelMap::Attribute> attributes;
    // The remainder cycles through codes 1 to 3, so neighbouring attributes differ in width.
    for (DWORD type = 1; type <= 200; ++type)
        attributes.push_back({type, type % 3 + 1});
    wide->AddChannel(attributes);
    SceneDataPtr a(SceneData::Create(wide.get()));
    SceneDataPtr b(SceneData::Create(wide.get()));
    SceneDataPtr src(SceneData::Create(wide.get()));
    for (DWORD i = 0; i < 1024; ++i)
    {
        // Different multipliers give the two blocks unrelated patterns, cut to a byte, so each
        // side is higher in places.
        a->Values()[i] = static_cast<BYTE>(i * 37);
        src->Values()[i] = static_cast<BYTE>(i * 91 + 5);
    }
    // Both targets must start from the same bytes, since the two results are compared directly.
    b->Assign(*a);
    a->MergeMax(*src);
    b->MergeMaxScaled(*src, 255);
    EXPECT_EQ(std::memcmp(a->Values(), b->Values(), 1024), 0);
}

// Two maps laid out alike: a merge within one map goes by its value runs, a merge across the twins
// attribute by attribute, and both must leave the same bytes, for every width, level and block size.
TEST_F(SceneDataTest, MergesWithinOneLayoutEqualTheAttributeByAttributeMerge)
{
    using Attributes = std::vector<FakeChannelMap::Attribute>;
    struct Layout
    {
        const char *name;
        std::vector<Attributes> channels;
    };
    const Layout layouts[] = {
        {"8-bit only",
         {{{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}}, {{kAttributeIntensity, kImpl8}}}},
        {"mixed widths",
         {{{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}},
          {{kAttributeIntensity, kImpl32}, {kAttributeRed, kImpl8}},
          {{kAttributeIntensity, kImpl16}, {kAttributeGreen, kImpl8}, {kAttributeBlue, kImpl8}}}},
        {"slots that hold no value",
         {{{kAttributeIntensity, kImpl8}, {20, 4}, {21, 5}, {kAttributeRed, kImpl8}}}},
    };
    // -1 stands for MergeMax without a level. The others are the two ends, their neighbours and
    // the middle, where rounding or a shortcut for zero or full level could differ.
    const int levels[] = {-1, 0, 1, 128, 254, 255};
    // In the mixed layout the 32-bit intensity of the second channel lies at bytes 5 to 8, so a
    // block of 6 bytes ends inside it. Both ways of merging must treat such a cut value alike.
    const DWORD sizes[] = {1024, 6};
    for (const Layout &layout : layouts)
    {
        COMPtr<FakeChannelMap> one(new FakeChannelMap);
        COMPtr<FakeChannelMap> twin(new FakeChannelMap);
        // Forty repeats make a long layout out of the short pattern: the mixed one takes 14 bytes
        // each time, 560 in all, which fits in 1024.
        for (int repeat = 0; repeat < 40; ++repeat)
            for (const Attributes &channel : layout.channels)
            {
                one->AddChannel(channel);
                twin->AddChannel(channel);
            }
        for (int level : levels)
            for (DWORD size : sizes)
                for (unsigned seed = 0; seed < 4; ++seed)
                {
                    // A merge changes its target, so every combination starts with new blocks.
                    // Only the targets take the reduced size; the sources keep full capacity.
                    SceneDataPtr dest(SceneData::Create(one.get(), size));
                    SceneDataPtr src(SceneData::Create(one.get()));
                    SceneDataPtr expected(SceneData::Create(twin.get(), size));
                    SceneDataPtr twinSrc(SceneData::Create(twin.get()));
                    for (DWORD i = 0; i < 1024; ++i)
                    {
                        // Runs of equal, higher and lower bytes, so that values win either way.
                        src->Values()[i] = twinSrc->Values()[i] =
                            static_cast<BYTE>((i * 131 + seed * 77) >> 2);
                        // The small targets get just the bytes they have room for, while the
                        // sources are always filled completely.
                        if (i < size)
                            dest->Values()[i] = expected->Values()[i] =
                                static_cast<BYTE>((i * 29 + seed) ^ 0x5A);
                    }
                    if (level < 0)
                    {
                        dest->MergeMax(*src);
                        expected->MergeMax(*twinSrc);
                    }
                    else
                    {
                        dest->MergeMaxScaled(*src, static_cast<BYTE>(level));
                        expected->MergeMaxScaled(*twinSrc, static_cast<BYTE>(level));
                    }
                    // Only the target's own size is compared, as a small block has no bytes beyond
                    // it.
                    ASSERT_EQ(std::memcmp(dest->Values(), expected->Values(), size), 0)
                        << layout.name << ", level " << level << ", " << size << " bytes, seed " << seed;
                }
    }
}

TEST_F(SceneDataTest, TheRawFormIsTheMapsKeyTheCapacityAndTheValues)
{
    SceneDataPtr block(SceneData::Create(map.get()));
    block->Values()[0] = 0x11;
    block->Values()[1023] = 0x99;
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(block->WriteRaw(out.get()), S_OK);
    Bytes values(1024, 0);
    values[0] = 0x11;
    values[1023] = 0x99;
    // The first four bytes are the map's version key, the next four the capacity 1024 (0x400), low
    // byte first. All 1024 bytes follow, including those that belong to no attribute.
    EXPECT_BYTES(DataBytes(out.get()), Hex("31 50 41 4D 00 04 00 00") + values);
}

TEST_F(SceneDataTest, TheRawFormReadsBackIntoABlockOnTheSameMap)
{
    SceneDataPtr block(SceneData::Create(map.get()));
    for (DWORD i = 0; i < 1024; ++i)
        block->Values()[i] = static_cast<BYTE>(i);
    // The block is written inside a complete stream, because reading goes through a reader whose
    // object map turns the key back into the channel map.
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) { block->WriteRaw(out); });
    MappedInput input(bytes, FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(map.get()));
    ASSERT_TRUE(input.opened);
    SceneDataPtr read(SceneData::Create(map.get()));
    EXPECT_EQ(read->ReadRaw(input.reader), S_OK);
    EXPECT_EQ(std::memcmp(read->Values(), block->Values(), 1024), 0);
    EXPECT_EQ(read->ChannelMap(), map.get());
}

struct RawCase
{
    const char *name;
    Bytes data;
    bool mapKnown;
    // Compared exactly only when it is STG_E_DOCFILECORRUPT; E_FAIL in a case accepts whatever
    // failure code comes back.
    HRESULT expected;
};

TEST_F(SceneDataTest, ABadRawFormIsRefusedAndChangesNothing)
{
    // 1025 is one above the capacity and all its bytes are there, so the count alone is wrong. The
    // huge count has just 8 bytes behind it and must be refused by its size, with the corrupt
    // code, not by running out of data. The key 0x1234 is registered for no map. In the last two,
    // the data ends within the values or before the count.
    const RawCase cases[] = {
        {"count above the capacity", U32(FakeChannelMap::kVersionKey) + U32(1025) + Bytes(1025, 0x77), true,
         STG_E_DOCFILECORRUPT},
        {"huge count", U32(FakeChannelMap::kVersionKey) + U32(0xFFFFFFFF) + Bytes(8, 0x77), true,
         STG_E_DOCFILECORRUPT},
        {"another map", U32(0x1234) + U32(4) + Bytes(4, 0x77), true, E_FAIL},
        {"values cut short", U32(FakeChannelMap::kVersionKey) + U32(8) + Bytes(3, 0x77), true, E_FAIL},
        {"no count", U32(FakeChannelMap::kVersionKey), true, E_FAIL},
    };
    for (const RawCase &c : cases)
    {
        MappedInput input(StreamOf(c.data), FakeChannelMap::kVersionKey,
                          static_cast<IChannelMap *>(map.get()));
        ASSERT_TRUE(input.opened) << c.name;
        SceneDataPtr block(SceneData::Create(map.get()));
        // The fill differs both from zero and from the 0x77 in the data, so a block that was
        // cleared first or partly filled before the failure would show.
        std::memset(block->Values(), 0x01, block->ValueBytes());
        const HRESULT hr = block->ReadRaw(input.reader);
        EXPECT_TRUE(FAILED(hr)) << c.name;
        if (c.expected == STG_E_DOCFILECORRUPT)
        {
            EXPECT_EQ(hr, c.expected) << c.name;
        }
        for (DWORD i = 0; i < block->ValueBytes(); ++i)
            ASSERT_EQ(block->Values()[i], 0x01) << c.name << " byte " << i;
    }
}

TEST_F(SceneDataTest, ARawFormNamingAMapOtherThanTheBlocksIsRefused)
{
    COMPtr<FakeChannelMap> other(new FakeChannelMap);
    SceneDataPtr block(SceneData::Create(map.get()));
    // The key is known and 4 bytes fit the block, so the form is sound in itself; what is wrong is
    // that the key leads to a different map object than the block's.
    const Bytes bytes = StreamOf(U32(FakeChannelMap::kVersionKey) + U32(4) + Bytes(4, 0x77));
    MappedInput input(bytes, FakeChannelMap::kVersionKey, static_cast<IChannelMap *>(other.get()));
    ASSERT_TRUE(input.opened);
    EXPECT_EQ(block->ReadRaw(input.reader), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(block->Values()[0], 0);
    // The block must not switch to the map named in the data, since its values are laid out by its
    // own.
    EXPECT_EQ(block->ChannelMap(), map.get());
}

TEST(ChangedRange, ExtendsToTheLowestStartAndHighestEnd)
{
    SceneData::ChangedRange range;
    EXPECT_TRUE(range.IsEmpty());
    range.Extend({20, 30});
    // The ranges overlap and neither contains the other: the start comes from this one, the end
    // from the first, giving 10 to 30.
    range.Extend({10, 25});
    EXPECT_EQ(range.start, 10u);
    EXPECT_EQ(range.end, 30u);
    // Joining the empty range changes nothing: its start is not below 10 and its end, 0, is not
    // above 30. No special case is needed when there is nothing to add.
    range.Extend({SceneData::ChangedRange::kEmptyStart, 0});
    EXPECT_EQ(range.start, 10u);
    EXPECT_EQ(range.end, 30u);
    range.Reset();
    EXPECT_TRUE(range.IsEmpty());
}

} // namespace
