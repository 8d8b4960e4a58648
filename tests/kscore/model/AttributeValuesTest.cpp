/*
 * Checks a view that reads and writes a scene's packed value block through a channel map. The map
 * turns a channel and type, a key or an index into a byte offset and width, and the view hands out
 * references to that place or writes there itself. Its own write methods also mark the index in a
 * selection, if the view was given one. Bulk updates and operators report a byte range to the
 * block's observers. The later tests put adjusters on the same bytes, so that an edit through an
 * adjuster shows up in the view.
 */
#include "kscore/model/AttributeValues.h"

#include "kscore/model/FixtureClass.h"
#include "kscore/model/KSAttributeAdjuster.h"
#include "kscore/model/SimpleAdjusterSite.h"
#include "tests/common/EventIdRecorder.h"
#include "tests/kscore/model/FakeChannelMap.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <cstring>
#include <string>

namespace {

// A block on a map of the given channels, and a view of it that marks what it writes.
class ViewTest : public ModelTest
{
protected:
    // The channels must be on the map before the block is created, because the block is laid out
    // from it. The marks are then bound to the same map, so their indices agree with the block.
    void Lay(const std::vector<std::vector<FakeChannelMap::Attribute>> &channels)
    {
        map = COMPtr<FakeChannelMap>(new FakeChannelMap);
        for (const auto &attributes : channels)
            map->AddChannel(attributes);
        block = SceneDataPtr(SceneData::Create(map.get()));
        marks = AttributeSelection(map.get());
    }

    // Every view made here shares the fixture's marks and block, so marks from an earlier view are
    // still set when a later one is used.
    AttributeValues View() { return AttributeValues(&marks, block.get()); }

    COMPtr<FakeChannelMap> map;
    SceneDataPtr block;
    AttributeSelection marks;
};

// Channel 0: a mover (8-bit intensity, 16-bit pan and tilt, 8-bit gobo). Channel 1: a 32-bit dimmer.
// Channel 2: RGB and CMY, 16-bit intensity. Twelve attributes in all.
class AttributeValuesTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Byte offsets: channel 0 has intensity at 0, pan at 1, tilt at 3 and gobo at 5; channel 1
        // takes 6 to 9; channel 2 has intensity at 10 and its colours at 12 to 17. The block is 18
        // bytes long, and the global indices are 0 to 3, 4, and 5 to 11.
        Lay({{{1, kImpl8}, {3, kImpl16}, {4, kImpl16}, {8, kImpl8}},
             {{1, kImpl32}},
             {{1, kImpl16},
              {11, kImpl8},
              {12, kImpl8},
              {13, kImpl8},
              {14, kImpl8},
              {15, kImpl8},
              {16, kImpl8}}});
    }
};

TEST_F(AttributeValuesTest, ReferencesPointIntoTheChannelsBlock)
{
    AttributeValues view = View();
    AttributeValueRef tilt = view.GetAttributeRef(0, kAttributeTilt);
    EXPECT_EQ(tilt.Width(), kImpl16);
    EXPECT_EQ(tilt.Address(), block->Values() + 3);
    EXPECT_EQ(view.GetAttributeRef(1, 1).Address(), block->Values() + 6);
    EXPECT_EQ(view.GetAttributeRefByKey(MakeAttributeKey(2, 16)).Address(), block->Values() + 10 + 7);
    EXPECT_EQ(view.GetAttributeRefByIndex(4).Address(), block->Values() + 6);
    // An absent type is built with code 0 and reads 0; a channel without a table is empty.
    EXPECT_EQ(view.GetAttributeRef(1, kAttributePan).Width(), 0u);
    EXPECT_EQ(view.GetAttributeRef(1, kAttributePan).GetNormalised(), 0u);
    EXPECT_TRUE(view.GetAttributeRef(7, 1).IsEmpty());
    EXPECT_TRUE(view.GetAttributeRef(600, 1).IsEmpty());
    // A write through an empty reference must be lost without touching another channel, which the
    // loop over the whole block confirms.
    view.GetAttributeRef(7, 1).SetRaw(200);
    for (DWORD i = 0; i < block->ValueBytes(); ++i)
        ASSERT_EQ(block->Values()[i], 0) << i;
}

TEST_F(AttributeValuesTest, WritesStoreTheirWidthAndMarkTheIndex)
{
    AttributeValues view = View();
    // Pan keeps 16 bits, so 0x12345678 is stored as 0x1234 and reads back as 0x12341234. The
    // 32-bit dimmer written next keeps its value whole.
    view.SetValue(1, 0x12345678);
    EXPECT_EQ(view.GetValue(1), 0x12341234u);
    EXPECT_TRUE(marks.IsSelected(1));
    view.SetValueByKey(MakeAttributeKey(1, 1), 0xCAFEBABE);
    EXPECT_EQ(view.GetValueByKey(MakeAttributeKey(1, 1)), 0xCAFEBABEu);
    EXPECT_TRUE(marks.IsSelected(4));
    // Channel 0 has no type 99, so that pair is neither written nor marked. The marks are then 1,
    // 4 and 3.
    view.SetValues({{MakeAttributeKey(0, 8), 0xFFFFFFFF}, {MakeAttributeKey(0, 99), 5}});
    EXPECT_EQ(block->Values()[5], 0xFF);
    EXPECT_EQ(marks.Count(), 3u);
    AttributeSelection some(map.get());
    some.SetSelected(6);
    some.SetSelected(7);
    view.SetSelectedValues(some, 0x80808080);
    EXPECT_EQ(block->Values()[12], 0x80);
    EXPECT_EQ(view.GetAttributeId(4), MakeAttributeKey(1, 1));
    // Names count channels from one, so channel 1 appears as "Ch2".
    EXPECT_EQ(view.GetAttributeName(4), "Ch2 Intensity");
    // A view without marks writes all the same.
    AttributeValues unmarked(nullptr, block.get());
    unmarked.SetValue(0, 0xFFFFFFFF);
    EXPECT_EQ(block->Values()[0], 0xFF);
}

TEST_F(AttributeValuesTest, ResetAndHomeSetMoversToTheirPositions)
{
    AttributeValues view = View();
    // Six bytes are exactly channel 0. Filling them makes a value that the reset misses stand out.
    std::memset(block->Values(), 0x77, 6);
    view.ResetChannel(0);
    EXPECT_EQ(view.GetAttributeRef(0, 1).GetPercent(), 0);
    EXPECT_EQ(view.GetAttributeRef(0, 3).GetPercent(), 50);
    EXPECT_EQ(view.GetAttributeRef(0, 4).Stored(), 32768u);
    EXPECT_EQ(view.GetAttributeRef(0, 8).Stored(), 0u);
    EXPECT_EQ(marks.Count(), 4u);

    // A reset centres pan and tilt, whereas homing takes the position from the channel's fixture
    // class, here 25 and 75 percent.
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    type->SetHomePanTilt(25, 75);
    map->Channel(0).type = COMPtr<IFixtureClass>(type.get());
    view.GetAttributeRef(0, 1).SetRaw(200);
    view.GetAttributeRef(0, 8).SetRaw(9);
    view.HomeChannel(0);
    EXPECT_EQ(view.GetAttributeRef(0, 1).Stored(), 200u) << "the intensity is left";
    EXPECT_EQ(view.GetAttributeRef(0, 3).GetPercent(), 25);
    EXPECT_EQ(view.GetAttributeRef(0, 4).GetPercent(), 75);
    EXPECT_EQ(view.GetAttributeRef(0, 8).Stored(), 0u);

    // Channel 1 has neither pan nor tilt, so there is nothing to home and the result is false.
    EXPECT_FALSE(view.HomePanTilt(1));
    view.GetAttributeRef(0, 3).SetPercent(0);
    EXPECT_TRUE(view.HomePanTilt(0));
    EXPECT_EQ(view.GetAttributeRef(0, 3).GetPercent(), 25);
}

TEST_F(AttributeValuesTest, ChannelQuestions)
{
    AttributeValues view = View();
    EXPECT_TRUE(view.IsMover(0));
    EXPECT_FALSE(view.IsMover(2));
    EXPECT_EQ(view.MoverChannels(), std::vector<DWORD>{0});
    EXPECT_EQ(view.GetAttributeTypes(0), (std::vector<DWORD>{1, 3, 4, 8}));
    EXPECT_EQ(view.GetAttributeTypeNames({3, 100}), (std::vector<ORX::String>{"Pan", "Attr100"}));
    // The channel asked about is itself part of the answer.
    EXPECT_EQ(view.ChannelsLikeChannel(1), std::vector<DWORD>{1});
    EXPECT_TRUE(view.HasRGBAttributes(2));
    EXPECT_TRUE(view.HasCMYAttributes(2));
    EXPECT_FALSE(view.HasRGBAttributes(0));
    // The values are normalised, and both are exact widenings of 16-bit values, 0xFFFF and 1, so
    // they come back unchanged.
    view.SetPanTilt(0, {0xFFFFFFFF, 0x00010001});
    EXPECT_EQ(view.GetPanTilt(0), (std::pair<DWORD, DWORD>{0xFFFFFFFF, 0x00010001}));
    EXPECT_EQ(view.GetPanTilt(1), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_F(AttributeValuesTest, IntensitiesAreJudgedByTheirTopByte)
{
    AttributeValues view = View();
    EXPECT_TRUE(view.AllIntensitiesZero());
    EXPECT_EQ(view.ZeroIntensityChannels(), (std::vector<DWORD>{0, 1, 2}));
    // A raw 0x00FFFFFF has a top byte of 0 and still counts as dark. At 16 bits 0x0100 has a top
    // byte of 1, which is enough to count as lit.
    view.GetAttributeRef(1, 1).SetRaw(0x00FFFFFF);
    EXPECT_TRUE(view.AllIntensitiesZero()) << "a 32-bit value below its top byte";
    view.GetAttributeRef(2, 1).SetRaw(0x0100);
    EXPECT_EQ(view.NonZeroIntensityChannels(), std::vector<DWORD>{2});
    EXPECT_EQ(view.ZeroIntensityChannels(), (std::vector<DWORD>{0, 1}));
    AttributeSelection lit = view.SelectNonZeroIntensities();
    EXPECT_EQ(lit.Count(), 1u);
    // Index 5 is the intensity of channel 2, after the four attributes of channel 0 and the one of
    // channel 1.
    EXPECT_TRUE(lit.IsSelected(5));
}

struct PowerCase
{
    DWORD channel;
    DWORD raw;
    LONG load;
};

TEST_F(AttributeValuesTest, PowerLoadFollowsTheLevel)
{
    map->Channel(0).power = 1000;
    map->Channel(2).power = 1000;
    // The load is power * level / 255, cut to a whole number: 1000 * 128 / 255 is 501.96, so 501.
    // At 16 bits 0x8000 gives 501 as well, because its top byte is 128; the full 16-bit ratio
    // would give 500.
    const PowerCase cases[] = {{0, 255, 1000}, {0, 128, 501}, {0, 0, 0}, {2, 0x8000, 501}, {2, 0xFFFF, 1000}};
    AttributeValues view = View();
    for (const PowerCase &c : cases)
    {
        // Clearing the block leaves one lit channel per case, which is why the total must equal
        // that channel's load although two channels have power.
        block->Clear();
        view.GetAttributeRef(c.channel, 1).SetRaw(c.raw);
        EXPECT_EQ(view.ChannelPowerLoad(c.channel), c.load) << "channel " << c.channel << " raw " << c.raw;
        EXPECT_EQ(view.TotalPowerLoad(), c.load) << "channel " << c.channel << " raw " << c.raw;
    }
    EXPECT_EQ(view.ChannelPowerLoad(9), 0);
}

TEST_F(AttributeValuesTest, FullOrZeroOverTheSelection)
{
    AttributeValues view = View();
    AttributeSelection selection(map.get());
    bool full = false, zero = false;
    // With nothing selected no value speaks against either answer, so both are true. A caller that
    // treats full and zero as opposites has to handle this case.
    view.AreSelectedFullOrZero(selection, &full, &zero);
    EXPECT_TRUE(full && zero) << "empty selection";
    view.GetAttributeRef(0, 8).SetRaw(255);
    view.GetAttributeRef(0, 3).SetRaw(65535);
    selection.SetSelected(1);
    selection.SetSelected(3);
    view.AreSelectedFullOrZero(selection, &full, &zero);
    EXPECT_TRUE(full);
    EXPECT_FALSE(zero);
    // One step below the maximum is enough to lose full, so the comparison is with the whole width
    // and not with a rounded percentage.
    view.GetAttributeRef(0, 8).SetRaw(254);
    view.AreSelectedFullOrZero(selection, &full, &zero);
    EXPECT_FALSE(full);
}

TEST_F(AttributeValuesTest, CopiesTakeOnlyWhatTheyName)
{
    SceneDataPtr other(SceneData::Create(map.get()));
    for (DWORD i = 0; i < 24; ++i)
        other->Values()[i] = static_cast<BYTE>(0xA0 + i);
    AttributeValues source(nullptr, other.get());
    AttributeValues view = View();

    // Source byte i holds 0xA0 + i, so a copied byte shows where it came from. The intensities lie
    // at 0, 6 and 10, and the pan at 1 must stay 0.
    view.CopyIntensities(source);
    EXPECT_EQ(block->Values()[0], 0xA0);
    EXPECT_EQ(block->Values()[1], 0);
    EXPECT_EQ(block->Values()[6], 0xA6);
    EXPECT_EQ(block->Values()[10], 0xAA);
    EXPECT_EQ(marks.Count(), 3u);

    block->Clear();
    view.CopyNonIntensities(source);
    EXPECT_EQ(block->Values()[0], 0);
    EXPECT_EQ(block->Values()[1], 0xA1);
    EXPECT_EQ(block->Values()[6], 0);

    block->Clear();
    // The marks add up over calls, so they are cleared to count this copy alone: pan, tilt and
    // gobo, without the channel's first attribute.
    marks.Clear();
    view.CopyChannelAttributes(0, source);
    EXPECT_EQ(block->Values()[0], 0);
    EXPECT_EQ(block->Values()[5], 0xA5);
    EXPECT_EQ(block->Values()[6], 0) << "the next channel is left";
    EXPECT_EQ(marks.Count(), 3u);

    block->Clear();
    // The pointer is the start of a whole block, not of the channel. Channel 2 is taken from the
    // same offsets, 10 to 17, hence 0xAA and 0xB1.
    view.CopyChannelBlock(2, other->Values());
    EXPECT_EQ(block->Values()[10], 0xAA);
    EXPECT_EQ(block->Values()[17], 0xB1);
    EXPECT_EQ(block->Values()[18], 0);
}

TEST_F(AttributeValuesTest, CopyChannelTypesConvertsWidths)
{
    AttributeValues view = View();
    view.GetAttributeRef(0, 1).SetRaw(0xAB);
    // The target channel comes before the source channel. The 8-bit 0xAB is widened and narrowed
    // again to 0xABAB for the 16-bit intensity.
    view.CopyChannelTypes({1, 3}, 2, 0, view);
    EXPECT_EQ(view.GetAttributeRef(2, 1).Stored(), 0xABABu);
    EXPECT_TRUE(marks.IsSelected(5));
    // The count also shows that SetRaw on a reference leaves no mark; the one mark comes from the
    // copy.
    EXPECT_EQ(marks.Count(), 1u) << "channel 2 has no pan";
}

TEST_F(AttributeValuesTest, UpdateFromNotifiesTheTouchedRange)
{
    COMPtr<RecordingValuesObserver> observer(new RecordingValuesObserver);
    block->AddObserver(observer.get());
    SceneDataPtr other(SceneData::CreateCopy(*block));
    AttributeValues view = View();
    // The two blocks are equal, so the reported range is empty, yet observers are still told once
    // and all twelve attributes are marked.
    view.UpdateFrom(*other);
    ASSERT_EQ(observer->ranges.size(), 1u);
    EXPECT_EQ(observer->ranges[0].first, SceneData::ChangedRange::kEmptyStart);
    EXPECT_EQ(marks.Count(), 12u);

    other->Values()[3] = 0x11;
    other->Values()[9] = 0x22;
    view.UpdateFrom(*other);
    const auto base = reinterpret_cast<std::uintptr_t>(block->Values());
    ASSERT_EQ(observer->ranges.size(), 2u);
    // The range runs from the first changed byte, 3, to one past the last, 9, so it also spans
    // bytes in between that did not change.
    EXPECT_EQ(observer->ranges[1].first, base + 3);
    EXPECT_EQ(observer->ranges[1].second, base + 10);
    EXPECT_EQ(block->Values()[9], 0x22);
}

// Works on the normalised value, so the same halving fits any width. The call count shows how many
// attributes the view passed to it.
class Halve final : public IChannelOperator
{
public:
    void Apply(AttributeValueRef &value) override
    {
        ++calls;
        value.SetNormalised(value.GetNormalised() / 2);
    }
    int calls = 0;
};

TEST_F(AttributeValuesTest, OperatorsApplyToTheSelectionAndNotifyTheWholeMap)
{
    COMPtr<RecordingValuesObserver> observer(new RecordingValuesObserver);
    block->AddObserver(observer.get());
    AttributeValues view = View();
    view.GetAttributeRef(0, 1).SetRaw(200);
    Halve halve;
    // An empty selection applies nothing but still notifies, and with the range of the whole
    // block, 18 bytes, not of the selected attributes.
    view.ApplyOperator(AttributeSelection(map.get()), halve);
    EXPECT_EQ(halve.calls, 0);
    const auto base = reinterpret_cast<std::uintptr_t>(block->Values());
    ASSERT_EQ(observer->ranges.size(), 1u);
    EXPECT_EQ(observer->ranges[0], (std::pair<std::uintptr_t, std::uintptr_t>{base, base + 18}));

    AttributeSelection first(map.get());
    first.SetSelected(0);
    view.ApplyOperator(first, halve);
    EXPECT_EQ(halve.calls, 1);
    // 200 widens to 0xC8C8C8C8, half of which is 0x64646464, and that narrows to 100.
    EXPECT_EQ(view.GetAttributeRef(0, 1).Stored(), 100u);
    EXPECT_TRUE(marks.IsSelected(0));
}

TEST_F(AttributeValuesTest, ScaleAllScalesEveryValueByTheLevel)
{
    AttributeValues view = View();
    view.GetAttributeRef(0, 1).SetRaw(255);
    view.GetAttributeRef(1, 1).SetRaw(0xFFFFFFFF);
    // Scaling is done on the widened value: 255 is 0xFFFFFFFF, which at level 128 becomes
    // 0x80808080 and narrows to 128. Attributes at zero are marked too, which makes twelve.
    view.ScaleAll(128);
    EXPECT_EQ(view.GetAttributeRef(0, 1).Stored(), 128u);
    EXPECT_EQ(view.GetAttributeRef(1, 1).Stored(), 2155905152u);
    EXPECT_EQ(marks.Count(), 12u);
}

// Channel 0: RGB and CMY. Channel 1: CMY only. Channel 2: Red and Green only, with CMY. Channel 3: a dimmer.
// Channel 4: a mover with a 16-bit pan and a 32-bit tilt.
class AttributeAdjusterViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Types 11 to 13 are cyan, magenta and yellow, and 14 to 16 red, green and blue. Channel 1
        // has a 16-bit magenta between 8-bit neighbours, so an adjuster that assumed one width for
        // the channel would be noticed.
        Lay({{{1, kImpl8},
              {11, kImpl8},
              {12, kImpl8},
              {13, kImpl8},
              {14, kImpl8},
              {15, kImpl8},
              {16, kImpl8}},
             {{11, kImpl8}, {12, kImpl16}, {13, kImpl8}},
             {{11, kImpl8}, {12, kImpl8}, {13, kImpl8}, {14, kImpl8}, {15, kImpl8}},
             {{1, kImpl8}},
             {{1, kImpl8}, {3, kImpl16}, {4, kImpl32}, {8, kImpl8}}});
    }
};

TEST_F(AttributeAdjusterViewTest, ColourAdjustersTakeRgbElseInvertedCmyElseNone)
{
    enum Colour
    {
        Red,
        Green,
        Blue
    };
    struct Case
    {
        DWORD channel;
        Colour colour;
        DWORD type; // 0: no adjuster
        bool inverted;
    };
    // The choice is made for the channel as a whole. Channel 2 does have a red, but without a blue
    // its RGB is incomplete, so red is edited through inverted cyan. Channel 9 is not on the map.
    const Case cases[] = {
        {0, Red, 14, false},  {0, Green, 15, false}, {0, Blue, 16, false}, {1, Red, 11, true},
        {1, Green, 12, true}, {1, Blue, 13, true},   {2, Red, 11, true},   {2, Blue, 13, true},
        {3, Red, 0, false},   {3, Green, 0, false},  {3, Blue, 0, false},  {9, Red, 0, false},
    };
    for (const Case &c : cases)
    {
        const std::string name =
            "channel " + std::to_string(c.channel) + " colour " + std::to_string(c.colour);
        // The marks are replaced in place before the view is made, since the view keeps using this
        // same object.
        marks = AttributeSelection(map.get());
        AttributeValues view = View();
        const COMPtr<KSAttributeAdjuster> adjuster = c.colour == Red     ? view.CreateRedAdjuster(c.channel)
                                                     : c.colour == Green ? view.CreateGreenAdjuster(c.channel)
                                                                         : view.CreateBlueAdjuster(c.channel);
        if (c.type == 0)
        {
            EXPECT_FALSE(adjuster) << name;
            EXPECT_EQ(marks.Count(), 0u) << name;
            continue;
        }
        ASSERT_TRUE(adjuster) << name;
        EXPECT_EQ(adjuster->GetId(), 2048 + c.type) << name;
        // The message id is 0x1EE8000 plus the adjuster's id; 2048 is 0x800, which gives 0x1EE8800
        // plus the type.
        EXPECT_EQ(adjuster->MessageId(), 0x1EE8800 + c.type) << name;
        EXPECT_EQ(adjuster->Name(), map->GetAttributeTypeName(c.type)) << name;
        EXPECT_EQ(adjuster->IsInverted(), c.inverted) << name;
        EXPECT_EQ(adjuster->ValueRef().Address(), view.GetAttributeRef(c.channel, c.type).Address()) << name;
        // Creating the adjuster marks the attribute it edits, and only that one.
        EXPECT_EQ(marks.Count(), 1u) << name;
        EXPECT_TRUE(marks.IsSelected(map->AttributeIndex(MakeAttributeKey(c.channel, c.type)))) << name;
    }
    // An inverted adjuster keeps the name of the attribute it writes, so the red adjuster of a CMY
    // channel is called "Cyan".
    EXPECT_EQ(View().CreateRedAdjuster(1)->Name(), "Cyan");
}

TEST_F(AttributeAdjusterViewTest, AnAdjusterOfAnAbsentAttributeIsNone)
{
    AttributeValues view = View();
    // The dimmer has no pan, and channel 40 is not on the map. In both cases no adjuster is made
    // and no mark is set.
    EXPECT_FALSE(view.CreateAttributeAdjuster(3, kAttributePan, false));
    EXPECT_FALSE(view.CreateAttributeAdjuster(40, 1, false));
    EXPECT_EQ(marks.Count(), 0u);
    AttributeValues unmarked(nullptr, block.get());
    EXPECT_TRUE(unmarked.CreateAttributeAdjuster(3, 1, true));
}

TEST_F(AttributeAdjusterViewTest, EditingThroughTheAdjusterWritesTheSceneValueAndNotifiesOnce)
{
    AttributeValues view = View();
    const COMPtr<KSAttributeAdjuster> red = view.CreateRedAdjuster(1);
    COMPtr<EventIdRecorder> recorder(new EventIdRecorder);
    // The recorder has to be watching before the edit, or the single event expected below would be
    // missed.
    recorder->Watch(red.get(), red->MessageId());
    red->SetDouble(200, true);
    // Red 200 is Cyan 55.
    EXPECT_EQ(view.GetAttributeRef(1, kAttributeCyan).Stored(), 55u);
    EXPECT_EQ(recorder->events, std::vector<DWORD>{red->MessageId()});
    // Reading turns the value round again: the stored 55 comes back as 255 - 55 = 200 of 255.
    EXPECT_DOUBLE_EQ(red->GetPosition(), 200.0 / 255);
    // The 16-bit Magenta beside it is untouched, and its adjuster reads its own width.
    const COMPtr<KSAttributeAdjuster> green = view.CreateGreenAdjuster(1);
    // Magenta is still stored as 0, which reads as full when inverted, 65535 at 16 bits. A
    // position of 0.25 is then 16383.75, rounded to 16384 and stored as 65535 - 16384 = 49151.
    EXPECT_EQ(green->Text(), "65535");
    green->SetPosition(0.25, true);
    EXPECT_EQ(view.GetAttributeRef(1, kAttributeMagenta).Stored(), 65535u - 16384u);
    EXPECT_EQ(view.GetAttributeRef(1, kAttributeCyan).Stored(), 55u);
}

TEST_F(AttributeAdjusterViewTest, TheChannelSiteHoldsOneAdjusterPerTypeInTypeOrder)
{
    AttributeValues view = View();
    COMPtr<SimpleAdjusterSite> site = view.CreateChannelAdjusterSite(4);
    EXPECT_TRUE(QueryAs<IAdjusterSite>(static_cast<IAdjusterSite *>(site.get())));
    COMPtr<IEnumIAdjuster> adjusters;
    ASSERT_EQ(site->EnumAdjusters(adjusters.put()), S_OK);
    std::vector<DWORD> ids;
    std::vector<ORX::String> names;
    COMPtr<IAdjuster> each;
    while (adjusters->Next(1, each.put(), nullptr) == S_OK)
    {
        ids.push_back(each->GetId());
        ORX::String name;
        each->GetName(&name);
        names.push_back(name);
        EXPECT_FALSE(static_cast<KSAttributeAdjuster *>(each.get())->IsInverted());
    }
    // The enumerator and the last adjuster are let go here, so that they cannot hold references
    // when the count is checked at the end.
    adjusters.reset();
    each.reset();
    EXPECT_EQ(ids, (std::vector<DWORD>{2048 + 1, 2048 + 3, 2048 + 4, 2048 + 8}));
    EXPECT_EQ(names, (std::vector<ORX::String>{"Intensity", "Pan", "Tilt", "Gobo"}));
    // Making the site creates an adjuster for each of the channel's attributes, and each of these
    // marks its attribute, before any value has been changed.
    EXPECT_EQ(marks.Count(), 4u);

    // Values set through the site land in the channel's block in each attribute's width.
    EXPECT_EQ(site->SetAdjusterValue(2048 + 4, PropertyValue::OfInt32(70000)), S_OK);
    EXPECT_EQ(view.GetAttributeRef(4, kAttributeTilt).Stored(), 70000u);
    // 70000 does not fit into the 16-bit pan and is held at 65535, while the 32-bit tilt took it
    // whole.
    EXPECT_EQ(site->SetAdjusterValue(2048 + 3, PropertyValue::OfInt32(70000)), S_OK);
    EXPECT_EQ(view.GetAttributeRef(4, kAttributePan).Stored(), 65535u);

    // The site holds its adjusters and lets them go when it ends: one kept past it counts only its holder's
    // reference and no longer reports to the site.
    COMPtr<IAdjuster> pan;
    site->GetAdjuster(2048 + 3, pan.put());
    ASSERT_TRUE(pan);
    auto *panAdjuster = static_cast<KSAttributeAdjuster *>(pan.get());
    EXPECT_EQ(panAdjuster->Site(), static_cast<IAdjusterSite *>(site.get()));
    // Ending the site must clear the adjuster's pointer back to it; otherwise the next edit would
    // report to a site that is gone.
    site.reset();
    EXPECT_EQ(panAdjuster->Site(), nullptr);
    // AddRef returns the new count, so 2 means that the test's own reference was the last one
    // left. The Release after it restores that count.
    EXPECT_EQ(pan->AddRef(), 2u);
    pan->Release();
    // The adjuster still writes into the scene's bytes without its site, so the block has to live
    // as long as the adjuster is used.
    panAdjuster->SetDouble(12, true);
    EXPECT_EQ(view.GetAttributeRef(4, kAttributePan).Stored(), 12u);
}

TEST_F(AttributeAdjusterViewTest, AChannelWithoutAttributesGivesAnEmptySite)
{
    // A channel outside the map gives a real site with no adjusters and not a null pointer, so
    // callers need no special case. The id asked for, 2049, would be the intensity.
    COMPtr<SimpleAdjusterSite> site = View().CreateChannelAdjusterSite(30);
    ASSERT_TRUE(site);
    COMPtr<IAdjuster> none;
    site->GetAdjuster(2049, none.put());
    EXPECT_FALSE(none);
}

} // namespace
