/*
 * Checks how integer, one-based and boolean adjusters turn doubles, positions, text and property
 * records into a whole number within their limits, and how their steps and ranges behave at those
 * limits. The tests build adjusters on the stack and read them back through Value, Text and
 * Position. Where notifications matter, the adjuster is first added to the fixture's site, whose
 * reports list is then compared, or watched by an event recorder. The action tests get an action
 * from the adjuster, which changes the value only once it is executed, directly or through an undo
 * history.
 */
#include "kscore/lib/adjust/IntAdjuster.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

namespace {
class IntAdjusterTest : public AdjusterOnSiteTest
{
};

TEST_F(IntAdjusterTest, NewIntegerShowsOneAndUnitsFollowAfterASpace)
{
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    EXPECT_EQ(adjuster.Text(), "1");
    EXPECT_EQ(adjuster.ValueKind(), AdjusterKindInteger);
    adjuster.SetRange(0, 100, 5, "%");
    EXPECT_EQ(adjuster.Text(), "5 %");
    adjuster.SetRange(-10, 10, -3, "");
    EXPECT_EQ(adjuster.Text(), "-3");
}

struct DoubleCase
{
    double in;
    LONG expected;
};

TEST_F(IntAdjusterTest, SetDoubleRoundsHalvesUpAndClamps)
{
    const DoubleCase cases[] = {
        {2.5, 3}, {-0.5, 0}, {-1.5, -1}, {2.4999, 2}, {-2.5, -2}, {1e12, 10}, {-1e12, -10}, {9.6, 10},
    };
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(-10, 10, 1, "");
    for (const DoubleCase &c : cases)
    {
        static_cast<IAdjuster &>(adjuster).SetDouble(c.in);
        EXPECT_EQ(adjuster.Value(), c.expected) << "SetDouble " << c.in;
    }
}

// A position is a fraction of the width of the range, and the product loses its decimals: 0.55 of
// 10 is 5.5 and gives 5, where SetDouble would round 5.5 to 6. Positions outside 0 to 1 end at a
// limit: -0.5 gives 0 and 2.0 gives 10.
TEST_F(IntAdjusterTest, PositionIsTruncatedTowardsZero)
{
    const DoubleCase cases[] = {{0.999, 9}, {1.0, 10}, {0.0, 0}, {0.55, 5}, {-0.5, 0}, {2.0, 10}};
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 10, 0, "");
    for (const DoubleCase &c : cases)
    {
        adjuster.SetPosition(c.in, true);
        EXPECT_EQ(adjuster.Value(), c.expected) << "SetPosition " << c.in;
    }
    // The way back divides the distance from the minimum by the width: 4 / 10 = 0.4.
    adjuster.SetDouble(4.0, true);
    EXPECT_DOUBLE_EQ(adjuster.Position(), 0.4);
}

// The tick count is the width of the range, capped at ten: 3 for 0 to 3, 10 for 0 to 100. Tick i
// stands at i / count, so the first is at 0 and the upper limit gets none; with ten ticks the last
// is at 0.9.
TEST_F(IntAdjusterTest, TicksAreEvenlySpacedAndAtMostTen)
{
    ADJ::Int small(Adjuster::StaticLifetime, 1, 1);
    small.SetRange(0, 3, 0, "");
    ASSERT_EQ(small.TickCount(), 3);
    EXPECT_DOUBLE_EQ(small.TickPosition(0), 0.0);
    EXPECT_DOUBLE_EQ(small.TickPosition(1), 1.0 / 3);
    EXPECT_DOUBLE_EQ(small.TickPosition(2), 2.0 / 3);
    ADJ::Int large(Adjuster::StaticLifetime, 1, 1);
    large.SetRange(0, 100, 0, "");
    ASSERT_EQ(large.TickCount(), 10);
    EXPECT_DOUBLE_EQ(large.TickPosition(9), 0.9);
    // A single-valued range has no place to divide: no ticks and position 0.
    ADJ::Int single(Adjuster::StaticLifetime, 1, 1);
    single.SetRange(4, 4, 4, "");
    EXPECT_EQ(single.TickCount(), 0);
    EXPECT_EQ(single.TickPosition(0), 0.0);
    EXPECT_EQ(single.Position(), 0.0);
}

TEST_F(IntAdjusterTest, StepsStopAtTheLimits)
{
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 10, 10, "");
    EXPECT_FALSE(adjuster.CanIncrement());
    EXPECT_TRUE(adjuster.CanDecrement());
    // At a limit there is no step left to take, so no action is made and callers must expect null.
    EXPECT_EQ(adjuster.MakeIncrementAction(1), nullptr);
    adjuster.Decrement(3, true);
    EXPECT_EQ(adjuster.Value(), 7);
    adjuster.Increment(100, true);
    EXPECT_EQ(adjuster.Value(), 10);
    // The largest 32-bit step must stop at the limit too: 10 - 2147483647 is far below 0 and ends
    // at 0.
    adjuster.Decrement(2147483647, true);
    EXPECT_EQ(adjuster.Value(), 0);
    EXPECT_FALSE(adjuster.CanDecrement());
    EXPECT_EQ(adjuster.MakeDecrementAction(1), nullptr);
}

// SetRange keeps a value outside the new limits and tells observers of the range change, but sends
// the site no report. The value returns to the limits with the next change: 50 + 1 is clamped to
// 10.
TEST_F(IntAdjusterTest, SetRangeStoresAsGivenAndTheNextSetterClamps)
{
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    site->AddAdjuster(&adjuster);
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    observer->Watch(&adjuster, kAdjusterRangeChanged);
    adjuster.SetRange(0, 10, 50, "");
    EXPECT_EQ(adjuster.Value(), 50);
    EXPECT_EQ(observer->events, std::vector<DWORD>{kAdjusterRangeChanged});
    EXPECT_TRUE(site->reports.empty());
    adjuster.Increment(1, true);
    EXPECT_EQ(adjuster.Value(), 10);
}

struct TextCase
{
    const char *text;
    LONG expected;
};

// Leading spaces are skipped, reading stops at the first character that is no digit, and text
// without a number counts as 0. So "3.9" gives 3 and is not rounded to 4. A number too large for a
// LONG still has to end at the upper limit, 100.
TEST_F(IntAdjusterTest, TextIsReadAsAtoiReadsItAndClamped)
{
    const TextCase cases[] = {
        {"42", 42}, {"  -12abc", -12},    {"+7", 7},      {"abc", 0}, {"", 0},
        {"3.9", 3}, {"99999999999", 100}, {"-500", -100},
    };
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(-100, 100, 0, "");
    for (const TextCase &c : cases)
    {
        static_cast<IAdjuster &>(adjuster).SetText(c.text, 1);
        EXPECT_EQ(adjuster.Value(), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST_F(IntAdjusterTest, BoolTakesOnlyTrueInAnyCase)
{
    const TextCase cases[] = {{"true", 1}, {"TRUE", 1},  {"True", 1}, {"1", 0},
                              {"yes", 0},  {" true", 0}, {"", 0}};
    for (const TextCase &c : cases)
    {
        // Starting each round at 1 shows that other text really sets 0 and is not just ignored.
        ADJ::Bool adjuster(3, true);
        adjuster.SetText(c.text, true);
        EXPECT_EQ(adjuster.Value(), c.expected) << "text \"" << c.text << "\"";
    }
    ADJ::Bool initial(3, true);
    EXPECT_EQ(initial.Value(), 1);
    EXPECT_EQ(initial.MessageId(), 3u);
    ADJ::Bool plain;
    EXPECT_EQ(plain.Value(), 0);
    EXPECT_EQ(plain.Maximum(), 1);
}

// Configure changes the limits alone: the third piece is ignored, the units stay, and the value
// stays 50 although the maximum is now 10. Unlike SetRange it raises no range event.
TEST_F(IntAdjusterTest, ConfigureTakesTheFirstTwoPiecesAsLimits)
{
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 100, 50, "%");
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    observer->Watch(&adjuster, kAdjusterRangeChanged);
    observer->Watch(&adjuster, 1);
    EXPECT_EQ(adjuster.Configure("1, 10, 1"), S_OK);
    EXPECT_EQ(adjuster.Minimum(), 1);
    EXPECT_EQ(adjuster.Maximum(), 10);
    EXPECT_EQ(adjuster.Value(), 50);
    EXPECT_EQ(adjuster.Units(), "%");
    EXPECT_TRUE(observer->events.empty());
    // Fewer than two pieces are refused and change nothing.
    EXPECT_EQ(adjuster.Configure("5"), E_INVALIDARG);
    EXPECT_EQ(adjuster.Configure(""), E_INVALIDARG);
    EXPECT_EQ(adjuster.Minimum(), 1);
    EXPECT_EQ(adjuster.Maximum(), 10);
    // The trailing comma makes a second, empty piece, which counts as 0 and becomes the maximum.
    EXPECT_EQ(adjuster.Configure("-5,"), S_OK);
    EXPECT_EQ(adjuster.Minimum(), -5);
    EXPECT_EQ(adjuster.Maximum(), 0);
}

// The text shows one more than the number in property records: a record of 0 reads "1" and 4 reads
// "5". Both ways of reading a record back give the lower number again, so a round trip changes
// nothing.
TEST_F(IntAdjusterTest, NBasedIntegerCrossesOneLower)
{
    ADJ::NInt adjuster(Adjuster::StaticLifetime, 2, 2);
    ASSERT_EQ(adjuster.Configure("0, 15"), S_OK);
    adjuster.SetValue(PropertyValue::OfInt32(0));
    EXPECT_EQ(adjuster.Text(), "1");
    EXPECT_EQ(adjuster.ValueAsBinStruct(), PropertyValue::OfInt32(0));
    adjuster.SetValue(PropertyValue::OfInt32(4));
    EXPECT_EQ(adjuster.Text(), "5");
    PropertyValue crossed;
    adjuster.GetValue(&crossed);
    EXPECT_EQ(crossed, PropertyValue::OfInt32(4));
}

// A null record does not leave the old value alone: 50 becomes 0 and is raised to the minimum 1,
// while 3 becomes 0, which lies within -5 to 5.
TEST_F(IntAdjusterTest, NullRecordSetsZeroClampedToTheLimits)
{
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(1, 100, 50, "");
    adjuster.SetValue(PropertyValue::Null(BinStruct::Int32));
    EXPECT_EQ(adjuster.Value(), 1);
    adjuster.SetRange(-5, 5, 3, "");
    adjuster.SetValue(PropertyValue::Null(BinStruct::Int32));
    EXPECT_EQ(adjuster.Value(), 0);
}

TEST_F(IntAdjusterTest, ActionsAreNamedBySiteAndUndoRedoThroughTheHistory)
{
    ADJ::Int level(Adjuster::StaticLifetime, 4, 40);
    level.SetName("Level");
    level.SetRange(0, 10, 5, "");
    site->AddAdjuster(&level);
    COMPtr<IUndoHistory> history = NewUndoHistory();
    ASSERT_TRUE(history);

    IAction *action = level.MakeIncrementAction(1);
    ASSERT_NE(action, nullptr);
    ORX::String name;
    action->GetName(&name);
    EXPECT_EQ(name, "Modify param Level");
    history->Execute(action);
    EXPECT_EQ(level.Value(), 6);
    EXPECT_EQ(UndoName(history.get()), "Modify param Level");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(level.Value(), 5);
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(level.Value(), 6);
    // Integer actions report to the site with the final flag true.
    ASSERT_EQ(site->reports.size(), 3u);
    // Execute, Undo and Redo each sent one report, carrying the first number given to the
    // constructor, 4.
    for (const RecordingSite::Report &report : site->reports)
    {
        EXPECT_EQ(report.adjusterId, 4u);
        EXPECT_TRUE(report.final);
    }
    // Drops the recorded actions while the stack adjuster they act on still exists.
    history->Clear();
}

TEST_F(IntAdjusterTest, MakeActionsGiveNullWhenNothingWouldChange)
{
    ADJ::Int adjuster(Adjuster::StaticLifetime, 1, 1);
    adjuster.SetRange(0, 10, 3, "");
    EXPECT_EQ(adjuster.MakeSetTextAction("3", 1), nullptr);
    EXPECT_EQ(adjuster.MakeSetDoubleAction(3.4, 1), nullptr);
    EXPECT_EQ(adjuster.MakeSetPositionAction(0.35, 1), nullptr);
    COMPtr<IAction> action(adjuster.MakeSetDoubleAction(3.5, 1));
    ASSERT_TRUE(action);
    SHORT flags = 0;
    EXPECT_EQ(action->Execute(&flags), S_OK);
    EXPECT_EQ(adjuster.Value(), 4);
}
} // namespace
