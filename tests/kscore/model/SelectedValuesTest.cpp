// The "SelAttr" stream of selected values: its exact bytes, what reading puts back into a map that has
// changed, and the refusals of newer and damaged streams.

#include "kscore/model/SelectedValues.h"

#include "kscore/model/AttributeValues.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/ModelTestSupport.h"

namespace {

// Channel 0: 8-bit intensity, 16-bit pan. Channel 1: 32-bit intensity. Channel 2: 8-bit intensity.
class SelectedValuesTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        map = Map(3);
        block = SceneDataPtr(SceneData::Create(map.get()));
    }
    // Builds a map from the first `channels` rows of the table, so two maps of different size
    // agree on the channels they share. The index is unchecked, so at most 3 may be asked for.
    static COMPtr<FakeChannelMap> Map(DWORD channels)
    {
        COMPtr<FakeChannelMap> made(new FakeChannelMap);
        const std::vector<std::vector<FakeChannelMap::Attribute>> all = {
            {{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}},
            {{kAttributeIntensity, kImpl32}},
            {{kAttributeIntensity, kImpl8}}};
        for (DWORD c = 0; c < channels; ++c)
            made->AddChannel(all[c]);
        return made;
    }
    Bytes Written(const AttributeSelection &selection)
    {
        // The view is made without a selection of its own; what gets written is decided by the
        // selection passed in. A failed write is reported with EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(WriteSelectedValues(AttributeValues(nullptr, block.get()), out.get(), selection), S_OK);
        return DataBytes(out.get());
    }

    COMPtr<FakeChannelMap> map;
    SceneDataPtr block;
};

TEST_F(SelectedValuesTest, TheStreamHoldsKeysAndNormalisedValuesOfTheSelection)
{
    // Value indexes run across the channels in order: 0 and 1 are the intensity and pan of channel
    // 0, 2 is channel 1 and 3 is channel 2.
    AttributeValues view(nullptr, block.get());
    view.SetValue(1, 0x12345678);
    view.SetValue(2, 0xCAFEF00D);
    // Set but not selected below, so it must not appear in the bytes.
    view.SetValue(3, 0x80808080);
    AttributeSelection selection(map.get());
    EXPECT_BYTES(Written(selection), U32(1) + U32(1) + U32(0xFFFFFFFF));
    // Selected in descending order, yet the pairs are expected in ascending index order.
    selection.SetSelected(2);
    selection.SetSelected(1);
    // Pan is 16 bits wide, so 0x12345678 keeps its upper half, 0x1234, repeated to fill 32 bits:
    // 0x12341234. The 32-bit intensity comes through unchanged.
    EXPECT_BYTES(Written(selection), U32(1) + U32(1) + U32(MakeAttributeKey(0, kAttributePan)) +
                                         U32(0x12341234) + U32(MakeAttributeKey(1, kAttributeIntensity)) +
                                         U32(0xCAFEF00D) + U32(0xFFFFFFFF));
}

TEST_F(SelectedValuesTest, ReadingPutsBackOnlyTheAttributesTheMapStillHasAndMarksNothing)
{
    AttributeValues source(nullptr, block.get());
    source.SetValue(0, 0xFFFFFFFF);
    source.SetValue(2, 0x01020304);
    // This value belongs to channel 2, which the smaller map below lacks, so its pair must be
    // skipped without failing the read.
    source.SetValue(3, 0xFFFFFFFF);
    AttributeSelection all(map.get());
    all.SelectAll();
    const Bytes data = Written(all);

    COMPtr<FakeChannelMap> smaller = Map(2);
    SceneDataPtr target(SceneData::Create(smaller.get()));
    // The view gets a selection here so that a read which marked the values it sets would be
    // caught by the None() check.
    AttributeSelection marks(smaller.get());
    AttributeValues view(&marks, target.get());
    const Bytes stream = StreamOf(data);
    COMPtr<IBinInStream> in = InputStream(stream);
    ASSERT_TRUE(in);
    BinInStreamReader reader(in.get());
    ASSERT_EQ(ReadSelectedValues(view, reader), S_OK);
    EXPECT_EQ(view.GetValue(0), 0xFFFFFFFFu);
    EXPECT_EQ(view.GetValue(2), 0x01020304u);
    EXPECT_TRUE(marks.None());
    EXPECT_EQ(smaller->GetAttributeCount(), 3u) << "channel 2 is gone and nothing was written past the map";
}

TEST_F(SelectedValuesTest, NewerOrDamagedStreamsChangeNothing)
{
    // One well-formed pair for value index 3, with every bit set. If a pair were applied before
    // its stream was refused, the check for 0 at the end of the loop would see it.
    const Bytes one = U32(MakeAttributeKey(2, kAttributeIntensity)) + U32(0xFFFFFFFF);
    struct DamageCase
    {
        const char *name;
        Bytes data;
        bool newer;
    };
    Bytes tooMany = U32(1) + U32(1);
    // The `<=` gives kMaxAttributes + 1 pairs, one more than the limit, and the end marker is
    // present, so the count alone is the reason to refuse.
    for (DWORD i = 0; i <= kMaxAttributes; ++i)
        tooMany = tooMany + one;
    const DamageCase cases[] = {
        {"version 2", U32(1) + U32(2) + one + U32(0xFFFFFFFF), true},
        {"no end marker", U32(1) + U32(1) + one, false},
        {"value cut short", U32(1) + U32(1) + U32(MakeAttributeKey(2, kAttributeIntensity)), false},
        {"more pairs than a map has attributes", tooMany + U32(0xFFFFFFFF), false},
        {"empty", {}, false},
    };
    for (const DamageCase &c : cases)
    {
        SceneDataPtr target(SceneData::Create(map.get()));
        AttributeValues view(nullptr, target.get());
        const Bytes stream = StreamOf(c.data);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        BinInStreamReader reader(in.get());
        // A newer version is reported by an exception, damage by a failed HRESULT, so a caller has
        // to handle both.
        if (c.newer)
            EXPECT_THROW(ReadSelectedValues(view, reader), NeedAppUpdate) << c.name;
        else
            EXPECT_TRUE(FAILED(ReadSelectedValues(view, reader))) << c.name;
        EXPECT_EQ(view.GetValue(3), 0u) << c.name;
    }
}

TEST_F(SelectedValuesTest, TheValuesGoThroughTheStorageStreamNamedSelAttr)
{
    AttributeValues source(nullptr, block.get());
    source.SetValue(1, 0x40004000);
    source.SetValue(3, 0x7F7F7F7F);
    AttributeSelection selection(map.get());
    selection.SetSelected(1);
    selection.SetSelected(3);
    COMPtr<IStorage> storage;
    ASSERT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
    ASSERT_EQ(SaveSelectedValues(source, storage.get(), selection), S_OK);
    COMPtr<IStream> named;
    EXPECT_EQ(storage->OpenStream(u"SelAttr", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, named.put()),
              S_OK);
    // The stream was opened with exclusive sharing and has to be released before
    // LoadSelectedValues can open it again.
    named.reset();

    SceneDataPtr target(SceneData::Create(map.get()));
    AttributeValues view(nullptr, target.get());
    ASSERT_EQ(LoadSelectedValues(view, storage.get()), S_OK);
    // The factor is 1 for the two selected indexes and 0 for the others, so index 1 must read
    // 0x40004000 and indexes 0 and 2 must read 0.
    for (DWORD i = 0; i < 4; ++i)
        EXPECT_EQ(view.GetValue(i), source.GetValue(i) * (i == 1 || i == 3)) << i;
}

} // namespace
