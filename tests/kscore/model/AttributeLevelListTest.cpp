// Attribute level lists: made from a selection, levels read from a view, turned back into a selection on
// a map that has changed, and their stream form with its refusals.

#include "kscore/model/AttributeLevelList.h"

#include "kscore/model/AttributeValues.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/ModelTestSupport.h"

namespace {

// The map numbers attributes in the order they are added: index 0 is channel 0's intensity, 1 its
// 16-bit pan and 2 the intensity of channel 1. The tests select by these indices and expect the
// matching channel and type keys back.
class AttributeLevelListTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        map = COMPtr<FakeChannelMap>(new FakeChannelMap);
        map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}});
        map->AddChannel({{kAttributeIntensity, kImpl16}});
    }
    // A stream that cannot be opened comes back as E_UNEXPECTED, while a version the list refuses
    // leaves here as an exception.
    static HRESULT ReadInto(AttributeLevelList &list, const Bytes &data)
    {
        const Bytes stream = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(stream);
        if (!in)
            return E_UNEXPECTED;
        BinInStreamReader reader(in.get());
        return list.Read(reader);
    }
    COMPtr<FakeChannelMap> map;
};

TEST_F(AttributeLevelListTest, ASelectionBecomesUniqueIdsWithTheViewsLevels)
{
    AttributeSelection selection(map.get());
    // Index 2 is set before index 1, yet the pairs come out in index order, with levels of 0 until
    // ReadLevels fills them.
    selection.SetSelected(2);
    selection.SetSelected(1);
    AttributeLevelList list = AttributeLevelList::FromSelection(selection);
    const std::vector<AttributeLevelList::Pair> zero = {{MakeAttributeKey(0, kAttributePan), 0},
                                                        {MakeAttributeKey(1, kAttributeIntensity), 0}};
    EXPECT_EQ(list.Pairs(), zero);

    SceneDataPtr block(SceneData::Create(map.get()));
    AttributeValues view(nullptr, block.get());
    // Both values repeat a 16-bit pattern, 0xABCD and 0x1111, so they survive being stored in 16
    // bits and widened again.
    view.SetValue(1, 0xABCDABCD);
    view.SetValue(2, 0x11111111);
    list.ReadLevels(view);
    EXPECT_EQ(list.Pairs()[0].second, 0xABCDABCDu);
    EXPECT_EQ(list.Pairs()[1].second, 0x11111111u);

    EXPECT_TRUE(AttributeLevelList().ToSelection(map.get()).None());
    COMPtr<FakeChannelMap> shorter(new FakeChannelMap);
    shorter->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}});
    const AttributeSelection back = list.ToSelection(shorter.get());
    EXPECT_EQ(back.ChannelMap(), static_cast<IChannelMap *>(shorter.get()));
    EXPECT_TRUE(back.IsSelected(1));
    EXPECT_EQ(back.Count(), 1u) << "channel 1 is not on the shorter map";
}

TEST_F(AttributeLevelListTest, TheStreamKeepsOrderAndDuplicates)
{
    AttributeLevelList list;
    list.Append(0x00070001, 5);
    list.Append(0x00020003, 9);
    list.Append(0x00070001, 5);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(list.Write(out.get()), S_OK);
    const Bytes data = DataBytes(out.get());
    // After the two version bytes come the count and then an id and a level per pair, 2 + 4 + 3 *
    // 8 = 30 bytes, with the repeated pair written twice.
    EXPECT_BYTES(data, Hex("01 00") + U32(3) + U32(0x00070001) + U32(5) + U32(0x00020003) + U32(9) +
                           U32(0x00070001) + U32(5));
    AttributeLevelList back;
    // This pair must be gone after the read, which replaces the contents and does not append to
    // them.
    back.Append(1, 1);
    ASSERT_EQ(ReadInto(back, data), S_OK);
    EXPECT_EQ(back, list);
}

TEST_F(AttributeLevelListTest, DamagedListsFailAndLeaveTheListAsItWas)
{
    struct ListCase
    {
        const char *name;
        Bytes data;
    };
    const ListCase cases[] = {
        {"count beyond the data", Hex("01 00") + U32(2) + U32(1) + U32(2)},
        {"count beyond any map", Hex("01 00") + U32(AttributeLevelList::kMaxPairs + 1)},
        {"no count", Hex("01 00")},
    };
    for (const ListCase &c : cases)
    {
        AttributeLevelList list;
        list.Append(42, 7);
        EXPECT_TRUE(FAILED(ReadInto(list, c.data))) << c.name;
        // In the first case one whole pair arrives before the data ends, and still the old pair is
        // what remains, so a read may not fill the list as it goes.
        EXPECT_EQ(list.Pairs(), (std::vector<AttributeLevelList::Pair>{{42, 7}})) << c.name;
    }
    AttributeLevelList list;
    EXPECT_THROW(ReadInto(list, Hex("02 00") + U32(0)), NeedAppUpdate);
}

} // namespace
