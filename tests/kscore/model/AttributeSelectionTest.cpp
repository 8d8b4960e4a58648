/*
 * Checks a set of attribute bits that is tied to a channel map. Bits are set by global index, by
 * key, by channel or by range, and the map turns keys and channels into indices. The set has room
 * for 1024 bits whatever the size of the map, so index calls may reach past the map's attributes
 * while key calls cannot. The last tests write the bits to a stream, read them back and feed in
 * counts that differ from 1024.
 */
#include "kscore/model/AttributeSelection.h"

#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/ModelTestSupport.h"

namespace {

// Global indices on this map: channel 0 has 0 to 2, channel 1 has 3, and channel 2 has 4 to 6,
// which makes seven attributes.
class AttributeSelectionTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        map = COMPtr<FakeChannelMap>(new FakeChannelMap);
        map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}});
        map->AddChannel({{kAttributeIntensity, kImpl8}});
        map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}, {kAttributeGreen, kImpl8}});
    }
    COMPtr<FakeChannelMap> map;
};

TEST_F(AttributeSelectionTest, BitsFollowTheMapsGlobalIndices)
{
    AttributeSelection selection(map.get());
    EXPECT_TRUE(selection.None());
    selection.SetSelectedByKey(MakeAttributeKey(0, kAttributeTilt));
    EXPECT_TRUE(selection.IsSelected(2));
    selection.SetSelectedByKey(MakeAttributeKey(1, kAttributePan));
    EXPECT_EQ(selection.Count(), 1u) << "channel 1 has no pan";
    selection.SetSelectedByKey(MakeAttributeKey(0, kAttributeTilt), false);
    EXPECT_TRUE(selection.None());
    // SelectAll stops at the map's seven attributes and does not fill the 1024 bits. An index past
    // the last bit, such as 5000, is ignored when set and reads as not selected.
    selection.SelectAll();
    EXPECT_EQ(selection.Count(), 7u);
    EXPECT_FALSE(selection.IsSelected(7));
    selection.SetSelected(5000);
    EXPECT_FALSE(selection.IsSelected(5000));
}

TEST_F(AttributeSelectionTest, ChannelAttributesLeaveOutTheFirst)
{
    AttributeSelection selection(map.get());
    selection.SelectChannelAttributes(1);
    EXPECT_TRUE(selection.None()) << "one attribute only";
    // Channel 0 gives 1 and 2, channel 2 gives 5 and 6; their first attributes, 0 and 4, stay
    // clear.
    selection.SelectChannelsAttributes({0, 2});
    for (DWORD i : {1u, 2u, 5u, 6u})
        EXPECT_TRUE(selection.IsSelected(i)) << i;
    EXPECT_EQ(selection.Count(), 4u);
}

TEST_F(AttributeSelectionTest, RangesSelectEveryTypeTheMapHas)
{
    AttributeSelection selection(map.get());
    // Both ranges leave out their end, so the type range holds intensity alone. The channel end of
    // 100 is cut to the map, which leaves indices 0, 3 and 4.
    selection.SelectRange(map.get(), 0, 100, kAttributeIntensity, kAttributeIntensity + 1, true);
    EXPECT_EQ(selection.Count(), 3u);
    selection.SelectRange(map.get(), 2, 1, 0, 256, true);
    EXPECT_EQ(selection.Count(), 3u) << "an empty channel range";
    // Clearing channel 0 takes away index 0, the one bit it had set, so three become two.
    selection.SelectRange(map.get(), 0, 1, 0, 256, false);
    EXPECT_EQ(selection.Count(), 2u);
}

TEST_F(AttributeSelectionTest, IndexRangesIncludeBothEnds)
{
    AttributeSelection selection(map.get());
    selection.SelectRange(3, 5);
    EXPECT_EQ(selection.Count(), 3u);
    EXPECT_TRUE(selection.IsSelected(3) && selection.IsSelected(5));
    // Bits 1020 to 1023 add four to the three already set. An end of 0xFFFFFFFF must neither wrap
    // nor run on past the bits.
    selection.SelectRange(1020, 0xFFFFFFFF);
    EXPECT_EQ(selection.Count(), 7u) << "stops at the last bit";
    selection.SelectRange(9, 8);
    EXPECT_EQ(selection.Count(), 7u);
}

TEST_F(AttributeSelectionTest, MergeAndTheNullSafeForms)
{
    AttributeSelection a(map.get()), b(map.get());
    a.SetSelected(1);
    b.SetSelected(4);
    a.Merge(b);
    EXPECT_EQ(a.Count(), 2u);
    AttributeSelection copy = a;
    EXPECT_EQ(copy.ChannelMap(), map.get());
    EXPECT_TRUE(copy.IsSelected(4));
    SelectIndex(nullptr, 3);
    SelectKey(nullptr, 3);
    SelectAll(nullptr);
    MergeSelection(nullptr, a);
    SelectIndex(&b, 3);
    EXPECT_TRUE(b.IsSelected(3));
}

TEST_F(AttributeSelectionTest, TheStreamFormIsOneBytePerBit)
{
    AttributeSelection selection(map.get());
    selection.SetSelected(0);
    selection.SetSelected(1023);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(selection.Write(out.get()), S_OK);
    Bytes bits(1024, 0);
    bits[0] = 1;
    bits[1023] = 1;
    // The header is the version, 1, and the bit count, 1024 or 0x0400, each as four little-endian
    // bytes.
    EXPECT_BYTES(DataBytes(out.get()), Hex("01 00 00 00 00 04 00 00") + bits);

    const Bytes stream = StreamOf(DataBytes(out.get()));
    COMPtr<IBinInStream> in = InputStream(stream);
    BinInStreamReader reader(in.get());
    AttributeSelection read(map.get());
    ASSERT_EQ(read.Read(reader), S_OK);
    EXPECT_TRUE(read.IsSelected(0));
    EXPECT_TRUE(read.IsSelected(1023));
    EXPECT_EQ(read.Count(), 2u);
}

struct SelectionStreamCase
{
    const char *name;
    Bytes data;
    bool ok;
    DWORD expectedCount;
};

TEST_F(AttributeSelectionTest, AStoredCountChangesOnlyThoseBits)
{
    // The selection starts with bit 500 set. Ten stored bits leave it alone, giving 10 + 1, while
    // 1030 zeros cover it and clear it, the six surplus bytes being accepted. When the data is too
    // short nothing is applied, not even the five bytes that did arrive.
    const SelectionStreamCase cases[] = {
        {"ten bits", U32(1) + U32(10) + Bytes(10, 1), true, 10 + 1},
        {"more than 1024", U32(1) + U32(1030) + Bytes(1030, 0), true, 0},
        {"cut short", U32(1) + U32(10) + Bytes(5, 1), false, 1},
        {"huge count", U32(1) + U32(0xFFFFFFFF) + Bytes(3, 1), false, 1},
    };
    for (const SelectionStreamCase &c : cases)
    {
        AttributeSelection selection(map.get());
        selection.SetSelected(500);
        const Bytes stream = StreamOf(c.data);
        COMPtr<IBinInStream> in = InputStream(stream);
        BinInStreamReader reader(in.get());
        EXPECT_EQ(SUCCEEDED(selection.Read(reader)), c.ok) << c.name;
        EXPECT_EQ(selection.Count(), c.expectedCount) << c.name;
    }
}

TEST_F(AttributeSelectionTest, ANewerStreamNeedsANewerProgram)
{
    const Bytes stream = StreamOf(U32(2) + U32(0));
    COMPtr<IBinInStream> in = InputStream(stream);
    BinInStreamReader reader(in.get());
    AttributeSelection selection(map.get());
    EXPECT_THROW(selection.Read(reader), NeedAppUpdate);
}

} // namespace
