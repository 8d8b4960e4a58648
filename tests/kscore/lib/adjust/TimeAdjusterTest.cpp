/*
 * Exercises an adjuster that holds a time as whole milliseconds between two limits and reads it
 * from text, from seconds or from a position between 0 and 1. The tests are mostly tables: a case
 * names a setter or an action maker, and the loop runs it on a new stack adjuster with id 5 and
 * message id 6, then compares the time, its text or the step flags. Undo goes through a history
 * that executes the actions an adjuster makes. Since setting limits does not move the time, the
 * loops with their own limits set those first and the starting time after them.
 */
#include "kscore/lib/adjust/TimeAdjuster.h"

#include "kscore/lib/adjust/AdjusterAction.h"
#include "kscore/lib/adjust/AdjusterClass.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {
class TimeAdjusterTest : public AdjusterOnSiteTest
{
};

TEST_F(TimeAdjusterTest, NewTimeIsZeroUpToNinetyNineMinutesInSeconds)
{
    TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
    EXPECT_EQ(time.Time(), 0);
    EXPECT_EQ(time.Minimum(), 0);
    // 99:59.999 is 99 * 60000 + 59999 = 5999999 ms, the default maximum that later cases clamp to.
    EXPECT_EQ(time.Maximum(), KSTime(ORX::String("99:59.999")).value);
    EXPECT_EQ(time.Text(), "00:00.000");
    EXPECT_EQ(time.Units(), "s");
    EXPECT_EQ(time.ValueKind(), AdjusterKindDouble);
}

TEST_F(TimeAdjusterTest, ItsClassMakesCountedTimeAdjustersWithTheIds)
{
    COMPtr<IAdjusterClass> timeClass(new AdjusterClass<TimeAdjuster>("TADJ", AdjusterClassIds::CueTime));
    COMPtr<IAdjuster> made;
    ASSERT_EQ(timeClass->CreateAdjuster(0, 0x80118023, 0x82000023, made.put()), S_OK);
    // The class hands out only the interface, so the cast proves which type it made. The pointer
    // is borrowed, and made keeps the object alive.
    auto *time = dynamic_cast<TimeAdjuster *>(made.get());
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetId(), 0x80118023u);
    EXPECT_EQ(time->MessageId(), 0x82000023u);
    time->SetText("99:59.999", true);
    EXPECT_EQ(time->Time(), TimeAdjuster::kDefaultMaximum);
    // The adjuster made here is counted, unlike the StaticLifetime ones on the stack: made holds
    // the single reference, so adding one gives 2 and giving it back leaves 1.
    EXPECT_EQ(made->AddRef(), 2u);
    EXPECT_EQ(made->Release(), 1u);
}

// One setter call and the state it must leave: expected is in milliseconds, and text is the same
// time as shown.
struct SetCase
{
    const char *what;
    std::function<void(TimeAdjuster &)> set;
    LONG expected;
    const char *text;
};

// Every setter holds the time within the limits; limits 100 ms to 01:00.000, starting at 2 s.
TEST_F(TimeAdjusterTest, SettersReadTheirFormAndClampToTheLimits)
{
    // Some rows worked out: "1:02.5" is 62500 ms and stops at 60000; "abc" reads as 0 and rises to
    // the minimum of 100; 1.2349 s is 1234.9 ms and is cut, not rounded, to 1234. Position 0.5 is
    // 100 + 0.5 * (60000 - 100) = 30050. Increment and Decrement move by 1 ms here although 500 is
    // passed.
    const SetCase cases[] = {
        {"text m:s", [](TimeAdjuster &t) { t.SetText("0:02.5", true); }, 2500, "00:02.500"},
        {"text seconds", [](TimeAdjuster &t) { t.SetText("2.25", true); }, 2250, "00:02.250"},
        {"text colon first", [](TimeAdjuster &t) { t.SetText(":5", true); }, 5000, "00:05.000"},
        {"text over", [](TimeAdjuster &t) { t.SetText("1:02.5", true); }, 60000, "01:00.000"},
        {"text garbage", [](TimeAdjuster &t) { t.SetText("abc", true); }, 100, "00:00.100"},
        {"double cut", [](TimeAdjuster &t) { t.SetDouble(1.2349, true); }, 1234, "00:01.234"},
        {"double under", [](TimeAdjuster &t) { t.SetDouble(-3.0, true); }, 100, "00:00.100"},
        {"double huge", [](TimeAdjuster &t) { t.SetDouble(1e30, true); }, 60000, "01:00.000"},
        {"double NaN", [](TimeAdjuster &t) { t.SetDouble(std::numeric_limits<double>::quiet_NaN(), true); },
         100, "00:00.100"},
        {"position half", [](TimeAdjuster &t) { t.SetPosition(0.5, true); }, 30050, "00:30.050"},
        {"position past", [](TimeAdjuster &t) { t.SetPosition(1.5, true); }, 60000, "01:00.000"},
        {"increment", [](TimeAdjuster &t) { t.Increment(500, true); }, 2001, "00:02.001"},
        {"decrement", [](TimeAdjuster &t) { t.Decrement(500, true); }, 1999, "00:01.999"},
        {"clamped ms", [](TimeAdjuster &t) { t.SetClampedTime(-5); }, 100, "00:00.100"},
        {"clamped time", [](TimeAdjuster &t) { t.SetClampedTime(KSTime(70000)); }, 60000, "01:00.000"},
        {"clamped text", [](TimeAdjuster &t) { t.SetClampedTime(ORX::String("0:30")); }, 30000, "00:30.000"},
    };
    for (const SetCase &c : cases)
    {
        TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
        // The limits come first because SetLimits does not clamp the time already held, while
        // SetClampedTime uses the limits in force when it is called.
        time.SetLimits(100, 60000);
        time.SetClampedTime(2000);
        c.set(time);
        EXPECT_EQ(time.Time(), c.expected) << c.what;
        EXPECT_EQ(time.Text(), c.text) << c.what;
        // Doubles are in seconds while the time is in milliseconds, hence the division by 1000.
        EXPECT_DOUBLE_EQ(time.GetDouble(), c.expected / 1000.0) << c.what;
    }
}

TEST_F(TimeAdjusterTest, LimitsAloneLeaveTheTimeAndBoundIncrementAndPosition)
{
    TimeAdjuster period(Adjuster::StaticLifetime, 5, 6);
    period.SetClampedTime(7000);
    period.SetLimits(100, 5000);
    // Narrowing the limits leaves 7000 standing above the new maximum of 5000 until the next
    // clamped set, so a caller that needs a time within the limits must set it again.
    EXPECT_EQ(period.Time(), 7000);
    period.SetClampedTime(period.Time());
    EXPECT_EQ(period.Time(), 5000);
    EXPECT_FALSE(period.CanIncrement());
    EXPECT_TRUE(period.CanDecrement());
    EXPECT_DOUBLE_EQ(period.Position(), 1.0);
    // Position and SetPosition are inverses, so a slider never jumps when grabbed.
    period.SetClampedTime(2550);
    // With limits 100 to 5000 this is (2550 - 100) / 4900 = 0.5, and setting 0.5 gives 100 + 2450
    // = 2550 again.
    const double position = period.Position();
    period.SetPosition(position, true);
    EXPECT_EQ(period.Time(), 2550);
    period.SetClampedTime(0);
    EXPECT_EQ(period.Time(), 100);
    EXPECT_FALSE(period.CanDecrement());
    EXPECT_DOUBLE_EQ(period.Position(), 0.0);
    // Ten ticks divide the range evenly, so tick 3 lies at 3 / 10 whatever the limits are.
    EXPECT_EQ(period.TickCount(), 10);
    EXPECT_DOUBLE_EQ(period.TickPosition(3), 0.3);
}

TEST_F(TimeAdjusterTest, TextIsEmptyWhileInvalidAndEveryChangeIsReported)
{
    TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
    site->AddAdjuster(&time);
    // An empty property value makes the adjuster invalid, which shows as empty text rather than as
    // 00:00.000.
    time.SetValueFromBinStruct(PropertyValue());
    EXPECT_FALSE(time.IsValid());
    EXPECT_EQ(time.Text(), "");
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    // The observer listens for event 6, the message id given to the constructor, and not for the
    // adjuster id 5 that the site's reports carry.
    observer->Watch(&time, 6);
    time.SetText("1:00", false);
    EXPECT_TRUE(time.IsValid());
    EXPECT_EQ(time.Text(), "01:00.000");
    time.SetClampedTime(99);
    // The two reports come from SetText and SetClampedTime. The first carries the false passed to
    // SetText; SetClampedTime takes no such argument and reports a final change.
    ASSERT_EQ(site->reports.size(), 2u);
    EXPECT_EQ(site->reports[0].adjusterId, 5u);
    EXPECT_FALSE(site->reports[0].final);
    EXPECT_TRUE(site->reports[1].final);
    EXPECT_EQ(observer->events, (std::vector<DWORD>{6, 6}));
}

// One way to make an action, with the time in milliseconds that must hold after executing it and
// again after redoing it.
struct ActionCase
{
    const char *what;
    std::function<IAction *(TimeAdjuster &)> make;
    LONG after;
};

TEST_F(TimeAdjusterTest, ActionsAreUndoableAndNoneWhenTheTimeStays)
{
    // All start at 2000 with limits 0 to 60000: "1:30" is 90000 and stops at 60000, and position
    // 0.25 is 15000. The actions clamp as the setters do.
    const ActionCase cases[] = {
        {"text", [](TimeAdjuster &t) { return t.MakeSetTextAction("1:30", 1); }, 60000},
        {"double", [](TimeAdjuster &t) { return t.MakeSetDoubleAction(0.5, 1); }, 500},
        {"position", [](TimeAdjuster &t) { return t.MakeSetPositionAction(0.25, 1); }, 15000},
        {"increment", [](TimeAdjuster &t) { return t.MakeIncrementAction(1); }, 2001},
        {"decrement", [](TimeAdjuster &t) { return t.MakeDecrementAction(1); }, 1999},
    };
    for (const ActionCase &c : cases)
    {
        TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
        time.SetName("Follow Time");
        time.SetLimits(0, 60000);
        time.SetClampedTime(2000);
        auto *owner = new RecordingSite;
        COMPtr<IAdjusterSite> ownerRef(owner);
        owner->AddAdjuster(&time);
        COMPtr<IUndoHistory> history = NewUndoHistory();
        history->Execute(c.make(time));
        ASSERT_EQ(history->CanUndo(), S_OK) << c.what;
        EXPECT_EQ(time.Time(), c.after) << c.what;
        // The undo entry takes its name from the site that owns the adjuster, which is why the
        // adjuster is added to a site before the action is made.
        EXPECT_EQ(UndoName(history.get()), owner->UndoText(&time)) << c.what;
        ASSERT_EQ(history->Undo(), S_OK) << c.what;
        EXPECT_EQ(time.Time(), 2000) << c.what;
        ASSERT_EQ(history->Redo(), S_OK) << c.what;
        EXPECT_EQ(time.Time(), c.after) << c.what;
        // Clearing drops the actions while the stack adjuster they change still exists.
        history->Clear();
    }
    TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
    time.SetClampedTime(2000);
    // An action is made only if the resulting milliseconds differ: "2" is 2000, and 2.0004 s is
    // cut to 2000 as well. Callers must therefore expect a null action.
    EXPECT_EQ(time.MakeSetTextAction("2", 1), nullptr);
    EXPECT_EQ(time.MakeSetDoubleAction(2.0004, 1), nullptr);
    time.SetClampedTime(0);
    EXPECT_EQ(time.MakeDecrementAction(1), nullptr);
}
} // namespace

namespace {
struct TypedTimeCase
{
    const char *text;
    // The time after the text was typed over 2 s, and what the field shows then.
    LONG expected;
    const char *shown;
};

// Typed times as the fields hand them over, directly and as an undoable action; an empty field leaves the
// time as it was instead of taking the longest time.
TEST_F(TimeAdjusterTest, TypedTimesReadAsMinutesAndSecondsAndAnEmptyTextChangesNothing)
{
    // "120:00" is 7200000 ms and stops at 5999999. Empty text and unreadable text differ: "" keeps
    // the 2000 already there, while "abc" reads as 0.
    const TypedTimeCase cases[] = {
        {"1:02.5", 62500, "01:02.500"},
        {":5", 5000, "00:05.000"},
        {"2.25", 2250, "00:02.250"},
        // Thousandths the user typed are kept although they have no exact binary form.
        {"1.001", 1001, "00:01.001"},
        {"2.001", 2001, "00:02.001"},
        {"99:59.999", 5999999, "99:59.999"},
        {"120:00", 5999999, "99:59.999"},
        {"", 2000, "00:02.000"},
        {"abc", 0, "00:00.000"},
    };
    for (const TypedTimeCase &c : cases)
    {
        TimeAdjuster direct(Adjuster::StaticLifetime, 5, 6);
        direct.SetClampedTime(2000);
        direct.SetText(c.text, true);
        EXPECT_EQ(direct.Time(), c.expected) << c.text;
        EXPECT_EQ(direct.Text(), c.shown) << c.text;

        TimeAdjuster clamped(Adjuster::StaticLifetime, 5, 6);
        clamped.SetClampedTime(2000);
        clamped.SetClampedTime(ORX::String(c.text));
        EXPECT_EQ(clamped.Time(), c.expected) << c.text;

        TimeAdjuster undoable(Adjuster::StaticLifetime, 5, 6);
        undoable.SetClampedTime(2000);
        COMPtr<IUndoHistory> history = NewUndoHistory();
        IAction *action = undoable.MakeSetTextAction(c.text, 1);
        // No action may be made exactly when the time would stay at 2000, which in this table is
        // the empty text.
        EXPECT_EQ(action == nullptr, c.expected == 2000) << c.text;
        if (action)
            history->Execute(action);
        EXPECT_EQ(undoable.Time(), c.expected) << c.text;
    }
}

// The start time, one step, and what must hold afterwards. The two flags describe the state after
// the step, not before it.
struct TimeLimitCase
{
    const char *what;
    LONG start;
    std::function<void(TimeAdjuster &)> step;
    LONG expected;
    bool canIncrement;
    bool canDecrement;
};

// The steps stop at both ends of the range, and so do the actions made from them.
TEST_F(TimeAdjusterTest, StepsStopAtEachLimit)
{
    // 7000 s is 7000000 ms, above the maximum of 5999999, so it lands there and only a decrement
    // remains possible; -5 s lands on zero, where only an increment does.
    const TimeLimitCase cases[] = {
        {"up at the maximum", 5999999, [](TimeAdjuster &t) { t.Increment(1, true); }, 5999999, false, true},
        {"down at the maximum", 5999999, [](TimeAdjuster &t) { t.Decrement(1, true); }, 5999998, true, true},
        {"down at zero", 0, [](TimeAdjuster &t) { t.Decrement(1, true); }, 0, true, false},
        {"up at zero", 0, [](TimeAdjuster &t) { t.Increment(1, true); }, 1, true, true},
        {"7000 s", 0, [](TimeAdjuster &t) { t.SetDouble(7000.0, true); }, 5999999, false, true},
        {"-5 s", 3000, [](TimeAdjuster &t) { t.SetDouble(-5.0, true); }, 0, true, false},
    };
    for (const TimeLimitCase &c : cases)
    {
        TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
        time.SetClampedTime(c.start);
        c.step(time);
        EXPECT_EQ(time.Time(), c.expected) << c.what;
        EXPECT_EQ(time.CanIncrement(), c.canIncrement) << c.what;
        EXPECT_EQ(time.CanDecrement(), c.canDecrement) << c.what;
    }
    TimeAdjuster time(Adjuster::StaticLifetime, 5, 6);
    time.SetClampedTime(TimeAdjuster::kDefaultMaximum);
    // At a limit the step would leave the time unchanged, so there is nothing to undo and no
    // action is returned.
    EXPECT_EQ(time.MakeIncrementAction(1), nullptr);
    EXPECT_EQ(time.Text(), "99:59.999");
    time.SetClampedTime(0);
    EXPECT_EQ(time.MakeDecrementAction(1), nullptr);
    EXPECT_EQ(time.Text(), "00:00.000");
}
} // namespace
