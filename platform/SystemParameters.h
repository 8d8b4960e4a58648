#pragma once
// SystemParametersInfoA for the screen-saver and monitor power switches. Linux has no one
// desktop-wide switch a program could flip and put back, so the values are kept per process: a
// set is seen by later gets in this process and changes nothing outside it. All three start on.

#include "platform/Types.h"

constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x10;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x11;
constexpr UINT SPI_GETLOWPOWERACTIVE = 0x53;
constexpr UINT SPI_GETPOWEROFFACTIVE = 0x54;
constexpr UINT SPI_SETLOWPOWERACTIVE = 0x55;
constexpr UINT SPI_SETPOWEROFFACTIVE = 0x56;

constexpr UINT SPIF_UPDATEINIFILE = 0x1;
constexpr UINT SPIF_SENDCHANGE = 0x2;

// Get requests write a BOOL to *value; set requests take the new value in param. FALSE for
// other requests.
BOOL SystemParametersInfoA(UINT action, UINT param, void *value, UINT winIniFlags);
