/*
 * Records the machine and system description once, on first use, and answers the Windows family
 * questions from it.
 */
#include "kscore/lib/util/SystemInfo.h"

SystemInfo::SystemInfo()
{
    GetSystemInfo(&systemInfo);
    versionInfo.dwOSVersionInfoSize = kOsVersionInfoASize;
    GetVersionExA(&versionInfo);
    // Relies on a power of two: granularity 0x10000 gives a mask with the low 16 bits clear.
    allocationMask = ~(static_cast<std::uintptr_t>(systemInfo.dwAllocationGranularity) - 1);
}

const SystemInfo &GetSystemInfoRecord()
{
    static const SystemInfo info;
    return info;
}

bool IsWindowsNT()
{
    return GetSystemInfoRecord().versionInfo.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool IsWindows98OrMe()
{
    const OSVERSIONINFOA &v = GetSystemInfoRecord().versionInfo;
    return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
           (v.dwMajorVersion > 4 || (v.dwMajorVersion == 4 && v.dwMinorVersion != 0));
}
