// The Enttec-protocol widgets: the exact messages on a fake port, the receiver's handling of good and bad
// frames, the spec strings, and both nodes on pseudo-terminals made by socat, through a widget that goes
// away and comes back.

#include "kscore/devices/DMXKingDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/lib/util/FakeSerialPort.h"
#include "platform/Comm.h"
#include "platform/FakeClock.h"
#include "tests/kscore/devices/HexBytes.h"
#include "tests/kscore/devices/RelinkedPty.h"
#include "tests/kscore/devices/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {
// A driver over one fake port, which the test keeps a pointer to, on a clock the test steps; the thread is
// not started unless the test starts it, so the test runs its passes.
template <class Node> struct FakeNode
{
    FakeNode()
        : node(
              3,
              [this](int number) -> std::unique_ptr<ISerialPort> {
                  opened.push_back(number);
                  if (!present)
                      return nullptr;
                  auto owned = std::make_unique<FakeSerialPort>();
                  if (room)
                      owned->SetWriteRoom(*room);
                  port = owned.get();
                  return owned;
              },
              log.Log(), clock)
    {
    }
    std::vector<int> opened;
    bool present = true;
    // The room a new port's device has; none: unlimited.
    std::optional<std::size_t> room;
    FakeSerialPort *port = nullptr;
    RecordingLog log;
    FakeClock clock;
    Node node;
};

// Whole label-6 messages, one after another, and nothing else.
::testing::AssertionResult WholeFrames(const std::vector<std::uint8_t> &bytes)
{
    if (bytes.size() % 518 != 0)
        return ::testing::AssertionFailure() << bytes.size() << " bytes are no whole number of messages";
    for (std::size_t at = 0; at < bytes.size(); at += 518)
        if (ToHex(bytes.data() + at, 5) != "7e 06 01 02 00" || bytes[at + 517] != 0xE7)
            return ::testing::AssertionFailure() << "no whole message at byte " << at;
    return ::testing::AssertionSuccess();
}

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

// The boot log tells each change once: a port that does not open, a widget gone, a port open again; the
// tries in between say nothing.
TEST(DMXKingDriver, AWriteErrorClosesThePortWhichOpensAgain)
{
    FakeNode<DMXKingDriverOutNode> fake;
    fake.present = false;
    EXPECT_FALSE(fake.node.RunOnce());
    EXPECT_FALSE(fake.node.RunOnce());
    fake.present = true;
    ASSERT_TRUE(fake.node.RunOnce());
    fake.port->Close();
    fake.node.Transmit();
    EXPECT_FALSE(fake.node.RunOnce());
    EXPECT_FALSE(fake.node.IsPortOpen());
    fake.present = false;
    EXPECT_FALSE(fake.node.RunOnce());
    EXPECT_FALSE(fake.node.RunOnce());
    fake.present = true;
    fake.node.Transmit();
    ASSERT_TRUE(fake.node.RunOnce());
    EXPECT_EQ(fake.opened.size(), 6u);
    EXPECT_EQ(fake.port->TakeWritten().size(), 518u);
    const std::vector<std::string> said = {
        "ENTEC-OUT on COM3: the port does not open; trying again every 500 ms",
        "ENTEC-OUT on COM3: the port is open now",
        "ENTEC-OUT on COM3: the widget has gone (a transfer failed); the port is closed and opened again "
        "every "
        "500 ms",
        "ENTEC-OUT on COM3: the port is open now",
    };
    EXPECT_EQ(fake.log.Lines(), said);
}

// A widget that is connected but full (it takes part of a message, then nothing) keeps its port: the
// messages that come meanwhile are dropped, the rest of the one it took in part goes first once it reads
// again, so the bytes it receives are whole messages only, and the log tells the stall once, and its end
// once the widget has taken every message for kSteadyMicros.
TEST(DMXKingDriver, AFullWidgetKeepsItsPortAndDropsFramesUntilItReadsAgain)
{
    FakeNode<DMXKingDriverOutNode> fake;
    ASSERT_TRUE(fake.node.RunOnce());
    auto transmit = [&](std::uint8_t level) {
        fake.node.SetOutput(0, level);
        fake.node.Transmit();
        return fake.node.RunOnce();
    };
    ASSERT_TRUE(transmit(1));
    ASSERT_EQ(fake.port->TakeWritten().size(), 518u);

    fake.port->SetWriteRoom(100);
    for (std::uint8_t level = 2; level <= 6; ++level)
    {
        ASSERT_TRUE(transmit(level)) << "level " << int(level) << ": no transfer error";
        EXPECT_TRUE(fake.node.IsPortOpen());
    }
    EXPECT_EQ(fake.port->Written().size(), 100u) << "the first 100 bytes of the level-2 message";

    fake.port->SetWriteRoomUnlimited();
    ASSERT_TRUE(transmit(7));
    const std::vector<std::uint8_t> written = fake.port->TakeWritten();
    ASSERT_EQ(written.size(), 2 * 518u) << "the level-2 message completed, then level 7's";
    EXPECT_EQ(frameHead(written), "7e 06 01 02 00");
    EXPECT_EQ(written[5], 2);
    EXPECT_EQ(written[517], 0xE7);
    const std::vector<std::uint8_t> next(written.begin() + 518, written.end());
    EXPECT_EQ(frameHead(next), "7e 06 01 02 00");
    EXPECT_EQ(next[5], 7);
    EXPECT_EQ(next[517], 0xE7);
    EXPECT_EQ(fake.log.Count("takes data again"), 0u) << "not before it has taken data steadily";
    fake.clock.Advance(DMXKingDriver::kSteadyMicros);
    ASSERT_TRUE(transmit(8));
    EXPECT_EQ(fake.port->TakeWritten().size(), 518u);

    EXPECT_EQ(fake.opened.size(), 1u) << "the port was never closed";
    const std::vector<std::string> said = {
        "ENTEC-OUT on COM3: the widget does not take data (a write timed out); frames are dropped until it "
        "does",
        "ENTEC-OUT on COM3: the widget takes data again",
    };
    EXPECT_EQ(fake.log.Lines(), said);
}

// A widget that drains in bursts (10 kB/s through an 8 kB buffer) while frames come at 40 a second (20 kB/s)
// takes a few after each burst and then stalls again: the log says once that it does not take data, and
// that it takes data again only after it has taken every frame for kSteadyMicros, not once per burst.
TEST(DMXKingDriver, ABurstyWidgetGivesOneStallLineEachWay)
{
    FakeNode<DMXKingDriverOutNode> fake;
    ASSERT_TRUE(fake.node.RunOnce());
    constexpr std::int64_t kPass = 25'000;
    constexpr std::int64_t kBurst = 800'000;
    std::vector<std::uint8_t> received;
    for (std::int64_t at = 0; at < 30'000'000; at += kPass)
    {
        if (at % kBurst == 0)
        {
            const std::vector<std::uint8_t> burst = fake.port->TakeWritten();
            received.insert(received.end(), burst.begin(), burst.end());
            fake.port->SetWriteRoom(8192);
        }
        fake.node.SetOutput(0, static_cast<std::uint8_t>(at / kPass));
        fake.node.Transmit();
        ASSERT_TRUE(fake.node.RunOnce());
        fake.clock.Advance(kPass);
    }
    EXPECT_EQ(fake.log.Count("does not take data"), 1u);
    EXPECT_EQ(fake.log.Count("takes data again"), 0u) << "the widget never kept up";

    // It keeps up from now: the line comes once it has taken every frame for kSteadyMicros, and not before.
    fake.port->SetWriteRoomUnlimited();
    for (std::int64_t steady = 0; steady <= DMXKingDriver::kSteadyMicros; steady += kPass)
    {
        EXPECT_EQ(fake.log.Count("takes data again"), 0u) << steady;
        fake.node.Transmit();
        ASSERT_TRUE(fake.node.RunOnce());
        fake.clock.Advance(kPass);
    }
    EXPECT_EQ(fake.log.Count("takes data again"), 1u);
    EXPECT_EQ(fake.log.Lines().size(), 2u);
    const std::vector<std::uint8_t> rest = fake.port->TakeWritten();
    received.insert(received.end(), rest.begin(), rest.end());
    EXPECT_TRUE(WholeFrames(received));
}

// The driver ends while the widget holds part of a message: the thread (Run, after Stop) writes the rest
// within the second Stop allows, or, where the widget does not take it all in that time, has the port drop
// what it holds, and says so once.
TEST(DMXKingDriver, TheEndOfTheDriverCompletesTheMessageBegunOrDropsWhatThePortHolds)
{
    struct Case
    {
        const char *name;
        // Microseconds between Stop and the thread's turn to finish, and the room the widget then has.
        std::int64_t late;
        std::optional<std::size_t> room;
        std::size_t written;
        DWORD writeMillis;
        int discards;
    };
    const Case cases[] = {
        {"the widget takes the rest", 400'000, std::nullopt, 2 * 518u, 600, 0},
        {"the widget takes part of the rest", 0, 50, 518u + 150, 1000, 1},
        {"the second is over", 1'000'000, std::nullopt, 518u + 100, 1000, 1},
    };
    for (const Case &c : cases)
    {
        FakeNode<DMXKingDriverOutNode> fake;
        ASSERT_TRUE(fake.node.RunOnce()) << c.name;
        fake.node.Transmit();
        ASSERT_TRUE(fake.node.RunOnce()) << c.name;
        fake.port->SetWriteRoom(100);
        fake.node.SetOutput(0, 2);
        fake.node.Transmit();
        ASSERT_TRUE(fake.node.RunOnce()) << c.name;
        ASSERT_EQ(fake.port->Written().size(), 518u + 100) << c.name;

        fake.node.Stop();
        fake.clock.Advance(c.late);
        if (c.room)
            fake.port->SetWriteRoom(*c.room);
        else
            fake.port->SetWriteRoomUnlimited();
        fake.node.Run();
        const std::vector<std::uint8_t> written = fake.port->Written();
        EXPECT_EQ(written.size(), c.written) << c.name;
        if (c.discards == 0)
        {
            EXPECT_TRUE(WholeFrames(written)) << c.name;
        }
        EXPECT_EQ(fake.port->Timeouts().WriteTotalTimeoutConstant, c.writeMillis) << c.name;
        EXPECT_EQ(fake.port->OutputDiscards(), c.discards) << c.name;
        EXPECT_EQ(fake.log.Count("the port dropped what it held"), static_cast<std::size_t>(c.discards))
            << c.name;
    }
}

// A widget that reads again after the engine stopped feeding the driver (its interface removed from the
// show) gets the rest of the message it took in part, with no Transmit to carry it; the input node's request
// likewise.
TEST(DMXKingDriver, TheRestOfAMessageGoesOnceTheWidgetReadsAgainWithoutATransmit)
{
    FakeNode<DMXKingDriverOutNode> out;
    out.room = 100;
    out.node.Start();
    ASSERT_TRUE(Eventually([&] { return out.node.IsPortOpen(); }));
    out.node.Transmit();
    ASSERT_TRUE(Eventually([&] { return out.port->Written().size() == 100; }));
    out.port->SetWriteRoomUnlimited();
    EXPECT_TRUE(Eventually([&] { return out.port->Written().size() == 518; }));
    out.node.Stop();
    EXPECT_TRUE(WholeFrames(out.port->Written()));

    FakeNode<DMXKingDriverInNode> in;
    in.room = 3;
    ASSERT_TRUE(in.node.RunOnce());
    EXPECT_EQ(ToHex(in.port->Written()), "7e 08 01");
    in.port->SetWriteRoomUnlimited();
    ASSERT_TRUE(in.node.RunOnce());
    EXPECT_EQ(ToHex(in.port->Written()), "7e 08 01 00 00 e7");
}

TEST(DMXKingDriver, TheInputNodeAsksForEveryUniverseAndTakesGoodFrames)
{
    FakeNode<DMXKingDriverInNode> fake;
    std::array<std::uint8_t, kDMXUniverseSize> input;
    input.fill(0xEE);
    EXPECT_FALSE(fake.node.GetInputBuffer(input.data())) << "no frame before the interface delivers one";
    EXPECT_EQ(std::count(input.begin(), input.end(), 0xEE), 512) << "and the block is left alone";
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
        ASSERT_TRUE(fake.node.GetInputBuffer(input.data())) << c.name;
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
    ASSERT_TRUE(fake.node.GetInputBuffer(input.data()));
    EXPECT_EQ(std::count(input.begin(), input.end(), 0x5A), 512);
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

// The nodes' own threads on a pseudo-terminal behind COM11, which the test can unplug and plug in again.
class EnttecOverPty : public ::testing::Test
{
protected:
    static constexpr int kPort = 11;
    void SetUp() override { ASSERT_TRUE(device.Plug()) << device.Log(); }
    // A port opener that counts its calls around the real one.
    DMXKingDriver::PortOpener countingOpener()
    {
        return [this](int number) {
            ++opens;
            return DMXKingDriver::OpenWidgetPort(number);
        };
    }
    // The widget goes while the node's thread runs, with the engine's Transmit on every look: the thread
    // closes the port and says so once, then tries the port every 500 ms without spinning; a new widget
    // is plugged in at the same name.
    void unplugAndPlugIn(DMXKingDriver &node)
    {
        device.Unplug();
        ASSERT_TRUE(Eventually([&] {
            node.Transmit();
            return !node.IsPortOpen();
        })) << "the hang-up closes the port";
        const AwayMeasure away = MeasureTries(opens, 3, node.ThreadId(), [&] { node.Transmit(); });
        ASSERT_TRUE(away.reached) << "the port is tried again";
        EXPECT_GE(away.wallMicros, 2 * DMXKingDriver::kReopenWaitMicros) << "three tries, 500 ms apart";
        EXPECT_LT(away.cpuMicros, away.wallMicros / 4) << "the thread rests while the widget is away";
        EXPECT_EQ(log.Count("has gone"), 1u);
        EXPECT_EQ(log.Count("does not open"), 0u) << "the tries are quiet";
        ASSERT_TRUE(device.Plug()) << device.Log();
    }
    RelinkedPty device{kPort};
    std::atomic<int> opens{0};
    RecordingLog log;
};

TEST_F(EnttecOverPty, TheOutputNodeResumesAfterTheWidgetComesBack)
{
    DMXKingDriverOutNode node(kPort, countingOpener(), log.Log());
    node.SetOutput(0, 0x42);
    node.Start();
    for (int round = 0; round < 2; ++round)
    {
        {
            PtyEnd far(device.FarEnd());
            ASSERT_TRUE(far.ok());
            ASSERT_TRUE(Eventually([&] { return node.IsPortOpen(); })) << "round " << round;
            for (int pass = 0; pass < 3; ++pass)
            {
                node.Transmit();
                const std::string frame = far.read(518);
                ASSERT_EQ(frame.size(), 518u) << "round " << round << ", pass " << pass;
                const std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
                EXPECT_EQ(frameHead(bytes), "7e 06 01 02 00");
                EXPECT_EQ(bytes[5], 0x42 + round);
                EXPECT_EQ(bytes[517], 0xE7);
            }
        }
        if (round == 1)
            break;
        unplugAndPlugIn(node);
        node.SetOutput(0, 0x43);
    }
    EXPECT_EQ(log.Count("port is open now"), 1u);
    node.Stop();
}

// The widget's far end stays open but is not read, so the pseudo-terminals fill and the node's writes time
// out: the port stays open (before, each time-out closed and reopened it, about once a second, with two log
// lines each time), the log says so once, and once the far end reads again whole frames of the present
// levels arrive.
TEST_F(EnttecOverPty, AWidgetThatStopsReadingKeepsItsPortAndTakesFramesAgain)
{
    DMXKingDriverOutNode node(kPort, countingOpener(), log.Log());
    node.SetOutput(0, 0x21);
    node.Start();
    PtyEnd far(device.FarEnd());
    ASSERT_TRUE(far.ok());
    ASSERT_TRUE(Eventually([&] { return node.IsPortOpen(); }));
    ASSERT_TRUE(Eventually(
        [&] {
            node.Transmit();
            return log.Count("does not take data") == 1;
        },
        std::chrono::seconds(60)))
        << "the buffers between node and widget fill";
    // Three write time-outs while the widget stays full: each used to close and reopen the port.
    const auto stalledFrom = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - stalledFrom <
           std::chrono::milliseconds(3 * DMXKingDriver::kReadWaitMillis + 500))
    {
        node.Transmit();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(node.IsPortOpen());
    EXPECT_EQ(opens, 1) << "the port was never closed";
    EXPECT_EQ(log.Count("does not take data"), 1u) << "said once, not once a time-out";
    EXPECT_EQ(log.Count("has gone"), 0u);

    // The widget reads again: the backlog drains, then frames of the new level come whole.
    node.SetOutput(0, 0x5A);
    const std::string head = std::string("\x7e\x06\x01\x02\x00\x5a", 6);
    std::string stream;
    std::size_t at = std::string::npos;
    ASSERT_TRUE(Eventually(
        [&] {
            node.Transmit();
            stream += far.read(4096, std::chrono::milliseconds(50));
            at = stream.find(head);
            return at != std::string::npos && stream.size() >= at + 518;
        },
        std::chrono::seconds(60)))
        << "a frame of the new level";
    EXPECT_EQ(static_cast<std::uint8_t>(stream[at + 517]), 0xE7) << "whole, with its end byte";
    EXPECT_TRUE(Eventually([&] {
        node.Transmit();
        far.read(4096, std::chrono::milliseconds(10));
        return log.Count("takes data again") == 1;
    }));
    EXPECT_EQ(opens, 1);
    node.Stop();
}

// The input node loses its widget: the hang-up fails its read at once (before, a hung-up port read as
// empty for ever, the thread spun and the port was never opened again), and the levels of the widget
// plugged in again reach the engine.
TEST_F(EnttecOverPty, TheInputNodeTakesLevelsAgainAfterTheWidgetComesBack)
{
    DMXKingDriverInNode node(kPort, countingOpener(), log.Log());
    node.Start();
    std::array<std::uint8_t, kDMXUniverseSize> input{};
    for (std::uint8_t round = 0; round < 2; ++round)
    {
        {
            PtyEnd far(device.FarEnd());
            ASSERT_TRUE(far.ok());
            const std::string request = far.read(6);
            EXPECT_EQ(ToHex(reinterpret_cast<const std::uint8_t *>(request.data()), request.size()),
                      "7e 08 01 00 00 e7")
                << "round " << int(round);
            const std::uint8_t level = 0x11 + round;
            const std::vector<std::uint8_t> data = {0, 0, level, 0x22};
            const std::vector<std::uint8_t> frame =
                MakeEnttecMessage(kEnttecReceivedDmx, data.data(), data.size());
            ASSERT_TRUE(far.write(std::string(frame.begin(), frame.end())));
            EXPECT_TRUE(Eventually([&] {
                return node.GetInputBuffer(input.data()) && input[0] == level && input[1] == 0x22;
            })) << "round "
                << int(round);
            EXPECT_EQ(std::count(input.begin() + 2, input.end(), 0), 510) << "round " << int(round);
        }
        if (round == 1)
            break;
        unplugAndPlugIn(node);
    }
    EXPECT_EQ(log.Count("port is open now"), 1u);
    node.Stop();
}

// A pseudo-terminal of the test's own behind COM12: the node writes to its terminal side and the test is the
// widget on the other. What the other side's line discipline holds (FIONREAD) the widget has taken, as a
// widget's own receive buffer; the rest the port still holds. The node's end while the widget is full, by
// Stop (as the program's exit ends every driver) or by its destruction: when the widget reads again within
// the second the message begun arrives whole; when it does not, the port drops what it held, so after what
// the widget had taken come the next program's frames (a new node on the same port), whole, and nothing else.
TEST(EnttecEndingOnPty, TheNextFramesFollowWholeMessagesOnly)
{
    constexpr int kPort = 12;
    const int widget = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(widget, 0);
    ASSERT_EQ(grantpt(widget), 0);
    ASSERT_EQ(unlockpt(widget), 0);
    ASSERT_TRUE(SetSerialDevicePath(kPort, ptsname(widget)));
    // Everything the widget reads while it reads, on a thread of its own.
    struct Reader
    {
        explicit Reader(int fd)
            : thread([this, fd] {
                  for (bool last = false; !last;)
                  {
                      last = done;
                      pollfd p{fd, POLLIN, 0};
                      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                          continue;
                      char buffer[4096];
                      const ssize_t n = ::read(fd, buffer, sizeof buffer);
                      if (n > 0)
                      {
                          std::lock_guard<std::mutex> guard(lock);
                          bytes.insert(bytes.end(), buffer, buffer + n);
                          last = false;
                      }
                  }
              })
        {
        }
        // Stops once nothing more is waiting.
        std::vector<std::uint8_t> Finish()
        {
            done = true;
            thread.join();
            return bytes;
        }
        // How many of the messages read so far begin with these bytes.
        std::size_t Messages(const std::vector<std::uint8_t> &head)
        {
            std::lock_guard<std::mutex> guard(lock);
            std::size_t count = 0;
            for (auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
                 at != bytes.end(); at = std::search(at + 1, bytes.end(), head.begin(), head.end()))
                ++count;
            return count;
        }
        std::atomic<bool> done{false};
        std::mutex lock;
        std::vector<std::uint8_t> bytes;
        std::thread thread;
    };
    struct Case
    {
        const char *name;
        std::function<void(std::unique_ptr<DMXKingDriverOutNode> &)> end;
        bool widgetReadsAgain;
    };
    const Case cases[] = {
        {"Stop, the widget reads again", [](auto &node) { node->Stop(); }, true},
        {"Stop, the widget does not read", [](auto &node) { node->Stop(); }, false},
        {"destroyed, the widget does not read", [](auto &node) { node.reset(); }, false},
    };
    for (const Case &c : cases)
    {
        RecordingLog log;
        auto node = std::make_unique<DMXKingDriverOutNode>(kPort, DMXKingDriver::OpenWidgetPort, log.Log());
        node->SetOutput(0, 0x31);
        node->Start();
        ASSERT_TRUE(Eventually(
            [&] {
                node->Transmit();
                return log.Count("does not take data") == 1;
            },
            std::chrono::seconds(60)))
            << c.name << ": the widget fills";
        int taken = 0;
        ASSERT_EQ(ioctl(widget, FIONREAD, &taken), 0) << c.name;
        std::unique_ptr<Reader> reader;
        if (c.widgetReadsAgain)
            reader = std::make_unique<Reader>(widget);
        c.end(node);
        // Stopped or not, the program lets go of the driver, and with it the port, before it ends.
        node.reset();
        if (!reader)
            reader = std::make_unique<Reader>(widget);
        EXPECT_EQ(log.Count("the port dropped what it held"), c.widgetReadsAgain ? 0u : 1u) << c.name;

        // The next program on the same port.
        DMXKingDriverOutNode next(kPort, DMXKingDriver::OpenWidgetPort, log.Log());
        next.SetOutput(0, 0x32);
        next.Start();
        // Waited for by the next program's own messages (their level byte 0x32; no data byte is ever a
        // message's start, 0x7E): on a busy machine the reader may not yet have read what the widget had
        // taken, so a count of bytes would be met by those.
        EXPECT_TRUE(Eventually([&] {
            next.Transmit();
            return reader->Messages({0x7E, 0x06, 0x01, 0x02, 0x00, 0x32}) >= 3;
        })) << c.name;
        next.Stop();
        const std::vector<std::uint8_t> stream = reader->Finish();
        const std::size_t kept = c.widgetReadsAgain ? 0 : static_cast<std::size_t>(taken);
        ASSERT_GE(stream.size(), kept + 518) << c.name;
        const std::vector<std::uint8_t> after(stream.begin() + static_cast<std::ptrdiff_t>(kept),
                                              stream.end());
        EXPECT_TRUE(WholeFrames(after)) << c.name;
        EXPECT_EQ(after[after.size() - 518 + 5], 0x32) << c.name << ": the next program's frames";
        if (!c.widgetReadsAgain)
        {
            EXPECT_EQ(after[5], 0x32) << c.name << ": nothing of what the port held before";
        }
    }
    SetSerialDevicePath(kPort, "");
    close(widget);
}

} // namespace
