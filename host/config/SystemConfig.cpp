/*
 * Gathers facts about the machine and writes them as the "System" page. ReadSystemFacts combines
 * Windows-style calls for version and processor with POSIX and Linux calls for names and memory; a
 * source that reports failure leaves its fields at their defaults or empty. Write uses either the
 * facts given at construction or a fresh reading, takes one set per text so that its lines agree,
 * and ignores the mode.
 */
#include "host/config/SystemConfig.h"

#include "platform/SystemInfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace {
constexpr DWORD kProcessor386 = 386;
constexpr DWORD kProcessor486 = 486;
constexpr DWORD kProcessorPentium = 586;

std::string platformName(const SystemFacts &facts)
{
    switch (facts.platformId)
    {
    case VER_PLATFORM_WIN32s:
        return "Win32s on Windows 3.1";
    case VER_PLATFORM_WIN32_WINDOWS:
        // 4.0 is named Windows 95; 4.10 and anything later in this family is named Windows 98.
        return facts.majorVersion > 4 || (facts.majorVersion == 4 && facts.minorVersion > 0) ? "Windows 98"
                                                                                             : "Windows 95";
    case VER_PLATFORM_WIN32_NT:
        return facts.ntFamilyName;
    default:
        return "Unknown operating system";
    }
}

std::string processorName(DWORD type)
{
    switch (type)
    {
    case kProcessor386:
        return "80386";
    case kProcessor486:
        return "80486";
    case kProcessorPentium:
        return "Pentium";
    default:
        return "unknown";
    }
}

std::string computerName()
{
    // The zeroed array and the size one short keep the name NUL-terminated even if gethostname
    // cuts it off.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string userName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are
    // tested. The name lies in the local buffer and must be copied out before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return found->pw_name;
}
} // namespace

SystemFacts ReadSystemFacts()
{
    SystemFacts facts;
    OSVERSIONINFOA version;
    // GetVersionExA checks this size to tell which structure it was given, so it must be set
    // before the call.
    version.dwOSVersionInfoSize = kOsVersionInfoASize;
    if (GetVersionExA(&version))
    {
        facts.platformId = version.dwPlatformId;
        facts.majorVersion = version.dwMajorVersion;
        facts.minorVersion = version.dwMinorVersion;
        facts.buildNumber = version.dwBuildNumber;
        facts.servicePack = version.szCSDVersion;
    }
    utsname names{};
    // Replaces the default family name with the kernel's, "Linux" for example; platformName shows
    // it only for the NT platform id.
    if (uname(&names) == 0)
        facts.ntFamilyName = names.sysname;
    facts.computerName = computerName();
    facts.userName = userName();

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    facts.processorCount = system.dwNumberOfProcessors;
    facts.processorType = system.dwProcessorType;
    facts.pageSize = system.dwPageSize;

    struct sysinfo memory
    {
    };
    if (sysinfo(&memory) == 0)
    {
        // sysinfo counts memory in blocks of mem_unit bytes. A unit of 0 is taken as 1, so the
        // sizes do not all become 0.
        const std::uint64_t unit = memory.mem_unit ? memory.mem_unit : 1;
        facts.totalPhysical = memory.totalram * unit;
        facts.availablePhysical = memory.freeram * unit;
        facts.totalSwap = memory.totalswap * unit;
        facts.availableSwap = memory.freeswap * unit;
    }
    return facts;
}

std::string FormatMemorySize(std::uint64_t bytes)
{
    static constexpr char kUnits[] = " KMGT";
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // The comparison is strict, so exactly 1024 stays in bytes.
    while (value > 1024.0 && unit < sizeof kUnits - 1)
    {
        value /= 1024;
        ++unit;
    }
    // Adding 0.6 before cutting off the fraction rounds up from about .4: 1536 bytes is 1.5 and
    // gives "2K", while 1400 is about 1.37 and gives "1K".
    std::string text = std::to_string(static_cast<std::uint64_t>(value + 0.6));
    if (unit < sizeof kUnits - 1)
        text += kUnits[unit];
    return text;
}

ORX::String SystemConfig::Title()
{
    return "System";
}

void SystemConfig::Write(std::ostream &out, DWORD)
{
    const SystemFacts facts = mFacts ? *mFacts : ReadSystemFacts();
    // Windows 95 and 98 repeat the version in the build number's high word, so only the low word
    // is written: 0x040A07CE shows as 1998.
    out << platformName(facts) << " version " << facts.majorVersion << "." << facts.minorVersion << ", build "
        << (facts.buildNumber & 0xFFFF);
    if (!facts.servicePack.empty())
        out << ",  " << facts.servicePack;
    out << kConfigLineEnd;
    out << "Computer name: " << facts.computerName << kConfigLineEnd;
    out << "User name: " << facts.userName << kConfigLineEnd;
    // The count is written for the NT family alone, but the plural below follows it on every
    // platform.
    if (facts.platformId == VER_PLATFORM_WIN32_NT)
        out << facts.processorCount << " ";
    out << processorName(facts.processorType) << " processor" << (facts.processorCount != 1 ? "s" : "")
        << kConfigLineEnd;
    out << "Memory page size: " << FormatMemorySize(facts.pageSize) << kConfigLineEnd;
    out << "Total physical memory: " << FormatMemorySize(facts.totalPhysical) << kConfigLineEnd;
    out << "Available physical memory: " << FormatMemorySize(facts.availablePhysical) << kConfigLineEnd;
    out << "Total virtual swap space: " << FormatMemorySize(facts.totalSwap) << kConfigLineEnd;
    out << "Available virtual swap space: " << FormatMemorySize(facts.availableSwap) << kConfigLineEnd;
}
