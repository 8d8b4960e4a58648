/*
 * Answers GetLocaleInfoA from the user's POSIX locale: readInfo opens a temporary locale, derives
 * the text for the requested type and frees the locale again, and GetLocaleInfoA copies that text
 * out or reports the size it needs. A single byte 0xFF passes between the two as the sign of an
 * unknown type. Nothing is cached, and the process's global locale is not touched.
 */
#include "platform/Locale.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace {
// The first character of a strftime format that is neither a conversion nor a letter: the separator
// between its fields ("%d.%m.%Y" gives ".").
std::string fieldSeparator(const char *format, const char *fallback)
{
    for (const char *p = format; p && *p; ++p)
    {
        if (*p == '%')
        {
            if (p[1] == '\0')
                break;
            ++p;
            if (*p == 'E' || *p == 'O')
                ++p;
            // These conversions stand for a whole time or date, so the separator is hidden in
            // their expansion: "%T" means "%H:%M:%S" and gives ":".
            if (*p == 'T' || *p == 'R')
                return ":";
            if (*p == 'D')
                return "/";
            if (*p == 'F')
                return "-";
            continue;
        }
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9'))
            continue;
        return std::string(1, *p);
    }
    // Reached with a null format, an empty one, or one of fields alone such as "%H%M".
    return fallback;
}

// 24-hour clock when the time format uses the 24-hour fields and not the 12-hour one.
bool is24Hour(const char *format)
{
    std::string f = format ? format : "";
    if (f.find("%I") != std::string::npos || f.find("%r") != std::string::npos)
        return false;
    return true;
}

std::string readInfo(LCTYPE type)
{
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!loc)
        loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!loc)
        return {};
    // Holds a copy, because the text nl_langinfo_l points to may not be used after freelocale.
    std::string value;
    switch (type)
    {
    case LOCALE_SDECIMAL:
        value = nl_langinfo_l(RADIXCHAR, loc);
        break;
    case LOCALE_STHOUSAND:
        value = nl_langinfo_l(THOUSEP, loc);
        break;
    case LOCALE_STIME:
        value = fieldSeparator(nl_langinfo_l(T_FMT, loc), ":");
        break;
    case LOCALE_SDATE:
        value = fieldSeparator(nl_langinfo_l(D_FMT, loc), "/");
        break;
    case LOCALE_SLIST:
        // POSIX locales have no list separator; Windows uses ';' where the decimal mark is ','.
        value = std::strcmp(nl_langinfo_l(RADIXCHAR, loc), ",") == 0 ? ";" : ",";
        break;
    case LOCALE_S1159:
        value = nl_langinfo_l(AM_STR, loc);
        break;
    case LOCALE_S2359:
        value = nl_langinfo_l(PM_STR, loc);
        break;
    case LOCALE_ITIME:
        value = is24Hour(nl_langinfo_l(T_FMT, loc)) ? "1" : "0";
        break;
    default:
        freelocale(loc);
        errno = EINVAL;
        return std::string(1, '\xFF'); // marker: unknown type
    }
    freelocale(loc);
    return value;
}
} // namespace

int GetLocaleInfoA(LCID, LCTYPE type, char *buffer, int size)
{
    std::string value = readInfo(type);
    if (value.size() == 1 && value[0] == '\xFF')
        return 0;
    // The terminator counts too, so "." needs 2 and an empty thousands separator 1; a success is
    // thus never mistaken for the failure answer 0.
    int needed = static_cast<int>(value.size()) + 1;
    if (size == 0)
        return needed;
    if (!buffer || size < needed)
    {
        errno = ERANGE;
        return 0;
    }
    std::memcpy(buffer, value.c_str(), static_cast<std::size_t>(needed));
    return needed;
}
