/*
 * Checks a fixture type in memory: its attribute table and byte layout, the adjusters it offers,
 * the reports to its observers, copying, and the registry that finds types by id. Types enter the
 * registry when they are made and leave it when their last reference goes, so the tests steer it
 * by holding and resetting COMPtrs. Which of several types of one id is found depends on the order
 * they were made in. The registry belongs to the whole process, so tests that compare its full
 * content first note what is already there.
 */
#include "kscore/model/FixtureClass.h"

#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/model/SymbolCache.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/zafcore/messages/MessageWorld.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class FixtureClassTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterModelTestClasses();
    }
};

// The returned pointer is the one reference: the type lives, and stays in the registry, as long as
// the caller keeps it. A bare NewType()->Guid() therefore leaves nothing but an unused id.
COMPtr<FixtureClass> NewType(DWORD kind = 0, DWORD compartments = 1)
{
    return COMPtr<FixtureClass>(new FixtureClass(kind, compartments));
}

TEST_F(FixtureClassTest, AFreshTypeHasOneEightBitIntensityAndTheDefaults)
{
    COMPtr<FixtureClass> type = NewType(1, 3);
    const FixtureAttributes &table = type->Attributes();
    EXPECT_EQ(*table.Slot(1), (AttributeSlot{0, kImpl8, {0, 0, 0, 0}}));
    // ASSERT stops at the first wrong slot, where an EXPECT could report 254 of them.
    for (DWORD t = 2; t < kAttributeTypeCount; ++t)
        ASSERT_EQ(*table.Slot(t), AttributeSlot{}) << t;
    EXPECT_EQ(*table.Slot(0), AttributeSlot{});
    EXPECT_FALSE(type->IsMultiAttribute());
    EXPECT_EQ(type->Name().Value(), "Un-named");
    EXPECT_DOUBLE_EQ(type->Weight().Value(), 1000.0);
    EXPECT_EQ(type->Compartments(), 3u);
    EXPECT_EQ(type->Kind(), 1u);
    DWORD beam = 0;
    type->GetBeamKind(&beam);
    EXPECT_EQ(beam, FixtureClass::kBeamAdjustable);
    DWORD pan = 0, tilt = 0;
    type->GetHomePanTilt(&pan, &tilt);
    EXPECT_EQ(pan, 50u);
    EXPECT_EQ(tilt, 50u);
    EXPECT_DOUBLE_EQ(type->BeamAngle(FixtureClass::kFieldVerticalId).Value(), 10.0);
    EXPECT_DOUBLE_EQ(type->PanRange().Value(), 360.0);
    EXPECT_TRUE(type->AccessoryFlags().hasBarnDoors && type->AccessoryFlags().gelFrameHolder &&
                type->AccessoryFlags().goboHolder);
    EXPECT_NE(type->Guid(), GUID_NULL);
    // An id is made anew for each type and is no fixed default.
    EXPECT_NE(NewType()->Guid(), type->Guid());

    // One more slot beside the intensity is enough to make the type a multi-attribute one.
    type->Attributes().Slot(kAttributePan)->impl = kImpl16;
    EXPECT_TRUE(type->IsMultiAttribute());
}

TEST_F(FixtureClassTest, ByteOffsetsRunInTypeOrderBySize)
{
    FixtureAttributes table;
    table.Slot(3)->impl = kImpl16;
    table.Slot(4)->impl = kImpl16;
    // The intensity takes byte 0, type 3 bytes 1 and 2, type 4 bytes 3 and 4. The total returned
    // is also the offset that the next value would get.
    EXPECT_EQ(table.AssignByteOffsets(), 5u);
    EXPECT_EQ(table.Slot(1)->byteOffset, 0u);
    EXPECT_EQ(table.Slot(3)->byteOffset, 1u);
    EXPECT_EQ(table.Slot(4)->byteOffset, 3u);
    EXPECT_EQ(table.Slot(2)->byteOffset, AttributeSlot::kNoOffset);
    table.Slot(5)->impl = 4;
    table.Slot(6)->impl = 5;
    table.Slot(80)->impl = 80;
    table.Slot(7)->impl = kImpl32;
    // Codes 4 and 5 take six bytes together, so type 7 starts at 5 + 6 = 11, and its four bytes
    // bring the total to 15. Type 80 has a code but adds nothing.
    EXPECT_EQ(table.AssignByteOffsets(), 5u + 2 + 4 + 4);
    EXPECT_EQ(table.Slot(7)->byteOffset, 11u);
    // The check-sum types take no bytes, whatever their code, and shift nothing after them.
    table.Slot(81)->impl = kImpl32;
    table.Slot(82)->impl = kImpl8;
    // Type 82 alone adds its one byte, at 15. Had type 81 taken the four bytes of its code, 82
    // would stand at 19.
    EXPECT_EQ(table.AssignByteOffsets(), 16u);
    EXPECT_EQ(table.ValueBytes(), 16u);
    EXPECT_EQ(table.Slot(80)->byteOffset, AttributeSlot::kNoOffset);
    EXPECT_EQ(table.Slot(81)->byteOffset, AttributeSlot::kNoOffset);
    EXPECT_EQ(table.Slot(82)->byteOffset, 15u);
    EXPECT_FALSE(table.IsLaidOut(80));
    EXPECT_FALSE(table.IsLaidOut(81));
    EXPECT_TRUE(table.IsLaidOut(82));
    // Types 1, 3 to 7 and 80 to 82. A slot with a code counts as implemented even when it is given
    // no bytes, so this number says nothing about the layout.
    EXPECT_EQ(table.CountImplemented(), 9u);
}

// The types a table uses, which its writers look at alone: every slot handed out for writing, named values
// and control entries, as a table is copied; after a read only those that hold something.
TEST_F(FixtureClassTest, ATableUsesTheTypesItHandedOutOrGaveChoicesOrAControl)
{
    const auto usedOf = [](const FixtureAttributes &table) {
        std::vector<DWORD> used;
        for (DWORD type = 0; type < kAttributeTypeCount; ++type)
            if (table.UsedTypes().test(type))
                used.push_back(type);
        return used;
    };
    FixtureAttributes table;
    EXPECT_EQ(usedOf(table), std::vector<DWORD>{1}) << "the fresh intensity";
    table.Slot(3)->impl = kImpl16;
    // Handing the slot out is enough to mark the type, since the table cannot see whether anything
    // is written through the pointer later.
    table.Slot(9);
    UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
    choices->AddItem("Open", 0);
    table.SetNamedValues(20, choices.get());
    table.SetControlEntry(30, "Spinner", "0,540");
    // The const Slot marks nothing, so 40 is not in the list below. Code that merely looks at a
    // table should go this way.
    std::as_const(table).Slot(40);
    EXPECT_EQ(usedOf(table), (std::vector<DWORD>{1, 3, 9, 20, 30}));
    // Type 9 is in the copy's list although its slot is empty, so the marks are copied as they are
    // and not worked out again from the contents.
    EXPECT_EQ(usedOf(FixtureAttributes(table)), usedOf(table)) << "copied";
    FixtureAttributes assigned;
    assigned = table;
    EXPECT_EQ(usedOf(assigned), usedOf(table)) << "assigned";
    // Type 3 stays for its code and 20 and 30 for what they hold outside the slots; 9 holds
    // nothing and goes.
    table.ForgetUnusedTypes();
    EXPECT_EQ(usedOf(table), (std::vector<DWORD>{1, 3, 20, 30})) << "the slot handed out and left empty";
    // The intensity goes too, so an emptied table is not the same as a fresh one, which has type
    // 1.
    table.Empty();
    EXPECT_EQ(usedOf(table), (std::vector<DWORD>{20, 30})) << "emptied slots, the choices and control kept";
}

TEST_F(FixtureClassTest, ControlKindsFollowTheEntryThenTheNamedValues)
{
    FixtureAttributes table;
    // With neither an entry nor named values the kind falls back to a slider, so a caller gets a
    // usable kind for any type in the table.
    EXPECT_EQ(table.GetControlKind(8), "HorzontalSlider");
    UTIL::RefPtr<ADJ::DiscreteData> gobos(new ADJ::DiscreteData);
    gobos->AddItem("Open", 0);
    table.SetNamedValues(8, gobos.get());
    EXPECT_EQ(table.GetControlKind(8), "ComboBox");
    EXPECT_EQ(table.GetControlParameters(8), "");
    // The choices are still set; the entry now goes before them.
    table.SetControlEntry(8, "Spinner", "0,10");
    EXPECT_EQ(table.GetControlKind(8), "Spinner");
    EXPECT_EQ(table.GetControlParameters(8), "0,10");
    // Types outside the table have nothing and take nothing.
    table.SetControlEntry(300, "X", "Y");
    table.SetNamedValues(256, gobos.get());
    EXPECT_EQ(table.GetControlEntry(300), nullptr);
    EXPECT_EQ(table.GetNamedValues(256), nullptr);
    // Past the table the pointer is null, also on the way that allows writing. A caller whose type
    // may be 256 or more has to test it before following it.
    EXPECT_EQ(table.Slot(256), nullptr);
    EXPECT_EQ(table.Impl(1000), 0u);
}

TEST_F(FixtureClassTest, ATypeNamesTheAttributesItHasAsItsTextFormDoes)
{
    struct Case
    {
        DWORD type;
        const char *name;
    };
    // Types 92, 100 and 255 have no word of their own and get Attr with the number. Type 5 is in
    // the table but has no code, so its name is empty, as it is for 256 and 1000, which lie past
    // the end. Type 1 needs no setup, since a fresh table has the intensity.
    const Case cases[] = {
        {1, "Intensity"}, {8, "Gobo"}, {91, "Patterns"}, {92, "Attr92"}, {100, "Attr100"},
        {255, "Attr255"}, {5, ""},     {256, ""},        {1000, ""},
    };
    FixtureAttributes table;
    for (DWORD type : {8u, 91u, 92u, 100u, 255u})
        table.Slot(type)->impl = kImpl8;
    for (const Case &c : cases)
        EXPECT_EQ(table.AttributeName(c.type).narrow(), c.name) << "type " << c.type;
}

// One question to the site: is this adjuster offered while the type has this beam kind?
struct SiteCase
{
    DWORD beamKind;
    DWORD adjusterId;
    bool offered;
};

TEST_F(FixtureClassTest, TheSiteOffersOnlyTheAnglesOfTheBeamKind)
{
    // Kind 0 goes with the beam maximum, without minimum or vertical angles; kind 1 brings the
    // minimums, kind 2 the verticals. One type goes through all the rows, so the beam minimum has
    // already been handed out under kind 1 when kind 2 must withhold it. The weight and the name
    // do not depend on these angles.
    const SiteCase cases[] = {
        {0, FixtureClass::kBeamMaxId, true},        {0, FixtureClass::kBeamMinId, false},
        {0, FixtureClass::kFieldMinId, false},      {0, FixtureClass::kBeamVerticalId, false},
        {1, FixtureClass::kBeamMinId, true},        {1, FixtureClass::kFieldMinId, true},
        {1, FixtureClass::kFieldVerticalId, false}, {2, FixtureClass::kBeamVerticalId, true},
        {2, FixtureClass::kFieldVerticalId, true},  {2, FixtureClass::kBeamMinId, false},
        {2, FixtureClass::kFieldMaxId, true},       {0, FixtureClass::kWeightId, true},
        {0, FixtureClass::kNameId, true},
    };
    COMPtr<FixtureClass> type = NewType();
    for (const SiteCase &c : cases)
    {
        type->SetBeamKind(c.beamKind);
        COMPtr<IAdjuster> adjuster;
        const HRESULT hr = type->GetAdjuster(c.adjusterId, adjuster.put());
        // S_FALSE passes SUCCEEDED although no adjuster came, so a caller has to compare with S_OK
        // or look at the pointer.
        EXPECT_EQ(hr, c.offered ? S_OK : S_FALSE)
            << "kind " << c.beamKind << " id " << std::hex << c.adjusterId;
        EXPECT_EQ(bool(adjuster), c.offered) << "kind " << c.beamKind << " id " << std::hex << c.adjusterId;
        if (adjuster)
        {
            EXPECT_EQ(adjuster->GetId(), c.adjusterId);
        }
    }
}

TEST_F(FixtureClassTest, PanAndTiltRangesComeWithPanAndTilt)
{
    COMPtr<FixtureClass> type = NewType();
    COMPtr<IAdjuster> adjuster;
    EXPECT_EQ(type->GetAdjuster(FixtureClass::kPanRangeId, adjuster.put()), S_FALSE);
    // The site looks at the slots when it is asked, so giving pan a code is all it takes, with no
    // further call to the type.
    type->Attributes().Slot(kAttributePan)->impl = kImpl8;
    EXPECT_EQ(type->GetAdjuster(FixtureClass::kPanRangeId, adjuster.put()), S_OK);
    EXPECT_EQ(type->GetAdjuster(FixtureClass::kTiltRangeId, adjuster.put()), S_FALSE);
}

TEST_F(FixtureClassTest, ImageAndSymbolAreOfferedAsCopies)
{
    COMPtr<FixtureClass> type = NewType();
    ASSERT_EQ(type->SetImage("spot.png"), S_OK);
    ASSERT_EQ(type->SetSymbolName("spot.kssym"), S_OK);
    COMPtr<IAdjuster> image, symbol;
    ASSERT_EQ(type->GetAdjuster(FixtureClass::kImageId, image.put()), S_OK);
    ASSERT_EQ(type->GetAdjuster(FixtureClass::kSymbolId, symbol.put()), S_OK);
    ORX::String text;
    image->GetText(&text);
    EXPECT_EQ(text, "spot.png");
    symbol->GetText(&text);
    EXPECT_EQ(text, "spot.kssym");
    // The text goes into the copy the caller holds and the type keeps its own. A new picture has
    // to go through SetImage, which also refuses names with a path.
    image->SetText("other.png", 0);
    ORX::String kept;
    type->GetImage(&kept);
    EXPECT_EQ(kept, "spot.png");
}

// Counts the site's reports that it must be read again.
class ChangeCounter final : public ComObject<ISimpleObserver>
{
public:
    HRESULT OnChanged() override
    {
        ++count;
        return S_OK;
    }
    int count = 0;
};

// Every field a window shows of a type tells the type's observers when it changes (the fixture library's
// windows hear of it through the library), once a change, and not when it is given the value it has.
TEST_F(FixtureClassTest, EveryChangeOfAFieldTellsTheTypesObserversOnce)
{
    COMPtr<FixtureClass> type = NewType(1, 1);
    // Needed before the adjuster is asked for: without pan the site would not offer the pan range.
    type->Attributes().Slot(kAttributePan)->impl = kImpl8;
    const COMPtr<ChangeCounter> counter(new ChangeCounter);
    ASSERT_EQ(type->GetObservers()->Add(counter.get()), S_OK);
    COMPtr<IAdjuster> panRange;
    ASSERT_EQ(type->GetAdjuster(FixtureClass::kPanRangeId, panRange.put()), S_OK);
    struct Case
    {
        const char *name;
        std::function<void()> change;
        int told;
    };
    // The order matters, as all rows work on one type: a row that gives the same value again
    // expects no report just because the row before it set that value. A refused picture reports
    // nothing either. Looking up the symbol fills in the drawing for a name the type already has,
    // so no window needs to read the type again.
    const Case cases[] = {
        {"the name", [&] { type->Name().SetText("Spot", true); }, 1},
        {"the category", [&] { type->SetCategory("Profiles"); }, 1},
        {"the manufacturer", [&] { type->Manufacturer().SetText("Acme", true); }, 1},
        {"the weight", [&] { type->Weight().SetDouble(2000.0, true); }, 1},
        {"a beam angle", [&] { type->BeamAngle(FixtureClass::kBeamMaxId).SetDouble(30.0, true); }, 1},
        {"the pan range, through the adjuster the site offers", [&] { panRange->SetText("360", 0); }, 1},
        {"the power", [&] { type->SetPower(575); }, 1},
        {"the same power", [&] { type->SetPower(575); }, 0},
        {"the gel size", [&] { type->SetGelSize((150u << 16) | 150u); }, 1},
        {"the accessories",
         [&] {
             type->SetAccessoryFlags({false, true, true});
         },
         1},
        {"the same accessories",
         [&] {
             type->SetAccessoryFlags({false, true, true});
         },
         0},
        {"the beam kind", [&] { type->SetBeamKind(FixtureClass::kBeamAsymmetric); }, 1},
        {"the same beam kind", [&] { type->SetBeamKind(FixtureClass::kBeamAsymmetric); }, 0},
        {"the picture", [&] { type->SetImage("spot.png"); }, 1},
        {"the same picture", [&] { type->SetImage("spot.png"); }, 0},
        {"a picture refused", [&] { type->SetImage("../spot.png"); }, 0},
        {"the symbol", [&] { type->SetSymbolName("spot.kssym"); }, 1},
        {"the same symbol", [&] { type->SetSymbolName("spot.kssym"); }, 0},
        {"the home position", [&] { type->SetHomePanTilt(10, 20); }, 1},
        {"the symbol looked up on first use",
         [&] {
             COMPtr<IDrawing> symbol;
             type->GetSymbol(symbol.put());
         },
         0},
    };
    for (const Case &c : cases)
    {
        // Cleared before each change, so that neither the setup nor an earlier row adds to the
        // count.
        counter->count = 0;
        c.change();
        EXPECT_EQ(counter->count, c.told) << c.name;
    }
    // The counter is declared after the type and is therefore let go first; it is taken off while
    // both are still there.
    type->GetObservers()->Remove(counter.get());
}

TEST_F(FixtureClassTest, NamesThatLeaveTheirFolderAreRefused)
{
    // A separator of either kind, a colon, a control character, and the names . and .. by
    // themselves are refused. Dots within a name do no harm, as ..spot and a..b show at the end of
    // the test.
    const char *refused[] = {"../../x",     "..",         ".",         "/etc/passwd",
                             "a/b.kssym",   "a\\b.kssym", "C:x.kssym", "http://host/x",
                             "line\nbreak", "tab\tname"};
    COMPtr<FixtureClass> type = NewType();
    // Good names are set first, so that the checks after the loop can tell a refusal that keeps
    // the old name from one that clears it.
    type->SetSymbolName("good.kssym");
    type->SetImage("good.png");
    for (const char *name : refused)
    {
        EXPECT_FALSE(IsBareFileName(name)) << name;
        EXPECT_EQ(type->SetSymbolName(name), E_INVALIDARG) << name;
        EXPECT_EQ(type->SetImage(name), E_INVALIDARG) << name;
        EXPECT_FALSE(SymbolCache::Lookup(name)) << name;
    }
    EXPECT_EQ(type->SymbolName(), "good.kssym");
    ORX::String image;
    type->GetImage(&image);
    EXPECT_EQ(image, "good.png");
    for (const char *name : {"spot.kssym", "Wash 575.kssym", "..spot", "a..b"})
        EXPECT_TRUE(IsBareFileName(name)) << name;
}

TEST_F(FixtureClassTest, AMissingSymbolGivesTheOneDefaultDrawing)
{
    COMPtr<FixtureClass> type = NewType();
    type->SetSymbolName("nowhere.kssym");
    COMPtr<IDrawing> first, second;
    ASSERT_EQ(type->GetSymbol(first.put()), S_OK);
    ASSERT_TRUE(first);
    COMPtr<FixtureClass> other = NewType();
    // This type was given no symbol name, yet gets the same object as the type whose symbol is
    // missing. As the drawing is shared, changing it for one type would change it for the other.
    other->GetSymbol(second.put());
    EXPECT_EQ(first.get(), second.get());
}

TEST_F(FixtureClassTest, TheRegistryFindsTheOldestTypeWithAGuid)
{
    COMPtr<FixtureClass> older = NewType();
    COMPtr<FixtureClass> newer = NewType();
    newer->SetGuid(older->Guid());
    EXPECT_EQ(FindFixtureClassById(older->Guid()), older.get());
    // Letting the last reference go takes the type out of the registry, and the younger one then
    // answers for the id.
    older.reset();
    EXPECT_EQ(FindFixtureClassById(newer->Guid()), newer.get());
    const GUID unknown = MakeGuid("{00000000-1111-2222-3333-444444444444}");
    EXPECT_EQ(FindFixtureClassById(unknown), nullptr);
}

TEST_F(FixtureClassTest, AFixtureWhoseTypeIsMissingGetsAPlaceholderWithItsGuid)
{
    const GUID unknown = MakeGuid("{99999999-1111-2222-3333-444444444444}");
    bool missing = false;
    COMPtr<IFixtureClass> placeholder = ResolveFixtureClass(unknown, &missing);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(missing);
    GUID id;
    placeholder->GetGuid(&id);
    EXPECT_EQ(id, unknown);
    ORX::String name;
    placeholder->GetName(&name);
    EXPECT_EQ(name, "Missing fixture type");
    COMPtr<FixtureClass> known = NewType();
    // The flag is still true from the call above, so the next check shows that it is also written
    // when the type is found.
    EXPECT_EQ(ResolveFixtureClass(known->Guid(), &missing).get(), static_cast<IFixtureClass *>(known.get()));
    EXPECT_FALSE(missing);
}

TEST_F(FixtureClassTest, AnEmptyRegistryHasNoFirstType)
{
    // Types that other tests of the process keep alive step out of the registry for this test.
    const std::vector<FixtureClass *> kept = FixtureClassRegistry::Types();
    // The walk goes over a copy, because Remove changes the registry's own list. The pointers in
    // it own nothing; whoever holds the types goes on holding them.
    for (FixtureClass *type : kept)
        FixtureClassRegistry::Remove(type);
    // EXPECT from here on, as an ASSERT that failed would leave the test before the types are put
    // back.
    EXPECT_EQ(FirstFixtureClass(), nullptr);
    {
        COMPtr<FixtureClass> type = NewType();
        EXPECT_EQ(FirstFixtureClass(), type.get());
    }
    EXPECT_EQ(FirstFixtureClass(), nullptr);
    // Put back in their old order, since the place in the list stands for a type's age when one is
    // looked up by id.
    for (FixtureClass *type : kept)
        FixtureClassRegistry::Add(type);
    EXPECT_EQ(FixtureClassRegistry::Types(), kept);
}

// Types leave the registry in whatever order they go (a library let go at the program's end, a show's copies
// one by one); those left stay in creation order, and a type is found by id as the oldest of its id.
TEST_F(FixtureClassTest, TypesLeaveTheRegistryInAnyOrderAndThoseLeftKeepTheirOrder)
{
    const std::vector<FixtureClass *> kept = FixtureClassRegistry::Types();
    std::vector<COMPtr<FixtureClass>> made;
    for (int i = 0; i < 300; ++i)
    {
        made.push_back(NewType());
        // Two types of each id, the first made first.
        made.back()->SetGuid(
            GUID{0x7E570000u + static_cast<unsigned>(i / 2), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    }
    // Which types a round lets go, told by their index in made.
    struct Case
    {
        const char *what;
        std::function<bool(int)> goes;
    };
    // The rounds add up. After the first, index 1 stands alone because 0 is gone, while 4 and 5
    // both live and 4 is found for their id. After the last, the odd indices from 151 on that are
    // no multiples of 3 remain.
    const Case cases[] = {
        {"every third, from the last", [](int i) { return i % 3 == 0; }},
        {"the first of each id", [](int i) { return i % 2 == 0; }},
        {"the older half", [](int i) { return i < 150; }},
    };
    for (const Case &c : cases)
    {
        // Runs from the youngest to the oldest. A reset leaves a null in place, so an index keeps
        // its meaning, and its partner, through all the rounds.
        for (int i = static_cast<int>(made.size()) - 1; i >= 0; --i)
            if (made[static_cast<std::size_t>(i)] && c.goes(i))
                made[static_cast<std::size_t>(i)].reset();
        std::vector<FixtureClass *> left = kept;
        for (const COMPtr<FixtureClass> &type : made)
            if (type)
                left.push_back(type.get());
        EXPECT_EQ(FixtureClassRegistry::Types(), left) << c.what;
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i])
            {
                // An odd index is the younger of its pair, and the type just before it is the
                // answer as long as it lives.
                const bool olderLives = i % 2 == 1 && made[i - 1];
                EXPECT_EQ(FindFixtureClassById(made[i]->Guid()),
                          olderLives ? made[i - 1].get() : made[i].get())
                    << c.what << " " << i;
            }
    }
    made.clear();
    EXPECT_EQ(FixtureClassRegistry::Types(), kept);
}

// The type found by id is the oldest living type of the id that is no stand-in, whatever came and went and
// however the types got their ids (made, copied, given one, read from their stored or their text form) or
// became stand-ins: after each step it is the one a walk along every living type, oldest first, finds.
TEST_F(FixtureClassTest, TheTypeFoundByIdIsTheOldestOfItThatIsNoStandInThroughEveryChange)
{
    const GUID a = MakeGuid("{A1111111-0000-4000-8000-000000000112}");
    const GUID b = MakeGuid("{B2222222-0000-4000-8000-000000000112}");
    const GUID c = MakeGuid("{C3333333-0000-4000-8000-000000000112}");
    const GUID unknown = MakeGuid("{D4444444-0000-4000-8000-000000000112}");
    const auto walked = [](const GUID &id, bool standIn) -> FixtureClass * {
        for (FixtureClass *type : FixtureClassRegistry::Types())
            if (type->Guid() == id && type->IsPlaceholder() == standIn)
                return type;
        return nullptr;
    };
    std::map<std::string, COMPtr<FixtureClass>> types;
    // Returns a reference of its own, so the type stays alive during a call on it. Asking for a
    // name that is not in the map adds a null entry, which is why the walk at the end of each step
    // tests for null.
    const auto typeOf = [&](const std::string &name) { return types[name]; };
    const auto made = [&](const std::string &name, const GUID &id) {
        // The type first has an id of its own and then changes it, so each use also covers a type
        // that moves from one id to another.
        types[name] = NewType();
        types[name]->SetGuid(id);
    };
    // The stored and the text form of a type of the id, read into a type made before.
    const auto stored = [](const GUID &id) {
        // The source goes when the lambda returns, so it does not stay behind as one more type of
        // the id.
        COMPtr<FixtureClass> source = NewType(1, 1);
        source->SetGuid(id);
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(source->SaveCompact(out.get()), S_OK);
        return StreamOf(DataBytes(out.get()));
    };
    struct Step
    {
        const char *what;
        std::function<void()> change;
        // What each id finds (by the name the test gave the type; "" for none).
        std::map<const GUID *, std::string> finds;
    };
    Bytes keptBytes;
    const Step steps[] = {
        {"a type of a", [&] { made("first", a); }, {{&a, "first"}, {&b, ""}}},
        {"its copy, younger",
         [&] { types["copy"] = COMPtr<FixtureClass>(new FixtureClass(*typeOf("first").get())); },
         {{&a, "first"}}},
        {"a stand-in of b",
         [&] {
             bool missing = false;
             COMPtr<IFixtureClass> standIn = ResolveFixtureClass(b, &missing);
             EXPECT_TRUE(missing);
             types["standIn"] = COMPtr<FixtureClass>(dynamic_cast<FixtureClass *>(standIn.get()));
         },
         {{&b, ""}}},
        {"a type given the id b after the stand-in",
         [&] {
             made("real b", unknown);
             typeOf("real b")->SetGuid(b);
         },
         {{&b, "real b"}, {&unknown, ""}}},
        {"the first of a goes", [&] { types.erase("first"); }, {{&a, "copy"}}},
        {"a younger type given a", [&] { made("young a", a); }, {{&a, "copy"}}},
        {"the copy takes the id c", [&] { typeOf("copy")->SetGuid(c); }, {{&a, "young a"}, {&c, "copy"}}},
        {"a type read from a stored form of a, made before a type of c",
         [&] {
             types["read"] = NewType();
             made("later c", c);
             keptBytes = stored(a);
             COMPtr<IBinInStream> in = InputStream(keptBytes);
             ASSERT_TRUE(in);
             ASSERT_EQ(typeOf("read")->Load(in.get()), S_OK);
         },
         {{&a, "young a"}, {&c, "copy"}}},
        {"a type given c by its text form, made before all others of c",
         [&] {
             FixtureTextProperties properties;
             properties.general.Set("Id", ORX::String(GuidToString(c)));
             ASSERT_EQ(typeOf("young a")->ReadProperties(properties), S_OK);
         },
         {{&a, "read"}, {&c, "copy"}}},
        {"the copy goes", [&] { types.erase("copy"); }, {{&c, "young a"}}},
        {"the real type of b becomes a stand-in", [&] { typeOf("real b")->MarkPlaceholder(); }, {{&b, ""}}},
        {"the types read go", [&] { types.erase("read"); }, {{&a, ""}, {&c, "young a"}}},
    };
    for (const Step &step : steps)
    {
        // A failed ASSERT inside a change leaves that lambda and not the test, so the checks below
        // still run for the step.
        step.change();
        for (const auto &[id, name] : step.finds)
            EXPECT_EQ(FindFixtureClassById(*id), name.empty() ? nullptr : typeOf(name).get())
                << step.what << ": " << GuidToString(*id);
        // All four ids are looked at after each step, also those the step does not name, so a
        // change that disturbs another id shows at once.
        for (const GUID *id : {&a, &b, &c, &unknown})
        {
            EXPECT_EQ(FindFixtureClassById(*id), walked(*id, false))
                << step.what << ": " << GuidToString(*id);
            // The stand-in a light of a missing id shares is the oldest of that id.
            if (!walked(*id, false) && walked(*id, true))
            {
                // Set to false first, so that a true below comes from the call.
                bool missing = false;
                EXPECT_EQ(ResolveFixtureClass(*id, &missing).get(),
                          static_cast<IFixtureClass *>(walked(*id, true)))
                    << step.what;
                EXPECT_TRUE(missing) << step.what;
            }
        }
        // Every type of the step still answers by its own id when it is the oldest of it.
        for (const auto &[name, type] : types)
        {
            if (type && !type->IsPlaceholder())
            {
                EXPECT_NE(FindFixtureClassById(type->Guid()), nullptr) << step.what << ": " << name;
            }
        }
    }
    EXPECT_EQ(ResolveFixtureClass(b).get(), static_cast<IFixtureClass *>(typeOf("standIn").get()))
        << "the older stand-in of b is shared";
}

// The angles of a type (beam, field, pan and tilt range) take adjusters only once something asks for one or
// the type is given angles of its own: a library of tens of thousands of types that keep a fresh type's
// angles holds none. Whatever is made, the type answers, stores and copies the same angles.
TEST_F(FixtureClassTest, AnglesTakeAdjustersOnlyWhenAskedForOrGivenValuesOfTheirOwn)
{
    // The stored bytes serve as a comparison of whole types, and writing them is itself one of the
    // things that must not make adjusters.
    const auto stored = [](FixtureClass &type) {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(type.SaveCompact(out.get()), S_OK);
        return StreamOf(DataBytes(out.get()));
    };
    const auto read = [](const Bytes &bytes) {
        COMPtr<IBinInStream> in = InputStream(bytes);
        // The bytes go into a type that exists already and not through the reading constructor, so
        // this is a read over a fresh type's values, id included.
        COMPtr<FixtureClass> type = NewType();
        EXPECT_TRUE(in);
        if (in)
            EXPECT_EQ(type->Load(in.get()), S_OK);
        return type;
    };
    COMPtr<FixtureClass> fresh = NewType(1, 1);
    fresh->Attributes().Slot(kAttributePan)->impl = kImpl16;
    fresh->Attributes().AssignByteOffsets();
    EXPECT_FALSE(fresh->HasAngleAdjusters());
    FixtureClassSummary summary;
    // The summary has to give the ranges without making the adjusters that would hold them.
    // Otherwise going through a library by its summaries would give all its types adjusters.
    ASSERT_EQ(fresh->GetSummary(&summary), S_OK);
    EXPECT_EQ(summary.panRange, 360.0f);
    EXPECT_EQ(summary.tiltRange, 360.0f);
    const Bytes freshBytes = stored(*fresh.get());
    EXPECT_FALSE(fresh->HasAngleAdjusters()) << "summarised and stored";
    COMPtr<FixtureClass> freshRead = read(freshBytes);
    EXPECT_FALSE(freshRead->HasAngleAdjusters()) << "read with a fresh type's angles";
    // A type without adjusters still writes its angles, with a fresh type's values, so the bytes
    // do not tell whether it holds any.
    EXPECT_EQ(stored(*freshRead.get()), freshBytes);

    COMPtr<FixtureClass> own = NewType(1, 1);
    own->BeamAngle(FixtureClass::kFieldMaxId).SetDouble(25.5, true);
    own->TiltRange().SetDouble(270.0, true);
    EXPECT_TRUE(own->HasAngleAdjusters());
    const Bytes ownBytes = stored(*own.get());
    EXPECT_NE(ownBytes, freshBytes);
    COMPtr<FixtureClass> ownRead = read(ownBytes);
    EXPECT_TRUE(ownRead->HasAngleAdjusters()) << "read with angles of its own";
    // The copy has its source's id as well, which is why the two can be compared byte for byte
    // below.
    COMPtr<FixtureClass> copy(new FixtureClass(*own.get()));
    for (FixtureClass *type : {ownRead.get(), copy.get()})
    {
        EXPECT_DOUBLE_EQ(type->BeamAngle(FixtureClass::kFieldMaxId).Value(), 25.5);
        // Not set in the source: giving one angle a value leaves the others at 10, also after
        // reading and copying.
        EXPECT_DOUBLE_EQ(type->BeamAngle(FixtureClass::kBeamMaxId).Value(), 10.0);
        EXPECT_DOUBLE_EQ(type->TiltRange().Value(), 270.0);
        EXPECT_EQ(stored(*type), ownBytes);
    }
    // A type read over one with angles of its own takes the stored ones, a fresh type's included.
    COMPtr<IBinInStream> in = InputStream(freshBytes);
    ASSERT_TRUE(in);
    // Fresh values make no adjusters when read, but adjusters that are already there have to be
    // set back to them. A read that passed over such values would leave 25.5 and 270 in place.
    ASSERT_EQ(copy->Load(in.get()), S_OK);
    EXPECT_DOUBLE_EQ(copy->BeamAngle(FixtureClass::kFieldMaxId).Value(), 10.0);
    EXPECT_DOUBLE_EQ(copy->TiltRange().Value(), 360.0);

    // Asked through the site, the angle is there with its value, and changes reach the type's observers.
    COMPtr<IAdjuster> field;
    ASSERT_EQ(fresh->GetAdjuster(FixtureClass::kFieldMaxId, field.put()), S_OK);
    ASSERT_TRUE(field);
    EXPECT_TRUE(fresh->HasAngleAdjusters());
    EXPECT_DOUBLE_EQ(field->GetDouble(), 10.0);
    COMPtr<IAdjuster> found;
    // The qualified call goes past the type's own GetAdjuster to that of its base, so it finds
    // what is already in the site's list and cannot be what makes the angle.
    EXPECT_EQ(fresh->AdjusterSite::GetAdjuster(FixtureClass::kFieldMaxId, found.put()), S_OK)
        << "the site lists the angle once it is made";
    // The same object both times, so a window and the site do not end up with two adjusters for
    // one angle.
    EXPECT_EQ(found.get(), field.get());
}

TEST_F(FixtureClassTest, ACopyKeepsEverythingAndOutlivesItsSource)
{
    COMPtr<FixtureClass> source = NewType(1, 2);
    source->Name().SetText("Spot", false);
    source->Weight().SetDouble(2500, true);
    source->BeamAngle(FixtureClass::kBeamMaxId).SetDouble(12.5, true);
    source->Attributes().Slot(kAttributePan)->impl = kImpl16;
    UTIL::RefPtr<ADJ::DiscreteData> gobos(new ADJ::DiscreteData);
    gobos->AddItem("Open", 0);
    source->Attributes().SetNamedValues(8, gobos.get());
    source->Attributes().SetControlEntry(3, "Spinner", "0,540");
    COMPtr<IFixtureClass> copy;
    ASSERT_EQ(source->Clone(copy.put()), S_OK);
    GUID id;
    copy->GetGuid(&id);
    // The copy keeps the id, so while both live a lookup by id finds the source, which is the
    // older.
    EXPECT_EQ(id, source->Guid());
    // The test drops its own references to the choices and the source before it looks at the copy,
    // so whatever the copy still needs it must hold itself.
    gobos = UTIL::RefPtr<ADJ::DiscreteData>();
    source.reset();

    // The cast down from the interface holds because Clone makes a FixtureClass.
    auto *type = static_cast<FixtureClass *>(copy.get());
    EXPECT_EQ(type->Name().Value(), "Spot");
    EXPECT_DOUBLE_EQ(type->Weight().Value(), 2500.0);
    EXPECT_DOUBLE_EQ(type->BeamAngle(FixtureClass::kBeamMaxId).Value(), 12.5);
    EXPECT_EQ(type->Attributes().Impl(kAttributePan), kImpl16);
    ASSERT_NE(type->Attributes().GetNamedValues(8), nullptr);
    EXPECT_EQ(type->Attributes().GetNamedValues(8)->GetText(0), "Open");
    EXPECT_EQ(type->Attributes().GetControlKind(3), "Spinner");
    COMPtr<IAdjuster> weight;
    EXPECT_EQ(type->GetAdjuster(FixtureClass::kWeightId, weight.put()), S_OK);
    // The site has to offer the copy's own weight. A list of pointers taken over from the source
    // would lead to an object that is gone.
    EXPECT_EQ(weight.get(), static_cast<IAdjuster *>(&type->Weight()));
    // Changes an angle with the source gone, so that whatever a change sets off in the copy runs
    // once without it.
    type->PanRange().SetDouble(400, true);
}

TEST_F(FixtureClassTest, TheSummaryReportsThePhysicalData)
{
    COMPtr<FixtureClass> type = NewType(0, 4);
    type->SetPower(1000);
    // Written straight into the flags, which tells no observer; SetAccessoryFlags is the way that
    // does.
    type->AccessoryFlags().gelFrameHolder = false;
    FixtureClassSummary summary;
    ASSERT_EQ(type->GetSummary(&summary), S_OK);
    // The type has no pan slot and the summary still gives 360, so the range alone does not say
    // whether a type can pan.
    EXPECT_FLOAT_EQ(summary.panRange, 360.0f);
    EXPECT_EQ(summary.power, 1000u);
    EXPECT_EQ(summary.multiAttribute, 0);
    EXPECT_FLOAT_EQ(summary.weight, 1000.0f);
    EXPECT_EQ(summary.gelFrameHolder, 0);
    EXPECT_EQ(summary.compartments, 4u);
}

TEST_F(FixtureClassTest, TheEditorIsTheDialogsOnceInstalled)
{
    COMPtr<FixtureClass> type = NewType();
    // The core's entry installs the dialogs' editor, and an earlier test of the program may have run it.
    SetFixtureTypeEditor(nullptr);
    EXPECT_EQ(type->ShowEditor(nullptr, 0), E_NOTIMPL);
    // Static, so that the lambda can reach it without a capture.
    static IFixtureClass *edited = nullptr;
    SetFixtureTypeEditor([](HWND, IFixtureClass *t, DWORD) {
        edited = t;
        return S_OK;
    });
    EXPECT_EQ(type->ShowEditor(nullptr, 7), S_OK);
    EXPECT_EQ(edited, static_cast<IFixtureClass *>(type.get()));
    // The editor is set for the whole process, so it is taken out again before other tests run.
    SetFixtureTypeEditor(nullptr);
}

TEST_F(FixtureClassTest, AnswersItsFourFaces)
{
    COMPtr<FixtureClass> type = NewType();
    // The type comes to IUnknown by several interfaces, so one of them has to be named; a direct
    // conversion would be ambiguous.
    IUnknown *unknown = static_cast<IFixtureClass *>(type.get());
    EXPECT_TRUE(QueryAs<IFixtureClass>(unknown));
    EXPECT_TRUE(QueryAs<IDataObject>(unknown));
    EXPECT_TRUE(QueryAs<IPersistObject>(unknown));
    EXPECT_TRUE(QueryAs<IAdjusterSite>(unknown));
    // An interface the type does not have must give null, or the four checks above would prove
    // little.
    EXPECT_FALSE(QueryAs<IDrawing>(unknown));
    COMPtr<IDataObject> data = QueryAs<IDataObject>(unknown);
    // The data object face is answered, but this call on it is not implemented, so having the
    // interface does not mean that data can be fetched.
    EXPECT_EQ(data->QueryGetData(nullptr), E_NOTIMPL);
}

// Types of one id read together: which of them keeps the id, and that the others each get an id of their own,
// the same whatever order they came in.
TEST_F(FixtureClassTest, OfTypesOfOneIdTheOneOfTheNameGivenKeepsItElseTheFirst)
{
    // The types behind both ids are gone at the end of their lines, so the ids are free when the
    // cases start.
    const GUID id = NewType()->Guid();
    const GUID other = NewType()->Guid();
    const struct
    {
        const char *what;
        std::vector<const char *> names; // in the order read
        std::map<GUID, std::u16string> keepers;
        bool idKnown;
        int keeper;               // the index of the type that keeps the id, -1 for none
        // In Copy, Spot, Spot the first Spot keeps the id; read backwards, the other Spot does.
        // Both Spots then have another id than before, while Copy is given the same new one again,
        // hence ynn. A new id is thus repeatable and not drawn at random.
        const char *sameReversed; // for each type, y when it gets the same id read in the other order
    } cases[] = {
        {"no name given: the first", {"Copy", "Spot"}, {}, false, 0, "nn"},
        {"the name given stands second", {"Copy", "Spot"}, {{id, u"Spot"}}, false, 1, "yy"},
        {"the name given stands first", {"Spot", "Copy"}, {{id, u"Spot"}}, false, 0, "yy"},
        {"the name given is none of theirs: the first", {"Copy", "Spot"}, {{id, u"Flood"}}, false, 0, "nn"},
        {"a name given for another id only", {"Copy", "Spot"}, {{other, u"Spot"}}, false, 0, "nn"},
        {"two of the name given: the first of them",
         {"Copy", "Spot", "Spot"},
         {{id, u"Spot"}},
         false,
         1,
         "ynn"},
        {"the id known before: none", {"Copy", "Spot"}, {{id, u"Spot"}}, true, -1, "yy"},
    };
    for (const auto &c : cases)
    {
        // Holds the types for the length of the case; the plain list beside it is what the
        // function takes and owns nothing.
        std::vector<COMPtr<FixtureClass>> held;
        std::vector<FixtureClass *> types;
        for (const char *name : c.names)
        {
            held.push_back(NewType());
            held.back()->SetGuid(id);
            held.back()->Name().SetText(ORX::String(name), true);
            types.push_back(held.back().get());
        }
        std::set<GUID> known;
        if (c.idKnown)
            known.insert(id);
        const DWORD given = SeparateSharedFixtureTypeIds(types, known, "the test", c.keepers);
        // The result counts the types that were given a new id: all but the keeper, or all of them
        // when the id was known before.
        EXPECT_EQ(given, c.names.size() - (c.keeper < 0 ? 0 : 1)) << c.what;
        std::set<GUID> ids;
        for (std::size_t i = 0; i < held.size(); ++i)
        {
            // With a keeper of -1 no index matches, so no type may be left with the id.
            EXPECT_EQ(held[i]->Guid() == id, static_cast<int>(i) == c.keeper) << c.what << ", type " << i;
            ids.insert(held[i]->Guid());
        }
        EXPECT_EQ(ids.size(), held.size()) << c.what << ": two types still share an id";

        // The types read again in the other order: each gets the id it got before.
        std::vector<FixtureClass *> reversed;
        std::vector<GUID> before;
        for (std::size_t i = held.size(); i-- > 0;)
        {
            // The id just given is noted before the shared one is set back. As the walk runs
            // backwards, the id of held[i] stands at held.size() - 1 - i: of three types, the
            // first has its old id at index 2.
            before.push_back(held[i]->Guid());
            held[i]->SetGuid(id);
            reversed.push_back(held[i].get());
        }
        // A set of its own for the second reading, so that nothing from the first can count as
        // known.
        std::set<GUID> again;
        if (c.idKnown)
            again.insert(id);
        SeparateSharedFixtureTypeIds(reversed, again, "the test", c.keepers);
        for (std::size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(held[i]->Guid() == before[held.size() - 1 - i], c.sameReversed[i] == 'y')
                << c.what << ", reversed, type " << i;
    }
}

} // namespace
