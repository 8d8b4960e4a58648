// The Enttec-protocol widgets: the exact messages on a fake port, the receiver's handling of good and bad
// frames, the spec strings, and both nodes on pseudo-terminals made by socat, through a widget that goes
// away and comes back.

#include "kscore/devices/DMXKingDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/lib/util/FakeSerialPort.h"
#include "platform/Comm.h"
#include "tests/kscore/devices/HexBytes.h"
#include "tests/kscore/devices/RemoteTestSupport.h"
#include "tests/platform/SocatPair.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// A driver over one fake port, which the test keeps a pointer to; the thread is not started, so the test
// runs its passes.
template <class Node> struct FakeNode
{
    FakeNode()
        : node(3, [this](int number) {
              opened.push_back(number);
              auto owned = std::make_unique<FakeSerialPort>();
              port = owned.get();
              return owned;
          })
    {
    }
    std::vector<int> opened;
    FakeSerialPort *port = nullptr;
    Node node;
};

std::string frameHead(const std::vector<std::uint8_t> &bytes)
{
    return ToHex(bytes.data(), std::min<std::size_t>(bytes.size(), 5));
}

TEST(DMXKingDriver, TheOutputNodeWritesOneFramePerTransmit)
{
    FakeNode<DMXKingDriverOutNode> fake;
    EXPECT_EQ(fake.node.GetInputChannelCount(), 512u);
    EXPECT_EQ(fake.node.GetOutputChannelCount(), 512u);
    ASSERT_TRUE(fake.node.RunOnce()) << "opens the port; no Transmit yet";
    EXPECT_EQ(fake.opened, std::vector<int>{3});
    EXPECT_TRUE(fake.port->TakeWritten().empty()) << "nothing without a Transmit";
    EXPECT_EQ(fake.port->Settings().baud, 115200u);

    for (int pass = 1; pass <= 3; ++pass)
    {
        fake.node.SetOutput(0, static_cast<std::uint8_t>(pass));
        fake.node.SetOutput(511, 0xAB);
        fake.node.Transmit();
        ASSERT_TRUE(fake.node.RunOnce()) << pass;
        const std::vector<std::uint8_t> frame = fake.port->TakeWritten();
        ASSERT_EQ(frame.size(), 518u) << pass;
        EXPECT_EQ(frameHead(frame), "7e 06 01 02 00") << pass;
        EXPECT_EQ(frame[5], pass) << "slot 1";
        EXPECT_EQ(frame[516], 0xAB) << "slot 512";
        EXPECT_EQ(std::count(frame.begin() + 6, frame.begin() + 516, 0), 510);
        EXPECT_EQ(frame[517], 0xE7);
        ASSERT_TRUE(fake.node.RunOnce());
        EXPECT_TRUE(fake.port->TakeWritten().empty()) << "one frame per Transmit";
    }
    EXPECT_EQ(fake.opened.size(), 1u);
}

TEST(DMXKingDriver, AWriteErrorClosesThePortWhichOpensAgain)
{
    FakeNode<DMXKingDriverOutNode> fake;
    ASSERT_TRUE(fake.node.RunOnce());
    fake.port->Close();
    fake.node.Transmit();
    EXPECT_FALSE(fake.node.RunOnce());
    EXPECT_FALSE(fake.node.IsPortOpen());
    fake.node.Transmit();
    ASSERT_TRUE(fake.node.RunOnce());
    EXPECT_EQ(fake.opened.size(), 2u);
    EXPECT_EQ(fake.port->TakeWritten().size(), 518u);
}

TEST(DMXKingDriver, TheInputNodeAsksForEveryUniverseAndTakesGoodFrames)
{
    FakeNode<DMXKingDriverInNode> fake;
    std::uint8_t *input = nullptr;
    std::uint8_t *end = nullptr;
    fake.node.GetInputBuffer(&input, &end);
    ASSERT_EQ(end - input, 512);
    ASSERT_TRUE(fake.node.RunOnce());
    EXPECT_EQ(ToHex(fake.port->TakeWritten()), "7e 08 01 00 00 e7");

    struct Case
    {
        const char *name;
        std::string bytes;
        std::vector<std::pair<int, int>> slots; // slot (from 1) and level afterwards
    };
    const Case cases[] = {
        {"two slots", "7e 05 04 00 00 00 11 22 e7", {{1, 0x11}, {2, 0x22}, {3, 0}}},
        {"a wrong end byte is discarded", "7e 05 04 00 00 00 33 44 e6", {{1, 0x11}, {2, 0x22}}},
        {"the next start byte begins anew", "00 7e 05 03 00 00 00 55 e7", {{1, 0x55}, {2, 0x22}}},
        {"a receive error (status) is ignored", "7e 05 03 00 01 00 66 e7", {{1, 0x55}}},
        {"another start code is ignored", "7e 05 03 00 00 cc 66 e7", {{1, 0x55}}},
        {"other labels are ignored", "7e 06 03 00 00 00 66 e7", {{1, 0x55}}},
        {"under two bytes is dropped", "7e 05 01 00 00 e7 7e 05 00 00 e7", {{1, 0x55}, {2, 0x22}}},
        {"too long for the buffer", "7e 05 04 05 00 00 77 e7", {{1, 0x55}}},
        {"after it, a good one", "7e 05 03 00 00 00 12 e7", {{1, 0x12}}},
    };
    for (const Case &c : cases)
    {
        const std::vector<std::uint8_t> bytes = FromHex(c.bytes);
        // In two reads split in the middle, as a port delivers them.
        fake.port->Feed({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)});
        ASSERT_TRUE(fake.node.RunOnce()) << c.name;
        fake.port->Feed({bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end()});
        ASSERT_TRUE(fake.node.RunOnce()) << c.name;
        fake.node.GetInputBuffer(&input, &end);
        for (const auto &[slot, level] : c.slots)
            EXPECT_EQ(input[slot - 1], level) << c.name << ", slot " << slot;
    }
    // A whole universe: 512 slots, and a longer message keeps to them.
    std::vector<std::uint8_t> data(2 + 600, 0x5A);
    data[0] = data[1] = 0;
    const std::vector<std::uint8_t> full = MakeEnttecMessage(kEnttecReceivedDmx, data.data(), data.size());
    fake.port->Feed(full);
    ASSERT_TRUE(fake.node.RunOnce());
    ASSERT_TRUE(fake.node.RunOnce()) << "the rest of it";
    fake.node.GetInputBuffer(&input, &end);
    EXPECT_EQ(std::count(input, end, 0x5A), 512);
}

TEST(DMXKingDriver, SpecStringsNameOnePooledDriverPerPort)
{
    TempDir dir("enttec-spec");
    // Nothing at the device behind COM3: the drivers try it and stay closed.
    ASSERT_TRUE(SetSerialDevicePath(3, dir.file("absent")));
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    struct Case
    {
        const char *spec;
        const char *rebuilt;
        unsigned classInputs;
        unsigned classOutputs;
    };
    const Case cases[] = {
        {"ENTEC-OUT, 3", "ENTEC-OUT ,3", 0, 512},
        {"ENTEC-IN, 3", "ENTEC-IN ,3", 512, 0},
    };
    for (const Case &c : cases)
    {
        DMXDriver *driver = pool.GetDriver(c.spec);
        ASSERT_NE(driver, nullptr) << c.spec;
        ORX::String spec;
        driver->GetSpecString(spec);
        EXPECT_EQ(spec, c.rebuilt);
        EXPECT_EQ(pool.GetDriver(spec), driver) << "its own spec string names it again";
        const DMXDriverClass *driverClass = registry.FindClass(DMXTypeIdFromKey(c.spec));
        ASSERT_NE(driverClass, nullptr);
        unsigned inputs = 0;
        unsigned outputs = 0;
        driverClass->GetChannelCounts(inputs, outputs);
        EXPECT_EQ(inputs, c.classInputs) << c.spec;
        EXPECT_EQ(outputs, c.classOutputs) << c.spec;
    }
    EXPECT_EQ(pool.EntryCount(), 2u);
    pool.DestroyAll();
    SetSerialDevicePath(3, "");
}

// The device of the port is a link of the test's own that points at the current socat pair, so the
// pair can be stopped and a new one made at the same name.
class EnttecOverPty : public ::testing::Test
{
protected:
    static constexpr int kPort = 11;
    void SetUp() override
    {
        link = dir.file("widget");
        ASSERT_TRUE(SetSerialDevicePath(kPort, link));
        ASSERT_TRUE(startPair());
    }
    void TearDown() override { SetSerialDevicePath(kPort, ""); }
    bool startPair()
    {
        pair = std::make_unique<SocatPair>();
        if (!pair->ready())
            return false;
        std::filesystem::remove(link);
        std::filesystem::create_symlink(pair->a(), link);
        return true;
    }
    TempDir dir{"enttec-pty"};
    std::string link;
    std::unique_ptr<SocatPair> pair;
};

TEST_F(EnttecOverPty, TheOutputNodeResumesAfterTheWidgetComesBack)
{
    DMXKingDriverOutNode node(kPort);
    node.SetOutput(0, 0x42);
    node.Start();
    for (int round = 0; round < 2; ++round)
    {
        PtyEnd far(pair->b());
        ASSERT_TRUE(far.ok());
        ASSERT_TRUE(Eventually([&] { return node.IsPortOpen(); })) << "round " << round;
        for (int pass = 0; pass < 3; ++pass)
        {
            node.Transmit();
            const std::string frame = far.read(518);
            ASSERT_EQ(frame.size(), 518u) << "round " << round << ", pass " << pass;
            const std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
            EXPECT_EQ(frameHead(bytes), "7e 06 01 02 00");
            EXPECT_EQ(bytes[5], 0x42);
            EXPECT_EQ(bytes[517], 0xE7);
        }
        if (round == 1)
            break;
        // The widget goes: socat ends, the next write fails and closes the port; a new widget appears at
        // the same name and output resumes without anyone's help.
        pair.reset();
        ASSERT_TRUE(Eventually([&] {
            node.Transmit();
            return !node.IsPortOpen();
        }));
        ASSERT_TRUE(startPair());
    }
    node.Stop();
}

TEST_F(EnttecOverPty, TheInputNodeOpensWithItsRequestAndTakesFrames)
{
    PtyEnd far(pair->b());
    ASSERT_TRUE(far.ok());
    DMXKingDriverInNode node(kPort);
    node.Start();
    const std::string request = far.read(6);
    EXPECT_EQ(ToHex(reinterpret_cast<const std::uint8_t *>(request.data()), request.size()),
              "7e 08 01 00 00 e7");
    std::uint8_t *input = nullptr;
    std::uint8_t *end = nullptr;
    const std::vector<std::uint8_t> frame = FromHex("7e 05 04 00 00 00 11 22 e7");
    ASSERT_TRUE(far.write(std::string(frame.begin(), frame.end())));
    // Read as the engine reads it: the newest frame taken at each look.
    EXPECT_TRUE(Eventually([&] {
        node.GetInputBuffer(&input, &end);
        return input[0] == 0x11 && input[1] == 0x22;
    }));
    EXPECT_EQ(std::count(input + 2, end, 0), 510);
    node.Stop();
}
} // namespace
