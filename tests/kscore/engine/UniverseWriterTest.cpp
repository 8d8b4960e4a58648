// The universe writer: which entry writes a shared driver, how much of a universe goes out, and which
// universes exist.

#include "kscore/engine/UniverseWriter.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class UniverseWriterTest : public ::testing::Test
{
protected:
    UniverseWriterTest()
    {
        for (DWORD u = 0; u < UniverseWriter::kUniverses; ++u)
            for (DWORD i = 0; i < 512; ++i)
                output[u * 512 + i] = static_cast<BYTE>(u * 10 + i % 7);
    }
    std::array<BYTE, 4096> output{};
};

TEST_F(UniverseWriterTest, OfTwoEntriesNamingOneDriverOnlyTheLastClaimSends)
{
    MemoryDriver driver;
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 1));
    drivers.push_back(MakeDriverEntry(&driver, 3));
    UniverseWriter::ClaimDrivers(drivers);
    UniverseWriter::Write(drivers, output.data());
    EXPECT_EQ(driver.transmits, 1);
    EXPECT_EQ(driver.Level(0), 30);
    EXPECT_EQ(driver.Level(511), 30 + 511 % 7);
}

TEST_F(UniverseWriterTest, EachDriverGetsAsManyChannelsAsItHasUpToAUniverse)
{
    struct Case
    {
        unsigned outputs;
        int lastWritten;
    };
    const Case cases[] = {{0, -1}, {24, 23}, {512, 511}, {600, 511}};
    for (const Case &c : cases)
    {
        MemoryDriver driver(c.outputs);
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 7));
        UniverseWriter::ClaimDrivers(drivers);
        UniverseWriter::Write(drivers, output.data());
        EXPECT_EQ(driver.transmits, 1) << c.outputs << " outputs: a driver without channels still transmits";
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(driver.Level(i), i <= c.lastWritten ? output[7 * 512 + i] : 0)
                << c.outputs << " at " << i;
    }
}

TEST_F(UniverseWriterTest, AnEntryOutsideTheEightUniversesSendsNothing)
{
    MemoryDriver driver;
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 8));
    UniverseWriter::ClaimDrivers(drivers);
    UniverseWriter::Write(drivers, output.data());
    EXPECT_EQ(driver.transmits, 0);
}

} // namespace
