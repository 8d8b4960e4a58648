#pragma once
// Locale information in the shape of GetLocaleInfoA, read from the user's POSIX locale: LC_NUMERIC
// for the separators, LC_TIME for the time and date texts (as the environment names them:
// LC_ALL, then the category, then LANG). A locale that is not installed reads as "C".

#include "platform/Types.h"

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;

constexpr LCTYPE LOCALE_SLIST = 0x0C;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SDATE = 0x1D;
constexpr LCTYPE LOCALE_STIME = 0x1E;
constexpr LCTYPE LOCALE_ITIME = 0x23;
constexpr LCTYPE LOCALE_S1159 = 0x28;
constexpr LCTYPE LOCALE_S2359 = 0x29;

// Copies the value with its terminator and answers the characters copied; with size 0 answers the
// size needed. 0 on failure (unknown type, or a buffer too small), with errno set.
int GetLocaleInfoA(LCID locale, LCTYPE type, char *buffer, int size);
