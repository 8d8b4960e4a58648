// The serial button wing: the presses of each byte on a fake port, no port before one is chosen, and the
// reader's thread on a real pseudo-terminal made by socat.

#include "kscore/devices/Version1RemoteWing.h"
#include "kscore/lib/util/FakeSerialPort.h"
#include "platform/Comm.h"
#include "tests/kscore/devices/RelinkedPty.h"
#include "tests/kscore/devices/RemoteTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The reader over one fake port, which the test keeps a pointer to.
struct FakeWing
{
    FakeWing()
        : reader(4, [this](int port) {
              opened.push_back(port);
              auto owned = std::make_unique<FakeSerialPort>();
              this->port = owned.get();
              return owned;
          })
    {
        wing.Attach();
        wing.SetTarget(&sink);
    }
    std::vector<int> opened;
    FakeSerialPort *port = nullptr;
    SerialButtonDriver reader;
    RecordingSink sink;
    Version1RemoteWing wing{reader};
};

TEST(SerialButtonWing, EachSetBitPressesItsButton)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"0x02", {0x02}, {"Go"}},
        {"0x04", {0x04}, {"Hold"}},
        {"0x08", {0x08}, {"Back"}},
        {"0x0E", {0x0E}, {"Go", "Hold", "Back"}},
        {"0x01", {0x01}, {}},
        {"0x02 0x08 in one read", {0x02, 0x08}, {"Go", "Back"}},
        {"buttons without a line", {0xF0}, {}},
        {"the same byte again presses again", {0x02, 0x02}, {"Go", "Go"}},
        {"0xFF", {0xFF}, {"Go", "Hold", "Back"}},
    };
    for (const Case &c : cases)
    {
        FakeWing fake;
        ASSERT_TRUE(fake.reader.ReadOnce()) << c.name;
        ASSERT_NE(fake.port, nullptr);
        fake.port->Feed(c.bytes);
        ASSERT_TRUE(fake.reader.ReadOnce()) << c.name;
        EXPECT_EQ(fake.sink.Lines(), c.lines) << c.name;
        EXPECT_EQ(fake.opened, std::vector<int>{4}) << c.name;
        EXPECT_EQ(fake.port->Settings().baud, 19200u) << c.name;
    }
}

TEST(SerialButtonWing, WithoutATargetOrAWingBytesAreReadAndDropped)
{
    FakeWing fake;
    fake.wing.SetTarget(nullptr);
    fake.reader.ReadOnce();
    fake.port->Feed({0x02, 0x04});
    EXPECT_TRUE(fake.reader.ReadOnce());
    fake.wing.SetTarget(&fake.sink);
    fake.reader.Detach(&fake.wing);
    fake.port->Feed({0x02, 0x04});
    EXPECT_TRUE(fake.reader.ReadOnce());
    DWORD waiting = 1;
    ASSERT_TRUE(fake.port->GetInputQueueCount(waiting));
    EXPECT_EQ(waiting, 0u) << "read all the same";
    EXPECT_TRUE(fake.sink.Lines().empty());
}

TEST(SerialButtonWing, NoPortOpensUntilOneIsChosen)
{
    std::vector<int> opened;
    RecordingLog log;
    SerialButtonDriver reader(
        SerialButtonDriver::StoredPort(),
        [&opened](int port) {
            opened.push_back(port);
            return port == 2 ? std::make_unique<FakeSerialPort>() : nullptr;
        },
        log.Log());
    EXPECT_EQ(reader.Port(), 0) << "nothing stored";
    EXPECT_FALSE(reader.ReadOnce());
    EXPECT_TRUE(opened.empty());

    // A port that does not open is tried again on each pass and logged once.
    reader.SetPort(5);
    EXPECT_FALSE(reader.ReadOnce());
    EXPECT_FALSE(reader.IsPortOpen());
    EXPECT_EQ(opened, (std::vector<int>{5, 5}));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Serial buttons: COM5 does not open"});

    reader.SetPort(2);
    EXPECT_TRUE(reader.IsPortOpen());
    EXPECT_TRUE(reader.ReadOnce());

    ASSERT_TRUE(SerialButtonDriver::StorePort(2));
    EXPECT_EQ(SerialButtonDriver::StoredPort(), 2);
    ASSERT_TRUE(SerialButtonDriver::StorePort(0));
    EXPECT_EQ(SerialButtonDriver::StoredPort(), 0);
}

// The reader's own thread on a pseudo-terminal: bytes written to the far end press the wing's buttons.
TEST(SerialButtonWing, TheReaderThreadPressesButtonsFromAPseudoTerminal)
{
    SocatPair pair;
    ASSERT_TRUE(pair.ready()) << pair.log();
    constexpr int kPort = 9;
    ASSERT_TRUE(SetSerialDevicePath(kPort, pair.a()));
    SerialButtonDriver reader(kPort);
    RecordingSink sink;
    Version1RemoteWing wing(reader);
    wing.Attach();
    wing.SetTarget(&sink);
    reader.Start();
    PtyEnd far(pair.b());
    ASSERT_TRUE(far.ok());
    ASSERT_TRUE(Eventually([&] { return reader.IsPortOpen(); }));

    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"\x02", {"Go"}},     {"\x04", {"Hold"}},
        {"\x08", {"Back"}},   {"\x0E", {"Go", "Hold", "Back"}},
        {"\x01\x02", {"Go"}}, {"\x02\x08", {"Go", "Back"}},
    };
    std::vector<std::string> expected;
    for (const Case &c : cases)
    {
        ASSERT_TRUE(far.write(c.bytes));
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_TRUE(Eventually([&] { return sink.Lines().size() == expected.size(); }))
            << int(static_cast<unsigned char>(c.bytes[0]));
        EXPECT_EQ(sink.Lines(), expected);
    }
    reader.Shutdown();
    EXPECT_FALSE(reader.IsRunning());
    SetSerialDevicePath(kPort, "");
}

// The wing is unplugged: its read fails at once (before, a hung-up port read as empty for ever, and the
// reader spun holding its lock, so the window waited for it), the reader closes the port, says so once and
// tries the port every 100 ms without spinning; the wing plugged in again at the same name presses again.
TEST(SerialButtonWing, TheReaderOpensTheWingAgainAfterItHungUp)
{
    constexpr int kPort = 10;
    RelinkedPty device(kPort);
    ASSERT_TRUE(device.Plug()) << device.Log();
    std::atomic<int> opens{0};
    RecordingLog log;
    SerialButtonDriver reader(
        kPort,
        [&opens](int port) {
            ++opens;
            return SerialButtonDriver::OpenWingPort(port);
        },
        log.Log());
    RecordingSink sink;
    Version1RemoteWing wing(reader);
    wing.Attach();
    wing.SetTarget(&sink);
    reader.Start();
    const std::string presses[] = {"\x02", "\x08"};
    for (std::size_t round = 0; round < 2; ++round)
    {
        {
            PtyEnd far(device.FarEnd());
            ASSERT_TRUE(far.ok());
            ASSERT_TRUE(Eventually([&] { return reader.IsPortOpen(); })) << "round " << round;
            ASSERT_TRUE(far.write(presses[round]));
            ASSERT_TRUE(Eventually([&] { return sink.Lines().size() == round + 1; })) << "round " << round;
        }
        if (round == 1)
            break;
        device.Unplug();
        ASSERT_TRUE(Eventually([&] { return !reader.IsPortOpen(); })) << "the hang-up closes the port";
        // The window attaches its wing meanwhile, as a show opening does: the reader's lock is free.
        const AwayMeasure away = MeasureTries(opens, 3, reader.ThreadId(), [&] { wing.Attach(); });
        ASSERT_TRUE(away.reached) << "the port is tried again";
        EXPECT_GE(away.wallMicros, 2 * SerialButtonDriver::kIdleWaitMicros) << "three tries, 100 ms apart";
        EXPECT_LT(away.cpuMicros, away.wallMicros / 4) << "the reader rests while the wing is away";
        EXPECT_EQ(log.Count("has gone"), 1u);
        EXPECT_EQ(log.Count("does not open"), 0u) << "the tries are quiet";
        ASSERT_TRUE(device.Plug()) << device.Log();
    }
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"Go", "Back"}));
    EXPECT_EQ(log.Count("is open again"), 1u);
    reader.Shutdown();
}
} // namespace
