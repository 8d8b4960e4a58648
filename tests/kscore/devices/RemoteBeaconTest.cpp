// The discovery beacon and the server map on fake sockets: the exact datagrams, their rhythm on a fake
// clock, and what the map takes.

#include "kscore/devices/BeaconPacket.h"
#include "kscore/devices/NetTellThread.h"
#include "kscore/devices/ServerMapThread.h"
#include "platform/FakeClock.h"
#include "platform/FakeUdpSocket.h"
#include "tests/kscore/devices/HexBytes.h"
#include "tests/kscore/devices/RemoteTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Nothing reaches this address: the sockets are fakes and it is only compared.
constexpr SocketAddress kTarget{0x7F000001, 8000};

// A beacon is 36 bytes: a name field of 32, padded with zeros, and a 32-bit port. Port 1234 is
// 0x04D2 and so goes out as d2 04 00 00. Forty letters are cut to 31, which leaves the last byte
// of the field zero.
TEST(BeaconPacket, NameCutTo31BytesAndPortLittleEndian)
{
    struct Case
    {
        std::string name;
        std::uint32_t port;
        std::string hex;
    };
    const Case cases[] = {
        {"Stage", 1234,
         "53 74 61 67 65 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "d2 04 00 00"},
        {std::string(40, 'A'), 0x12345678,
         "41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 00 "
         "78 56 34 12"},
        {"", 65535,
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "ff ff 00 00"},
    };
    for (const Case &c : cases)
    {
        const auto bytes = MakeBeacon(c.name, c.port);
        // Passing the expected text through FromHex and ToHex makes its spacing irrelevant.
        EXPECT_EQ(ToHex(bytes.data(), bytes.size()), ToHex(FromHex(c.hex))) << c.name;
        std::string name;
        std::uint32_t port = 0;
        ASSERT_TRUE(ReadBeacon(bytes.data(), bytes.size(), name, port)) << c.name;
        EXPECT_EQ(name, c.name.substr(0, 31));
        EXPECT_EQ(port, c.port);
    }
}

// Drives the beacon by calling Poll directly on a fake clock, so no test waits for real time. The
// beacon is declared last and therefore destroyed first, before the clock and the server list it
// works with.
class Beacon : public ::testing::Test
{
protected:
    Beacon()
    {
        auto owned = std::make_unique<FakeUdpSocket>();
        socket = owned.get();
        beacon = std::make_unique<NetTellThread>(servers, std::move(owned), kTarget, clock);
    }
    RecordingLog log;
    RecordingSink sink;
    RemoteServerList servers{RemoteSettings{}, log.Log()};
    FakeClock clock{1'000'000};
    FakeUdpSocket *socket = nullptr;
    std::unique_ptr<NetTellThread> beacon;
};

TEST_F(Beacon, EveryRunningServerIsAnnouncedEvery500ms)
{
    // This record is never configured, so it must add no beacon: each count below is for the other
    // one alone.
    RemoteServerRecord idle(servers, sink);
    RemoteServerRecord stage(servers, sink);
    // The system chooses the port, so the expected beacon can only be made after Configure.
    ASSERT_TRUE(stage.Configure(true, 0, ORX::String(std::string(40, 'S'))));
    const auto expected = MakeBeacon(std::string(31, 'S'), stage.ListeningPort());
    const std::vector<std::uint8_t> beaconBytes(expected.begin(), expected.end());
    EXPECT_TRUE(socket->Broadcast());

    struct Step
    {
        std::int64_t advanceMicros;
        std::size_t beacons;
    };
    // In microseconds from the first poll, beacons go at 0, 500,000 and 1,000,000. The late poll
    // at 2,600,000 sends one beacon and does not make up for the missed periods. The next is due
    // 500,000 after that late one, at 3,100,000, and not at 3,000,000.
    const Step steps[] = {{0, 1},       {499'999, 0},   {1, 1},       {250'000, 0},
                          {250'000, 1}, {1'600'000, 1}, {499'999, 0}, {1, 1}};
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        clock.Advance(steps[i].advanceMicros);
        beacon->Poll();
        const std::vector<Datagram> sent = socket->TakeSent();
        ASSERT_EQ(sent.size(), steps[i].beacons) << "step " << i;
        for (const Datagram &datagram : sent)
        {
            EXPECT_EQ(datagram.peer, kTarget) << "step " << i;
            EXPECT_EQ(ToHex(datagram.bytes), ToHex(beaconBytes)) << "step " << i;
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Beacon, AFailedSendIsLoggedOnceAndNotRetried)
{
    RemoteServerRecord stage(servers, sink);
    ASSERT_TRUE(stage.Configure(true, 0, "Stage"));
    socket->FailSends(true);
    for (int round = 0; round < 5; ++round)
    {
        // Poll returns true because a round was due, even though its send failed; the failure uses
        // up the period instead of being retried at once.
        EXPECT_TRUE(beacon->Poll()) << round;
        EXPECT_FALSE(beacon->Poll()) << round << ": nothing more until the next period";
        clock.Advance(NetTellThread::kPeriodMicros);
    }
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Remote beacon to 127.0.0.1:8000 could not be sent"});
    socket->FailSends(false);
    // The last advance in the loop has already made this round due.
    EXPECT_TRUE(beacon->Poll());
    EXPECT_EQ(socket->TakeSent().size(), 1u);
}

class ServerMap : public ::testing::Test
{
protected:
    ServerMap()
    {
        auto owned = std::make_unique<FakeUdpSocket>();
        socket = owned.get();
        // The list mixes a whole network with a single address: any 127.x peer is taken, but of
        // the 10.x peers only 10.0.0.2.
        map = std::make_unique<ServerMapThread>(std::move(owned), AddressAllowList("127.0.0.0/8, 10.0.0.2"),
                                                log.Log());
    }
    // Received is expected even for datagrams the map then ignores, so it says nothing about
    // acceptance. The source port 40000 never shows up in a result: the map joins the sender's ip
    // with the port inside the beacon.
    void inject(std::uint32_t from, std::vector<std::uint8_t> bytes)
    {
        socket->Inject(SocketAddress{from, 40000}, std::move(bytes));
        ASSERT_EQ(map->ReceiveOnce(0), ReceiveResult::Received);
    }
    static std::vector<std::uint8_t> beaconOf(const std::string &name, std::uint32_t port)
    {
        const auto bytes = MakeBeacon(name, port);
        return {bytes.begin(), bytes.end()};
    }
    RecordingLog log;
    FakeUdpSocket *socket = nullptr;
    std::unique_ptr<ServerMapThread> map;
};

TEST_F(ServerMap, TakesBeaconsOfExactly36BytesFromAllowedPeers)
{
    struct Case
    {
        const char *name;
        std::uint32_t from;
        std::vector<std::uint8_t> bytes;
        const char *lookUp;
        bool found;
        SocketAddress address;
    };
    // One byte too few and one too many on otherwise good beacons, so that only the length can be
    // the reason for ignoring them.
    std::vector<std::uint8_t> thirtyFive = beaconOf("Short", 7000);
    thirtyFive.pop_back();
    std::vector<std::uint8_t> thirtySeven = beaconOf("Long", 7000);
    thirtySeven.push_back(0);
    std::vector<std::uint8_t> unended(36, 'N');
    // Bytes 32 to 35 hold the port, low byte first: 0x1B58 is 7000.
    unended[32] = 0x58;
    unended[33] = 0x1B;
    unended[34] = unended[35] = 0;
    // The cases share one map and run in order, so the second Stage beacon replaces the address
    // from the first.
    const Case cases[] = {
        {"beacon", 0x7F000001, beaconOf("Stage", 1234), "Stage", true, {0x7F000001, 1234}},
        {"newer beacon of the name", 0x7F000002, beaconOf("Stage", 4321), "Stage", true, {0x7F000002, 4321}},
        {"35 bytes", 0x7F000001, thirtyFive, "Short", false, {}},
        {"37 bytes", 0x7F000001, thirtySeven, "Long", false, {}},
        {"named allowed peer", 0x0A000002, beaconOf("Booth", 1), "Booth", true, {0x0A000002, 1}},
        {"foreign peer", 0x0A000003, beaconOf("Foreign", 1), "Foreign", false, {}},
        {"name of 32 bytes without a zero",
         0x7F000001,
         unended,
         "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
         true,
         {0x7F000001, 7000}},
    };
    for (const Case &c : cases)
    {
        inject(c.from, c.bytes);
        SocketAddress address;
        EXPECT_EQ(map->FindServer(c.lookUp, address), c.found) << c.name;
        if (c.found)
        {
            EXPECT_EQ(address, c.address) << c.name;
        }
    }
    // Stage counts once despite its two beacons; Booth and the name of 32 letters make three.
    EXPECT_EQ(map->Count(), 3u);
    EXPECT_EQ(log.Count("outside the allowed peers"), 1u);
}

TEST_F(ServerMap, HoldsAtMost256NamesAndLogsTheFirstDroppedOnce)
{
    // Servers 0 to 255 fill the 256 places and the other 44 are dropped, yet only Server 256 is
    // named in the log.
    for (int i = 0; i < 300; ++i)
        inject(0x7F000001, beaconOf("Server " + std::to_string(i), 1000 + i));
    EXPECT_EQ(map->Count(), ServerMapThread::kMaxServers);
    SocketAddress address;
    EXPECT_TRUE(map->FindServer("Server 255", address));
    EXPECT_FALSE(map->FindServer("Server 256", address));
    // A known name is still updated.
    inject(0x7F000009, beaconOf("Server 7", 9));
    // A full map refuses new names only; a known one takes over its new ip and port.
    ASSERT_TRUE(map->FindServer("Server 7", address));
    EXPECT_EQ(address, (SocketAddress{0x7F000009, 9}));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"Remote server map is full (256 names): \"Server 256\" and "
                                       "later new names are dropped"});
}
} // namespace
