#pragma once
// GetSystemInfo and GetVersionExA over sysconf and uname. Linux reports itself as the NT platform
// family (platform id 2) with the kernel's release as its version; the allocation granularity is the
// page size, the unit in which Linux maps memory.

#include "platform/Types.h"

#include <cstdint>

struct SYSTEM_INFO
{
    WORD wProcessorArchitecture = 0;
    WORD wReserved = 0;
    DWORD dwPageSize = 0;
    void *lpMinimumApplicationAddress = nullptr;
    void *lpMaximumApplicationAddress = nullptr;
    std::uintptr_t dwActiveProcessorMask = 0;
    DWORD dwNumberOfProcessors = 0;
    DWORD dwProcessorType = 0;
    DWORD dwAllocationGranularity = 0;
    WORD wProcessorLevel = 0;
    WORD wProcessorRevision = 0;
};

struct OSVERSIONINFOA
{
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

// The size Windows expects in dwOSVersionInfoSize for this record (its Windows layout).
constexpr DWORD kOsVersionInfoASize = 148;

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr WORD PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

void GetSystemInfo(SYSTEM_INFO *info);
// FALSE unless dwOSVersionInfoSize is 148 (or 156, the extended record's size).
BOOL GetVersionExA(OSVERSIONINFOA *info);
