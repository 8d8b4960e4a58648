/*
 * Does the time arithmetic of wait steps: reads the local clock, turns dates into seconds and
 * back, writes times as text and works out how long a wait lasts. Dates pass through a day number,
 * and seconds count from the start of 1 January 1970 in local time. PlanMacroWait brings these
 * together, taking the clock reading as an argument, so the same input gives the same plan.
 */
#include "host/macros/MacroWaitClock.h"

#include "platform/Locale.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/time.h>

namespace {
constexpr double kSecondsPerDay = 86400.0;
// One below the largest 32-bit value, a little under 50 days; PlanMacroWait cuts longer waits to
// this.
constexpr double kLongestWaitMilliseconds = 4294967294.0;
// Seconds print as 0 below this.
constexpr double kSecondsEpsilon = 0.000005;

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    // The month must be 1 to 12, as it indexes the table; MacroDayNumber tests it before calling.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

long epochDay()
{
    return MacroDayNumber(1970, 1, 1);
}

ORX::String localeText(LCTYPE type, const char *fallback)
{
    // A locale text that does not fit makes the call fail, and the fallback is used.
    char buffer[16] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) <= 0)
        return ORX::String(fallback);
    return ORX::String(buffer);
}
} // namespace

MacroLocalTime CurrentLocalTime()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0.
    return MacroLocalTime{local.tm_year + 1900,
                          local.tm_mon + 1,
                          local.tm_mday,
                          local.tm_hour,
                          local.tm_min,
                          local.tm_sec,
                          static_cast<int>(now.tv_usec / 1000)};
}

MacroTimeFormat UserTimeFormat()
{
    MacroTimeFormat format;
    format.separator = localeText(LOCALE_STIME, ":");
    format.am = localeText(LOCALE_S1159, "AM");
    format.pm = localeText(LOCALE_S2359, "PM");
    format.uses24HourClock = localeText(LOCALE_ITIME, "1") == "1";
    return format;
}

long MacroDayNumber(int year, int month, int day)
{
    // 0 marks an impossible date, such as 29 February 1970, or a year before 100.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return 0;
    long m = month;
    long y = year;
    // The year is counted from March, so the leap day comes last: January 1970 becomes month 10 of
    // 1969. For 1 January 1970 the sum is 306 + 1721119 + 693960 + 25202 + 1 = 2440588.
    if (m < 3)
    {
        m += 9;
        y -= 1;
    }
    else
        m -= 3;
    return (153 * m + 2) / 5 + 1721119 + (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 + day;
}

double MacroSecondsOfDate(int year, int month, int day)
{
    return static_cast<double>(MacroDayNumber(year, month, day) - epochDay()) * kSecondsPerDay;
}

double MacroSecondsOf(const MacroLocalTime &time)
{
    return MacroSecondsOfDate(time.year, time.month, time.day) + time.hour * 3600.0 + time.minute * 60.0 +
           time.second + time.millisecond / 1000.0;
}

MacroLocalTime MacroDateOf(double seconds)
{
    // The inverse of the day number: 146097 days in 400 years, 1461 in 4.
    long n = static_cast<long>(std::floor(seconds / kSecondsPerDay)) + epochDay() - 1721119;
    // For second 0, n is 719469: 19 centuries, then 69 years, then month 10 and day 1. The
    // March-based month 10 becomes January and the year moves on to 1970.
    long y = (4 * n - 1) / 146097;
    n = 4 * n - 1 - 146097 * y;
    long d = n / 4;
    n = (4 * d + 3) / 1461;
    d = 4 * d + 3 - 1461 * n;
    d = (d + 4) / 4;
    long m = (5 * d - 3) / 153;
    d = 5 * d - 3 - 153 * m;
    d = (d + 5) / 5;
    y = 100 * y + n;
    if (m < 10)
        m += 3;
    else
    {
        m -= 9;
        y += 1;
    }
    MacroLocalTime date;
    date.year = static_cast<int>(y);
    date.month = static_cast<int>(m);
    date.day = static_cast<int>(d);
    return date;
}

ORX::String FormatMacroTime(double seconds, int kind, const MacroTimeFormat &format)
{
    // Written as a negation so that NaN becomes 0 as well as negative values.
    if (!(seconds > 0))
        seconds = 0;
    const double wholeHours = std::floor(seconds / 3600.0);
    long hours = static_cast<long>(std::fmod(wholeHours, 24.0));
    const long minutes = static_cast<long>(std::fmod(std::floor(seconds / 60.0), 60.0));
    double secs = std::fmod(seconds, 60.0);
    const bool pm = hours >= 12;
    // A duration keeps hours beyond a day: 90000 seconds give 25 hours here, but 1 as a time of
    // day.
    if (kind == MacroTimeKind::Duration)
        hours = static_cast<long>(wholeHours);
    const bool twelveHour =
        kind == MacroTimeKind::TwelveHour || (kind == MacroTimeKind::TimeOfDay && !format.uses24HourClock);
    if (twelveHour)
    {
        // 13 becomes 1, 0 becomes 12, and 12 stays for noon.
        if (pm && hours > 12)
            hours -= 12;
        else if (!pm && hours == 0)
            hours = 12;
    }
    if (secs < kSecondsEpsilon)
        secs = 0;
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.2f", secs);
    std::string secondsPart = secondsText;
    // A point at position 1 means a single digit before it: "5.25" becomes "05.25".
    if (secondsPart.find('.') == 1)
        secondsPart.insert(0, "0");
    char minutesText[8];
    std::snprintf(minutesText, sizeof minutesText, "%02ld", minutes);

    ORX::String text(std::to_string(hours));
    text += format.separator;
    text += ORX::String(minutesText);
    text += format.separator;
    text += ORX::String(secondsPart);
    text += u' ';
    if (twelveHour)
        text += pm ? format.pm : format.am;
    return text;
}

MacroWaitPlan PlanMacroWait(const MacroWaitData &data, const MacroLocalTime &now,
                            const MacroTimeFormat &format)
{
    const double nowSeconds = MacroSecondsOf(now);
    const double midnight = MacroSecondsOfDate(now.year, now.month, now.day);
    const double t = data.seconds;
    double duration = t;
    MacroWaitPlan plan;
    switch (data.mode)
    {
    case MacroWaitData::WaitFor:
        plan.text = "Waiting for " + FormatMacroTime(t, MacroTimeKind::Duration, format);
        break;
    case MacroWaitData::WaitUntil: {
        const double target = midnight + t;
        // A time already reached today means tomorrow: at 10:00, a wait until 9:00 lasts 82800
        // seconds. At exactly the target time it lasts a full day.
        duration = nowSeconds < target ? target - nowSeconds : target + kSecondsPerDay - nowSeconds;
        plan.text = "Waiting until " + FormatMacroTime(t, MacroTimeKind::TimeOfDay, format);
        break;
    }
    case MacroWaitData::WaitUntilNext: {
        // An interval of 0 (or less) has no next multiple: the wait ends at once.
        const double elapsed = nowSeconds - midnight;
        // Multiples count from midnight. With t = 900 at 10:01:40, elapsed is 36100, the next
        // multiple 36900 and the wait 800 seconds; exactly on a multiple, a whole interval is
        // waited.
        duration = t > 0 ? (std::floor(elapsed / t) + 1) * t - elapsed : 0;
        plan.text = "Waiting for " + FormatMacroTime(duration, MacroTimeKind::Duration, format);
        break;
    }
    // Any other mode waits the given seconds and sets no text.
    default:
        break;
    }
    const double milliseconds = std::trunc(duration * 1000.0);
    // The limits are tested before the cast, since converting a double outside DWORD's range is
    // undefined; NaN ends up as 0.
    if (!(milliseconds > 0))
        plan.milliseconds = 0;
    else if (milliseconds > kLongestWaitMilliseconds)
        plan.milliseconds = static_cast<DWORD>(kLongestWaitMilliseconds);
    else
        plan.milliseconds = static_cast<DWORD>(milliseconds);
    return plan;
}
