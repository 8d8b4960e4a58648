/*
 * Checks how a site finds, enumerates, saves and restores its adjusters, and how it deals with
 * sub-sites and observers. The shared set-up is a Fixture with adjusters 1, 2 and 4, and a
 * sub-site holding adjuster 3. Lookup by id and saved states reach into the sub-site, while value
 * access and enumeration stop at the site itself. Objects are counted from zero, so each new site
 * goes straight into a COMPtr, and several tests read the counts to see who holds what.
 */
#include "kscore/lib/adjust/AdjusterSite.h"

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
// A model object with a level (id 1), a name (id 2) and a time (id 4).
class Fixture final : public RecordingSite
{
public:
    // Id 3 is left free for the sub-site's adjuster. Reports are cleared last so that a test sees
    // only the changes it makes itself.
    Fixture()
    {
        level.SetName("Level");
        level.SetRange(0, 100, 50, "%");
        name.SetName("Name");
        time.SetRange(0, 60, 0.1);
        AddAdjuster(&level);
        AddAdjuster(&name);
        AddAdjuster(&time);
        reports.clear();
    }
    // Each message id is ten times the adjuster id, so a recorded event cannot be mistaken for an
    // adjuster id.
    ADJ::Int level{Adjuster::StaticLifetime, 1, 10};
    ADJ::StringAdjuster name{Adjuster::StaticLifetime, 2, 20};
    ADJ::Double time{Adjuster::StaticLifetime, 4, 40};
};

// Lives on the stack and is not deleted at zero. Its count starts at 0, so refs is exactly the
// number of references the observer list holds.
class CountingObserver final : public ISimpleObserver
{
public:
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnChanged() override
    {
        ++told;
        return S_OK;
    }
    ULONG refs = 0;
    int told = 0;
};

class AdjusterSiteTest : public RealFrameworkTest
{
protected:
    // After this the sub-site has two references, one from subRef and one from the fixture that
    // lists it.
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        fixture = new Fixture;
        fixtureRef = COMPtr<IAdjusterSite>(fixture);
        sub = new RecordingSite;
        subRef = COMPtr<IAdjusterSite>(sub);
        sub->AddAdjuster(&subLevel);
        fixture->AddSubSite(subRef.get());
    }
    Fixture *fixture = nullptr;
    COMPtr<IAdjusterSite> fixtureRef;
    RecordingSite *sub = nullptr;
    COMPtr<IAdjusterSite> subRef;
    ADJ::Int subLevel{Adjuster::StaticLifetime, 3, 30};
};

// Adjuster 3 sits in the sub-site, so GetAdjuster finds it, but setting or reading its value
// through the fixture gives S_FALSE and changes nothing.
TEST_F(AdjusterSiteTest, LookupsSearchSubSitesButValueAccessAndEnumerationDoNot)
{
    COMPtr<IAdjuster> found;
    ASSERT_EQ(fixture->GetAdjuster(3, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IAdjuster *>(&subLevel));
    ASSERT_EQ(fixture->GetAdjuster(1, found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IAdjuster *>(&fixture->level));
    // An unknown id is not an error: the call returns S_OK with an empty pointer, so callers must
    // test the pointer.
    ASSERT_EQ(fixture->GetAdjuster(9, found.put()), S_OK);
    EXPECT_FALSE(found);

    EXPECT_EQ(fixture->SetAdjusterValue(3, PropertyValue::OfInt32(7)), S_FALSE);
    EXPECT_EQ(subLevel.Value(), 1);
    PropertyValue value;
    EXPECT_EQ(fixture->GetAdjusterValue(3, &value), S_FALSE);
    EXPECT_EQ(fixture->SetAdjusterValue(1, PropertyValue::OfInt32(70)), S_OK);
    EXPECT_EQ(fixture->level.Value(), 70);
    EXPECT_EQ(fixture->GetAdjusterValue(1, &value), S_OK);
    EXPECT_EQ(value, PropertyValue::OfInt32(70));
    // This overload takes a reference and answers with a bool, under the same rule that sub-sites
    // are not searched.
    EXPECT_FALSE(fixture->GetAdjusterValue(3, value));

    COMPtr<IEnumIAdjuster> adjusters;
    ASSERT_EQ(fixture->EnumAdjusters(adjusters.put()), S_OK);
    IAdjuster *got[5] = {};
    ULONG fetched = 0;
    // Asking for more than there is yields S_FALSE together with the adjusters that were found.
    // Each comes with a reference for the caller to release.
    EXPECT_EQ(adjusters->Next(5, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();
}

TEST_F(AdjusterSiteTest, EnumeratorArgumentsSkipResetAndClone)
{
    COMPtr<IEnumIAdjuster> adjusters;
    fixture->EnumAdjusters(adjusters.put());
    IAdjuster *got[2] = {};
    // The fetched count may be left out only when asking for a single adjuster, since otherwise
    // the caller could not tell how many arrived.
    EXPECT_EQ(adjusters->Next(2, got, nullptr), E_POINTER);
    EXPECT_EQ(adjusters->Next(1, nullptr, nullptr), E_POINTER);
    ASSERT_EQ(adjusters->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0]->GetId(), 1u);
    got[0]->Release();
    EXPECT_EQ(adjusters->Skip(0), S_OK);
    // One adjuster has been read and this passes id 2, so the next in line is id 4. The clone must
    // start from that same place.
    EXPECT_EQ(adjusters->Skip(1), S_OK);

    COMPtr<IEnumIAdjuster> clone;
    EXPECT_EQ(adjusters->Clone(nullptr), E_POINTER);
    ASSERT_EQ(adjusters->Clone(clone.put()), S_OK);
    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0]->GetId(), 4u);
    got[0]->Release();
    // Only id 4 is left, so skipping two runs off the end.
    EXPECT_EQ(adjusters->Skip(2), S_FALSE);
    ASSERT_EQ(adjusters->Reset(), S_OK);
    ASSERT_EQ(adjusters->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0]->GetId(), 1u);
    got[0]->Release();
}

// The adjusters are members of the site, so an enumerator that outlives the other references must
// hold the site.
TEST_F(AdjusterSiteTest, EnumeratorKeepsTheSiteAlive)
{
    bool destroyed = false;
    auto *site = new Fixture;
    site->destroyed = &destroyed;
    COMPtr<IEnumIAdjuster> adjusters;
    {
        COMPtr<IAdjusterSite> ref(site);
        site->EnumAdjusters(adjusters.put());
    }
    EXPECT_FALSE(destroyed);
    IAdjuster *got = nullptr;
    ASSERT_EQ(adjusters->Next(1, &got, nullptr), S_OK);
    EXPECT_EQ(got->GetId(), 1u);
    // The adjuster is let go before the enumerator, because dropping the enumerator destroys the
    // site and the adjuster with it.
    got->Release();
    adjusters.reset();
    EXPECT_TRUE(destroyed);
}

// The state covers the sub-site as well. Each adjuster is then moved away from its saved value, so
// a correct result can only come from the restore.
TEST_F(AdjusterSiteTest, RestoringASavedStateGivesEveryValueBackWithOneReportEach)
{
    fixture->name.SetText("Spot", true);
    fixture->time.SetDouble(2.5, true);
    subLevel.SetDouble(8, true);
    COMPtr<IAdjusterSiteState> saved;
    ASSERT_EQ(fixture->SaveState(saved.put()), S_OK);

    fixture->level.SetDouble(10, true);
    fixture->name.SetText("Wash", true);
    fixture->time.SetDouble(30, true);
    subLevel.SetDouble(2, true);
    // Reports are cleared and the observer attached after the edits, so both record the restore
    // alone.
    fixture->reports.clear();
    sub->reports.clear();
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    for (Adjuster *adjuster :
         {static_cast<Adjuster *>(&fixture->level), static_cast<Adjuster *>(&fixture->name),
          static_cast<Adjuster *>(&fixture->time), static_cast<Adjuster *>(&subLevel)})
        observer->Watch(adjuster, adjuster->MessageId());

    ASSERT_EQ(fixture->RestoreState(saved.get()), S_OK);
    EXPECT_EQ(fixture->level.Value(), 50);
    EXPECT_EQ(fixture->name.Text(), "Spot");
    EXPECT_EQ(fixture->time.Value(), 2.5);
    EXPECT_EQ(subLevel.Value(), 8);
    // The fixture hears of its own three adjusters, in the order they were added. The sub-site's
    // adjuster reports to the sub-site.
    ASSERT_EQ(fixture->reports.size(), 3u);
    EXPECT_EQ(fixture->reports[0].adjusterId, 1u);
    EXPECT_EQ(fixture->reports[1].adjusterId, 2u);
    EXPECT_EQ(fixture->reports[2].adjusterId, 4u);
    for (const RecordingSite::Report &report : fixture->reports)
        EXPECT_FALSE(report.final);
    EXPECT_EQ(sub->reports.size(), 1u);
    std::vector<DWORD> told = observer->events;
    // Sorted because the check is that each message id was told once, not in which order.
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<DWORD>{10, 20, 30, 40}));
}

// The other site dies at the end of the block, so the state must hold the values itself and match
// them by id. That site had no sub-site, and restoring into one that has still succeeds.
TEST_F(AdjusterSiteTest, StateOutlivesItsSiteAndRestoresIntoAnotherWithTheSameIds)
{
    COMPtr<IAdjusterSiteState> saved;
    {
        COMPtr<IAdjusterSite> other(new Fixture);
        static_cast<Fixture *>(other.get())->level.SetDouble(77, true);
        other->SaveState(saved.put());
    }
    ASSERT_EQ(fixture->RestoreState(saved.get()), S_OK);
    EXPECT_EQ(fixture->level.Value(), 77);
}

// A foreign state is a bad argument and a null one a bad pointer. In both cases the site must
// refuse before it changes or reports anything.
TEST_F(AdjusterSiteTest, RefusesAStateItDidNotMake)
{
    struct ForeignState final : IAdjusterSiteState
    {
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } foreign;
    EXPECT_EQ(fixture->RestoreState(&foreign), E_INVALIDARG);
    EXPECT_EQ(fixture->RestoreState(nullptr), E_POINTER);
    EXPECT_TRUE(fixture->reports.empty());
}

TEST_F(AdjusterSiteTest, UndoTextNamesTheAdjuster)
{
    EXPECT_EQ(fixture->UndoText(&fixture->level), "Modify param Level");
}

// Adjusters are registered by pointer, so a copy that kept the list would refer to the original's
// adjusters. The copy gets an observer list of its own too.
TEST_F(AdjusterSiteTest, CopiedSiteStartsEmpty)
{
    struct Copyable final : AdjusterSite
    {
        Copyable() = default;
        Copyable(const Copyable &other) = default;
        ~Copyable() override = default;
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } original;
    ADJ::Int level(Adjuster::StaticLifetime, 1, 1);
    original.AddAdjuster(&level);
    Copyable copy(original);
    EXPECT_EQ(copy.FindAdjuster(1), nullptr);
    EXPECT_NE(copy.GetObservers(), original.GetObservers());
}

// An observer added twice has two entries, each with its own reference, and is told twice per
// change. Remove takes out one entry at a time: the count of the first goes from 2 to 1 to 0, and
// a further Remove still returns S_OK.
TEST_F(AdjusterSiteTest, ObserversAreToldInOrderAndHeldWithAReference)
{
    CountingObserver first;
    CountingObserver second;
    ISimpleObservers *observers = fixture->GetObservers();
    observers->Add(&first);
    observers->Add(&second);
    observers->Add(&first);
    EXPECT_EQ(first.refs, 2u);
    fixture->NotifySiteObservers();
    EXPECT_EQ(first.told, 2);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(observers->Remove(&first), S_OK);
    EXPECT_EQ(first.refs, 1u);
    EXPECT_EQ(observers->Remove(&first), S_OK);
    EXPECT_EQ(observers->Remove(&first), S_OK);
    observers->NotifyAll();
    EXPECT_EQ(first.told, 2);
    EXPECT_EQ(second.told, 2);
    // The observers are locals and the fixture outlives them, so the list has to be empty before
    // this body ends.
    observers->Remove(&second);
    EXPECT_EQ(second.refs, 0u);
}

TEST_F(AdjusterSiteTest, RemovedSubSiteIsReleasedAndNoLongerSearched)
{
    fixture->RemoveSubSite(subRef.get());
    COMPtr<IAdjuster> found;
    fixture->GetAdjuster(3, found.put());
    EXPECT_FALSE(found);
    // The second removal finds nothing and must not release again, since subRef holds the last
    // reference.
    fixture->RemoveSubSite(subRef.get());
    // Release returns what is left, so this pair reads the count without changing it.
    sub->AddRef();
    EXPECT_EQ(sub->Release(), 1u);
}

// The comparisons return -1, 0 or 1. A site without the adjuster compares greater whichever side
// it is on, and two such sites are equal, which keeps the order consistent for a sort.
TEST_F(AdjusterSiteTest, SortsByTextPutObjectsWithoutTheAdjusterLast)
{
    COMPtr<IAdjusterSite> a(new Fixture);
    COMPtr<IAdjusterSite> b(new Fixture);
    COMPtr<IAdjusterSite> bare(new RecordingSite);
    static_cast<Fixture *>(a.get())->name.SetText("Alpha", true);
    static_cast<Fixture *>(b.get())->name.SetText("Beta", true);
    EXPECT_EQ(CompareSitesByAdjusterText(a.get(), b.get(), 2), -1);
    EXPECT_EQ(CompareSitesByAdjusterText(b.get(), a.get(), 2), 1);
    EXPECT_EQ(CompareSitesByAdjusterText(a.get(), a.get(), 2), 0);
    EXPECT_EQ(CompareSitesByAdjusterText(bare.get(), a.get(), 2), 1);
    EXPECT_EQ(CompareSitesByAdjusterText(a.get(), bare.get(), 2), -1);
    EXPECT_EQ(CompareSitesByAdjusterText(bare.get(), bare.get(), 2), 0);
    // The other site keeps its starting time, which is below 3.
    static_cast<Fixture *>(a.get())->time.SetDouble(3, true);
    EXPECT_EQ(CompareSitesByAdjusterValue(a.get(), b.get(), 4), 1);
    EXPECT_EQ(CompareSitesByAdjusterValue(b.get(), a.get(), 4), -1);
    EXPECT_EQ(CompareSitesByAdjusterValue(a.get(), a.get(), 4), 0);
    EXPECT_EQ(CompareSitesByAdjusterValue(bare.get(), a.get(), 4), 1);
}
} // namespace
