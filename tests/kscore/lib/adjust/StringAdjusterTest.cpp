/*
 * Checks an adjuster that holds text: setting it reports to the site and to the observers, number
 * and step calls leave it alone, and a rename runs as an undoable action. The fixture adds an
 * event recorder to the site it inherits; a test has to add the adjuster to the site and watch its
 * id before either side records anything.
 */
#include "kscore/lib/adjust/StringAdjuster.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

namespace {
class StringAdjusterTest : public AdjusterOnSiteTest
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

TEST_F(StringAdjusterTest, SetTextTellsTheSiteAndTheObservers)
{
    ADJ::StringAdjuster name(5u);
    EXPECT_EQ(name.MessageId(), 5u);
    site->AddAdjuster(&name);
    observer->Watch(&name, 5);
    static_cast<IAdjuster &>(name).SetText("Front wash", 1);
    EXPECT_EQ(name.Text(), "Front wash");
    EXPECT_EQ(site->reports.size(), 1u);
    EXPECT_EQ(observer->events, std::vector<DWORD>{5});
}

// An empty record blanks what Text shows but leaves the stored value, so Text and Value differ
// until the next SetText.
TEST_F(StringAdjusterTest, TextReappearsAfterAnEmptyRecordWithTheNextChange)
{
    ADJ::StringAdjuster name(5u);
    name.SetText("Old", true);
    name.SetValue(PropertyValue());
    EXPECT_EQ(name.Text(), "");
    EXPECT_EQ(name.Value(), "Old");
    name.SetText("New", true);
    EXPECT_EQ(name.Text(), "New");
}

TEST_F(StringAdjusterTest, HasNoNumberPositionOrSteps)
{
    ADJ::StringAdjuster name(Adjuster::StaticLifetime);
    EXPECT_EQ(name.GetId(), 0u);
    name.SetText("x", true);
    name.SetDouble(4.0, true);
    name.Increment(1, true);
    EXPECT_EQ(name.Text(), "x");
    EXPECT_EQ(name.GetDouble(), 0.0);
    EXPECT_EQ(name.TickCount(), 0);
    EXPECT_FALSE(name.CanIncrement());
    // With no number to set or step, no action is made, and callers get null.
    EXPECT_EQ(name.MakeSetDoubleAction(1.0, 1), nullptr);
    EXPECT_EQ(name.MakeIncrementAction(1), nullptr);
    EXPECT_EQ(name.ValueAsBinStruct(), PropertyValue::OfString("x"));
}

TEST_F(StringAdjusterTest, RenameActionIsOneUndoStepThatTheViewsHearOf)
{
    ADJ::StringAdjuster name(5u);
    name.SetName("Name");
    name.SetText("Spot 1", true);
    site->AddAdjuster(&name);
    // Setup may have left reports, so the counts below start from the action.
    site->reports.clear();
    observer->Watch(&name, 5);
    EXPECT_EQ(name.MakeSetTextAction("Spot 1", 1), nullptr);

    COMPtr<IUndoHistory> history = NewUndoHistory();
    history->Execute(name.MakeSetTextAction("Key light", 1));
    EXPECT_EQ(name.Text(), "Key light");
    EXPECT_EQ(UndoName(history.get()), "Modify param Name");
    EXPECT_EQ(site->reports.size(), 1u);
    EXPECT_EQ(observer->events.size(), 1u);
    history->Undo();
    EXPECT_EQ(name.Text(), "Spot 1");
    EXPECT_EQ(site->reports.size(), 2u);
    EXPECT_EQ(observer->events.size(), 2u);
    // The only step has been undone, so the rename was recorded as one step and not several.
    EXPECT_EQ(history->CanUndo(), S_FALSE);
    history->Clear();
}
} // namespace
