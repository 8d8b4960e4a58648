#pragma once
// The clock of the macro wait step: local calendar dates and times as seconds since 1970-01-01
// 00:00:00 of the local calendar, the texts of durations and times of day, and the plan of a wait
// step (how long the player waits and what it shows meanwhile).

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <array>
#include <functional>

// The local date and time, as the system calendar gives them.
struct MacroLocalTime
{
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

using MacroLocalClock = std::function<MacroLocalTime()>;
// The local date and time now.
MacroLocalTime CurrentLocalTime();

// The parts of the user's regional settings that time texts use.
struct MacroTimeFormat
{
    ORX::String separator = ORX::String(":");
    ORX::String am = ORX::String("AM");
    ORX::String pm = ORX::String("PM");
    bool uses24HourClock = true;
};

// The user's settings as the platform's locale information gives them.
MacroTimeFormat UserTimeFormat();

// Kinds of time text.
namespace MacroTimeKind {
// A time of day, always on a twelve-hour clock.
inline constexpr int TwelveHour = 1;
// A duration: the hours do not wrap at 24.
inline constexpr int Duration = 4;
// A time of day on the user's clock.
inline constexpr int TimeOfDay = 8;
} // namespace MacroTimeKind

// The day number of a date (days counted from a fixed origin, years from March); 0 for a year below
// 100, a month outside 1-12 or a day outside its month.
long MacroDayNumber(int year, int month, int day);
// Seconds from 1970-01-01 to the date's midnight.
double MacroSecondsOfDate(int year, int month, int day);
// Seconds from 1970-01-01 to the local time.
double MacroSecondsOf(const MacroLocalTime &time);
// The date (time fields 0) on which the moment falls.
MacroLocalTime MacroDateOf(double seconds);

// "H:MM:SS.ss " with the regional separator, and on a twelve-hour clock the AM or PM designator.
// Values below 0 print as 0.
ORX::String FormatMacroTime(double seconds, int kind, const MacroTimeFormat &format);

// The intervals of "Wait Until The Next", in the order the wait dialog lists them.
struct MacroWaitInterval
{
    const char *name;
    DWORD seconds;
};
inline constexpr std::array<MacroWaitInterval, 8> kMacroWaitIntervals = {{
    {"Minute", 60},
    {"2 Minutes", 120},
    {"5 Minutes", 300},
    {"10 Minutes", 600},
    {"Quarter Hour", 900},
    {"20 Minutes", 1200},
    {"Half Hour", 1800},
    {"Hour", 3600},
}};

// The wait step's data: the time value (seconds, and a second component carried unchanged), the wait
// mode and whether the step asks for the progress display while it plays.
struct MacroWaitData
{
    enum WaitMode : DWORD
    {
        WaitFor = 0,
        WaitUntil = 1,
        WaitUntilNext = 2,
    };
    double seconds = 0;
    double secondComponent = 0;
    DWORD mode = WaitFor;
    DWORD showDialog = 0;
};

struct MacroWaitPlan
{
    DWORD milliseconds = 0;
    ORX::String text;
};

// How long a wait step waits from now, and its text. Mode 0 waits the time value; mode 1 until that
// many seconds after midnight (tomorrow when the time has passed); mode 2 until the next multiple of
// the interval since midnight; other modes wait the time value without a text. The wait never runs
// below 0 or beyond the player's longest wait.
MacroWaitPlan PlanMacroWait(const MacroWaitData &data, const MacroLocalTime &now,
                            const MacroTimeFormat &format);
