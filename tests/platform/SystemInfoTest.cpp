/*
 * Compares the machine and version queries with what the Linux host reports, and checks that a
 * setting written through SystemParametersInfoA reads back.
 */
#include "platform/SystemInfo.h"
#include "platform/SystemParameters.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
TEST(SystemInfo, MachineAndVersion)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(info.dwAllocationGranularity, info.dwPageSize);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);

    OSVERSIONINFOA version;
    EXPECT_FALSE(GetVersionExA(&version)); // size not set
    version.dwOSVersionInfoSize = kOsVersionInfoASize;
    ASSERT_TRUE(GetVersionExA(&version));
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_GE(version.dwMajorVersion, 2u);
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(std::string(version.szCSDVersion).rfind("Linux ", 0), 0u);
}

TEST(SystemParameters, SettingsArePerProcess)
{
    BOOL value = 7;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &value, 0));
    BOOL before = value;
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, !before, nullptr, 0));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &value, 0));
    EXPECT_EQ(value, !before);
    // Puts the setting back, since it lasts for the whole process and later tests would see the
    // change.
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, before, nullptr, 0);
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &value, 0));
    // A known query still fails when it has nowhere to store its answer.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETLOWPOWERACTIVE, 0, nullptr, 0));
}
} // namespace
