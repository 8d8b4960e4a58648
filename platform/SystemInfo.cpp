/*
 * Both calls clear the caller's record and then fill in what the system reports, so fields not set
 * here read as zero. Page size and processor count have fallbacks for a failing sysconf; a failing
 * uname leaves the version numbers and text empty while the call still succeeds.
 */
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

void GetSystemInfo(SYSTEM_INFO *info)
{
    if (!info)
        return;
    *info = SYSTEM_INFO{};
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__i386__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__arm__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    long page = sysconf(_SC_PAGESIZE);
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    info->dwAllocationGranularity = info->dwPageSize;
    info->lpMinimumApplicationAddress = reinterpret_cast<void *>(std::uintptr_t(info->dwPageSize));
    info->lpMaximumApplicationAddress = reinterpret_cast<void *>(~std::uintptr_t(0) >> 17);
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
    // One bit per processor, stopping at the width of the mask because a larger shift is
    // undefined: 4 processors give 0xF.
    for (DWORD i = 0; i < info->dwNumberOfProcessors && i < sizeof(std::uintptr_t) * 8; ++i)
        info->dwActiveProcessorMask |= std::uintptr_t(1) << i;
}

BOOL GetVersionExA(OSVERSIONINFOA *info)
{
    if (!info || (info->dwOSVersionInfoSize != kOsVersionInfoASize && info->dwOSVersionInfoSize != 156))
    {
        errno = EINVAL;
        return FALSE;
    }
    // Saved across the reset, so the caller can pass the same record again.
    DWORD size = info->dwOSVersionInfoSize;
    *info = OSVERSIONINFOA{};
    info->dwOSVersionInfoSize = size;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    utsname names{};
    if (uname(&names) == 0)
    {
        unsigned major = 0, minor = 0, build = 0;
        // A release of 6.8.0-45-generic gives 6, 8 and 0; parts that don't parse stay 0.
        std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
        info->dwMajorVersion = major;
        info->dwMinorVersion = minor;
        info->dwBuildNumber = build;
        std::string text = std::string(names.sysname) + " " + names.release;
        // Cut to 127 characters so the terminator fits.
        text.resize(std::min(text.size(), sizeof info->szCSDVersion - 1));
        std::memcpy(info->szCSDVersion, text.c_str(), text.size() + 1);
    }
    return TRUE;
}
