/*
 * Checks the Art-Net output driver without a network, from parsing its parameters to the output
 * buffer and the thread it runs. Text parameters become a port address, and the spec string is
 * written back from the driver, so the tables compare both directions. Drivers are made directly,
 * through the registry and through the pool, and a bad net has to be refused on each route. No
 * manager is handed over here, so nothing in these tests depends on a socket.
 */
#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {
TEST(ARTNETDriver, PortAddressAndSpecStringFromParameters)
{
    // The port address is net * 256 + sub-net * 16 + universe: "0, 1, 5" gives 16 + 5 = 0x0015,
    // and "0, 16, 0" gives 256 = 0x0100, which reads back as net 1.
    struct Case
    {
        const char *parameters;
        std::uint16_t portAddress;
        const char *spec;
    };
    const Case cases[] = {
        {"0, 1, 5", 0x0015, "ART-NET-OUTPUT, 0, 1, 5"},
        {"0,1,5", 0x0015, "ART-NET-OUTPUT, 0, 1, 5"},
        {"127,15,15", 0x7FFF, "ART-NET-OUTPUT, 127, 15, 15"},
        {"1, 0, 0", 0x0100, "ART-NET-OUTPUT, 1, 0, 0"},
        // Malformed numbers read as 0; the universe keeps its low nibble only.
        {"x, y, z", 0x0000, "ART-NET-OUTPUT, 0, 0, 0"},
        {"", 0x0000, "ART-NET-OUTPUT, 0, 0, 0"},
        {"0, 0, 17", 0x0001, "ART-NET-OUTPUT, 0, 0, 1"},
        // A sub-net above 15 runs into the net, as the port address is built.
        {"0, 16, 0", 0x0100, "ART-NET-OUTPUT, 1, 0, 0"},
        {"ART-NET-OUTPUT", 0x0000, "ART-NET-OUTPUT, 0, 0, 0"},
    };
    for (const Case &c : cases)
    {
        const std::unique_ptr<ARTNETDriver> driver = ARTNETDriver::FromParameters(c.parameters);
        // An assertion rather than an expectation, because the lines below dereference the driver.
        ASSERT_NE(driver, nullptr) << c.parameters;
        EXPECT_EQ(driver->PortAddress(), c.portAddress) << c.parameters;
        ORX::String spec;
        driver->GetSpecString(spec);
        EXPECT_EQ(spec, c.spec) << c.parameters;
    }
}

TEST(ARTNETDriver, ANetOutsideZeroTo127IsRefusedNotFoldedIntoThePortAddress)
{
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    struct Case
    {
        const char *parameters;
        bool made;
    };
    // Net 127 is the last that fits the 15-bit address, whose maximum is 0x7FFF. Net 256 shifted
    // up by 8 is 0x10000, which cut to 16 bits would be 0 and so reach the universe of net 0.
    const Case cases[] = {
        {"127, 0, 0", true},  {"128, 0, 0", false}, {"255, 15, 15", false},
        {"256, 0, 0", false}, {"-1, 0, 0", false},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(ARTNETDriver::FromParameters(c.parameters) != nullptr, c.made) << c.parameters;
        const std::string spec = std::string("ART-NET-OUTPUT, ") + c.parameters;
        EXPECT_EQ(registry.CreateDriver(spec.c_str()) != nullptr, c.made) << spec;
        EXPECT_EQ(pool.GetDriver(spec.c_str()) != nullptr, c.made) << spec;
    }
    EXPECT_EQ(ARTNETDriver::PortAddress(127, 15, 15), std::optional<std::uint16_t>(0x7FFF));
    EXPECT_EQ(ARTNETDriver::PortAddress(128, 0, 0), std::nullopt);
}

TEST(ARTNETDriver, HoldsOneOutputUniverseAndNoInput)
{
    ARTNETDriver driver(0x15);
    EXPECT_EQ(driver.GetInputChannelCount(), 0u);
    EXPECT_EQ(driver.GetOutputChannelCount(), 512u);
    std::array<std::uint8_t, kDMXUniverseSize> input;
    // The marker shows whether the refused read wrote into the caller's buffer: all 512 bytes must
    // keep it.
    input.fill(0xEE);
    EXPECT_FALSE(driver.GetInputBuffer(input.data()));
    EXPECT_EQ(std::count(input.begin(), input.end(), 0xEE), 512);
    std::uint8_t *begin = nullptr;
    std::uint8_t *end = nullptr;
    // The pointers lead into the driver's own buffer, so the SetOutput calls below are seen
    // through begin without asking again.
    driver.GetOutputBuffer(&begin, &end);
    ASSERT_EQ(end - begin, 512);
    EXPECT_EQ(std::count(begin, end, 0), 512);

    driver.SetOutput(0, 1);
    driver.SetOutput(511, 2);
    driver.SetOutput(512, 3); // beyond the universe: ignored, nothing after it is touched
    driver.SetOutput(65535, 4);
    // These values also rule out wrapping: modulo 512, channel 512 would land on 0 and leave 3
    // there, and 65535 would land on 511 and leave 4.
    EXPECT_EQ(begin[0], 1);
    EXPECT_EQ(begin[511], 2);
    EXPECT_EQ(std::count(begin, end, 0), 510);
}

TEST(ARTNETDriver, ItsThreadStartsOnceAndStopsWhenAsked)
{
    ARTNETDriver driver(0);
    EXPECT_FALSE(driver.IsRunning());
    driver.Start();
    // Repeating Start on a running driver, or Stop on a stopped one, must change nothing; one Stop
    // is enough after two Starts.
    driver.Start();
    EXPECT_TRUE(driver.IsRunning());
    driver.Stop();
    EXPECT_FALSE(driver.IsRunning());
    driver.Stop();
}

TEST(ARTNETDriver, ItsClassObjectDescribesTheTypeAndMakesStartedDrivers)
{
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    const DMXDriverClass *artNet = registry.FindClass(kDMXTypeArtNet);
    ASSERT_NE(artNet, nullptr);
    // One string is reused for several calls, so each call has to replace the text, not append to
    // it.
    ORX::String text;
    artNet->GetDisplayName(text);
    EXPECT_EQ(text, "ARTNET Output Node");
    artNet->GetTypeKey(text);
    EXPECT_EQ(text, "ART-NET-OUTPUT");
    // Both start with values that differ from the expected ones, so a count left unwritten fails
    // the test.
    unsigned inputs = 1;
    unsigned outputs = 0;
    artNet->GetChannelCounts(inputs, outputs);
    EXPECT_EQ(inputs, 0u);
    EXPECT_EQ(outputs, 512u);

    std::unique_ptr<DMXDriver> driver = registry.CreateDriver("ART-NET-OUTPUT, 2, 3, 4");
    ASSERT_NE(driver, nullptr);
    // A driver from the registry is already running, unlike one constructed directly, which waits
    // for Start.
    EXPECT_TRUE(dynamic_cast<ARTNETDriver &>(*driver).IsRunning());
    driver->GetSpecString(text);
    EXPECT_EQ(text, "ART-NET-OUTPUT, 2, 3, 4");
    // 2 * 256 + 3 * 16 + 4 = 0x0234.
    EXPECT_EQ(dynamic_cast<ARTNETDriver &>(*driver).PortAddress(), 0x0234);
}
} // namespace
