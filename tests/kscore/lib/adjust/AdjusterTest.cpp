/*
 * Tests what the Adjuster base class does for its derived classes: the three lifetimes, the
 * subject face, change reports, conversion of records by value kind, and copying. ProbeAdjuster
 * supplies the smallest derived class. SetValue picks a setter by the value kind, and the probe's
 * setter stores the value, marks it valid and calls NotifyChanged, which goes first to the site
 * and then to the observers. A recording site and an event recorder stand ready in each fixture
 * test to catch the two ends of that path.
 */
#include "kscore/lib/adjust/Adjuster.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The smallest adjuster: a number of any value kind, its text the number or the text last set.
class ProbeAdjuster final : public Adjuster
{
public:
    // Each probe has adjuster id 7 and message id 70, the numbers the tests look for in site
    // reports and observer events.
    ProbeAdjuster(LONG lifetime, LONG kind, bool *destroyed = nullptr)
        : Adjuster(lifetime, kind, 7, 70), mDestroyed(destroyed)
    {
    }
    ~ProbeAdjuster() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    // The value is stored and marked valid before the notice goes out, so whoever reads it back
    // during the notice gets the new one. MarkValid also ends the blank text that an empty record
    // leaves behind.
    void SetDouble(double v, bool final) override
    {
        value = v;
        MarkValid();
        NotifyChanged(final);
    }
    void SetText(const ORX::String &t, bool final) override
    {
        text = t;
        MarkValid();
        NotifyChanged(final);
    }
    // Position and value are the same number here, so a test can see what SetPosition was given by
    // reading value.
    HRESULT SetPosition(double p, bool final) override
    {
        SetDouble(p, final);
        return S_OK;
    }
    double GetDouble() override { return value; }
    double Position() override { return value; }
    LONG TickCount() override { return 0; }
    double TickPosition(LONG) override { return 0.0; }
    IAction *MakeSetTextAction(const ORX::String &, DWORD) override { return nullptr; }
    IAction *MakeSetDoubleAction(double, DWORD) override { return nullptr; }
    IAction *MakeSetPositionAction(double, DWORD) override { return nullptr; }
    IAction *MakeIncrementAction(DWORD) override { return nullptr; }
    IAction *MakeDecrementAction(DWORD) override { return nullptr; }
    void Increment(LONG, bool) override {}
    void Decrement(LONG, bool) override {}
    ORX::String Units() const override { return {}; }
    // Gives nothing while the value is invalid, the placeholder "n" when valid without a text, and
    // otherwise the text last set.
    ORX::String Text() const override
    {
        return IsValid() ? (text.empty() ? ORX::String("n") : text) : ORX::String();
    }
    bool CanIncrement() const override { return false; }
    bool CanDecrement() const override { return false; }

    // Starts at 5 so that a test can tell an untouched value from one set to 0.
    double value = 5.0;
    ORX::String text;

private:
    bool *mDestroyed;
};

class AdjusterTest : public AdjusterOnSiteTest
{
protected:
    void SetUp() override
    {
        AdjusterOnSiteTest::SetUp();
        observer = new EventIdRecorder;
        observerRef = COMPtr<IObserver>(observer);
    }
    EventIdRecorder *observer = nullptr;
    COMPtr<IObserver> observerRef;
};

// The count reads 1 whatever is called. The probe is on the stack, so an extra Release must not
// delete it.
TEST_F(AdjusterTest, StaticAdjusterIgnoresReferenceCounting)
{
    bool destroyed = false;
    {
        ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble, &destroyed);
        EXPECT_EQ(adjuster.AddRef(), 1u);
        EXPECT_EQ(adjuster.Release(), 1u);
        EXPECT_EQ(adjuster.Release(), 1u);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

// The count starts at 0, so a new adjuster needs an AddRef before its first Release.
TEST_F(AdjusterTest, CountedAdjusterIsDeletedAtItsLastRelease)
{
    bool destroyed = false;
    auto *adjuster = new ProbeAdjuster(Adjuster::CountedLifetime, AdjusterKindDouble, &destroyed);
    EXPECT_EQ(adjuster->AddRef(), 1u);
    EXPECT_EQ(adjuster->AddRef(), 2u);
    EXPECT_EQ(adjuster->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(adjuster->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

// The calls are passed on to the site. siteRef holds one reference, the adjuster's AddRef makes it
// 2 and the site's own makes it 3, and the two releases bring it back to 1. Adding the adjuster
// did not itself take a reference on the site.
TEST_F(AdjusterTest, SiteOwnedAdjusterCountsOnItsSite)
{
    ProbeAdjuster adjuster(Adjuster::SiteLifetime, AdjusterKindDouble);
    site->AddAdjuster(&adjuster);
    EXPECT_EQ(adjuster.AddRef(), 2u);
    EXPECT_EQ(site->AddRef(), 3u);
    site->Release();
    EXPECT_EQ(adjuster.Release(), 1u);
}

// Both interfaces must give the same pointer, the subject face. The references handed out need no
// release because the lifetime is static.
TEST_F(AdjusterTest, AnswersOnlyIUnknownAndISubjectWithItsSubjectFace)
{
    ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble);
    void *out = nullptr;
    ASSERT_EQ(adjuster.QueryInterface(ISubject::iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<ISubject *>(&adjuster));
    ASSERT_EQ(adjuster.QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<ISubject *>(&adjuster));
    // Set to something other than null, so that the refusal can be seen to clear it.
    out = &adjuster;
    EXPECT_EQ(adjuster.QueryInterface(IAdjusterSite::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

// The site has to hear of a change first. The probe observer notes how many reports the site has
// when it is told: 1 means the site came first, 0 would mean it came later, and 99 that the
// observer was not told.
TEST_F(AdjusterTest, ChangeReportsToTheSiteThenTellsTheObserversTheMessageId)
{
    ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble);
    site->AddAdjuster(&adjuster);
    observer->Watch(&adjuster, 70);
    std::size_t reportsWhenTold = 99;
    struct OrderProbe final : IObserver
    {
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
        HRESULT Subscribe(IUnknown *) override { return S_OK; }
        HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
        {
            *seen = site->reports.size();
            return S_OK;
        }
        RecordingSite *site;
        std::size_t *seen;
    } probe;
    probe.site = site;
    probe.seen = &reportsWhenTold;
    static_cast<ISubject &>(adjuster).Subscribe(&probe, 70, 0);

    // The form without a flag counts as a final change.
    static_cast<IAdjuster &>(adjuster).SetDouble(2.0);
    ASSERT_EQ(site->reports.size(), 1u);
    EXPECT_EQ(site->reports[0].adjusterId, 7u);
    EXPECT_TRUE(site->reports[0].final);
    EXPECT_EQ(observer->events, std::vector<DWORD>{70});
    EXPECT_EQ(reportsWhenTold, 1u);
}

// Suspending holds back only the site: three changes give three events and no report. Resuming
// then sends one report carrying the flag it is given.
TEST_F(AdjusterTest, SuspendedReportingTellsObserversOnlyAndResumingReportsOnce)
{
    ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble);
    site->AddAdjuster(&adjuster);
    observer->Watch(&adjuster, 70);
    adjuster.SuspendSiteNotification();
    adjuster.SetDouble(1.0, false);
    adjuster.SetDouble(2.0, false);
    adjuster.SetDouble(3.0, false);
    EXPECT_TRUE(site->reports.empty());
    EXPECT_EQ(observer->events.size(), 3u);
    adjuster.ResumeSiteNotification(true);
    ASSERT_EQ(site->reports.size(), 1u);
    EXPECT_TRUE(site->reports[0].final);
    // Discrete selection reports even while suspended.
    adjuster.SuspendSiteNotification();
    adjuster.NotifyChangedAlways(false);
    // One report came from resuming and one from the call above, which passes over the suspension.
    EXPECT_EQ(site->reports.size(), 2u);
}

// An empty record marks the adjuster invalid without calling a setter. The old number 5 stays
// underneath, and neither the site nor the observer is told.
TEST_F(AdjusterTest, EmptyRecordBlanksTheTextUntilTheNextChange)
{
    ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble);
    site->AddAdjuster(&adjuster);
    observer->Watch(&adjuster, 70);
    adjuster.SetValue(PropertyValue());
    EXPECT_EQ(adjuster.Text(), "");
    EXPECT_EQ(adjuster.GetDouble(), 5.0);
    EXPECT_TRUE(site->reports.empty());
    EXPECT_TRUE(observer->events.empty());
    static_cast<IAdjuster &>(adjuster).SetDouble(6.0);
    EXPECT_EQ(adjuster.Text(), "n");
}

// A record to feed in and what the probe should hold afterwards. The text row expects the value 5,
// which means the number was not touched.
struct RecordCase
{
    const char *name;
    LONG kind;
    PropertyValue record;
    double value;
    ORX::String text;
};

// An n-based record counts from 0 and the adjuster from 1, so a record of 0 becomes 1. A null
// number becomes 0 and still counts as a change, unlike the empty record.
TEST_F(AdjusterTest, RecordsArriveByValueKindWithTheFinalFlagFalse)
{
    const RecordCase cases[] = {
        {"integer", AdjusterKindInteger, PropertyValue::OfInt32(-4), -4.0, ""},
        {"double", AdjusterKindDouble, PropertyValue::OfDouble(2.25), 2.25, ""},
        {"position", AdjusterKindPosition, PropertyValue::OfDouble(0.5), 0.5, ""},
        {"n-based 0 shows 1", AdjusterKindNBased, PropertyValue::OfInt32(0), 1.0, ""},
        {"null integer", AdjusterKindInteger, PropertyValue::Null(BinStruct::Int32), 0.0, ""},
        {"null double", AdjusterKindDouble, PropertyValue::Null(BinStruct::Double), 0.0, ""},
        {"text", AdjusterKindText, PropertyValue::OfString("Front"), 5.0, "Front"},
    };
    for (const RecordCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one site, so each starts by clearing the reports of the one before.
        site->reports.clear();
        ProbeAdjuster adjuster(Adjuster::StaticLifetime, c.kind);
        site->AddAdjuster(&adjuster);
        adjuster.SetValue(c.record);
        EXPECT_EQ(adjuster.value, c.value);
        EXPECT_EQ(adjuster.text, c.text);
        ASSERT_EQ(site->reports.size(), 1u);
        EXPECT_FALSE(site->reports[0].final);
    }
}

// A null of the string type is a value, namely the empty text, and is set like one. It also works
// on an adjuster that has no site.
TEST_F(AdjusterTest, NullTextRecordSetsTheEmptyText)
{
    ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindText);
    adjuster.text = "old";
    adjuster.SetValue(PropertyValue::Null(BinStruct::String));
    EXPECT_EQ(adjuster.text, "");
}

// The opposite direction to SetValue. Integers are cut toward zero, so -2.9 crosses as -2 and not
// -3, and an n-based 5 crosses as 4.
TEST_F(AdjusterTest, ValuesCrossByValueKind)
{
    ProbeAdjuster integer(Adjuster::StaticLifetime, AdjusterKindInteger);
    integer.value = -2.9;
    EXPECT_EQ(integer.ValueAsBinStruct(), PropertyValue::OfInt32(-2));
    ProbeAdjuster nBased(Adjuster::StaticLifetime, AdjusterKindNBased);
    nBased.value = 5.0;
    EXPECT_EQ(nBased.ValueAsBinStruct(), PropertyValue::OfInt32(4));
    ProbeAdjuster floating(Adjuster::StaticLifetime, AdjusterKindDouble);
    floating.value = 0.125;
    EXPECT_EQ(floating.ValueAsBinStruct(), PropertyValue::OfDouble(0.125));
    ProbeAdjuster text(Adjuster::StaticLifetime, AdjusterKindText);
    text.text = "Wash";
    EXPECT_EQ(text.ValueAsBinStruct(), PropertyValue::OfString("Wash"));
    ProbeAdjuster none(Adjuster::StaticLifetime, AdjusterKindNone);
    EXPECT_TRUE(none.ValueAsBinStruct().IsEmpty());
    // Discrete kinds without choices cross as the empty value.
    ProbeAdjuster discrete(Adjuster::StaticLifetime, AdjusterKindDiscreteData);
    EXPECT_TRUE(discrete.ValueAsBinStruct().IsEmpty());
}

// The base class has no choices to offer. The outputs are filled beforehand to show that a refused
// call writes nothing, so a caller's defaults survive it.
TEST_F(AdjusterTest, ChoiceOperationsAreNotImplementedAndLeaveOutputsAlone)
{
    ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble);
    DWORD data = 42;
    LONG index = 43;
    ORX::String text = "kept";
    EXPECT_EQ(adjuster.GetSelectedData(&data), E_NOTIMPL);
    EXPECT_EQ(adjuster.GetFirstChoice(&data, &text), E_NOTIMPL);
    EXPECT_EQ(adjuster.GetNextChoice(&data, &text), E_NOTIMPL);
    EXPECT_EQ(adjuster.GetChoice(0, &data, &text), E_NOTIMPL);
    EXPECT_EQ(adjuster.GetSelectedIndex(&index), E_NOTIMPL);
    EXPECT_EQ(adjuster.GetSelectedChoice(&data, &text), E_NOTIMPL);
    EXPECT_EQ(adjuster.SelectData(1), E_NOTIMPL);
    EXPECT_EQ(adjuster.SelectIndex(1), E_NOTIMPL);
    EXPECT_EQ(data, 42u);
    EXPECT_EQ(index, 43);
    EXPECT_EQ(text, "kept");
    // Making an action has no result code, so a null pointer stands for not implemented.
    EXPECT_EQ(adjuster.MakeSelectDataAction(1, 1), nullptr);
}

// Watching makes the event map hold the observer, and the adjuster's destructor must undo that, or
// the map would keep an entry for a subject that is gone. The AddRef and Release pairs read the
// count, because Release returns what is left.
TEST_F(AdjusterTest, DestroyedAdjusterLeavesNoObserverInTheEventMap)
{
    observer->AddRef();
    const ULONG alone = observer->Release();
    {
        ProbeAdjuster adjuster(Adjuster::StaticLifetime, AdjusterKindDouble);
        observer->Watch(&adjuster, 70);
        observer->AddRef();
        // Checked as more than before rather than as an exact number, since how many references a
        // subscription takes does not matter here.
        EXPECT_GT(observer->Release(), alone);
    }
    observer->AddRef();
    EXPECT_EQ(observer->Release(), alone);
}

// The copy takes over the lifetime kind but not the count. It therefore needs its own AddRef, and
// its own Release at the end deletes it independently of the original.
TEST_F(AdjusterTest, CopyKeepsNameIdsAndSiteButStartsUnreferenced)
{
    auto *original = new ProbeAdjuster(Adjuster::CountedLifetime, AdjusterKindDouble);
    original->AddRef();
    original->SetName("Level");
    site->AddAdjuster(original);
    auto *copy = new ProbeAdjuster(*original);
    EXPECT_EQ(copy->Name(), "Level");
    EXPECT_EQ(copy->GetId(), 7u);
    EXPECT_EQ(copy->MessageId(), 70u);
    // The copy knows the site although it was not itself added to it.
    EXPECT_EQ(copy->Site(), site);
    EXPECT_EQ(copy->AddRef(), 1u);
    // The name is the copy's own: renaming either leaves the other as it was.
    original->SetName("Intensity");
    EXPECT_EQ(copy->Name(), "Level");
    // Clearing the copy's name is the same check in the other direction: the original must keep
    // the name it was just given.
    copy->SetName("");
    EXPECT_EQ(copy->Name(), "");
    EXPECT_EQ(original->Name(), "Intensity");
    // An adjuster never named, and its copy, have the empty name.
    ProbeAdjuster unnamed(Adjuster::StaticLifetime, AdjusterKindDouble);
    EXPECT_EQ(unnamed.Name(), "");
    EXPECT_EQ(ProbeAdjuster(unnamed).Name(), "");
    copy->Release();
    original->Release();
}
} // namespace
