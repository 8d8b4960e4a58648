#pragma once
// A description of the system and the machine. On Linux the platform reports the NT
// family (platform/SystemInfo.h).

#include "platform/SystemInfo.h"

#include <cstdint>

class SystemInfo
{
public:
    // Fills this instance (GetSystemInfo, then GetVersionExA).
    SystemInfo();

    SYSTEM_INFO systemInfo;
    OSVERSIONINFOA versionInfo;
    // The negated allocation granularity: clears the low bits of an address below the granularity.
    std::uintptr_t allocationMask = 0;
};

// The process-wide instance, filled on first use.
const SystemInfo &GetSystemInfoRecord();

// Platform id 2.
bool IsWindowsNT();
// Platform id 1 and a version above 4.0.
bool IsWindows98OrMe();
