/*
 * Checks a scope guard that turns low power, power off and the screen saver off while it lives,
 * then restores what it found. The tests set known system parameters first and read them back
 * inside and after the guard's scope.
 */
#include "kscore/lib/util/DisableScreenSave.h"

#include "platform/SystemParameters.h"

#include <gtest/gtest.h>

namespace {
BOOL Get(UINT action)
{
    // Starts at 99 so that a query that writes nothing matches neither TRUE nor FALSE.
    BOOL value = 99;
    EXPECT_TRUE(SystemParametersInfoA(action, 0, &value, 0));
    return value;
}

TEST(DisableScreenSave, SwitchesTheThreeSettingsOffAndPutsThemBack)
{
    SystemParametersInfoA(SPI_SETLOWPOWERACTIVE, 1, nullptr, 0);
    // Starts off, so a guard that simply switched everything on at the end would fail.
    SystemParametersInfoA(SPI_SETPOWEROFFACTIVE, 0, nullptr, 0);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
    {
        sys::DisableScreenSave guard;
        EXPECT_EQ(Get(SPI_GETLOWPOWERACTIVE), FALSE);
        EXPECT_EQ(Get(SPI_GETPOWEROFFACTIVE), FALSE);
        EXPECT_EQ(Get(SPI_GETSCREENSAVEACTIVE), FALSE);
    }
    EXPECT_EQ(Get(SPI_GETLOWPOWERACTIVE), TRUE);
    EXPECT_EQ(Get(SPI_GETPOWEROFFACTIVE), FALSE);
    EXPECT_EQ(Get(SPI_GETSCREENSAVEACTIVE), TRUE);
}

TEST(DisableScreenSave, NestedGuardsRestoreInTurn)
{
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
    {
        sys::DisableScreenSave outer;
        {
            sys::DisableScreenSave inner;
        }
        // The inner guard found the setting already off, so its end must leave it off.
        EXPECT_EQ(Get(SPI_GETSCREENSAVEACTIVE), FALSE);
    }
    EXPECT_EQ(Get(SPI_GETSCREENSAVEACTIVE), TRUE);
}
} // namespace
