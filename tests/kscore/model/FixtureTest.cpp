// Fixtures: their compartments, unit number, position and plan flag, the type change, the enumerator, the
// release of their references, and the record with its count check and its refusals.

#include "kscore/model/Fixture.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/model/Light.h"
#include "platform/Guid.h"
#include "platform/Storage.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <string>

namespace {

// A rigging position with one adjuster of its own.
class RigPosition final : public ComObject<IPosition, AdjusterSite>
{
public:
    // The tests reach a position through its adjusters, so the name is answered with E_NOTIMPL and
    // the caller's string is left alone.
    HRESULT GetName(IAutoORXString *) override { return E_NOTIMPL; }
    static constexpr DWORD kHeightId = 0x80118031;
    // The constructor body runs after the members are built, so height already exists when its
    // address is handed to the site.
    RigPosition() { AddAdjuster(&height); }
    // The adjuster lives inside the position, so its address is fixed for as long as the position
    // exists. The tests compare against that address to prove that this very adjuster was reached.
    ADJ::Int height{Adjuster::StaticLifetime, kHeightId, 0x82000031};

private:
    // A private destructor rules out a position on the stack or a direct delete from outside. It
    // has to be held by reference count, as COMPtr does.
    ~RigPosition() override = default;
};

// Gives each test a fresh three-cell type named "Cyc" and small helpers to make a fixture and
// reach its compartments. GoogleTest builds a new object of this class for each test, so a changed
// type does not carry over to the next one.
class FixtureTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterModelTestClasses();
        // The model alone: without the plan's hooks (the core's entry installs them) a fixture has no item.
        SetFixtureDrawingHooks({});
        // The second argument is the number of cells, and a fixture made of this type gets as many
        // compartments. Tests that expect three compartments depend on this 3.
        type = COMPtr<FixtureClass>(new FixtureClass(0, 3));
        type->Name().SetText("Cyc", false);
    }
    // Uses EXPECT_EQ because GoogleTest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    COMPtr<IFixture> Make(FixtureClass *of)
    {
        COMPtr<IFixture> fixture;
        EXPECT_EQ(of->CreateFixture(nullptr, fixture.put()), S_OK);
        return fixture;
    }
    // Drops the result code. An index past the end leaves the returned pointer empty, because
    // GetCompartment does not write to its output then.
    static COMPtr<IFixtureComp> CompartmentOf(IFixture *fixture, DWORD index)
    {
        COMPtr<IFixtureComp> compartment;
        fixture->GetCompartment(index, compartment.put());
        return compartment;
    }
    static ORX::String NameOf(IFixtureComp *compartment)
    {
        ORX::String name;
        compartment->GetName(&name);
        return name;
    }

    COMPtr<FixtureClass> type;
};

TEST_F(FixtureTest, ANewFixtureHasOneCompartmentPerCellInOrder)
{
    COMPtr<IFixture> fixture = Make(type.get());
    ASSERT_EQ(fixture->GetCompartmentCount(), 3u);
    for (DWORD i = 0; i < 3; ++i)
    {
        COMPtr<IFixtureComp> compartment = CompartmentOf(fixture.get(), i);
        ASSERT_TRUE(compartment) << i;
        // The cast has no runtime check. It relies on the fixture's compartments being Light
        // objects, whose stored index must match the place they were fetched from.
        EXPECT_EQ(static_cast<Light *>(compartment.get())->IndexInFixture(), static_cast<LONG>(i));
        COMPtr<IFixture> owner;
        compartment->GetFixture(owner.put());
        EXPECT_EQ(owner.get(), fixture.get()) << i;
        ORX::String display;
        compartment->GetDisplayName(&display);
        // The display name is the type's name, a colon and the index counted from one, so index 0
        // gives "Cyc: 1".
        EXPECT_EQ(display, ORX::String("Cyc: " + std::to_string(i + 1)));
    }
    // 3 is the first index past the end of three compartments.
    for (DWORD index : {3u, kNoIndex})
    {
        // A marker address that is compared but not dereferenced. Being non-null, it also shows up
        // a call that clears its output on failure. A raw pointer is used because a COMPtr would
        // try to release the marker.
        IFixtureComp *untouched = reinterpret_cast<IFixtureComp *>(0x10);
        EXPECT_EQ(fixture->GetCompartment(index, &untouched), S_FALSE) << index;
        EXPECT_EQ(untouched, reinterpret_cast<IFixtureComp *>(0x10)) << index;
    }
    EXPECT_TRUE(fixture->IsShownOnPlan());
    COMPtr<IPosition> position;
    fixture->GetPosition(position.put());
    EXPECT_FALSE(position);
    EXPECT_EQ(fixture->GetDrawingItem(), nullptr);
    EXPECT_EQ(fixture->GetFixtureClass(), static_cast<IFixtureClass *>(type.get()));
    ClassId id = 0;
    QueryAs<IPersistObject>(fixture.get())->GetClassId(&id);
    EXPECT_EQ(id, FixtureObjectClassId());
    EXPECT_EQ(id & 0xFFFF, 1u);
}

// The interface counts units from 0 to 999 while the adjuster shows 1 to 1000, and values outside
// are held to the nearest end.
TEST_F(FixtureTest, UnitNumbersAreShownFromOneAndHeldToTheThousand)
{
    struct Case
    {
        LONG number;
        DWORD readBack;
        LONG shown;
    };
    // 4 reads back as 4 and is shown as 5, while 1200 is held to 999 and shown as 1000. The -5
    // reaches the setter as the DWORD 4294967291 and still has to end at 0, so the setter must
    // treat its argument as signed. An unsigned comparison would hold it to 999 instead.
    const Case cases[] = {{4, 4, 5}, {0, 0, 1}, {999, 999, 1000}, {1200, 999, 1000}, {-5, 0, 1}};
    COMPtr<IFixture> fixture = Make(type.get());
    auto *made = static_cast<Fixture *>(fixture.get());
    for (const Case &c : cases)
    {
        fixture->SetUnitNumber(static_cast<DWORD>(c.number));
        EXPECT_EQ(fixture->GetUnitNumber(), c.readBack) << c.number;
        EXPECT_EQ(made->UnitNumber().Value(), c.shown) << c.number;
    }
}

// Looks up the same id before, during and after the position is set, from both the fixture and one
// of its compartments. A compartment's search goes on to its fixture and from there to the
// position, so clearing the position must cut off both.
TEST_F(FixtureTest, ThePositionsAdjustersAreReachedOnlyWhileItIsSet)
{
    COMPtr<IFixture> fixture = Make(type.get());
    COMPtr<RigPosition> position(new RigPosition);
    COMPtr<IFixtureComp> compartment = CompartmentOf(fixture.get(), 1);
    COMPtr<IAdjusterSite> fixtureSite = QueryAs<IAdjusterSite>(fixture.get());
    COMPtr<IAdjusterSite> compartmentSite = QueryAs<IAdjusterSite>(compartment.get());
    ASSERT_TRUE(fixtureSite && compartmentSite);
    // The local COMPtr gives up its reference on return, so the pointer handed back is good for
    // comparison while the owner of the adjuster lives, and holds nothing itself.
    auto reached = [&](IAdjusterSite *site, DWORD id) {
        COMPtr<IAdjuster> adjuster;
        site->GetAdjuster(id, adjuster.put());
        return adjuster.get();
    };
    EXPECT_EQ(reached(fixtureSite.get(), RigPosition::kHeightId), nullptr);
    fixture->SetPosition(position.get());
    EXPECT_EQ(reached(fixtureSite.get(), RigPosition::kHeightId),
              static_cast<IAdjuster *>(&position->height));
    EXPECT_EQ(reached(compartmentSite.get(), RigPosition::kHeightId),
              static_cast<IAdjuster *>(&position->height));
    // The fixture's own adjusters must stay reachable from a compartment while a position is set,
    // so the position adds to them and does not hide them.
    EXPECT_NE(reached(compartmentSite.get(), Fixture::kUnitNumberId), nullptr);
    EXPECT_NE(reached(compartmentSite.get(), Fixture::kShowOnPlanId), nullptr);
    fixture->SetPosition(nullptr);
    EXPECT_EQ(reached(fixtureSite.get(), RigPosition::kHeightId), nullptr);
    EXPECT_EQ(reached(compartmentSite.get(), RigPosition::kHeightId), nullptr);
}

// The new type has a single cell, yet the fixture keeps its three compartments. The third one
// takes its type from the fixture at the time of asking, so its display name turns from "Cyc: 3"
// into "Par: 3".
TEST_F(FixtureTest, ATypeChangeKeepsTheCompartmentsWhichFollowTheNewType)
{
    COMPtr<IFixture> fixture = Make(type.get());
    COMPtr<FixtureClass> single(new FixtureClass(0, 1));
    single->Name().SetText("Par", false);
    fixture->SetFixtureClass(single.get());
    EXPECT_EQ(fixture->GetCompartmentCount(), 3u);
    COMPtr<IFixtureComp> third = CompartmentOf(fixture.get(), 2);
    ORX::String display;
    third->GetDisplayName(&display);
    EXPECT_EQ(display, "Par: 3");
    COMPtr<IFixtureClass> found;
    third->GetFixtureClass(found.put());
    EXPECT_EQ(found.get(), static_cast<IFixtureClass *>(single.get()));
}

TEST_F(FixtureTest, TheEnumeratorHandsOutTheCompartmentsInOrder)
{
    COMPtr<FixtureClass> pair(new FixtureClass(0, 2));
    COMPtr<IFixture> fixture = Make(pair.get());
    COMPtr<IEnumCompartments> walk;
    ASSERT_EQ(fixture->EnumCompartments(walk.put()), S_OK);
    IFixtureComp *items[5] = {};
    // A null count is accepted for a request of one item, since the result code then tells
    // everything. For two items the caller could not know how many it got. Neither refused call
    // may move the enumerator, as the next one still fetches both compartments.
    EXPECT_EQ(walk->Next(2, items, nullptr), E_POINTER);
    EXPECT_EQ(walk->Next(1, nullptr, nullptr), E_POINTER);
    ULONG fetched = 0;
    // Asking for five of two hands out the two and answers S_FALSE. The count says which entries
    // of the array are filled.
    EXPECT_EQ(walk->Next(5, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    for (DWORD i = 0; i < 2; ++i)
    {
        EXPECT_EQ(items[i], CompartmentOf(fixture.get(), i).get()) << i;
        // Next adds a reference for the caller to each item it hands out. The array holds raw
        // pointers, so each one is released by hand.
        items[i]->Release();
    }
    walk->Reset();
    EXPECT_EQ(walk->Next(1, items, nullptr), S_OK);
    items[0]->Release();
    // A clone starts where the original stands, not at the beginning. One item has been taken
    // since Reset, so the clone's first item is index 1, and skipping another one runs past the
    // end.
    COMPtr<IEnumCompartments> clone;
    ASSERT_EQ(walk->Clone(clone.put()), S_OK);
    EXPECT_EQ(clone->Next(1, items, nullptr), S_OK);
    EXPECT_EQ(items[0], CompartmentOf(fixture.get(), 1).get());
    items[0]->Release();
    EXPECT_EQ(clone->Skip(1), S_FALSE);
}

TEST_F(FixtureTest, ReleasingTheReferencesEmptiesTheFixtureAndFreesItsCompartments)
{
    COMPtr<IFixture> fixture = Make(type.get());
    // This extra reference keeps the compartment alive after the fixture has let go of it, so that
    // its state can still be looked at.
    COMPtr<IFixtureComp> kept = CompartmentOf(fixture.get(), 0);
    ASSERT_EQ(QueryAs<IObjectLifeTime>(fixture.get())->ReleaseReferences(), S_OK);
    EXPECT_EQ(fixture->GetCompartmentCount(), 0u);
    COMPtr<IFixtureComp> none;
    EXPECT_EQ(fixture->GetCompartment(0, none.put()), S_FALSE);
    EXPECT_EQ(fixture->GetFixtureClass(), nullptr);
    // A compartment that something else still holds no longer points at its fixture.
    COMPtr<IFixture> owner;
    kept->GetFixture(owner.put());
    EXPECT_FALSE(owner);
    // Drops the test's own reference to the fixture. The compartment must still answer afterwards
    // without reaching through its former owner, and gives a value size of 1.
    fixture = COMPtr<IFixture>();
    DWORD size = 0;
    kept->GetValueSize(&size);
    EXPECT_EQ(size, 1u);
}

// A fixture record written field by field, its compartments given as lights.
struct RecordSpec
{
    // Version 2 ends with a plan byte, which version 1 does not have.
    DWORD version = 2;
    DWORD count = 0;
    // Has to be the negative of count in two's complement for the record to be accepted. For 3
    // that is 0xFFFFFFFD, as both add up to 0 in 32 bits. It is set by hand so that a test can
    // write a wrong one.
    DWORD check = 0;
    // Borrowed pointers: the test that fills the list has to keep the lights alive until the bytes
    // are written. A null entry is allowed, to write a damaged record.
    std::vector<IPersistObject *> compartments;
    // Stored as shown, counted from one, so the default 8 reads back as unit number 7.
    DWORD unit = 8;
    GUID type{};
    BYTE plan = 0;
};

// Writes the fields in the order in which a fixture reads them, and makes no check of its own. The
// count need not match the list, so a record can promise more compartments than it holds.
Bytes RecordBytes(const RecordSpec &spec)
{
    return CompleteStream([&](IBinOutStream *out) {
        WriteUInt32(out, spec.version);
        WriteUInt32(out, spec.count);
        WriteUInt32(out, spec.check);
        for (IPersistObject *compartment : spec.compartments)
            out->WriteSharedPersistObject(compartment);
        out->WriteSharedObject(nullptr);
        out->WriteSharedObject(nullptr);
        WriteUInt32(out, spec.unit);
        const auto id = GuidToBytes(spec.type);
        out->WriteBytes(id.data(), 16);
        if (spec.version == 2)
            out->WriteUInt8(spec.plan);
    });
}

// The index must be the place the light will have in the record. A light found at another place
// makes the whole record refused.
COMPtr<Light> LightAt(LONG index, const char *name)
{
    COMPtr<Light> light(new Light(nullptr, index));
    light->SetName(name);
    return light;
}

// The values are set away from those of a new fixture, so a field lost in the record would show.
// After the getters, the copy is saved again and must give the same bytes, which also covers
// fields that no getter here reads.
TEST_F(FixtureTest, TheRecordReadsBackTheSameFixture)
{
    COMPtr<IFixture> fixture = Make(type.get());
    fixture->SetUnitNumber(6);
    fixture->SetShownOnPlan(false);
    CompartmentOf(fixture.get(), 0)->SetName("House left");
    CompartmentOf(fixture.get(), 2)->SetDimmer(77);
    const Bytes written = CompleteStream(
        [&](IBinOutStream *out) { ASSERT_EQ(QueryAs<IPersistObject>(fixture.get())->Save(out), S_OK); });

    COMPtr<IBinInStream> in = InputStream(written);
    ASSERT_TRUE(in);
    // This constructor reads the record itself. It has no return value, so the outcome is asked
    // for through ReadResult.
    COMPtr<Fixture> copy(new Fixture(in.get()));
    ASSERT_EQ(copy->ReadResult(), S_OK);
    EXPECT_EQ(copy->GetCompartmentCount(), 3u);
    EXPECT_EQ(copy->GetUnitNumber(), 6u);
    EXPECT_FALSE(copy->IsShownOnPlan());
    // The same type object is expected, not an equal one: the record carries the type's id, which
    // leads back to the existing type.
    EXPECT_EQ(copy->GetFixtureClass(), static_cast<IFixtureClass *>(type.get()));
    EXPECT_EQ(NameOf(CompartmentOf(copy.get(), 0).get()), "House left");
    DWORD dimmer = 0;
    CompartmentOf(copy.get(), 2)->GetDimmer(&dimmer);
    EXPECT_EQ(dimmer, 77u);
    COMPtr<IFixture> owner;
    CompartmentOf(copy.get(), 1)->GetFixture(owner.put());
    EXPECT_EQ(owner.get(), static_cast<IFixture *>(copy.get()));
    const Bytes again = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(copy->Save(out), S_OK); });
    EXPECT_BYTES(again, written);
}

TEST_F(FixtureTest, TheCountCheckAcceptsTheLow16BitsAndRefusesAMismatch)
{
    struct Case
    {
        DWORD check;
        HRESULT result;
    };
    // For count 3 the full check is 0xFFFFFFFD, and 0x0000FFFD passes because its low 16 bits
    // agree. 0xFFFFFFFE would fit a count of 2, and a plain 3 is the count without the change of
    // sign.
    const Case cases[] = {{0xFFFFFFFD, S_OK}, {0x0000FFFD, S_OK}, {0xFFFFFFFE, E_FAIL}, {3, E_FAIL}};
    for (const Case &c : cases)
    {
        COMPtr<Light> a = LightAt(0, "A"), b = LightAt(1, "B"), d = LightAt(2, "C");
        RecordSpec spec;
        spec.count = 3;
        spec.check = c.check;
        spec.compartments = {a.get(), b.get(), d.get()};
        spec.type = type->Guid();
        const Bytes bytes = RecordBytes(spec);
        COMPtr<IFixture> fixture = Make(type.get());
        // 41 differs from the 7 that the record holds, so the number afterwards tells whether the
        // load took effect or left the fixture as it was.
        fixture->SetUnitNumber(41);
        const ORX::String before = NameOf(CompartmentOf(fixture.get(), 0).get());
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in);
        EXPECT_EQ(QueryAs<IPersistObject>(fixture.get())->Load(in.get()), c.result) << std::hex << c.check;
        if (c.result == S_OK)
        {
            EXPECT_EQ(NameOf(CompartmentOf(fixture.get(), 2).get()), "C");
            EXPECT_EQ(fixture->GetUnitNumber(), 7u);
        }
        else
        {
            EXPECT_EQ(fixture->GetCompartmentCount(), 3u) << std::hex << c.check;
            EXPECT_EQ(NameOf(CompartmentOf(fixture.get(), 0).get()), before) << std::hex << c.check;
            EXPECT_EQ(fixture->GetUnitNumber(), 41u) << std::hex << c.check;
        }
    }
}

TEST_F(FixtureTest, DamagedRecordsAreRefusedAndChangeNothing)
{
    COMPtr<Light> first = LightAt(0, "First"), second = LightAt(1, "Second");
    COMPtr<FixtureClass> pair(new FixtureClass(0, 2));
    struct Case
    {
        const char *name;
        RecordSpec spec;
        HRESULT result;
    };
    // The checks fit the counts, 0xFFFFFFFE being -2, so these records get past the count check
    // and have to be refused for their own damage. The last one promises two lights and writes
    // one, so the fields after it are read as the second.
    const Case cases[] = {
        {"out of place",
         {2, 2, 0xFFFFFFFE, {second.get(), first.get()}, 1, pair->Guid(), 1},
         STG_E_DOCFILECORRUPT},
        {"twice", {2, 2, 0xFFFFFFFE, {first.get(), first.get()}, 1, pair->Guid(), 1}, STG_E_DOCFILECORRUPT},
        {"null compartment",
         {2, 2, 0xFFFFFFFE, {first.get(), nullptr}, 1, pair->Guid(), 1},
         STG_E_DOCFILECORRUPT},
        {"more than a type can have",
         {2, 513, static_cast<DWORD>(-513), {}, 1, pair->Guid(), 1},
         STG_E_DOCFILECORRUPT},
        {"cut short", {2, 2, 0xFFFFFFFE, {first.get()}, 1, pair->Guid(), 1}, E_FAIL},
    };
    for (const Case &c : cases)
    {
        Bytes bytes = RecordBytes(c.spec);
        COMPtr<IFixture> fixture = Make(pair.get());
        fixture->SetUnitNumber(9);
        // Holding the old compartment keeps its address from being reused, so the pointer
        // comparison below proves that it was not replaced.
        COMPtr<IFixtureComp> kept = CompartmentOf(fixture.get(), 0);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        const HRESULT hr = QueryAs<IPersistObject>(fixture.get())->Load(in.get());
        EXPECT_TRUE(FAILED(hr)) << c.name;
        // E_FAIL in the table stands for any failure: the exact code of a record cut short is not
        // fixed by this test.
        if (c.result != E_FAIL)
        {
            EXPECT_EQ(hr, c.result) << c.name;
        }
        EXPECT_EQ(fixture->GetCompartmentCount(), 2u) << c.name;
        EXPECT_EQ(CompartmentOf(fixture.get(), 0).get(), kept.get()) << c.name;
        EXPECT_EQ(fixture->GetUnitNumber(), 9u) << c.name;
    }
}

TEST_F(FixtureTest, ACompartmentOfOneFixtureIsNotTakenByAnother)
{
    // Two records in one stream that name the same shared compartment: the first fixture keeps it.
    COMPtr<Light> shared = LightAt(0, "Shared");
    const Bytes bytes = CompleteStream([&](IBinOutStream *out) {
        for (int record = 0; record < 2; ++record)
        {
            WriteUInt32(out, 2);
            WriteUInt32(out, 1);
            WriteUInt32(out, 0xFFFFFFFF);
            // Both records write the same object through the stream's sharing, so reading them
            // from one stream leads to one light and not to two equal ones.
            out->WriteSharedPersistObject(shared.get());
            out->WriteSharedObject(nullptr);
            out->WriteSharedObject(nullptr);
            WriteUInt32(out, 1);
            const auto id = GuidToBytes(type->Guid());
            out->WriteBytes(id.data(), 16);
            out->WriteUInt8(1);
        }
    });
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<Fixture> first(new Fixture(in.get()));
    ASSERT_EQ(first->ReadResult(), S_OK);
    COMPtr<IFixture> second = Make(type.get());
    // The light already belongs to the first fixture, so this load is refused. The second fixture
    // keeps its own three compartments, and the light still names the first as its owner.
    EXPECT_EQ(QueryAs<IPersistObject>(second.get())->Load(in.get()), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(second->GetCompartmentCount(), 3u);
    COMPtr<IFixture> owner;
    CompartmentOf(first.get(), 0)->GetFixture(owner.put());
    EXPECT_EQ(owner.get(), static_cast<IFixture *>(first.get()));
}

TEST_F(FixtureTest, OldRecordsAndUnknownTypesKeepWhatTheyLack)
{
    COMPtr<Light> only = LightAt(0, "Only");
    RecordSpec old;
    // With version 1 no plan byte is written, so the 0 in the spec never reaches the stream and
    // the fixture stays shown on the plan.
    old.version = 1;
    old.count = 1;
    old.check = 0xFFFFFFFF;
    old.compartments = {only.get()};
    old.type = type->Guid();
    {
        const Bytes bytes = RecordBytes(old);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in);
        COMPtr<Fixture> read(new Fixture(in.get()));
        ASSERT_EQ(read->ReadResult(), S_OK);
        EXPECT_TRUE(read->IsShownOnPlan());
        EXPECT_EQ(read->GetUnitNumber(), 7u);
    }

    // A type that no registered type has is stood in for by a placeholder of that id, never another type.
    COMPtr<Light> lone = LightAt(0, "Lone");
    RecordSpec missing = old;
    missing.version = 2;
    missing.compartments = {lone.get()};
    // A newly made id matches no registered type. The placeholder has to keep this id, so that the
    // fixture still tells which type it was made with.
    CoCreateGuid(&missing.type);
    const Bytes bytes = RecordBytes(missing);
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<Fixture> read(new Fixture(in.get()));
    ASSERT_EQ(read->ReadResult(), S_OK);
    ASSERT_NE(read->GetFixtureClass(), nullptr);
    GUID id{};
    read->GetFixtureClass()->GetGuid(&id);
    EXPECT_EQ(id, missing.type);
    ORX::String name;
    read->GetFixtureClass()->GetName(&name);
    EXPECT_EQ(name, "Missing fixture type");
    // This record is version 2 and its plan byte is 0, so here the flag does come from the stream.
    EXPECT_FALSE(read->IsShownOnPlan());
}

} // namespace
