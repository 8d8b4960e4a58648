/*
 * Pins the byte form in which a fixture type is stored, and what reading it back gives. Small
 * helpers put the expected bytes together by hand, so the layout is held against something other
 * than the writer: SpotHead, SpotTable and SpotForm nest to give the whole form of the type that
 * Spot() makes. SaveOf and CompactOf go from a type to bytes, ReadOf from bytes to a type, and
 * OldStream writes the forms of earlier versions field by field. Living types share one registry,
 * so a leftover type with the same id would change what a lookup finds.
 */
#include "kscore/model/FixtureClass.h"

#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "platform/Storage.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// All sixteen bytes differ, so a swapped pair shows. In the stream the first three fields stand
// low byte first (04 03 02 01, 06 05, 08 07) and the last eight bytes keep their order.
constexpr GUID kTypeId = MakeGuid("{01020304-0506-0708-090A-0B0C0D0E0F10}");

// The stream's string form: u32 count of UTF-16 units, then the units.
Bytes Str(std::u16string_view text)
{
    // The count is in units, not bytes, and no terminator follows: u"Spot" gives 04 00 00 00 and
    // then eight bytes.
    Bytes b = U32(static_cast<DWORD>(text.size()));
    for (char16_t c : text)
    {
        b.push_back(static_cast<BYTE>(c));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    return b;
}

Bytes F64(double v)
{
    Bytes b(8);
    // Copies the double as it lies in memory, so the result has the stream's order on a
    // little-endian host: 1000.0 gives 00 00 00 00 00 40 8F 40.
    std::memcpy(b.data(), &v, 8);
    return b;
}

Bytes U16(WORD v)
{
    return Bytes{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
}

// One attribute slot as the tests list it. A slot has four DMX words; the last two are left out
// here and written as zero by both slot writers. The type goes into the compact form alone, since
// in the full form the slot's place tells it.
struct SlotValues
{
    DWORD type;
    DWORD offset;
    DWORD impl;
    DWORD dmx0;
    DWORD dmx1;
};

// 256 slots of six words: the listed ones, every other one empty (offset all ones).
Bytes Slots(std::initializer_list<SlotValues> present)
{
    Bytes b;
    for (DWORD type = 0; type < 256; ++type)
    {
        SlotValues s{type, 0xFFFFFFFF, 0, 0, 0};
        // Of two entries for one type the later wins, and an entry of type 256 or more is not
        // reached at all, so neither kind of damage can be made with this form.
        for (const SlotValues &p : present)
            if (p.type == type)
                s = p;
        // Six words of four bytes make 24 bytes a slot, 6144 for all 256.
        b = b + U32(s.offset) + U32(s.impl) + U32(s.dmx0) + U32(s.dmx1) + U32(0) + U32(0);
    }
    return b;
}

// The compact form's slots: their count, then each listed slot as its type and six words, in the order given.
Bytes CompactSlots(std::initializer_list<SlotValues> present)
{
    // Nothing is sorted or checked, so the damage cases can pass slots out of order, twice or of
    // type 256. A slot takes 28 bytes: {8, 3, 3, 3, 0} becomes the words 8, 3, 3, 3, 0, 0, 0.
    Bytes b = U32(static_cast<DWORD>(present.size()));
    for (const SlotValues &s : present)
        b = b + U32(s.type) + U32(s.offset) + U32(s.impl) + U32(s.dmx0) + U32(s.dmx1) + U32(0) + U32(0);
    return b;
}

class FixtureClassStreamTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterModelTestClasses();
    }

    // A spot with a fixed GUID: 8-bit intensity, 16-bit pan on DMX 1 and 2, an 8-bit gobo wheel with two
    // named choices, a control entry for pan.
    static COMPtr<FixtureClass> Spot()
    {
        COMPtr<FixtureClass> type(new FixtureClass(1, 2));
        type->SetGuid(kTypeId);
        type->Name().SetText("Spot", false);
        type->Manufacturer().SetText("Acme", false);
        type->Category().SetText("Moving", false);
        type->SetPower(575);
        type->SetGelSize(0x00640096);
        type->AccessoryFlags().goboHolder = false;
        // The intensity at type 1 comes with the fresh type, so just pan and gobo are filled in
        // here.
        FixtureAttributes &table = type->Attributes();
        *table.Slot(kAttributePan) = AttributeSlot{0, kImpl16, {1, 2, 0, 0}};
        *table.Slot(8) = AttributeSlot{0, kImpl8, {3, 0, 0, 0}};
        // The two slots were given offset 0, which this replaces by the layout in type order:
        // intensity 0, pan 1 with its two bytes, gobo 3. Without it the stored offsets would not
        // be those in SpotTable.
        table.AssignByteOffsets();
        UTIL::RefPtr<ADJ::DiscreteData> gobos(new ADJ::DiscreteData);
        gobos->AddItem("Open", 0);
        gobos->AddItem("Dots", 10);
        table.SetNamedValues(8, gobos.get());
        table.SetControlEntry(kAttributePan, "Spinner", "0,540");
        type->SetImage("spot.png");
        type->SetSymbolName("spot.kssym");
        return type;
    }

    static Bytes SaveOf(FixtureClass &type)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        // EXPECT and not ASSERT, because an ASSERT leaves with a bare return, which a function
        // that gives a value cannot have.
        EXPECT_EQ(type.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    static Bytes CompactOf(FixtureClass &type)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(type.SaveCompact(out.get()), S_OK);
        return DataBytes(out.get());
    }

    // A type read from the data of a stream; null when the read failed (hr tells why).
    static COMPtr<FixtureClass> ReadOf(const Bytes &data, HRESULT *hr = nullptr)
    {
        const Bytes bytes = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(bytes);
        // With no stream hr stays as the caller set it. A caller that starts with S_OK and expects
        // a failure therefore also notices when the type was never asked to read.
        if (!in)
            return {};
        COMPtr<FixtureClass> type(new FixtureClass(in.get()));
        if (hr)
            *hr = type->ReadResult();
        // A constructor cannot return a failure, so the type exists either way and ReadResult
        // carries the outcome. A failed type is let go here.
        return SUCCEEDED(type->ReadResult()) ? type : COMPtr<FixtureClass>();
    }
};

// The fields up to the id: version, name, manufacturer, power, id. They stand in the same place in
// all the versions the tests write, so the damage cases build on them too.
Bytes SpotHead(DWORD version)
{
    return U32(version) + Str(u"Spot") + Str(u"Acme") + U32(575) +
           Hex("04 03 02 01 06 05 08 07 09 0A 0B 0C 0D 0E 0F 10");
}

// The spot's table: its slots in the form given, then its control entry and its choices.
Bytes SpotTable(const Bytes &slots)
{
    // Table version 2, then the slots. A control entry is its type, kind and parameters; a choice
    // list is its type, its count and then the value before the text for each choice. Both lists
    // end with a zero where the next type would stand.
    return U32(2) + slots + U32(3) + Str(u"Spinner") + Str(u"0,540") + U32(0) + U32(8) + U32(2) + U32(0) +
           Str(u"Open") + U32(10) + Str(u"Dots") + U32(0);
}

Bytes SpotTable()
{
    // Offsets 0, 1 and 3 are what the layout gives. Code 3 is an 8-bit value, code 2 a 16-bit one.
    return SpotTable(Slots({{1, 0, 3, 0, 0}, {3, 1, 2, 1, 2}, {8, 3, 3, 3, 0}}));
}

// The spot's form of the version from its flags on: the fields after the table.
Bytes SpotForm(DWORD version, const Bytes &table)
{
    // The flags are barn doors, gel frame holder and gobo holder, the last one off in Spot().
    // After the table come the weight of 1000, the image, beam kind 1, six angles of 10, the pan
    // and tilt ranges of 360 and the symbol. The doubles are spelled out as bytes, so this form
    // does not lean on F64.
    return SpotHead(version) + Hex("01 01 00") + Hex("96 00 64 00") + Str(u"Moving") + U32(2) + U32(1) +
           table + Hex("00 00 00 00 00 40 8F 40") + Str(u"spot.png") + Hex("01 00") +
           Hex("00 00 00 00 00 00 24 40") + Hex("00 00 00 00 00 00 24 40") + Hex("00 00 00 00 00 00 24 40") +
           Hex("00 00 00 00 00 00 24 40") + Hex("00 00 00 00 00 00 24 40") + Hex("00 00 00 00 00 00 24 40") +
           Hex("00 00 00 00 00 80 76 40") + Hex("00 00 00 00 00 80 76 40") + Str(u"spot.kssym");
}

TEST_F(FixtureClassStreamTest, TheCurrentFormMatchesItsBytes)
{
    // The fixed id is what allows whole forms to be compared; a fresh type would bring a new id
    // each time.
    COMPtr<FixtureClass> type = Spot();
    EXPECT_BYTES(SaveOf(*type.get()), SpotForm(12, SpotTable()));
}

// The compact form is the same form with only the slots that are not empty, each with its type: the spot's
// three slots take 88 bytes where all 256 take 6144.
TEST_F(FixtureClassStreamTest, TheCompactFormMatchesItsBytes)
{
    COMPtr<FixtureClass> type = Spot();
    EXPECT_BYTES(CompactOf(*type.get()),
                 SpotForm(13, SpotTable(CompactSlots({{1, 0, 3, 0, 0}, {3, 1, 2, 1, 2}, {8, 3, 3, 3, 0}}))));
    // The count takes 4 bytes and three slots take 28 each, 88 together. The other fields have the
    // same length in both forms, so the sizes differ by 6056.
    EXPECT_EQ(SaveOf(*type.get()).size() - CompactOf(*type.get()).size(), 6144u - 88u);
}

// Both forms store the same: a type read from either writes both as the type they were made of does. A slot
// that is absent but keeps words of its own (left by an edit) is kept too.
TEST_F(FixtureClassStreamTest, TheCompactFormReadsBackAsTheFullFormDoes)
{
    COMPtr<FixtureClass> type = Spot();
    type->SetBeamKind(FixtureClass::kBeamAdjustable);
    type->Weight().SetDouble(7300, true);
    *type->Attributes().Slot(20) = AttributeSlot{AttributeSlot::kNoOffset, kImplNone, {0, 4, 0, 0}};
    *type->Attributes().Slot(255) = AttributeSlot{0, kImpl8, {9, 0, 0, 0}};
    // Reading works the offsets out anew, so this type must be laid out as well before the slots
    // can be compared: type 255 goes from 0 to 4, behind the gobo's byte at 3. Type 20 has no Impl
    // code and stays without an offset.
    type->Attributes().AssignByteOffsets();
    const Bytes full = SaveOf(*type.get());
    const Bytes compact = CompactOf(*type.get());
    for (const Bytes &written : {full, compact})
    {
        COMPtr<FixtureClass> read = ReadOf(written);
        ASSERT_TRUE(read);
        for (DWORD t = 0; t < kAttributeTypeCount; ++t)
            ASSERT_EQ(*read->Attributes().Slot(t), *type->Attributes().Slot(t)) << t;
        // Two types are read and each is written in both forms, so a loss on one path alone shows
        // up here.
        EXPECT_EQ(SaveOf(*read.get()), full);
        EXPECT_EQ(CompactOf(*read.get()), compact);
    }
}

TEST_F(FixtureClassStreamTest, WhatIsWrittenReadsBackTheSame)
{
    COMPtr<FixtureClass> type = Spot();
    type->SetBeamKind(FixtureClass::kBeamAsymmetric);
    // 33.3 has no exact double, so it is compared within 1e-9 below, while the whole numbers are
    // compared exactly.
    type->BeamAngle(FixtureClass::kFieldVerticalId).SetDouble(33.3, true);
    type->TiltRange().SetDouble(270, true);
    type->Weight().SetDouble(12300, true);
    const Bytes written = SaveOf(*type.get());
    COMPtr<FixtureClass> read = ReadOf(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Guid(), kTypeId);
    EXPECT_EQ(read->Name().Value(), "Spot");
    EXPECT_EQ(read->Manufacturer().Value(), "Acme");
    EXPECT_EQ(read->Category().Value(), "Moving");
    EXPECT_EQ(read->GetPower(), 575u);
    DWORD gel = 0, beam = 0;
    read->GetGelSize(&gel);
    read->GetBeamKind(&beam);
    EXPECT_EQ(gel, 0x00640096u);
    EXPECT_EQ(beam, FixtureClass::kBeamAsymmetric);
    // Spot() passes kind 1 and then compartments 2, but the stream has the compartments first. The
    // two numbers differ, so a mix-up shows.
    EXPECT_EQ(read->Compartments(), 2u);
    EXPECT_EQ(read->Kind(), 1u);
    EXPECT_FALSE(read->AccessoryFlags().goboHolder);
    EXPECT_TRUE(read->AccessoryFlags().hasBarnDoors);
    EXPECT_DOUBLE_EQ(read->Weight().Value(), 12300.0);
    EXPECT_NEAR(read->BeamAngle(FixtureClass::kFieldVerticalId).Value(), 33.3, 1e-9);
    EXPECT_DOUBLE_EQ(read->TiltRange().Value(), 270.0);
    EXPECT_EQ(read->SymbolName(), "spot.kssym");
    for (DWORD t = 0; t < kAttributeTypeCount; ++t)
        ASSERT_EQ(*read->Attributes().Slot(t), *type->Attributes().Slot(t)) << t;
    // ASSERT, because the lines below go through this pointer.
    ASSERT_NE(read->Attributes().GetNamedValues(8), nullptr);
    EXPECT_EQ(read->Attributes().GetNamedValues(8)->Count(), 2);
    EXPECT_EQ(read->Attributes().GetNamedValues(8)->GetText(1), "Dots");
    EXPECT_EQ(read->Attributes().GetNamedValues(8)->GetData(1), 10u);
    EXPECT_EQ(read->Attributes().GetControlParameters(kAttributePan), "0,540");
    // Comparing the whole form covers what has no check of its own above, such as the image and
    // the other angles.
    EXPECT_EQ(SaveOf(*read.get()), written);
}

TEST_F(FixtureClassStreamTest, AnEmptyChoiceListIsNotWritten)
{
    COMPtr<FixtureClass> type = Spot();
    // The list is set but has no items. The writer leaves it out, so the type read has no list at
    // all and not an empty one.
    UTIL::RefPtr<ADJ::DiscreteData> none(new ADJ::DiscreteData);
    type->Attributes().SetNamedValues(8, none.get());
    type->Attributes().SetControlEntry(kAttributePan, "", "");
    const Bytes written = SaveOf(*type.get());
    COMPtr<FixtureClass> read = ReadOf(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Attributes().GetNamedValues(8), nullptr);
}

// Gives whole streams and not bare data: what Make returns goes straight to InputStream, without
// the StreamOf step that ReadOf adds.
class OldStream
{
public:
    // Writes the old form through the framework's object writing (the drawing needs it).
    static Bytes Make(DWORD version)
    {
        // The order of the writes is the form itself. Each condition names the version a field
        // came in with, or for the drawing the first version without it, so one function serves
        // all versions.
        return CompleteStream([version](IBinOutStream *out) {
            ORX::String text;
            out->WriteUInt32(version);
            text = "Old";
            out->WriteString(&text);
            text = "Maker";
            out->WriteString(&text);
            out->WriteUInt32(1200);
            const auto id = GuidToBytes(kTypeId);
            out->WriteBytes(id.data(), 16);
            // Older forms hold a drawing between the id and the flags, and the reader has to get
            // past all of it to find the fields behind.
            if (version < 11)
                WriteTestDrawing(out);
            out->WriteUInt8(0);
            out->WriteUInt8(1);
            out->WriteUInt8(0);
            out->WriteUInt32(0x000A0014);
            text = "Fresnel";
            out->WriteString(&text);
            if (version >= 3)
            {
                out->WriteUInt32(4);
                out->WriteUInt32(1);
            }
            if (version >= 4)
            {
                // Table version 1: slots only, with offsets the layout does not give; from version 13 on the
                // compact slots.
                out->WriteUInt32(1);
                const std::initializer_list<SlotValues> present = {{1, 7, 3, 5, 0}, {3, 99, 2, 6, 7}};
                Bytes slots = version >= 13 ? CompactSlots(present) : Slots(present);
                out->WriteBytes(slots.data(), static_cast<DWORD>(slots.size()));
            }
            if (version >= 5)
                out->WriteDouble(5000.0);
            if (version >= 6)
            {
                text = "fresnel.png";
                out->WriteString(&text);
            }
            if (version >= 7)
            {
                out->WriteUInt16(2);
                // Two of these are meant to be changed by reading: 12.34 comes back as 12.3 and 95
                // as 90.
                for (double angle : {20.0, 5.0, 30.0, 8.0, 12.34, 95.0, 540.0, 180.0})
                    out->WriteDouble(angle);
            }
            // The name is in the form from version 8 on, yet a type takes it over from version 12
            // on: the cases for 9, 10 and 11 expect an empty one.
            if (version >= 8)
            {
                text = "fresnel.kssym";
                out->WriteString(&text);
            }
        });
    }
    static void WriteTestDrawing(IBinOutStream *out);
};

TEST_F(FixtureClassStreamTest, AVersion3FormHasOnlyTheIntensity)
{
    const Bytes bytes = OldStream::Make(3);
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<FixtureClass> type(new FixtureClass(in.get()));
    ASSERT_EQ(type->ReadResult(), S_OK);
    EXPECT_EQ(type->Name().Value(), "Old");
    EXPECT_EQ(type->Category().Value(), "Fresnel");
    EXPECT_EQ(type->Compartments(), 4u);
    EXPECT_EQ(type->Attributes().CountImplemented(), 1u);
    // The table starts with version 4, so this is the fresh type's slot, with DMX 0 and not the 5
    // that Make puts into later forms.
    EXPECT_EQ(*type->Attributes().Slot(1), (AttributeSlot{0, kImpl8, {0, 0, 0, 0}}));
    EXPECT_DOUBLE_EQ(type->Weight().Value(), 1000.0) << "a fresh type's weight";
    EXPECT_FALSE(type->AccessoryFlags().hasBarnDoors);
    EXPECT_TRUE(type->AccessoryFlags().gelFrameHolder);
}

// What a form of the version is expected to bring. Where a flag is false, the value of a fresh
// type is expected in its place.
struct VersionCase
{
    DWORD version;
    bool hasTable;
    bool hasWeight;
    bool hasImage;
    bool hasAngles;
    const char *symbol;
};

TEST_F(FixtureClassStreamTest, OlderFormsReadWithTheDefaultsOfAFreshType)
{
    // The rows follow the versions at which the form changes: 10 and 11 stand on either side of
    // the drawing's end, and from 13 on the slots are compact.
    const VersionCase cases[] = {
        {1, false, false, false, false, ""},
        {4, true, false, false, false, ""},
        {5, true, true, false, false, ""},
        {6, true, true, true, false, ""},
        {7, true, true, true, true, ""},
        {9, true, true, true, true, ""},
        {10, true, true, true, true, ""},
        {11, true, true, true, true, ""},
        {12, true, true, true, true, "fresnel.kssym"},
        {13, true, true, true, true, "fresnel.kssym"},
        // A newer form is read as the newest this program knows.
        {14, true, true, true, true, "fresnel.kssym"},
    };
    for (const VersionCase &c : cases)
    {
        const Bytes bytes = OldStream::Make(c.version);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.version;
        COMPtr<FixtureClass> type(new FixtureClass(in.get()));
        ASSERT_EQ(type->ReadResult(), S_OK) << c.version;
        EXPECT_EQ(type->Manufacturer().Value(), "Maker") << c.version;
        // Stored from version 3 on; before that the type has the single compartment of a fresh
        // one.
        EXPECT_EQ(type->Compartments(), c.version >= 3 ? 4u : 1u) << c.version;
        if (c.hasTable)
        {
            // Offsets are recomputed from the layout: intensity 0, pan 1.
            EXPECT_EQ(*type->Attributes().Slot(1), (AttributeSlot{0, kImpl8, {5, 0, 0, 0}})) << c.version;
            EXPECT_EQ(*type->Attributes().Slot(3), (AttributeSlot{1, kImpl16, {6, 7, 0, 0}})) << c.version;
        }
        else
        {
            EXPECT_EQ(type->Attributes().CountImplemented(), 1u) << c.version;
        }
        EXPECT_DOUBLE_EQ(type->Weight().Value(), c.hasWeight ? 5000.0 : 1000.0) << c.version;
        ORX::String image;
        type->GetImage(&image);
        EXPECT_EQ(image, c.hasImage ? "fresnel.png" : "") << c.version;
        DWORD beam = 0;
        type->GetBeamKind(&beam);
        EXPECT_EQ(beam, c.hasAngles ? 2u : 1u) << c.version;
        // Angles are kept to one decimal, so 12.34 gives 12.3, and the field angle is held to 90,
        // so 95 gives 90. The pan range has a higher limit, as 540 stays as it is.
        EXPECT_NEAR(type->BeamAngle(FixtureClass::kBeamVerticalId).Value(), c.hasAngles ? 12.3 : 10.0, 1e-9)
            << c.version;
        EXPECT_DOUBLE_EQ(type->BeamAngle(FixtureClass::kFieldVerticalId).Value(), c.hasAngles ? 90.0 : 10.0)
            << c.version;
        EXPECT_DOUBLE_EQ(type->PanRange().Value(), c.hasAngles ? 540.0 : 360.0) << c.version;
        EXPECT_EQ(type->SymbolName(), c.symbol) << c.version;
    }
}

TEST_F(FixtureClassStreamTest, TheFrameworkRecreatesATypeFromItsClassId)
{
    COMPtr<FixtureClass> type = Spot();
    ClassId id = 0;
    type->GetClassId(&id);
    EXPECT_EQ(id, FixtureClassId());
    EXPECT_EQ(id & 0xFFFF, 0u);
    // Written as an object and not with Save, so that the stream also says which class to make and
    // ReadObject needs just the interface wanted.
    const Bytes bytes = CompleteStream(
        [&](IBinOutStream *out) { out->WritePersistObject(static_cast<IPersistObject *>(type.get())); });
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<IFixtureClass> read;
    ASSERT_EQ(in->ReadObject(IFixtureClass::iid, read.putVoid()), S_OK);
    ASSERT_TRUE(read);
    ORX::String name;
    read->GetName(&name);
    EXPECT_EQ(name, "Spot");
}

struct DamageCase
{
    const char *name;
    Bytes data;
};

// A good form up to the end of the table, whose bytes the caller gives; Tail supplies the rest.
// Version 12 makes the reader expect all 256 slots.
Bytes V12Until(const Bytes &table)
{
    return SpotHead(12) + Hex("01 01 00") + U32(0) + Str(u"Moving") + U32(2) + U32(1) + table;
}

// Differs from V12Until in the version alone, which makes the reader take the slots as compact
// ones.
Bytes V13Until(const Bytes &table)
{
    return SpotHead(13) + Hex("01 01 00") + U32(0) + Str(u"Moving") + U32(2) + U32(1) + table;
}

// The fields behind the table, all with acceptable values, so that a form ending in them is
// refused for something that stands before.
Bytes Tail()
{
    Bytes b = F64(1000) + Str(u"x.png") + U16(1);
    for (int i = 0; i < 8; ++i)
        b = b + F64(10);
    return b + Str(u"x.kssym");
}

TEST_F(FixtureClassStreamTest, ADamagedFormIsRefusedAndGivesNoType)
{
    // Also used as damage under version 13: the first word, the 0xFFFFFFFF of the empty type 0, is
    // then taken as the count of compact slots.
    const Bytes goodSlots = Slots({{1, 0, 3, 0, 0}});
    // Under version 12 these 32 bytes, even with the tail behind them, fall far short of the 6144
    // the full slots need.
    const Bytes goodCompact = CompactSlots({{1, 0, 3, 0, 0}});
    // Some values are chosen for the way a careless read would let them through. Code 0x103 would
    // pass as 3 if cut to a byte. The string count 0xFFFFFFF0, doubled to bytes in 32 bits, wraps
    // to 0xFFFFFFE0. Thirty bytes hold one compact slot and two bytes of the second. Table version
    // 3 is refused, although a form version above the newest is read.
    const DamageCase cases[] = {
        {"table version 3", V12Until(U32(3) + goodSlots + U32(0) + U32(0)) + Tail()},
        {"257 compact slots", V13Until(U32(2) + U32(257) + Bytes(257 * 28, 0) + U32(0) + U32(0)) + Tail()},
        {"compact slots out of order",
         V13Until(U32(2) + CompactSlots({{3, 0, 3, 0, 0}, {1, 1, 3, 1, 0}}) + U32(0) + U32(0)) + Tail()},
        {"a compact slot twice",
         V13Until(U32(2) + CompactSlots({{1, 0, 3, 0, 0}, {1, 1, 3, 1, 0}}) + U32(0) + U32(0)) + Tail()},
        {"a compact slot of type 256",
         V13Until(U32(2) + CompactSlots({{1, 0, 3, 0, 0}, {256, 1, 3, 1, 0}}) + U32(0) + U32(0)) + Tail()},
        {"a compact slot of Impl code 7", V13Until(U32(2) + CompactSlots({{1, 0, 7, 0, 0}})) + Tail()},
        {"cut in the compact slots", V13Until(U32(2) + U32(2) + Bytes(30, 0))},
        {"the full slots read as compact ones", V13Until(U32(2) + goodSlots + U32(0) + U32(0)) + Tail()},
        {"the compact slots read as full ones", V12Until(U32(2) + goodCompact + U32(0) + U32(0)) + Tail()},
        {"table version 0", V12Until(U32(0) + goodSlots) + Tail()},
        {"Impl code 7", V12Until(U32(1) + Slots({{1, 0, 7, 0, 0}})) + Tail()},
        {"an Impl code for type 0", V12Until(U32(1) + Slots({{0, 0, 3, 0, 0}})) + Tail()},
        {"Impl code above 255", V12Until(U32(1) + Slots({{9, 0, 0x103, 0, 0}})) + Tail()},
        {"control entry for type 256",
         V12Until(U32(2) + goodSlots + U32(256) + Str(u"a") + Str(u"b") + U32(0) + U32(0)) + Tail()},
        {"named values for type 300",
         V12Until(U32(2) + goodSlots + U32(0) + U32(300) + U32(1) + U32(5) + Str(u"x") + U32(0)) + Tail()},
        {"named-value count beyond the stream",
         V12Until(U32(2) + goodSlots + U32(0) + U32(8) + U32(0x7FFFFFFF) + U32(5) + Str(u"x"))},
        {"no compartments", SpotHead(12) + Hex("01 01 00") + U32(0) + Str(u"Moving") + U32(0) + U32(1) +
                                U32(1) + goodSlots + Tail()},
        {"a million compartments", SpotHead(12) + Hex("01 01 00") + U32(0) + Str(u"Moving") + U32(1000000) +
                                       U32(1) + U32(1) + goodSlots + Tail()},
        {"weight not a number",
         V12Until(U32(1) + goodSlots) + F64(std::numeric_limits<double>::quiet_NaN()) + Str(u"x.png")},
        {"angle infinite", V12Until(U32(1) + goodSlots) + F64(1000) + Str(u"x.png") + U16(1) + F64(INFINITY)},
        {"cut in the slots", V12Until(U32(1) + Bytes(100, 0))},
        {"cut in the name", U32(12) + U32(50) + Hex("41 00")},
        {"string count beyond the stream", U32(12) + U32(0xFFFFFFF0)},
        {"empty", Bytes{}},
        {"version 10 without its drawing", SpotHead(10) + Hex("01 01 00") + U32(0)},
    };
    for (const DamageCase &c : cases)
    {
        // Starts as a success, so a read that does not set it fails the check below.
        HRESULT hr = S_OK;
        COMPtr<FixtureClass> type = ReadOf(c.data, &hr);
        EXPECT_FALSE(type) << c.name;
        EXPECT_TRUE(FAILED(hr)) << c.name;
    }
}

TEST_F(FixtureClassStreamTest, AFailedReadChangesNothing)
{
    COMPtr<FixtureClass> type = Spot();
    const Bytes before = SaveOf(*type.get());
    // Code 9 is met in the table, after the gel size of 0 has gone by, where Spot() has
    // 0x00640096. A reader that set the fields as it went would have changed the type by then.
    const Bytes damaged = StreamOf(V12Until(U32(1) + Slots({{1, 0, 9, 0, 0}})) + Tail());
    COMPtr<IBinInStream> in = InputStream(damaged);
    ASSERT_TRUE(in);
    EXPECT_EQ(type->Load(in.get()), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(SaveOf(*type.get()), before);
}

// A type made from a stream has the stream's id and is found by it; one whose stream fails is a fresh type,
// with an id of its own (another for each) by which it is found, and a fresh type's table.
TEST_F(FixtureClassStreamTest, ATypeReadKeepsTheStreamsIdAndAFailedOneHasANewIdOfItsOwn)
{
    struct Case
    {
        const char *name;
        Bytes data;
        bool read;
    };
    // The Spot types behind these bytes are temporaries, gone before the loop. One still living
    // would be the older type of kTypeId and be found in place of the type read.
    const Case cases[] = {
        {"the full form", SaveOf(*Spot().get()), true},
        {"the compact form", CompactOf(*Spot().get()), true},
        {"damaged", V12Until(U32(1) + Slots({{1, 0, 9, 0, 0}})) + Tail(), false},
        {"cut in the id", U32(12) + Str(u"Spot") + Str(u"Acme") + U32(575) + Hex("04 03 02"), false},
    };
    std::vector<GUID> made;
    for (const Case &c : cases)
    {
        const Bytes bytes = StreamOf(c.data);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        COMPtr<FixtureClass> type(new FixtureClass(in.get()));
        EXPECT_EQ(SUCCEEDED(type->ReadResult()), c.read) << c.name;
        EXPECT_EQ(FindFixtureClassById(type->Guid()), type.get()) << c.name;
        // Once, so taking the id from the stream must not enter the type a second time.
        EXPECT_EQ(std::count(FixtureClassRegistry::Types().begin(), FixtureClassRegistry::Types().end(),
                             type.get()),
                  1)
            << c.name;
        // Const on purpose: the other Slot marks the type it hands out as used, and UsedTypes is
        // counted below.
        const FixtureAttributes &table = std::as_const(*type.get()).Attributes();
        if (c.read)
        {
            EXPECT_EQ(type->Guid(), kTypeId) << c.name;
            EXPECT_EQ(table.Impl(kAttributePan), kImpl16) << c.name;
            continue;
        }
        EXPECT_NE(type->Guid(), GUID{}) << c.name;
        EXPECT_NE(type->Guid(), kTypeId) << c.name;
        for (const GUID &other : made)
            EXPECT_NE(type->Guid(), other) << c.name;
        // The id is kept by value, as the type itself goes at the end of its turn.
        made.push_back(type->Guid());
        EXPECT_EQ(type->Name().Value(), "Un-named") << c.name;
        EXPECT_EQ(table.UsedTypes().count(), 1u) << c.name;
        EXPECT_EQ(*table.Slot(kAttributeIntensity), (AttributeSlot{0, kImpl8, {0, 0, 0, 0}})) << c.name;
    }
}

TEST_F(FixtureClassStreamTest, HostileSymbolAndImageNamesAreDropped)
{
    // A name with a path is no damage: the read succeeds and just the two strings are dropped. The
    // image stands in the middle of the form, so the fields behind it still have to be read in
    // step.
    const Bytes data = V12Until(U32(1) + Slots({{1, 0, 3, 0, 0}})) + F64(1000) + Str(u"../../etc/x.png") +
                       U16(1) + F64(10) + F64(10) + F64(10) + F64(10) + F64(10) + F64(10) + F64(360) +
                       F64(360) + Str(u"../../x");
    COMPtr<FixtureClass> type = ReadOf(data);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->SymbolName(), "");
    ORX::String image;
    type->GetImage(&image);
    EXPECT_EQ(image, "");
}

TEST_F(FixtureClassStreamTest, TheClassObjectGivesNoObjectForADamagedForm)
{
    FixtureClassObject classObject(FixtureClassId());
    // The name promises three units and the data ends there, so the failure comes while the type
    // is already being made.
    const Bytes damaged = StreamOf(U32(12) + U32(3));
    COMPtr<IBinInStream> in = InputStream(damaged);
    ASSERT_TRUE(in);
    COMPtr<IPersistObject> object;
    EXPECT_TRUE(FAILED(classObject.CreateFromStream(FixtureClassId(), in.get(), object.put())));
    EXPECT_FALSE(object);
}

} // namespace

void OldStream::WriteTestDrawing(IBinOutStream *out)
{
    // The persisted test drawing (kTestDrawingClass): a plan symbol of old shows.
    COMPtr<IUnknown> drawing;
    TestFramework()->CreateInstance(nullptr, kTestDrawingClass, IID_IUnknown, drawing.putVoid());
    // The queried interface sits in a temporary that lasts to the end of the statement, long
    // enough for the write.
    out->WritePersistObject(QueryAs<IPersistObject>(drawing.get()).get());
}
