/*
 * Checks what the remote DMX output driver puts on the wire, and to which address. The first two
 * tests give the driver a fake socket and keep a reference to it, so they can read what was sent
 * or make sends fail. The last one takes its driver from the pool by spec string and receives the
 * datagrams on a real loopback socket. Failures are watched in two places: the log, which gets one
 * line, and the status text, which is empty while output works.
 */
#include "kscore/devices/KSRemoteDMXDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"
#include "platform/FakeUdpSocket.h"
#include "platform/UdpSocket.h"
#include "tests/kscore/devices/RemoteTestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(KSRemoteDMXDriver, EachTransmitSendsTheBareUniverseToTheAddressText)
{
    struct Case
    {
        const char *addressText;
        bool valid;
        SocketAddress target;
        const char *spec;
    };
    const Case cases[] = {
        {"127.0.0.1:7000", true, {0x7F000001, 7000}, "KESTRANE-REMDMX, 127.0.0.1:7000"},
        {"127.0.0.9:65535", true, {0x7F000009, 65535}, "KESTRANE-REMDMX, 127.0.0.9:65535"},
        // Without a colon the text is the address and its leading digits the port: no address.
        {"7000", false, {0, 7000}, "KESTRANE-REMDMX, 7000"},
        {"stage:7000", false, {0, 7000}, "KESTRANE-REMDMX, stage:7000"},
    };
    for (const Case &c : cases)
    {
        // The driver takes ownership of the socket, so the reference must be taken before the
        // move; it is used only while the driver is alive.
        auto owned = std::make_unique<FakeUdpSocket>();
        FakeUdpSocket &socket = *owned;
        RecordingLog log;
        KSRemoteDMXDriver driver(c.addressText, std::move(owned), log.Log());
        EXPECT_EQ(driver.TargetValid(), c.valid) << c.addressText;
        // The port is kept even when the address is invalid: "stage:7000" leaves ip 0 with port
        // 7000, so validity has to be read from TargetValid.
        EXPECT_EQ(driver.Target(), c.target) << c.addressText;
        ORX::String spec;
        driver.GetSpecString(spec);
        EXPECT_EQ(spec, c.spec);
        EXPECT_FALSE(socket.Bound()) << "the system picks the source port";

        driver.SetOutput(0, 0x11);
        driver.SetOutput(511, 0x22);
        driver.SetOutput(512, 0x33); // beyond the universe: ignored
        for (int pass = 0; pass < 3; ++pass)
            driver.Transmit();
        driver.Flush();
        const std::vector<Datagram> sent = socket.TakeSent();
        ORX::String status;
        driver.GetStatusText(0, status);
        if (!c.valid)
        {
            EXPECT_TRUE(sent.empty()) << c.addressText;
            // The status repeats the text as it was given, since an invalid text has no usable
            // address to show.
            EXPECT_EQ(status, std::string("Remote DMX output to ") + c.addressText + " failed");
            EXPECT_EQ(log.Lines().size(), 1u) << c.addressText << ": logged once, not per pass";
            continue;
        }
        // Three Transmit calls and the Flush, which sends the universe once more, make four
        // datagrams.
        ASSERT_EQ(sent.size(), 4u) << c.addressText;
        // Comparing the whole payload shows that there is no header and that the write to channel
        // 512 changed nothing.
        std::vector<std::uint8_t> universe(512, 0);
        universe[0] = 0x11;
        universe[511] = 0x22;
        for (const Datagram &datagram : sent)
        {
            EXPECT_EQ(datagram.peer, c.target) << c.addressText;
            EXPECT_EQ(datagram.bytes, universe) << c.addressText;
        }
        EXPECT_TRUE(status.empty());
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(KSRemoteDMXDriver, AFailingSendIsLoggedOnceAndShownUntilOneGoes)
{
    auto owned = std::make_unique<FakeUdpSocket>();
    FakeUdpSocket &socket = *owned;
    RecordingLog log;
    KSRemoteDMXDriver driver("127.0.0.1:7000", std::move(owned), log.Log());
    socket.FailSends(true);
    for (int pass = 0; pass < 10; ++pass)
        driver.Transmit();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Remote DMX output to 127.0.0.1:7000 could not be sent"});
    // One successful send is enough to clear the status. The single datagram taken afterwards
    // shows that the ten failed passes were not kept for sending later.
    socket.FailSends(false);
    driver.Transmit();
    ORX::String status;
    driver.GetStatusText(0, status);
    EXPECT_TRUE(status.empty());
    EXPECT_EQ(socket.TakeSent().size(), 1u);
}

// Through the registry and the pool on a real socket: the spec string's spellings share one driver, which
// sends a 512-byte datagram to a receiver on loopback each pass.
TEST(KSRemoteDMXDriver, SpellingsShareOnePooledDriverThatReachesItsReceiver)
{
    UdpSocket receiver;
    // Port 0 lets the system choose a free port, so the spec string can only be built after the
    // bind.
    ASSERT_TRUE(receiver.Bind(SocketAddress{0x7F000001, 0}));
    const std::string address = "127.0.0.1:" + std::to_string(receiver.LocalAddress().port);
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    DMXDriver *driver = pool.GetDriver("KESTRANE-REMDMX, " + address);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(pool.GetDriver("KESTRANE-REMDMX," + address), driver);
    EXPECT_EQ(pool.GetDriver(" KESTRANE-REMDMX ,  " + address + " "), driver);
    EXPECT_EQ(pool.EntryCount(), 1u);
    EXPECT_EQ(driver->GetInputChannelCount(), 0u);
    const DMXDriverClass *driverClass = registry.FindClass(3);
    ASSERT_NE(driverClass, nullptr);
    ORX::String name;
    driverClass->GetDisplayName(name);
    EXPECT_EQ(name, "Kestrane Remote DMX Output Node");

    // Channel 0 is set once and must persist through all passes, while channel 1 carries the pass
    // number so that a repeated older datagram would be noticed.
    driver->SetOutput(0, 200);
    for (int pass = 0; pass < 3; ++pass)
    {
        driver->SetOutput(1, static_cast<std::uint8_t>(pass));
        driver->Transmit();
        Datagram datagram;
        ASSERT_EQ(receiver.Receive(datagram, 5'000'000), ReceiveResult::Received) << "pass " << pass;
        ASSERT_EQ(datagram.bytes.size(), 512u);
        EXPECT_EQ(datagram.bytes[0], 200);
        EXPECT_EQ(datagram.bytes[1], pass);
        // Only the ip is compared, because the driver's source port is chosen by the system.
        EXPECT_EQ(datagram.peer.ip, 0x7F000001u);
    }
}
} // namespace
