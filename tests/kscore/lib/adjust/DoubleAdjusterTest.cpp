/*
 * Checks how a floating-point adjuster turns a number, a text, a position or a step into a stored
 * value that lies within its limits and on its step grid. Most tests set the range first, since
 * both limits and step come from it, then change the value directly or through an action and read
 * it back. Those that put the adjuster on the fixture's site also check the reports sent there,
 * and one watches the order of the events. Actions are run by hand or through an undo history.
 */
#include "kscore/lib/adjust/DoubleAdjuster.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

namespace {
class DoubleAdjusterTest : public AdjusterOnSiteTest
{
};

TEST_F(DoubleAdjusterTest, NewDoubleShowsThreeDecimalsAndUnitsAfterASpace)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    EXPECT_EQ(adjuster.Text(), "1.000");
    adjuster.SetUnits("V");
    EXPECT_EQ(adjuster.Text(), "1.000 V");
    // Far above the upper limit a new adjuster starts with, so the value stops at 100000.
    adjuster.SetText("12345678", true);
    EXPECT_EQ(adjuster.Value(), 100000.0);
}

struct SnapCase
{
    double in;
    double expected;
};

TEST_F(DoubleAdjusterTest, ValuesSnapToTheStepFromTheMinimum)
{
    // With a step of 0.25 from 0, 3.374 is 13.496 steps and goes down to 3.25, while 3.375 is 13.5
    // steps and goes up to 3.5. Halves go up, as 3.125 does too. Values outside 0 to 10 take the
    // nearer limit.
    const SnapCase cases[] = {
        {3.374, 3.25}, {3.375, 3.5}, {3.125, 3.25}, {-1.0, 0.0}, {11.0, 10.0}, {0.1, 0.0}, {9.9, 10.0},
    };
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 10, 0.25);
    for (const SnapCase &c : cases)
    {
        // The cast reaches the interface's SetDouble with one argument; elsewhere the adjuster's
        // own form with a final flag is used.
        static_cast<IAdjuster &>(adjuster).SetDouble(c.in);
        EXPECT_EQ(adjuster.Value(), c.expected) << "SetDouble " << c.in;
    }
}

TEST_F(DoubleAdjusterTest, StepsStopWithinATenthOfAStepOfTheLimits)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 10, 0.25);
    adjuster.SetDouble(9.75, true);
    EXPECT_TRUE(adjuster.CanIncrement());
    adjuster.Increment(5, true);
    EXPECT_EQ(adjuster.Value(), 10.0);
    EXPECT_FALSE(adjuster.CanIncrement());
    EXPECT_EQ(adjuster.MakeIncrementAction(1), nullptr);
    // The 5 is not a number of steps: the value goes from 10 to 9.75, a single step of 0.25.
    adjuster.Decrement(5, true);
    EXPECT_EQ(adjuster.Value(), 9.75);
}

TEST_F(DoubleAdjusterTest, TicksAndPositions)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 1, 0.001);
    // A range of 1000 steps shows only 10 ticks, while 0 to 2 in steps of 0.5 has 4 steps and
    // shows 4. Tick 3 of 10 lies at position 0.3.
    EXPECT_EQ(adjuster.TickCount(), 10);
    EXPECT_DOUBLE_EQ(adjuster.TickPosition(3), 0.3);
    adjuster.SetRange(0, 2, 0.5);
    EXPECT_EQ(adjuster.TickCount(), 4);
    // Position 0.3 of 0 to 2 is 0.6, which snaps to 0.5, so the position read back is 0.25 and not
    // the one given.
    adjuster.SetPosition(0.3, true);
    EXPECT_EQ(adjuster.Value(), 0.5);
    EXPECT_DOUBLE_EQ(adjuster.Position(), 0.25);
}

TEST_F(DoubleAdjusterTest, TextWithPrefixesFormsOneWordWithTheUnits)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 1e6, 100);
    adjuster.SetUnits("W");
    adjuster.SetPrefixAllowed(true);
    adjuster.SetDouble(2500, true);
    EXPECT_EQ(adjuster.Text(), "2.5 KW");
    adjuster.SetText("3.5K", true);
    EXPECT_EQ(adjuster.Value(), 3500.0);
    // From here a number typed without a prefix counts in thousands, so "4" means 4000.
    adjuster.SetDefaultPrefix(u'K');
    adjuster.SetText("4", true);
    EXPECT_EQ(adjuster.Value(), 4000.0);
    adjuster.SetPrefixAllowed(false);
    EXPECT_EQ(adjuster.Text(), "4000 W");
}

TEST_F(DoubleAdjusterTest, SetRangeReappliesTheValueAndAnnouncesTheRange)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 11);
    site->AddAdjuster(&adjuster);
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    observer->Watch(&adjuster, 11);
    observer->Watch(&adjuster, kAdjusterRangeChanged);
    adjuster.SetRange(0, 10, 0.5);
    EXPECT_EQ(adjuster.Value(), 1.0);
    // The value's own message comes first and the range change after it, even though the value
    // stays at 1.0.
    EXPECT_EQ(observer->events, (std::vector<DWORD>{11, kAdjusterRangeChanged}));
    ASSERT_EQ(site->reports.size(), 1u);
    EXPECT_FALSE(site->reports[0].final);
    adjuster.SetRange(2, 10, 0.5);
    EXPECT_EQ(adjuster.Value(), 2.0);
}

TEST_F(DoubleAdjusterTest, RedoneActionIsClampedToLimitsNarrowedSinceItWasMade)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetName("Time");
    adjuster.SetRange(0, 10, 0.1);
    site->AddAdjuster(&adjuster);
    COMPtr<IUndoHistory> history = NewUndoHistory();
    history->Execute(adjuster.MakeSetDoubleAction(8.0, 1));
    EXPECT_EQ(UndoName(history.get()), "Modify param Time");
    EXPECT_EQ(adjuster.Value(), 8.0);
    history->Undo();
    EXPECT_EQ(adjuster.Value(), 1.0);
    // Narrowed between undo and redo: the step still asks for 8, and the limits at the time of the
    // redo make it 5.
    adjuster.SetRange(0, 5, 0.1);
    history->Redo();
    EXPECT_EQ(adjuster.Value(), 5.0);
    // Floating-point actions report with the final flag false.
    EXPECT_FALSE(site->reports.back().final);
    history->Clear();
}

TEST_F(DoubleAdjusterTest, MakeActionsGiveNullWhenTheSnappedValueIsUnchanged)
{
    ADJ::Double adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 10, 0.25);
    adjuster.SetDouble(3.25, true);
    // 3.3 is 13.2 steps of 0.25 and snaps back to the present 3.25, so there is nothing to undo
    // and no action. 3.4 is 13.6 steps and snaps to 3.5, which does make one.
    EXPECT_EQ(adjuster.MakeSetDoubleAction(3.3, 1), nullptr);
    EXPECT_EQ(adjuster.MakeSetTextAction("3,2", 1), nullptr);
    EXPECT_EQ(adjuster.MakeSetPositionAction(0.325, 1), nullptr);
    COMPtr<IAction> action(adjuster.MakeSetTextAction("3.4", 1));
    ASSERT_TRUE(action);
    action->Execute(nullptr);
    EXPECT_EQ(adjuster.Value(), 3.5);
}
} // namespace
