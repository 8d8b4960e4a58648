/*
 * Checks the calendar and time arithmetic behind a macro's wait steps, using fixed inputs and no
 * real clock. The tests climb from day numbers to seconds since the start of 1970, then to time
 * texts, and last to a whole wait plan with its milliseconds and text. The current time is passed
 * into the plan as a value, so each result can be worked out by hand.
 */
#include "host/macros/MacroWaitClock.h"

#include <gtest/gtest.h>

namespace {
MacroTimeFormat twelveHourColon()
{
    MacroTimeFormat format;
    format.uses24HourClock = false;
    return format;
}

TEST(MacroWaitClockTest, DayNumbersFollowTheCalendarAndRefuseDatesThatDoNotExist)
{
    struct Case
    {
        int year, month, day;
        // Existing dates count up by one a day, also from 29 February to 1 March 2000; 0 means
        // refused. Year 99 is refused and not read as 1999, and 1900 has no 29 February.
        long expected;
    };
    const Case cases[] = {
        {1970, 1, 1, 2440588}, {1970, 1, 2, 2440589},  {2000, 2, 29, 2451604}, {2000, 3, 1, 2451605},
        {99, 1, 1, 0},         {2000, 13, 1, 0},       {2000, 0, 1, 0},        {2000, 2, 30, 0},
        {1900, 2, 29, 0},      {2024, 2, 29, 2460370}, {2023, 2, 29, 0},       {2026, 4, 31, 0},
        {2026, 12, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MacroDayNumber(c.year, c.month, c.day), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(MacroWaitClockTest, SecondsOfALocalTimeAndTheDateOfAMomentAgree)
{
    EXPECT_EQ(MacroSecondsOfDate(1970, 1, 2), 86400.0);
    // 1:02:03.500 is 3600 + 120 + 3 + 0.5 seconds.
    EXPECT_EQ(MacroSecondsOf(MacroLocalTime{1970, 1, 1, 1, 2, 3, 500}), 3723.5);
    struct Date
    {
        int year, month, day;
    };
    for (const Date &d : {Date{1970, 1, 1}, Date{1999, 12, 31}, Date{2000, 2, 29}, Date{2000, 3, 1},
                          Date{2026, 12, 12}, Date{2100, 3, 1}, Date{1969, 7, 20}})
    {
        // The added 43210.25 seconds is just past noon, so the date must be rounded down to its
        // day. For 1969 the seconds are negative, and cutting toward zero would give 21 July
        // instead of 20.
        const MacroLocalTime date = MacroDateOf(MacroSecondsOfDate(d.year, d.month, d.day) + 43210.25);
        EXPECT_EQ(date.year, d.year);
        EXPECT_EQ(date.month, d.month);
        EXPECT_EQ(date.day, d.day) << d.year << "-" << d.month;
    }
}

TEST(MacroWaitClockTest, TimeTextsByKindAndClock)
{
    MacroTimeFormat dots;
    dots.separator = ORX::String(".");
    struct Case
    {
        double seconds;
        int kind;
        MacroTimeFormat format;
        const char *expected;
    };
    // A duration ignores the clock setting and runs past 24 hours, ending in a space where AM or
    // PM would stand. TimeOfDay follows the setting, while TwelveHour shows AM or PM regardless.
    // Rounding to hundredths carries over: 9.999 becomes 10.00.
    const Case cases[] = {
        {90, MacroTimeKind::Duration, MacroTimeFormat(), "0:01:30.00 "},
        {480, MacroTimeKind::Duration, twelveHourColon(), "0:08:00.00 "},
        {25 * 3600, MacroTimeKind::Duration, MacroTimeFormat(), "25:00:00.00 "},
        {86370, MacroTimeKind::Duration, MacroTimeFormat(), "23:59:30.00 "},
        {50400, MacroTimeKind::TimeOfDay, twelveHourColon(), "2:00:00.00 PM"},
        {50400, MacroTimeKind::TimeOfDay, MacroTimeFormat(), "14:00:00.00 "},
        {43200, MacroTimeKind::TimeOfDay, twelveHourColon(), "12:00:00.00 PM"},
        {0, MacroTimeKind::TwelveHour, MacroTimeFormat(), "12:00:00.00 AM"},
        {3600 * 9 + 5.5, MacroTimeKind::TwelveHour, MacroTimeFormat(), "9:00:05.50 AM"},
        {9.999, MacroTimeKind::Duration, MacroTimeFormat(), "0:00:10.00 "},
        {0.000001, MacroTimeKind::Duration, MacroTimeFormat(), "0:00:00.00 "},
        {90, MacroTimeKind::Duration, dots, "0.01.30.00 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatMacroTime(c.seconds, c.kind, c.format).narrow(), c.expected) << c.seconds;
}

TEST(MacroWaitClockTest, AWaitStepPlansItsDurationAndText)
{
    struct Case
    {
        const char *name;
        MacroWaitData data;
        MacroLocalTime now;
        DWORD milliseconds;
        const char *text;
    };
    // The first value is in seconds and the third is the mode: 0 waits that long, 1 until that
    // time of day, 2 until its next multiple. At 14:00:30 the wait for 14:00 runs to the next day,
    // 86400 - 30 = 86370 seconds. At 10:07 the next multiple of 900 seconds is 10:15, 480 seconds
    // away. An unknown mode still waits, but without text. The longest wait is one below the
    // largest DWORD, and its text keeps the uncut time.
    const Case cases[] = {
        {"for 90 s", {90, 0, 0, 0}, {2026, 5, 4, 10, 0, 0, 0}, 90000, "Waiting for 0:01:30.00 "},
        {"until 14:00 at 13:59:30",
         {50400, 0, 1, 0},
         {2026, 5, 4, 13, 59, 30, 0},
         30000,
         "Waiting until 2:00:00.00 PM"},
        {"until 14:00 at 14:00:30",
         {50400, 0, 1, 0},
         {2026, 5, 4, 14, 0, 30, 0},
         86370000,
         "Waiting until 2:00:00.00 PM"},
        {"until the next 15 min at 10:07",
         {900, 0, 2, 0},
         {2026, 5, 4, 10, 7, 0, 0},
         480000,
         "Waiting for 0:08:00.00 "},
        {"until the next 15 min at 10:07:00.250",
         {900, 0, 2, 0},
         {2026, 5, 4, 10, 7, 0, 250},
         479750,
         "Waiting for 0:07:59.75 "},
        {"unknown mode", {5, 0, 7, 0}, {2026, 5, 4, 10, 0, 0, 0}, 5000, ""},
        {"an interval of 0 ends at once",
         {0, 0, 2, 0},
         {2026, 5, 4, 10, 0, 0, 0},
         0,
         "Waiting for 0:00:00.00 "},
        {"a negative time waits nothing",
         {-3, 0, 0, 0},
         {2026, 5, 4, 10, 0, 0, 0},
         0,
         "Waiting for 0:00:00.00 "},
        {"a time beyond the longest wait is cut",
         {1e7, 0, 0, 0},
         {2026, 5, 4, 10, 0, 0, 0},
         4294967294u,
         "Waiting for 2777:46:40.00 "},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const MacroWaitPlan plan = PlanMacroWait(c.data, c.now, twelveHourColon());
        EXPECT_EQ(plan.milliseconds, c.milliseconds);
        EXPECT_EQ(plan.text.narrow(), c.text);
    }
}
} // namespace
