// Fixture compartments: their adjusters, names, checked dimmers and their text form, waylines, the
// channel they are attached to, properties that reach the fixture and its position, the scene views, and
// the record with its old versions and its refusals.

#include "kscore/model/Light.h"

#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSScene.h"
#include "kscore/model/IPosition.h"
#include "kscore/model/ISceneLight.h"
#include "platform/Storage.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// A rigging position with one adjuster of its own.
class TestPosition final : public ComObject<IPosition, AdjusterSite>
{
public:
    HRESULT GetName(IAutoORXString *) override { return E_NOTIMPL; }
    static constexpr DWORD kNameId = 0x80118030;
    // The site is given the address of the member, so the adjuster lives and dies with the
    // position. Members are constructed before this body runs, although `name` is declared further
    // down.
    TestPosition() { AddAdjuster(&name); }
    ADJ::StringAdjuster name{Adjuster::StaticLifetime, kNameId, 0x82000030};

private:
    ~TestPosition() override = default;
};

// A fixture as its compartments see it: a type, a unit number, a plan flag and a position whose
// adjusters join the fixture's site.
class TestFixture final : public ComObject<IFixture, AdjusterSite>
{
public:
    static constexpr DWORD kUnitId = 0x80118003;
    static constexpr DWORD kShowOnPlanId = 0x80118043;

    explicit TestFixture(IFixtureClass *fixtureType) : type(fixtureType)
    {
        // Unit numbers as shown start at 1; GetUnitNumber takes one off, so an adjuster value of 5
        // is reported as 4.
        unit.SetRange(1, 1000, 1, {});
        AddAdjuster(&unit);
        AddAdjuster(&showOnPlan);
    }
    IFixtureClass *GetFixtureClass() override { return type.get(); }
    void SetFixtureClass(IFixtureClass *fixtureType) override { type = fixtureType; }
    // Having no position is not a failure: `*out` becomes null and the result is still S_OK. A
    // position that is returned carries a reference the caller has to release.
    HRESULT GetPosition(IPosition **out) override
    {
        *out = position.get();
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    // The old position leaves the site before its pointer is replaced, since the assignment may
    // drop the last reference to it. The new one joins afterwards, and this is what lets a
    // property id of the position be found through the fixture.
    HRESULT SetPosition(IPosition *newPosition) override
    {
        if (position)
            RemoveSubSite(position.get());
        position = newPosition;
        if (position)
            AddSubSite(position.get());
        return S_OK;
    }
    HRESULT EnumCompartments(IEnumCompartments **) override { return E_NOTIMPL; }
    HRESULT GetCompartment(DWORD, IFixtureComp **) override { return S_FALSE; }
    void SetUnitNumber(DWORD) override {}
    DWORD GetUnitNumber() override { return static_cast<DWORD>(unit.Value() - 1); }
    DWORD GetCompartmentCount() override { return 0; }
    IDrawingItem *GetDrawingItem() override { return nullptr; }
    bool IsShownOnPlan() override { return showOnPlan.Value() != 0; }
    void SetShownOnPlan(bool shown) override { showOnPlan.SetClampedValue(shown ? 1 : 0, true); }

    COMPtr<IFixtureClass> type;
    COMPtr<IPosition> position;
    ADJ::Int unit{Adjuster::StaticLifetime, kUnitId, 0x82000003};
    ADJ::Bool showOnPlan{Adjuster::StaticLifetime, kShowOnPlanId, 0x82000043, true};

private:
    ~TestFixture() override = default;
};

// A scene reduced to a flat array of 1024 bytes, zero at the start, so a test can look at exactly
// which byte a view wrote. The third argument of SetDataByte is ignored, and an index of 1024 or
// more is refused.
class TestScene final : public ComObject<IKSScene>
{
public:
    HRESULT SetDataByte(DWORD index, BYTE value, DWORD) override
    {
        if (index >= bytes.size())
            return E_INVALIDARG;
        bytes[index] = value;
        return S_OK;
    }
    HRESULT GetDataByte(DWORD index, BYTE *value) override
    {
        if (index >= bytes.size())
            return E_INVALIDARG;
        *value = bytes[index];
        return S_OK;
    }
    std::array<BYTE, 1024> bytes{};
};

// Every dimmer change a compartment announced; attached, it subscribes to the change.
class DimmerObserver final : public ComObject<IObserver>
{
public:
    // Asks only for the compartment change message. A subject without ISubject is answered with
    // E_NOINTERFACE.
    HRESULT Subscribe(IUnknown *subject) override
    {
        COMPtr<ISubject> source = QueryAs<ISubject>(subject);
        return source ? source->Subscribe(this, CompartmentChangedMsgId(), 0) : E_NOINTERFACE;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        // The change is copied out of the event data, so the list does not depend on the sender's
        // memory after the call. Other events and null data are passed over with S_OK.
        if (eventId == CompartmentChangedMsgId() && data)
            changes.push_back(*static_cast<const CompartmentChange *>(data));
        return S_OK;
    }
    std::vector<CompartmentChange> changes;
};

// A string in the stream's form: u32 count of UTF-16 units, then the units little-endian.
Bytes TextBytes(std::u16string_view text)
{
    // "FOH" becomes 03 00 00 00 46 00 4F 00 48 00, ten bytes: four for the count and two for each
    // unit. Offsets into the record are worked out from these sizes.
    Bytes b = U32(static_cast<DWORD>(text.size()));
    for (char16_t c : text)
    {
        b.push_back(static_cast<BYTE>(c));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    return b;
}

// Each test starts with its own fixture type named "Batten" and one fixture of that type.
// Compartments made by NewLight share both, so a change to the type's attributes shows in all of
// them.
class LightTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        type = COMPtr<FixtureClass>(new FixtureClass(0, 3));
        type->Name().SetText("Batten", false);
        fixture = COMPtr<TestFixture>(new TestFixture(type.get()));
    }
    // The index counts from 0 within the fixture, while names shown to the user count from 1.
    COMPtr<Light> NewLight(LONG index = 0) { return COMPtr<Light>(new Light(fixture.get(), index)); }
    // Besides checking the format, tests use these bytes as a snapshot: equal bytes before and
    // after a refused load show that no saved field changed. EXPECT is used because a fatal
    // assertion cannot stand in a function that returns a value.
    static Bytes SaveOf(Light &light)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(light.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    // Loads the record data into the light; the result of Load.
    static HRESULT LoadInto(Light &light, const Bytes &data)
    {
        const Bytes stream = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(stream);
        if (!in)
            return E_FAIL;
        return light.Load(in.get());
    }
    // Goes through the constructor that reads a stream. A constructor has no result, so the
    // outcome is fetched from ReadResult. If no stream can be opened, `*hr` is left alone, which
    // is why callers preset it to E_FAIL.
    static COMPtr<Light> ReadLight(const Bytes &data, HRESULT *hr)
    {
        const Bytes stream = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(stream);
        if (!in)
            return {};
        COMPtr<Light> light(new Light(in.get()));
        *hr = light->ReadResult();
        return light;
    }

    COMPtr<FixtureClass> type;
    COMPtr<TestFixture> fixture;
};

TEST_F(LightTest, TheSiteHoldsItsAdjustersInOrderWithTheirIdsAndNames)
{
    struct Case
    {
        DWORD id;
        DWORD messageId;
        const char *name;
    };
    // This is the order of enumeration, not of the ids: the group name (06) comes before the gel
    // type (05), and the waylines follow the notes. Id and message id share their low byte, and
    // one adjuster has an empty name.
    const Case cases[] = {
        {0x80118004, 0x82000004, "Channel name"},
        {0x80118006, 0x82000006, "Group name"},
        {0x80118005, 0x82000005, "Gel Type"},
        {0x8011800B, 0x8200000B, "Gobo Type"},
        {0x8011800C, 0x8200000C, "Purpose"},
        {0x8011800D, 0x8200000D, "Fixture Notes"},
        {0x80118007, 0x82000007, "Wayline 1"},
        {0x80118008, 0x82000008, "Wayline 2"},
        {0x80118009, 0x82000009, "Wayline 3"},
        {0x8011800A, 0x8200000A, "Wayline 4"},
        {0x8011800E, 0x8200000E, ""},
        {0x8011800F, 0x8200000F, "Scale"},
    };
    COMPtr<Light> light = NewLight();
    COMPtr<IEnumIAdjuster> adjusters;
    ASSERT_EQ(light->EnumAdjusters(adjusters.put()), S_OK);
    for (const Case &c : cases)
    {
        COMPtr<IAdjuster> next;
        ULONG fetched = 0;
        ASSERT_EQ(adjusters->Next(1, next.put(), &fetched), S_OK) << std::hex << c.id;
        ORX::String name;
        next->GetName(&name);
        EXPECT_EQ(next->GetId(), c.id) << c.name;
        EXPECT_EQ(name, c.name) << std::hex << c.id;
        // IAdjuster does not serve for the message id here, so the pointer is cast down without a
        // check. This holds only while the site's adjusters derive from Adjuster.
        EXPECT_EQ(static_cast<Adjuster *>(next.get())->MessageId(), c.messageId) << c.name;
    }
    // Twelve adjusters are listed above, so a thirteenth request has to report the end with
    // S_FALSE. An adjuster added to the compartment fails here until it gets a row.
    COMPtr<IAdjuster> beyond;
    ULONG fetched = 0;
    EXPECT_EQ(adjusters->Next(1, beyond.put(), &fetched), S_FALSE);

    // -1 stands for no channel and is also the lower limit of the range, so the unattached state
    // is a legal adjuster value.
    EXPECT_EQ(light->ChannelNumber().Value(), -1);
    EXPECT_EQ(light->ChannelNumber().Minimum(), -1);
    EXPECT_EQ(light->ChannelNumber().Maximum(), 10000);
    EXPECT_EQ(light->Scale().Value(), 100);
    EXPECT_EQ(light->Scale().Units(), "%");
    for (const IID &id :
         {IFixtureComp::iid, IPersistObject::iid, ISubject::iid, IAdjusterSite::iid, IProperties::iid})
        EXPECT_TRUE(COMPtr<IUnknown>(static_cast<IFixtureComp *>(light.get()), id));
}

TEST_F(LightTest, NewCompartmentsAreNumberedInOrderAndNamedAfterTheirType)
{
    COMPtr<Light> first = NewLight(0);
    COMPtr<Light> second = NewLight(1);
    ORX::String firstName, secondName;
    first->GetName(&firstName);
    second->GetName(&secondName);
    // Has to stop the test on failure, because the number is cut out after the six characters of
    // "Light " and std::stoi throws when no digits follow.
    ASSERT_EQ(firstName.narrow().rfind("Light ", 0), 0u) << firstName.narrow();
    // The first number is read rather than assumed, so the test holds however many compartments
    // were made earlier in the process. Only the step of one between neighbours is fixed.
    const int number = std::stoi(firstName.narrow().substr(6));
    EXPECT_EQ(secondName, ORX::String("Light " + std::to_string(number + 1)));

    ORX::String display;
    ASSERT_EQ(second->GetDisplayName(&display), S_OK);
    // The type's name, then the index plus one: index 1 gives 2.
    EXPECT_EQ(display, "Batten: 2");
    COMPtr<IFixtureClass> found;
    second->GetFixtureClass(found.put());
    EXPECT_EQ(found.get(), static_cast<IFixtureClass *>(type.get()));
    DWORD dimmer = 0;
    second->GetDimmer(&dimmer);
    EXPECT_EQ(dimmer, kNoIndex);

    // Without a fixture there is no type to ask.
    second->SetFixture(nullptr);
    // Starts at 0 so that the 1 must come from the call. Without a type the value size falls back
    // to one byte, whereas the display name fails and the attribute table is null.
    DWORD size = 0;
    second->GetValueSize(&size);
    EXPECT_EQ(size, 1u);
    second->GetFixtureClass(found.put());
    EXPECT_EQ(found.get(), nullptr);
    EXPECT_EQ(second->GetDisplayName(&display), E_FAIL);
    EXPECT_EQ(second->GetAttributeTable(), nullptr);
}

TEST_F(LightTest, DimmersOutsideThePatchableUniversesAreRefusedAndNothingIsSent)
{
    struct Case
    {
        DWORD dimmer;
        HRESULT result;
    };
    // Eight universes of 512 dimmers give 0 to 4095, and kNoIndex means unpatched. 4096 is the
    // first refused value; 0x80000000 and 0xFFFFFFFE are negative when read as signed, so a check
    // of the upper limit alone on a LONG would let them through. The closing 512 shows that a
    // refusal does not block later changes.
    const Case cases[] = {
        {0, S_OK},
        {4095, S_OK},
        {kNoIndex, S_OK},
        {4096, E_INVALIDARG},
        {5000, E_INVALIDARG},
        {0xFFFFFFFE, E_INVALIDARG},
        {0x80000000, E_INVALIDARG},
        {512, S_OK},
    };
    COMPtr<Light> light = NewLight();
    COMPtr<DimmerObserver> observer(new DimmerObserver);
    // Attach leads to the observer's Subscribe, which in turn registers for the change message.
    // Without it the counts below would stay at 0.
    ASSERT_EQ(static_cast<ISubject *>(light.get())->Attach(observer.get()), S_OK);
    // Carries the last accepted dimmer from row to row. The four refused rows follow kNoIndex, so
    // the compartment has to remain unpatched through all of them.
    DWORD expected = kNoIndex;
    for (const Case &c : cases)
    {
        // Emptied for each row, so the size below counts only what this one call sent.
        observer->changes.clear();
        EXPECT_EQ(light->SetDimmer(c.dimmer), c.result) << c.dimmer;
        if (c.result == S_OK)
            expected = c.dimmer;
        DWORD stored = 0;
        light->GetDimmer(&stored);
        EXPECT_EQ(stored, expected) << c.dimmer;
        // Fatal on purpose, since the first element is read next. An accepted dimmer is announced
        // exactly once and a refused one not at all.
        ASSERT_EQ(observer->changes.size(), c.result == S_OK ? 1u : 0u) << c.dimmer;
        if (c.result == S_OK)
        {
            EXPECT_EQ(observer->changes[0].compartment, static_cast<IFixtureComp *>(light.get()));
            EXPECT_EQ(observer->changes[0].dimmer, static_cast<LONG>(c.dimmer));
        }
    }
    static_cast<ISubject *>(light.get())->Detach(observer.get());
}

TEST_F(LightTest, TheDimmerTextFormReadsTheTypedDimmerAndRefusesWhatNamesNone)
{
    struct Case
    {
        const char *text;
        HRESULT result;
        LONG dimmer;
    };
    // With a universe the dimmer is (universe - 1) * 512 + address - 1: "8:512" gives 7 * 512 +
    // 511 = 4095. An address may run past its universe, so "1:600" gives 599, but a bare "600" is
    // held to 512 and gives 511. "9:1" would be 4096 and is refused. The refused rows come after
    // "2:1" and must leave its 512 in place, so the order of the rows matters.
    const Case cases[] = {
        {"1:1", S_OK, 0},
        {"8:512", S_OK, 4095},
        {"1:600", S_OK, 599},
        {"600", S_OK, 511},
        {"", S_OK, -1},
        {"Unpatched", S_OK, -1},
        {"2:1", S_OK, 512},
        {"9:1", E_INVALIDARG, 512},
        {"1:5000", E_INVALIDARG, 512},
        {"1:2:3", E_INVALIDARG, 512},
        {"x:1", E_INVALIDARG, 512},
    };
    COMPtr<Light> light = NewLight();
    EXPECT_EQ(light->DimmerText(), "");
    for (const Case &c : cases)
    {
        EXPECT_EQ(light->SetDimmerText(c.text), c.result) << c.text;
        DWORD stored = 0;
        light->GetDimmer(&stored);
        EXPECT_EQ(static_cast<LONG>(stored), c.dimmer) << c.text;
    }
    // The way back splits 512 into universe 512 / 512 + 1 = 2 and address 512 % 512 + 1 = 1. An
    // unpatched compartment gave an empty text above.
    EXPECT_EQ(light->DimmerText(), "2:1");
}

TEST_F(LightTest, WaylinesOutsideTheFourFailAndChangeNothing)
{
    COMPtr<Light> light = NewLight();
    for (DWORD i = 0; i < 4; ++i)
        EXPECT_EQ(light->SetWayline(i, ORX::String("W" + std::to_string(i + 1))), S_OK);
    // 4 is the first index past the end, and kNoIndex is the largest, which would wrap to 0 if one
    // were added before the check.
    for (DWORD index : {4u, 5u, kNoIndex})
    {
        // Filled beforehand, so the empty result proves that a failed read clears the caller's
        // string and does not leave it as it was.
        ORX::String out("left over");
        EXPECT_EQ(light->GetWayline(index, &out), E_FAIL) << index;
        EXPECT_EQ(out, "") << index;
        EXPECT_EQ(light->SetWayline(index, "X"), E_FAIL) << index;
    }
    // Reads all four again after the refused writes: an index folded back into the range would
    // have put "X" over one of them.
    for (DWORD i = 0; i < 4; ++i)
    {
        ORX::String out;
        EXPECT_EQ(light->GetWayline(i, &out), S_OK);
        EXPECT_EQ(out, ORX::String("W" + std::to_string(i + 1)));
    }
}

TEST_F(LightTest, TheChannelNumberShowsTheIndexPlusOneAndNamesTheUndo)
{
    COMPtr<Light> light = NewLight();
    // The index is set without a channel object; the number shown and the undo text depend on the
    // index alone.
    light->SetChannel(11, nullptr);
    EXPECT_EQ(light->ChannelNumber().Value(), 12);
    DWORD index = 0;
    light->GetChannelNumber(&index);
    EXPECT_EQ(index, 11u);
    COMPtr<IAdjuster> gel;
    light->GetAdjuster(Light::kGelTypeId, gel.put());
    ASSERT_TRUE(gel);
    // The text takes the shown number 12, not the index 11, and ends with the name of the adjuster
    // passed in. There is no space between "channel" and the number.
    EXPECT_EQ(light->UndoText(gel.get()), "Change channel12 Gel Type");

    // The plus one must not apply to the missing channel: kNoIndex has to come back as kNoIndex.
    light->SetChannel(kNoIndex, nullptr);
    light->GetChannelNumber(&index);
    EXPECT_EQ(index, kNoIndex);
    light->SetValueOffset(kNoIndex);
    EXPECT_EQ(light->GetValueOffset(), kNoIndex);
}

TEST_F(LightTest, TheChannelMapAttachesCompartmentsWithTheirTypesValueSize)
{
    // Slots left by the type's constructor would add to the size, so the table is cleared first.
    // The three slots then take 1 + 2 + 2 = 5 bytes.
    type->Attributes().Empty();
    type->Attributes().Slot(kAttributeIntensity)->impl = kImpl8;
    type->Attributes().Slot(kAttributePan)->impl = kImpl16;
    type->Attributes().Slot(kAttributeTilt)->impl = kImpl16;
    // Comes after the implementations are set, because the offsets follow from the widths of the
    // slots.
    type->Attributes().AssignByteOffsets();
    COMPtr<ChannelMap> map(new ChannelMap);
    COMPtr<Light> first = NewLight(0);
    COMPtr<Light> second = NewLight(1);
    // The channels run against the order in the container, 11 before 3, so an offset mixed up
    // between channel order and container order is less likely to go unnoticed.
    ASSERT_NE(map->PatchToNewChannel(first.get(), 11), kNoIndex);
    ASSERT_NE(map->PatchToNewChannel(second.get(), 3), kNoIndex);
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    ASSERT_TRUE(container);
    container->Append(static_cast<IFixtureComp *>(first.get()));
    container->Append(static_cast<IFixtureComp *>(second.get()));
    // Laying out follows patching and gives the compartments their value offsets. The checks below
    // compare the map's own range with the offset kept in the compartment, so the two records of
    // the same fact have to agree.
    map->BuildAttributeLayout(container.get());

    struct Case
    {
        Light *light;
        DWORD index;
    };
    const Case cases[] = {{first.get(), 11}, {second.get(), 3}};
    for (const Case &c : cases)
    {
        // Preset to values the call must replace: kNoIndex is no usable offset and 0 is not the
        // expected size.
        DWORD offset = kNoIndex, size = 0;
        ASSERT_EQ(map->GetCompartmentRange(c.light, &offset, &size), S_OK) << c.index;
        EXPECT_EQ(size, 5u) << c.index;
        EXPECT_EQ(c.light->GetValueOffset(), offset) << c.index;
        EXPECT_EQ(c.light->ChannelNumber().Value(), static_cast<LONG>(c.index + 1));
        EXPECT_EQ(c.light->GetChannel(), map->GetChannel(c.index)) << c.index;
    }
    // Unpatching must also take back the offset, or the compartment would go on pointing at value
    // bytes it no longer owns.
    map->Unpatch(first.get(), true);
    EXPECT_EQ(first->GetValueOffset(), kNoIndex);
}

TEST_F(LightTest, TheScaleLevelIsThePercentageOfFull)
{
    struct Case
    {
        LONG scale;
        BYTE level;
    };
    // 255 * 50 / 100 is 127.5 and gives 128; 255 * 1 / 100 is 2.55 and gives 3. Cutting off the
    // fraction would give 127 and 2.
    const Case cases[] = {{100, 255}, {50, 128}, {1, 3}, {0, 0}};
    COMPtr<Light> light = NewLight();
    for (const Case &c : cases)
    {
        light->Scale().SetClampedValue(c.scale, true);
        EXPECT_EQ(light->GetScaleLevel(), c.level) << c.scale;
    }
}

TEST_F(LightTest, TheValueSizeSumsTheTypesSlotsButTheCheckSums)
{
    struct Slot
    {
        DWORD type;
        DWORD impl;
    };
    struct Case
    {
        const char *name;
        std::vector<Slot> slots;
        DWORD size;
    };
    // The 8, 16 and 32-bit codes count 1, 2 and 4 bytes; codes 4 and 5 together add 6, so with a
    // 32-bit slot the sum is 10. Slots 80 and 81 add nothing whatever their code, and codes 80, 81
    // and 9 add nothing in whatever slot they stand here. No byte offsets are assigned, so the sum
    // cannot rest on them.
    const Case cases[] = {
        {"one 8-bit intensity", {{kAttributeIntensity, kImpl8}}, 1},
        {"mover", {{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}}, 5},
        {"codes 4 and 5", {{20, 4}, {21, 5}, {22, kImpl32}}, 10},
        {"check-sum slots", {{kAttributeIntensity, kImpl8}, {80, kImpl16}, {81, kImpl32}}, 1},
        {"check-sum codes", {{kAttributeIntensity, kImpl16}, {30, 80}, {31, 81}, {32, 9}}, 2},
        {"nothing", {}, 0},
    };
    COMPtr<Light> light = NewLight();
    for (const Case &c : cases)
    {
        // The table belongs to the type and is shared by the rows, so slots of the previous row
        // must go first.
        type->Attributes().Empty();
        for (const Slot &s : c.slots)
            type->Attributes().Slot(s.type)->impl = s.impl;
        // 99 is no row's answer, so even the 0 of the empty table has to be written by the call.
        DWORD size = 99;
        EXPECT_EQ(light->GetValueSize(&size), S_OK) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        // Compared by address: the compartment hands out the type's own table, not a copy, which
        // is why the edits above show without telling the light.
        EXPECT_EQ(light->GetAttributeTable(), &type->Attributes()) << c.name;
    }
}

TEST_F(LightTest, PropertiesReachTheFixtureAndItsPosition)
{
    COMPtr<Light> light = NewLight();
    IProperties *properties = light.get();

    const PropertyValue five = PropertyValue::OfInt32(5);
    // The unit id is not among the compartment's own adjusters, so the value must be passed on to
    // the fixture's site.
    EXPECT_EQ(properties->SetProperty(TestFixture::kUnitId, &five), S_OK);
    EXPECT_EQ(fixture->unit.Value(), 5);

    COMPtr<TestPosition> position(new TestPosition);
    // An interface value is built from the address of the pointer, not from the pointer itself.
    // The cast through IPosition settles which IUnknown is meant and is repeated in the comparison
    // below.
    IUnknown *object = static_cast<IPosition *>(position.get());
    const PropertyValue positionValue(BinStruct::Interface, &object);
    EXPECT_EQ(properties->SetProperty(Light::kPositionPropertyId, &positionValue), S_OK);
    EXPECT_EQ(fixture->position.get(), static_cast<IPosition *>(position.get()));

    // The position's adjusters are reached through the compartment while the fixture hangs there.
    const PropertyValue barName = PropertyValue::OfString("Bar 2");
    EXPECT_EQ(properties->SetProperty(TestPosition::kNameId, &barName), S_OK);
    EXPECT_EQ(position->name.Value(), "Bar 2");

    PropertyValue read;
    EXPECT_EQ(properties->GetProperty(Light::kPositionPropertyId, &read), S_OK);
    ASSERT_EQ(read.Code(), DWORD(BinStruct::Interface));
    IUnknown *readObject = nullptr;
    // The payload is raw bytes holding a pointer, so it is copied out instead of being read
    // through a cast.
    std::memcpy(&readObject, read.Payload(), sizeof readObject);
    EXPECT_EQ(readObject, static_cast<IUnknown *>(static_cast<IPosition *>(position.get())));

    // Something that is not a position leaves the fixture where it is.
    COMPtr<TestScene> scene(new TestScene);
    // A valid object of the wrong kind: the scene does not offer IPosition, so the refusal has to
    // come from asking for the interface.
    IUnknown *notAPosition = scene.get();
    const PropertyValue wrong(BinStruct::Interface, &notAPosition);
    EXPECT_EQ(properties->SetProperty(Light::kPositionPropertyId, &wrong), E_INVALIDARG);
    EXPECT_EQ(fixture->position.get(), static_cast<IPosition *>(position.get()));

    // A null interface value is accepted and takes the fixture off its position, unlike an object
    // of the wrong kind.
    const PropertyValue none = PropertyValue::Null(BinStruct::Interface);
    EXPECT_EQ(properties->SetProperty(Light::kPositionPropertyId, &none), S_OK);
    EXPECT_EQ(fixture->position.get(), nullptr);
    // The position object is still alive, but its adjusters left the fixture's site with it. An id
    // that no one knows gives S_FALSE, not an error.
    EXPECT_EQ(properties->SetProperty(TestPosition::kNameId, &barName), S_FALSE);

    // Holds a value beforehand to show that an unknown id leaves the caller's variable as it was,
    // rather than clearing it.
    PropertyValue untouched = PropertyValue::OfUInt32(7);
    EXPECT_EQ(properties->GetProperty(0x80118099, &untouched), S_FALSE);
    EXPECT_EQ(untouched, PropertyValue::OfUInt32(7));

    const PropertyValue gel = PropertyValue::OfString("L201");
    EXPECT_EQ(properties->SetProperty(Light::kGelTypeId, &gel), S_OK);
    ORX::String gelText;
    light->GetGelType(&gelText);
    EXPECT_EQ(gelText, "L201");
    COMPtr<IPropertiesDescription> description;
    // Success with a null description: callers have to test the pointer and not only the result.
    EXPECT_EQ(properties->GetPropertiesDescription(description.put()), S_OK);
    EXPECT_FALSE(description);
}

TEST_F(LightTest, TheSceneViewEditsTheIntensityAsAPercentage)
{
    struct Case
    {
        BYTE percent;
        BYTE stored;
        BYTE readBack;
    };
    // 150 is held to 100 percent. 50 is stored as 128, which is 50.2 percent and reads back as 50;
    // 1 is stored as 3, which is 1.2 percent and reads back as 1. Rounding both ways keeps these
    // percentages stable.
    const Case cases[] = {{150, 255, 100}, {100, 255, 100}, {50, 128, 50}, {1, 3, 1}, {0, 0, 0}};
    COMPtr<TestScene> scene(new TestScene);
    COMPtr<Light> light = NewLight();
    COMPtr<ILightSceneFixture> view;
    // 17 is the index of the intensity byte in the scene, chosen so that there are bytes on both
    // sides to check.
    ASSERT_EQ(light->CreateSceneLight(scene.get(), 17, view.put()), S_OK);
    COMPtr<ISimpleLightAdjuster> intensity;
    ASSERT_EQ(view->GetIntensityAdjuster(intensity.put()), S_OK);
    for (const Case &c : cases)
    {
        intensity->SetPercent(c.percent);
        EXPECT_EQ(scene->bytes[17], c.stored) << int(c.percent);
        EXPECT_EQ(intensity->GetPercent(), c.readBack) << int(c.percent);
    }
    // Written behind the adjuster's back. The last row left 0 there, so reading 50 shows that the
    // percentage comes from the scene at the time of the call.
    scene->bytes[17] = 128;
    EXPECT_EQ(intensity->GetPercent(), 50);
    EXPECT_EQ(scene->bytes[16], 0);
    EXPECT_EQ(scene->bytes[18], 0);
}

// The record of a compartment with every field set, field by field.
Bytes GoldenRecord(DWORD version = 4)
{
    // In order: version, name, dimmer, group, gel, index in the fixture, gobo, purpose, notes, the
    // four waylines with the second one empty, sixteen zero bytes, and the version of the
    // calibration. Texts vary in length, so a field's offset depends on all the texts before it.
    Bytes b = U32(version) + TextBytes(u"Spot 1") + U32(512) + TextBytes(u"FOH") + TextBytes(u"L201") +
              U32(2) + TextBytes(u"G1") + TextBytes(u"Key") + TextBytes(u"Notes") + TextBytes(u"W1") +
              TextBytes(u"") + TextBytes(u"W3") + TextBytes(u"W4") + Bytes(16, 0) + U32(1);
    // Each point has its own version and two values, twelve bytes in all: (1, 0), (11, -1), (21,
    // -2) and (31, -3). The negative numbers show that the sign survives storage as a DWORD.
    for (DWORD point = 0; point < 4; ++point)
        b = b + U32(1) + U32(10 * point + 1) + U32(static_cast<DWORD>(-static_cast<LONG>(point)));
    // The flags do not stand in the order of the array: the first byte is flag 1 and the second is
    // flag 0. Version 4 adds flag 2 at the end, so the older layout stays a prefix of the newer.
    if (version >= 3)
        b = b + Hex("01 00");
    if (version >= 4)
        b = b + Hex("01");
    return b;
}

// Sets the same values that GoldenRecord spells out, so the two must be changed together. The
// index is missing here because it is fixed at construction; a light meant to match the record
// needs index 2.
void FillLight(Light &light)
{
    light.SetName("Spot 1");
    light.SetDimmer(512);
    light.SetGroupName("FOH");
    light.SetGelType("L201");
    light.SetWayline(0, "W1");
    light.SetWayline(2, "W3");
    light.SetWayline(3, "W4");
    const PropertyValue gobo = PropertyValue::OfString("G1");
    const PropertyValue purpose = PropertyValue::OfString("Key");
    const PropertyValue notes = PropertyValue::OfString("Notes");
    light.SetProperty(Light::kGoboTypeId, &gobo);
    light.SetProperty(Light::kPurposeId, &purpose);
    light.SetProperty(Light::kFixtureNotesId, &notes);
    // Four pairs laid flat: point n has its first value at 2n and its second at 2n + 1. The
    // versions exist only in the record.
    DWORD calibration[8];
    for (DWORD point = 0; point < 4; ++point)
    {
        calibration[2 * point] = 10 * point + 1;
        calibration[2 * point + 1] = static_cast<DWORD>(-static_cast<LONG>(point));
    }
    light.SetCalibration(calibration);
    light.SetOrientationFlags(false, true, true);
}

TEST_F(LightTest, TheRecordIsWrittenFieldByFieldAndReadsBackTheSame)
{
    COMPtr<Light> light = NewLight(2);
    FillLight(*light.get());
    // The scale is not part of the record. Setting it to 40 must not alter the bytes, and the copy
    // below has the default of 100.
    light->Scale().SetClampedValue(40, true);
    const Bytes written = SaveOf(*light.get());
    EXPECT_BYTES(written, GoldenRecord());

    HRESULT hr = E_FAIL;
    COMPtr<Light> copy = ReadLight(written, &hr);
    ASSERT_EQ(hr, S_OK);
    // Saving the copy again covers the stored fields in one comparison, without a getter for each
    // of them.
    EXPECT_BYTES(SaveOf(*copy.get()), written);
    EXPECT_EQ(copy->Scale().Value(), 100);
    EXPECT_EQ(copy->IndexInFixture(), 2);
    // 9 is neither flag value, so a flag the call failed to write would show.
    BYTE flags[3] = {9, 9, 9};
    copy->GetOrientationFlags(flags);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);
    ClassId id = 0;
    copy->GetClassId(&id);
    EXPECT_EQ(id, LightClassId());
    EXPECT_EQ(id & 0xFFFF, 2u);
}

TEST_F(LightTest, OlderRecordsLeaveTheFlagsTheyLackAndNewerOnesNeedAnUpdate)
{
    struct Case
    {
        DWORD version;
        BYTE flags[3];
    };
    // Versions 1 and 2 carry no flags and leave all three at 0; version 3 brings the first two,
    // version 4 the last.
    const Case cases[] = {{1, {0, 0, 0}}, {2, {0, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 1, 1}}};
    for (const Case &c : cases)
    {
        HRESULT hr = E_FAIL;
        COMPtr<Light> light = ReadLight(GoldenRecord(c.version), &hr);
        ASSERT_EQ(hr, S_OK) << c.version;
        BYTE flags[3] = {9, 9, 9};
        light->GetOrientationFlags(flags);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(flags[i], c.flags[i]) << "version " << c.version << ", flag " << i;
        const DWORD *calibration = nullptr;
        light->GetCalibration(&calibration);
        // Element 6 is the first value of the fourth point, 10 * 3 + 1 = 31. Reaching it shows
        // that the calibration was read to its last point in every version.
        EXPECT_EQ(calibration[6], 31u) << c.version;
        PropertyValue gobo;
        light->GetProperty(Light::kGoboTypeId, &gobo);
        EXPECT_EQ(gobo.AsString(), "G1") << c.version;
    }

    COMPtr<Light> light = NewLight();
    const Bytes before = SaveOf(*light.get());
    Bytes newer = GoldenRecord();
    // The version is stored low byte first, so changing byte 0 turns 4 into 5. A newer record is
    // reported by an exception, not by a result code.
    newer[0] = 5;
    EXPECT_THROW(LoadInto(*light.get(), newer), NeedAppUpdate);
    Bytes newerCalibration = GoldenRecord();
    // Counted from the end: three flag bytes, four points of twelve bytes, and the four bytes of
    // the calibration version itself. With the 181 bytes of this record that is offset 126.
    const std::size_t calibrationAt = GoldenRecord().size() - 3 - 4 * 12 - 4;
    newerCalibration[calibrationAt] = 2;
    EXPECT_THROW(LoadInto(*light.get(), newerCalibration), NeedAppUpdate);
    Bytes newerPoint = GoldenRecord();
    // Skips the calibration version and the whole first point, landing on the second point's
    // version. The load therefore fails after much of the record has been read, and the comparison
    // below shows that none of it was kept.
    newerPoint[calibrationAt + 4 + 12] = 2;
    EXPECT_THROW(LoadInto(*light.get(), newerPoint), NeedAppUpdate);
    EXPECT_BYTES(SaveOf(*light.get()), before);
}

TEST_F(LightTest, DamagedRecordsAreRefusedAndChangeNothing)
{
    const Bytes good = GoldenRecord();
    // Offsets of the dimmer and the index in the golden record.
    const std::size_t dimmerAt = 4 + TextBytes(u"Spot 1").size();
    const std::size_t indexAt = dimmerAt + 4 + TextBytes(u"FOH").size() + TextBytes(u"L201").size();
    // Overwrites one DWORD in a copy of the good record, so each row differs from it in a single
    // field.
    auto with = [&](std::size_t at, DWORD value) {
        Bytes b = good;
        const Bytes word = U32(value);
        std::copy(word.begin(), word.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    struct Case
    {
        const char *name;
        Bytes data;
        HRESULT result;
    };
    // Every row must fail. S_OK in the result column means only that the exact error is not
    // checked. The cut at 60 falls in the length of the purpose, the next leaves 8 of the 16
    // reserved bytes, and the one 20 bytes from the end falls inside the third point.
    const Case cases[] = {
        {"dimmer 4096", with(dimmerAt, 4096), STG_E_DOCFILECORRUPT},
        {"dimmer -2", with(dimmerAt, 0xFFFFFFFE), STG_E_DOCFILECORRUPT},
        {"dimmer huge", with(dimmerAt, 0x7FFFFFFF), STG_E_DOCFILECORRUPT},
        {"index -1", with(indexAt, 0xFFFFFFFF), STG_E_DOCFILECORRUPT},
        {"index 512", with(indexAt, 512), STG_E_DOCFILECORRUPT},
        {"name longer than the record", with(4, 0x10000000), S_OK},
        {"cut in the texts", Bytes(good.begin(), good.begin() + 60), S_OK},
        {"cut in the reserved bytes", Bytes(good.begin(), good.end() - 3 - 52 - 8), S_OK},
        {"cut in the calibration", Bytes(good.begin(), good.end() - 20), S_OK},
        {"cut before the last flag", Bytes(good.begin(), good.end() - 1), S_OK},
        {"empty", Bytes(), S_OK},
    };
    for (const Case &c : cases)
    {
        COMPtr<Light> light = NewLight(1);
        // The dimmer, group, flags and index all differ from the golden record, so a load that
        // stored fields before finding the damage would change the saved bytes.
        light->SetDimmer(7);
        light->SetGroupName("Kept");
        light->SetOrientationFlags(true, false, false);
        const Bytes before = SaveOf(*light.get());
        const HRESULT hr = LoadInto(*light.get(), c.data);
        EXPECT_TRUE(FAILED(hr)) << c.name;
        if (c.result != S_OK)
        {
            EXPECT_EQ(hr, c.result) << c.name;
        }
        EXPECT_BYTES(SaveOf(*light.get()), before);
    }
    // The accepted neighbours of the refused values: unpatched, the last dimmer 4095 and the last
    // index 511. They show that the rows above fail for their value and not for the way the record
    // was altered.
    EXPECT_EQ(LoadInto(*NewLight().get(), with(dimmerAt, 0xFFFFFFFF)), S_OK);
    EXPECT_EQ(LoadInto(*NewLight().get(), with(dimmerAt, 4095)), S_OK);
    EXPECT_EQ(LoadInto(*NewLight().get(), with(indexAt, 511)), S_OK);
}

TEST_F(LightTest, TheClassObjectMakesCompartmentsOnlyFromWholeRecords)
{
    // The stream finds the class object by the class id it reads, so the classes have to be
    // registered before anything is read back.
    RegisterModelTestClasses();
    COMPtr<Light> light = NewLight();
    FillLight(*light.get());
    const Bytes stream = CompleteStream([&](IBinOutStream *out) {
        // A fatal assertion here leaves only the lambda, not the test; a failed write is recorded
        // and the test goes on.
        ASSERT_EQ(out->WritePersistObject(static_cast<IPersistObject *>(light.get())), S_OK);
    });
    {
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in);
        COMPtr<IPersistObject> read;
        ASSERT_EQ(in->ReadPersistObject(read.put()), S_OK);
        COMPtr<IFixtureComp> compartment = QueryAs<IFixtureComp>(read.get());
        ASSERT_TRUE(compartment);
        ORX::String name;
        compartment->GetName(&name);
        EXPECT_EQ(name, "Spot 1");
    }
    COMPtr<IPersistClassObject> classObject;
    ASSERT_EQ(
        TestFramework()->GetClassObject(LightClassId(), IPersistClassObject::iid, classObject.putVoid()),
        S_OK);
    const Bytes golden = GoldenRecord();
    // 30 bytes end after the first letter of the group name: 24 up to the dimmer, 4 for the count,
    // 2 for the "F".
    const Bytes damaged = StreamOf(Bytes(golden.begin(), golden.begin() + 30));
    COMPtr<IBinInStream> in = InputStream(damaged);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> none;
    EXPECT_TRUE(FAILED(classObject->CreateFromStream(LightClassId(), in.get(), none.put())));
    // The caller must not be handed a half-filled compartment along with the error.
    EXPECT_FALSE(none);
}

} // namespace
