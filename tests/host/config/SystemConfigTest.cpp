// The system page: its lines for given facts, the sizes with units, and the running system's facts.

#include "host/config/SystemConfig.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// Checks the system page by writing it to a string, either from facts filled in by hand or from
// those of the running system. The helpers cut single lines out of that text, so a test can look
// at the operating system or the processor line alone. The fixed order of the lines matters to
// them, as a line is found by its position. The size formatting is checked on its own, since the
// memory lines depend on it.
std::string pageText(const SystemFacts &facts)
{
    SystemConfig page(facts);
    std::ostringstream out;
    page.Write(out, 0);
    return out.str();
}

// Without a line end find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string &text)
{
    return text.substr(0, text.find("\r\n"));
}

// Counts from 0 and steps over one "\r\n" per line. The text must have at least index line ends,
// because npos + 2 wraps around to 1.
std::string line(const std::string &text, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

// Past T the unit is left out.
TEST(FormatMemorySize, DividesWhileAboveOneUnitAndRoundsFromSixTenths)
{
    struct Case
    {
        std::uint64_t bytes;
        const char *text;
    };
    // A value is divided by 1024 only while it is above 1024, so 1024 keeps the blank of plain
    // bytes and 2^40 stays "1024G". The fraction is kept between divisions: one byte more than
    // 2^40 is just above 1024G and becomes "1T". Rounding comes last: 1536 is 1.5 and gives "2K",
    // 1433 is about 1.4 and gives "1K".
    const Case cases[] = {
        {0, "0 "},
        {1024, "1024 "},
        {1025, "1K"},
        {4096, "4K"},
        {1536, "2K"},
        {1433, "1K"},
        {2147483648ull, "2G"},
        {17179869184ull, "16G"},
        {0xFFFFFFFFull, "4G"},
        {1099511627776ull, "1024G"},
        {1099511627777ull, "1T"},
        {1125899906842624ull * 5, "5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatMemorySize(c.bytes), c.text) << c.bytes;
}

TEST(SystemConfig, TitleIsSystem)
{
    SystemConfig page;
    EXPECT_EQ(page.Title(), "System");
}

TEST(SystemConfig, WritesEveryLineInOrder)
{
    SystemFacts facts;
    facts.platformId = VER_PLATFORM_WIN32_NT;
    facts.majorVersion = 5;
    facts.minorVersion = 1;
    facts.buildNumber = 2600;
    facts.servicePack = "Service Pack 3";
    facts.computerName = "STAGE";
    facts.userName = "op";
    facts.processorCount = 2;
    facts.processorType = 586;
    facts.pageSize = 4096;
    facts.totalPhysical = 2147483648ull;
    facts.availablePhysical = 1025;
    facts.totalSwap = 1024;
    facts.availableSwap = 0;
    // The comma and two blanks after the build number belong to the service pack; with none the
    // line ends at the number, as the next test shows.
    EXPECT_EQ(pageText(facts), "Windows NT version 5.1, build 2600,  Service Pack 3\r\n"
                               "Computer name: STAGE\r\n"
                               "User name: op\r\n"
                               "2 Pentium processors\r\n"
                               "Memory page size: 4K\r\n"
                               "Total physical memory: 2G\r\n"
                               "Available physical memory: 1K\r\n"
                               "Total virtual swap space: 1024 \r\n"
                               "Available virtual swap space: 0 \r\n");
}

TEST(SystemConfig, NamesTheOperatingSystemByPlatformAndVersion)
{
    struct Case
    {
        DWORD platform;
        DWORD major;
        DWORD minor;
        const char *line;
    };
    // On platform 1 only version 4.0 is Windows 95; 4.10 and 5.0 both count as Windows 98. The
    // build number 0x040A0007 is cut to its low word, 7, in all of these rows, not just those of
    // platform 1.
    const Case cases[] = {
        {0, 3, 10, "Win32s on Windows 3.1 version 3.10, build 7"},
        {1, 4, 0, "Windows 95 version 4.0, build 7"},
        {1, 4, 10, "Windows 98 version 4.10, build 7"},
        {1, 5, 0, "Windows 98 version 5.0, build 7"},
        {2, 6, 1, "Windows NT version 6.1, build 7"},
        {3, 1, 0, "Unknown operating system version 1.0, build 7"},
    };
    for (const Case &c : cases)
    {
        SystemFacts facts;
        facts.platformId = c.platform;
        facts.majorVersion = c.major;
        facts.minorVersion = c.minor;
        // The Windows 95 family keeps its version in the high word of the build number.
        facts.buildNumber = 0x040A0007;
        EXPECT_EQ(firstLine(pageText(facts)), c.line) << c.platform;
    }
}

TEST(SystemConfig, CountsProcessorsOnlyOnTheNtFamilyButAlwaysSaysPlural)
{
    struct Case
    {
        DWORD platform;
        DWORD count;
        DWORD type;
        const char *line;
    };
    // The number is printed for platform 2 and left out for platform 1, but the count still
    // decides between "processor" and "processors" on both. A type without a name, such as 8664,
    // is written as unknown.
    const Case cases[] = {
        {2, 1, 586, "1 Pentium processor"},   {2, 2, 486, "2 80486 processors"},
        {1, 1, 386, "80386 processor"},       {1, 2, 586, "Pentium processors"},
        {2, 8, 8664, "8 unknown processors"},
    };
    for (const Case &c : cases)
    {
        SystemFacts facts;
        facts.platformId = c.platform;
        facts.processorCount = c.count;
        facts.processorType = c.type;
        // Index 3 is the processor line, after the version, the computer name and the user name.
        EXPECT_EQ(line(pageText(facts), 3), c.line) << c.count << " " << c.type;
    }
}

TEST(SystemConfig, TheRunningSystemNamesItselfAndItsUser)
{
    const SystemFacts facts = ReadSystemFacts();
    // The platform id is that of the NT family even on Linux; the name printed on the page comes
    // from ntFamilyName.
    EXPECT_EQ(facts.platformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(facts.ntFamilyName, "Linux");
    EXPECT_FALSE(facts.computerName.empty());
    EXPECT_FALSE(facts.userName.empty());
    EXPECT_GE(facts.processorCount, 1u);
    EXPECT_GT(facts.totalPhysical, facts.availablePhysical);
    SystemConfig page;
    std::ostringstream out;
    page.Write(out, 1);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.str().rfind("Linux version ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("User name: " + facts.userName + "\r\n"), std::string::npos);
}
} // namespace
