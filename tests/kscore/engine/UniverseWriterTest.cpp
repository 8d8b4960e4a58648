// The universe writer: which entry writes a shared driver, how much of a universe goes out, and which
// universes exist.

#include "kscore/engine/UniverseWriter.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UniverseWriterTest : public ::testing::Test
{
protected:
    UniverseWriterTest()
    {
        // Each universe gets its own band of values, 10 apart with a pattern of 0 to 6 on top, so
        // a byte tells which universe it came from. The highest is 76, well inside a BYTE.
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
    // Claiming comes before writing and settles who owns a shared driver: the entry for universe 3
    // stands last, so channel 0 carries 30 and not 10.
    UniverseWriter::ClaimDrivers(drivers);
    UniverseWriter::Write(drivers, output.data());
    EXPECT_EQ(driver.transmits, 1);
    EXPECT_EQ(driver.Level(0), 30);
    EXPECT_EQ(driver.Level(511), 30 + 511 % 7);
}

TEST_F(UniverseWriterTest, EachDriverGetsAsManyChannelsAsItHasUpToAUniverseThroughItsBufferWhereItHasOne)
{
    struct Case
    {
        unsigned outputs;
        bool buffered;
        int lastWritten;
        // Levels set one by one: none where the driver hands out its buffer.
        int setOutputs;
    };
    // A lastWritten of -1 means that no channel is written. 600 outputs are cut to the 512 of one
    // universe.
    const Case cases[] = {{0, true, -1, 0},       {24, true, 23, 0},     {512, true, 511, 0},
                          {600, true, 511, 0},    {0, false, -1, 0},     {24, false, 23, 24},
                          {512, false, 511, 512}, {600, false, 511, 512}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.outputs) + (c.buffered ? " buffered outputs" : " unbuffered outputs"));
        MemoryDriver driver(c.outputs, c.buffered);
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 7));
        UniverseWriter::ClaimDrivers(drivers);
        UniverseWriter::Write(drivers, output.data());
        EXPECT_EQ(driver.transmits, 1) << "a driver without channels still transmits";
        EXPECT_EQ(driver.setOutputs, c.setOutputs);
        // Universe 7 holds 70 to 76 and no 0, so a byte that was sent can't be mistaken for one
        // left out.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(driver.Level(i), i <= c.lastWritten ? output[7 * 512 + i] : 0) << "at " << i;
    }
}

TEST_F(UniverseWriterTest, AnEntryOutsideTheEightUniversesSendsNothing)
{
    MemoryDriver driver;
    DriverList drivers;
    // Universes count from 0, so 8 is the first that does not exist; its levels would start at
    // 4096, just past the end of output.
    drivers.push_back(MakeDriverEntry(&driver, 8));
    UniverseWriter::ClaimDrivers(drivers);
    UniverseWriter::Write(drivers, output.data());
    EXPECT_EQ(driver.transmits, 0);
}

} // namespace
