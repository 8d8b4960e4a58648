#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"

#include "HexBytes.h"
#include "bench/AllocationCounter.h"
#include "platform/ClockTimer.h"
#include "platform/FakeClock.h"
#include "platform/FakeUdpSocket.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
constexpr const char *kDmxHeaderStart = "41 72 74 2d 4e 65 74 00 00 50 00 0e";
const SocketAddress kFirstNetwork{0x0AFFFFFF, 6454};
const SocketAddress kSecondNetwork{0x02FFFFFF, 6454};
const SocketAddress kPollTarget{0x0AFFFFFF, 6454};

std::string header(const Datagram &datagram)
{
    return ToHex(datagram.bytes.data(), std::min<std::size_t>(datagram.bytes.size(), kArtDmxHeaderSize));
}

// A manager with the default settings over fake sockets the test keeps hold of.
class ArtNetManagerTest : public ::testing::Test
{
protected:
    ArtNetManagerTest()
    {
        ArtNetSockets sockets;
        sockets.firstOutput = std::make_unique<FakeUdpSocket>();
        sockets.secondOutput = std::make_unique<FakeUdpSocket>();
        sockets.poll = std::make_unique<FakeUdpSocket>();
        sockets.receive = std::make_unique<FakeUdpSocket>();
        first = static_cast<FakeUdpSocket *>(sockets.firstOutput.get());
        second = static_cast<FakeUdpSocket *>(sockets.secondOutput.get());
        poll = static_cast<FakeUdpSocket *>(sockets.poll.get());
        receive = static_cast<FakeUdpSocket *>(sockets.receive.get());
        manager = std::make_unique<ArtNetManager>(ArtNetSettings{}, std::move(sockets), clock);
        RegisterDMXDriverClasses(registry);
    }

    ARTNETDriver *driver(const char *spec) { return dynamic_cast<ARTNETDriver *>(pool.GetDriver(spec)); }

    FakeClock clock{1'000'000};
    FakeUdpSocket *first;
    FakeUdpSocket *second;
    FakeUdpSocket *poll;
    FakeUdpSocket *receive;
    std::unique_ptr<ArtNetManager> manager;
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
};

TEST_F(ArtNetManagerTest, ADriverFromItsSpecStringSendsItsUniverseToBothNetworks)
{
    ASSERT_EQ(ArtNetManager::Current(), manager.get());
    ARTNETDriver *output = driver("ART-NET-OUTPUT, 0, 1, 5");
    ASSERT_NE(output, nullptr);
    output->SetOutput(0, 128);
    output->SetOutput(511, 7);
    output->Transmit();

    const std::vector<Datagram> sentFirst = first->TakeSent();
    const std::vector<Datagram> sentSecond = second->TakeSent();
    ASSERT_EQ(sentFirst.size(), 1u);
    ASSERT_EQ(sentSecond.size(), 1u);
    EXPECT_EQ(sentFirst[0].peer, kFirstNetwork);
    EXPECT_EQ(sentSecond[0].peer, kSecondNetwork);
    EXPECT_EQ(sentFirst[0].bytes, sentSecond[0].bytes);
    ASSERT_EQ(sentFirst[0].bytes.size(), 530u);
    EXPECT_EQ(header(sentFirst[0]), std::string(kDmxHeaderStart) + " 01 00 15 00 02 00");
    EXPECT_EQ(sentFirst[0].bytes[18], 128);
    EXPECT_EQ(sentFirst[0].bytes[529], 7);
    EXPECT_EQ(std::count(sentFirst[0].bytes.begin() + 18, sentFirst[0].bytes.end(), 0), 510);
    EXPECT_TRUE(first->Broadcast());
    EXPECT_TRUE(second->Broadcast());
    EXPECT_EQ(output->DatagramsSent(), 2u);
    ORX::String status = "stale";
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "");
}

TEST_F(ArtNetManagerTest, EachUniverseCountsItsOwnSequenceFromOneTo255AndNeverZero)
{
    // Two universes, interleaved as the engine sends them: 300 packets each. The table lists every
    // packet's sequence byte, the same on both networks.
    ARTNETDriver *a = driver("ART-NET-OUTPUT, 0, 0, 1");
    ARTNETDriver *b = driver("ART-NET-OUTPUT, 1, 2, 3");
    constexpr int kPackets = 600;
    for (int i = 0; i < kPackets; ++i)
        (i % 2 ? b : a)->Flush();
    const std::vector<Datagram> sentFirst = first->TakeSent();
    const std::vector<Datagram> sentSecond = second->TakeSent();
    ASSERT_EQ(sentFirst.size(), std::size_t(kPackets));
    ASSERT_EQ(sentSecond.size(), std::size_t(kPackets));
    std::vector<int> expected;
    for (int round = 0; round < 3; ++round)
        for (int sequence = 1; sequence <= 255; ++sequence)
            expected.push_back(sequence);
    expected.resize(kPackets / 2); // 1..255, 1..45
    for (const std::vector<Datagram> *sent : {&sentFirst, &sentSecond})
    {
        std::vector<int> ofA;
        std::vector<int> ofB;
        for (std::size_t i = 0; i < sent->size(); ++i)
        {
            const std::vector<std::uint8_t> &bytes = (*sent)[i].bytes;
            EXPECT_EQ(bytes[14], i % 2 ? 0x23 : 0x01) << "packet " << i;
            EXPECT_EQ(bytes[15], i % 2 ? 0x01 : 0x00) << "packet " << i;
            (i % 2 ? ofB : ofA).push_back(bytes[12]);
        }
        EXPECT_EQ(ofA, expected);
        EXPECT_EQ(ofB, expected);
    }
    EXPECT_EQ(sentFirst[2 * 254].bytes[12], 255) << "the 255th packet of the first universe";
    EXPECT_EQ(sentFirst[2 * 255].bytes[12], 1) << "the 256th packet of the first universe";
    EXPECT_EQ(manager->NextSequence(0x0001), 46);
    EXPECT_EQ(manager->NextSequence(0x0123), 46);
    EXPECT_EQ(manager->NextSequence(0x0002), 1) << "a universe never sent starts at 1";
}

TEST_F(ArtNetManagerTest, AFailedSendIsReportedAndNotCountedAsSent)
{
    ARTNETDriver *output = driver("ART-NET-OUTPUT, 0, 0, 0");
    ORX::String status;

    second->FailSends(true);
    output->Transmit();
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "Art-Net output failed to 2.255.255.255:6454");
    EXPECT_EQ(output->DatagramsSent(), 1u);
    EXPECT_EQ(output->DatagramsFailed(), 1u);
    EXPECT_EQ(manager->NextSequence(0), 2) << "the universe reached one network";

    first->FailSends(true);
    output->Transmit();
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "Art-Net output failed to 10.255.255.255:6454 and 2.255.255.255:6454");
    EXPECT_EQ(output->DatagramsSent(), 1u);
    EXPECT_EQ(output->DatagramsFailed(), 3u);
    EXPECT_EQ(manager->NextSequence(0), 2) << "a universe that reached nobody uses no sequence number";

    first->FailSends(false);
    second->FailSends(false);
    output->Transmit();
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(output->DatagramsSent(), 3u);
    const std::vector<Datagram> sent = first->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes[12], 1);
    EXPECT_EQ(sent[1].bytes[12], 2);
}

// A socket that answers each send as told and keeps nothing, so the sender's own allocations show.
class AnsweringSocket : public FakeUdpSocket
{
public:
    using IUdpSocket::SendTo;
    bool SendTo(const SocketAddress &, const std::uint8_t *, std::size_t) override { return succeed; }
    std::atomic<bool> succeed{true};
};

TEST(ArtNetSending, SendingAUniverseAllocatesNothingWhetherItGoesOutOrFails)
{
    ArtNetSockets sockets;
    sockets.firstOutput = std::make_unique<AnsweringSocket>();
    sockets.secondOutput = std::make_unique<AnsweringSocket>();
    sockets.poll = std::make_unique<FakeUdpSocket>();
    sockets.receive = std::make_unique<FakeUdpSocket>();
    auto &first = static_cast<AnsweringSocket &>(*sockets.firstOutput);
    auto &second = static_cast<AnsweringSocket &>(*sockets.secondOutput);
    ArtNetManager manager(ArtNetSettings{}, std::move(sockets));
    ASSERT_EQ(ArtNetManager::Current(), &manager);
    ARTNETDriver driver(0x15);
    struct Case
    {
        const char *name;
        bool first;
        bool second;
        const char *status;
    };
    const Case cases[] = {
        {"both networks reached", true, true, ""},
        {"the second network failed", true, false, "Art-Net output failed to 2.255.255.255:6454"},
        {"both networks failed", false, false,
         "Art-Net output failed to 10.255.255.255:6454 and 2.255.255.255:6454"},
        {"the first network failed", false, true, "Art-Net output failed to 10.255.255.255:6454"},
    };
    for (const Case &c : cases)
    {
        first.succeed = c.first;
        second.succeed = c.second;
        const long before = ThreadAllocationCount();
        for (int pass = 0; pass < 100; ++pass)
            driver.Transmit();
        EXPECT_EQ(ThreadAllocationCount() - before, 0) << c.name;
        ORX::String status;
        driver.GetStatusText(0, status);
        EXPECT_EQ(status, c.status) << c.name;
    }
}

TEST_F(ArtNetManagerTest, TheArtNetThreadsCarryTheirNames)
{
    struct Case
    {
        const char *name;
        std::set<DWORD> before;
    };
    Case cases[] = {{"ArtNet poll", {}}, {"ArtNet receive", {}}, {"ArtNet output", {}}};
    for (Case &c : cases)
        c.before = ThreadIdsNamed(c.name);
    manager->Start();
    ARTNETDriver output(0x15);
    output.Start();
    // Each thread names itself as it begins.
    const Deadline deadline(MonotonicClock::Instance(), 10'000'000);
    auto allNamed = [&] {
        for (const Case &c : cases)
            if (!NewThreadNamed(c.name, c.before))
                return false;
        return true;
    };
    while (!allNamed() && !deadline.Expired())
        std::this_thread::yield();
    for (const Case &c : cases)
        EXPECT_TRUE(NewThreadNamed(c.name, c.before)) << c.name;
    output.Stop();
    manager->Stop();
}

TEST_F(ArtNetManagerTest, WithoutAManagerADriverSendsNothing)
{
    ARTNETDriver *output = driver("ART-NET-OUTPUT, 0, 0, 0");
    manager.reset();
    EXPECT_EQ(ArtNetManager::Current(), nullptr);
    output->Transmit();
    EXPECT_EQ(output->DatagramsSent(), 0u);
    EXPECT_EQ(output->DatagramsFailed(), 0u);
}

TEST_F(ArtNetManagerTest, PollsTheConfiguredAddress)
{
    ASSERT_TRUE(manager->SendPoll());
    EXPECT_EQ(poll->TakeSent(),
              (std::vector<Datagram>{{kPollTarget, FromHex("41 72 74 2d 4e 65 74 00 00 20 00 0e 00 00")}}));
    EXPECT_TRUE(poll->Broadcast());
    EXPECT_TRUE(receive->Bound());
    EXPECT_EQ(receive->LocalAddress(), (SocketAddress{0, 6454}));
    EXPECT_TRUE(manager->Listening());
}

TEST_F(ArtNetManagerTest, RepliesFillTheNodeTableByTheirSender)
{
    const SocketAddress nodeA{0x0A000005, 6454};
    const SocketAddress nodeB{0x0A000006, 6454};
    const std::vector<std::uint8_t> reply = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05 36 19");
    // A node that claims another address is still listed under the one it sent from.
    const std::vector<std::uint8_t> lying = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05");
    receive->Inject(nodeA, reply);
    receive->Inject(nodeB, lying);
    receive->Inject(nodeA, FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00"));    // too short: dropped
    receive->Inject(nodeB, FromHex("41 72 74 2d 4e 65 74 00 00 20 00 0e 00 00")); // a poll: dropped
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager->ReceiveOnce(0), ReceiveResult::Received);
    EXPECT_EQ(manager->ReceiveOnce(0), ReceiveResult::TimedOut);

    const std::vector<ArtNetNode> nodes = manager->Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].senderIp, nodeA.ip);
    EXPECT_EQ(nodes[0].reportedIp, 0x0A000005u);
    EXPECT_EQ(nodes[0].reply, reply);
    EXPECT_EQ(nodes[0].lastSeenMicros, 1'000'000);
    EXPECT_EQ(nodes[1].senderIp, nodeB.ip);
    EXPECT_EQ(nodes[1].reportedIp, 0x0A000005u);
    EXPECT_EQ(nodes[1].reply, lying);
}

TEST(ArtNetNodeTable, KeepsAtMostTheFirstBytesOfTheLatestReply)
{
    FakeClock clock;
    ArtNetNodeTable table(clock);
    std::vector<std::uint8_t> longReply = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05");
    longReply.resize(300, 0xAB);
    const SocketAddress node{0x7F000002, 6454};
    ASSERT_TRUE(table.HandleDatagram({node, longReply}));
    ASSERT_EQ(table.Nodes().size(), 1u);
    EXPECT_EQ(table.Nodes()[0].reply.size(), kArtPollReplyKeptSize);

    // A shorter later reply replaces the record whole: nothing of the longer one stays behind it.
    const std::vector<std::uint8_t> shortReply = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 06");
    clock.Advance(5);
    ASSERT_TRUE(table.HandleDatagram({node, shortReply}));
    ASSERT_EQ(table.Nodes().size(), 1u);
    EXPECT_EQ(table.Nodes()[0].reply, shortReply);
    EXPECT_EQ(table.Nodes()[0].reportedIp, 0x0A000006u);
    EXPECT_EQ(table.Nodes()[0].lastSeenMicros, 5);
}

TEST(ArtNetNodeTable, ForgetsSilentNodesAndStaysWithinItsCapacity)
{
    FakeClock clock;
    ArtNetNodeTable table(clock, 3, 10'000'000);
    const std::vector<std::uint8_t> reply = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05");
    auto from = [](std::uint32_t last) { return SocketAddress{0x7F000000 | last, 6454}; };
    auto senders = [&] {
        std::vector<std::uint32_t> ips;
        for (const ArtNetNode &node : table.Nodes())
            ips.push_back(node.senderIp & 0xFF);
        return ips;
    };

    for (std::uint32_t n = 1; n <= 3; ++n)
    {
        table.HandleDatagram({from(n), reply});
        clock.Advance(1'000'000);
    }
    table.HandleDatagram({from(1), reply}); // node 1 is now the most recent, node 2 the longest silent
    table.HandleDatagram({from(4), reply}); // full: node 2 makes room
    EXPECT_EQ(senders(), (std::vector<std::uint32_t>{1, 3, 4}));

    clock.Advance(10'000'000); // node 3 last replied 11 s ago, nodes 1 and 4 10 s ago
    EXPECT_EQ(senders(), (std::vector<std::uint32_t>{1, 4}));
    clock.Advance(1);
    EXPECT_TRUE(senders().empty());
    table.HandleDatagram({from(5), reply});
    EXPECT_EQ(senders(), (std::vector<std::uint32_t>{5}));

    // A flood from many senders never grows the table beyond its capacity.
    for (std::uint32_t n = 10; n < 200; ++n)
        table.HandleDatagram({from(n), reply});
    EXPECT_EQ(table.Nodes().size(), 3u);
}
} // namespace
