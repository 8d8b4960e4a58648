/*
 * Checks how the Art-Net manager sends, polls and listens, mostly over a fake socket and a fake
 * clock so that failures and the passing of time can be staged. A driver's universe goes through
 * the manager to two networks, and the tests read the recorded datagrams, the driver's counters
 * and its status text. In the other direction, injected replies pass through the manager into a
 * node table that is limited in size and age. The manager owns the socket, so the tests keep a
 * plain pointer or reference to it, and drivers must not outlive the manager they send through.
 */
#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"

#include "HexBytes.h"
#include "bench/AllocationCounter.h"
#include "platform/ClockTimer.h"
#include "platform/FakeClock.h"
#include "platform/FakeUdpSocket.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace {
// The first 12 of the 18 header bytes, the part that is the same for each universe. Sequence, port
// address and length follow and are added by the test.
constexpr const char *kDmxHeaderStart = "41 72 74 2d 4e 65 74 00 00 50 00 0e";
const SocketAddress kFirstNetwork{0x0AFFFFFF, 6454};
const SocketAddress kSecondNetwork{0x02FFFFFF, 6454};
const SocketAddress kPollTarget{0x0AFFFFFF, 6454};

// The length is capped so that a datagram shorter than a header gives a shorter text, and a failed
// comparison, instead of a read past its end.
std::string header(const Datagram &datagram)
{
    return ToHex(datagram.bytes.data(), std::min<std::size_t>(datagram.bytes.size(), kArtDmxHeaderSize));
}

// The datagrams of a record that went to one receiver, in order.
std::vector<Datagram> sentTo(const std::vector<Datagram> &sent, const SocketAddress &to)
{
    std::vector<Datagram> picked;
    for (const Datagram &datagram : sent)
        if (datagram.peer == to)
            picked.push_back(datagram);
    return picked;
}

// A manager with the default settings over a fake socket the test keeps hold of.
class ArtNetManagerTest : public ::testing::Test
{
protected:
    ArtNetManagerTest()
    {
        // The address is taken before ownership moves into the manager; the pointer is good only
        // while the manager lives.
        auto owned = std::make_unique<FakeUdpSocket>();
        socket = owned.get();
        manager = std::make_unique<ArtNetManager>(ArtNetSettings{}, std::move(owned), clock);
        RegisterDMXDriverClasses(registry);
        // As the show document class does: the pool's drivers send through its manager.
        pool.SetServices({manager.get()});
    }

    // Gives null both when the pool makes no driver and when the driver is of another type.
    ARTNETDriver *driver(const char *spec) { return dynamic_cast<ARTNETDriver *>(pool.GetDriver(spec)); }

    // Members are destroyed in reverse order: the pool and its drivers go before the manager they
    // send through, and the manager before this clock. Keep that order when adding members.
    FakeClock clock{1'000'000};
    FakeUdpSocket *socket;
    std::unique_ptr<ArtNetManager> manager;
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
};

TEST_F(ArtNetManagerTest, ADriverFromItsSpecStringSendsItsUniverseToBothNetworks)
{
    ARTNETDriver *output = driver("ART-NET-OUTPUT, 0, 1, 5");
    ASSERT_NE(output, nullptr);
    output->SetOutput(0, 128);
    output->SetOutput(511, 7);
    output->Transmit();

    const std::vector<Datagram> sent = socket->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].peer, kFirstNetwork);
    EXPECT_EQ(sent[1].peer, kSecondNetwork);
    const std::vector<Datagram> sentFirst = {sent[0]};
    EXPECT_EQ(sent[0].bytes, sent[1].bytes);
    ASSERT_EQ(sentFirst[0].bytes.size(), 530u);
    // After the constant part come sequence 1, a zero, the port address 0x0015 low byte first, and
    // the length 512 high byte first.
    EXPECT_EQ(header(sentFirst[0]), std::string(kDmxHeaderStart) + " 01 00 15 00 02 00");
    EXPECT_EQ(sentFirst[0].bytes[18], 128);
    // Channel 511 sits at 18 + 511 = 529, the last byte.
    EXPECT_EQ(sentFirst[0].bytes[529], 7);
    EXPECT_EQ(std::count(sentFirst[0].bytes.begin() + 18, sentFirst[0].bytes.end(), 0), 510);
    EXPECT_TRUE(socket->Broadcast());
    EXPECT_EQ(output->DatagramsSent(), 2u);
    // Filled beforehand to show that a driver with nothing to report clears the string.
    ORX::String status = "stale";
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "");
}

TEST_F(ArtNetManagerTest, EachUniverseCountsItsOwnSequenceFromOneTo255AndNeverZero)
{
    // Two universes, interleaved as the engine sends them: 300 packets each. The table lists every
    // packet's sequence byte, the same on both networks.
    ARTNETDriver *a = driver("ART-NET-OUTPUT, 0, 0, 1");
    // Port address 1 * 256 + 2 * 16 + 3 = 0x0123; the first driver has 0x0001.
    ARTNETDriver *b = driver("ART-NET-OUTPUT, 1, 2, 3");
    // Even turns go to a and odd ones to b, 300 packets each, which is enough to pass the wrap
    // after 255.
    constexpr int kPackets = 600;
    for (int i = 0; i < kPackets; ++i)
        (i % 2 ? b : a)->Flush();
    const std::vector<Datagram> sent = socket->TakeSent();
    const std::vector<Datagram> sentFirst = sentTo(sent, kFirstNetwork);
    const std::vector<Datagram> sentSecond = sentTo(sent, kSecondNetwork);
    ASSERT_EQ(sent.size(), std::size_t(2 * kPackets));
    ASSERT_EQ(sentFirst.size(), std::size_t(kPackets));
    ASSERT_EQ(sentSecond.size(), std::size_t(kPackets));
    std::vector<int> expected;
    for (int round = 0; round < 3; ++round)
        for (int sequence = 1; sequence <= 255; ++sequence)
            expected.push_back(sequence);
    // Three rounds give 765 numbers, and the cut to 300 leaves one full round and the first 45 of
    // the next.
    expected.resize(kPackets / 2); // 1..255, 1..45
    // Inside this loop sent is the list of one network and hides the complete record above.
    for (const std::vector<Datagram> *sent : {&sentFirst, &sentSecond})
    {
        std::vector<int> ofA;
        std::vector<int> ofB;
        for (std::size_t i = 0; i < sent->size(); ++i)
        {
            const std::vector<std::uint8_t> &bytes = (*sent)[i].bytes;
            // The port address travels low byte first, so 0x0123 shows as 23 in byte 14 and 01 in
            // byte 15.
            EXPECT_EQ(bytes[14], i % 2 ? 0x23 : 0x01) << "packet " << i;
            EXPECT_EQ(bytes[15], i % 2 ? 0x01 : 0x00) << "packet " << i;
            (i % 2 ? ofB : ofA).push_back(bytes[12]);
        }
        EXPECT_EQ(ofA, expected);
        EXPECT_EQ(ofB, expected);
    }
    // Packets of the first universe have the even indexes, so its nth packet is at 2 * (n - 1).
    EXPECT_EQ(sentFirst[2 * 254].bytes[12], 255) << "the 255th packet of the first universe";
    EXPECT_EQ(sentFirst[2 * 255].bytes[12], 1) << "the 256th packet of the first universe";
    // 300 packets ended on sequence 45, so 46 is next. Asking does not use the number up.
    EXPECT_EQ(manager->NextSequence(0x0001), 46);
    EXPECT_EQ(manager->NextSequence(0x0123), 46);
    EXPECT_EQ(manager->NextSequence(0x0002), 1) << "a universe never sent starts at 1";
}

TEST_F(ArtNetManagerTest, AFailedSendIsReportedAndNotCountedAsSent)
{
    ARTNETDriver *output = driver("ART-NET-OUTPUT, 0, 0, 0");
    ORX::String status;

    // One network reached and one failed: each counter rises by one, and the sequence number is
    // spent because somebody received it.
    socket->FailSendsTo(kSecondNetwork, true);
    output->Transmit();
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "Art-Net output failed to 2.255.255.255:6454");
    EXPECT_EQ(output->DatagramsSent(), 1u);
    EXPECT_EQ(output->DatagramsFailed(), 1u);
    EXPECT_EQ(manager->NextSequence(0), 2) << "the universe reached one network";

    // Now both sends fail: failures go from 1 to 3 while the sent count stays at 1.
    socket->FailSendsTo(kFirstNetwork, true);
    output->Transmit();
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "Art-Net output failed to 10.255.255.255:6454 and 2.255.255.255:6454");
    EXPECT_EQ(output->DatagramsSent(), 1u);
    EXPECT_EQ(output->DatagramsFailed(), 3u);
    EXPECT_EQ(manager->NextSequence(0), 2) << "a universe that reached nobody uses no sequence number";

    socket->FailSendsTo(kFirstNetwork, false);
    socket->FailSendsTo(kSecondNetwork, false);
    // Success clears the status, which describes the latest transmission only, and brings the sent
    // count from 1 to 3. The counters themselves are not reset.
    output->Transmit();
    output->GetStatusText(0, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(output->DatagramsSent(), 3u);
    const std::vector<Datagram> sent = sentTo(socket->TakeSent(), kFirstNetwork);
    // The first network missed the second transmission, yet sees sequences 1 and 2 with no gap,
    // because the wholly failed one took no number.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes[12], 1);
    EXPECT_EQ(sent[1].bytes[12], 2);
}

// A socket that answers each send to a network as told and keeps nothing, so the sender's own
// allocations show.
class AnsweringSocket : public FakeUdpSocket
{
public:
    using IUdpSocket::SendTo;
    // Nothing is recorded, since storing a datagram would itself allocate and spoil the count. The
    // using declaration keeps other SendTo overloads of the interface visible, which this override
    // would otherwise hide.
    bool SendTo(const SocketAddress &to, const std::uint8_t *, std::size_t) override
    {
        return to == kFirstNetwork ? first.load() : second.load();
    }
    std::atomic<bool> first{true};
    std::atomic<bool> second{true};
};

TEST(ArtNetSending, SendingAUniverseAllocatesNothingWhetherItGoesOutOrFails)
{
    auto owned = std::make_unique<AnsweringSocket>();
    // Taken before the move, as the manager becomes the owner; the test switches the answers
    // through it.
    AnsweringSocket &socket = *owned;
    ArtNetManager manager(ArtNetSettings{}, std::move(owned));
    ARTNETDriver driver(0x15, &manager);
    struct Case
    {
        const char *name;
        bool first;
        bool second;
        const char *status;
    };
    // Neighbouring cases differ in outcome, so the first pass of each one also covers the change
    // from one status to the next.
    const Case cases[] = {
        {"both networks reached", true, true, ""},
        {"the second network failed", true, false, "Art-Net output failed to 2.255.255.255:6454"},
        {"both networks failed", false, false,
         "Art-Net output failed to 10.255.255.255:6454 and 2.255.255.255:6454"},
        {"the first network failed", false, true, "Art-Net output failed to 10.255.255.255:6454"},
    };
    for (const Case &c : cases)
    {
        socket.first = c.first;
        socket.second = c.second;
        // The counter belongs to the calling thread, and Transmit is called on this one. The
        // status text is read only after the difference is taken, so building the string is not
        // counted.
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
        // Threads that already had the name before the start, so that one left by something else
        // is not taken for a new one.
        std::set<DWORD> before;
    };
    Case cases[] = {{"ArtNet poll", {}}, {"ArtNet receive", {}}, {"ArtNet output", {}}};
    for (Case &c : cases)
        c.before = ThreadIdsNamed(c.name);
    manager->Start();
    // Has no manager and is started only for the name of its thread.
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
    // Start can return before a thread has named itself, so the check is repeated until all names
    // are there or the time is up.
    while (!allNamed() && !deadline.Expired())
        std::this_thread::yield();
    // Checked once more, one by one, so that a failure tells which name is missing.
    for (const Case &c : cases)
        EXPECT_TRUE(NewThreadNamed(c.name, c.before)) << c.name;
    output.Stop();
    manager->Stop();
}

TEST_F(ArtNetManagerTest, ADriverMadeWithoutAManagerSendsNothing)
{
    // A pool whose owner handed it no manager: its Art-Net drivers stay silent, even while another
    // manager of the process is running.
    DMXDriverPool bare{registry};
    ARTNETDriver *output = dynamic_cast<ARTNETDriver *>(bare.GetDriver("ART-NET-OUTPUT, 0, 0, 0"));
    // The driver is still made; a missing manager affects sending only.
    ASSERT_NE(output, nullptr);
    output->Transmit();
    EXPECT_TRUE(socket->TakeSent().empty());
    // Neither counter moves: having nowhere to send is not treated as a failure.
    EXPECT_EQ(output->DatagramsSent(), 0u);
    EXPECT_EQ(output->DatagramsFailed(), 0u);
}

TEST_F(ArtNetManagerTest, OneSharedSocketOnTheArtNetPortPollsSendsAndListens)
{
    // Bound shared to the port on every local address, so ArtPoll and ArtDmx leave from port 6454 and
    // other Art-Net programs of the host can bind the port too.
    EXPECT_TRUE(socket->ReuseAddress());
    EXPECT_TRUE(socket->Bound());
    EXPECT_EQ(socket->LocalAddress(), (SocketAddress{0, 6454}));
    EXPECT_TRUE(socket->Broadcast());
    EXPECT_TRUE(manager->Listening());
    EXPECT_EQ(manager->BindError(), "");

    ASSERT_TRUE(manager->SendPoll());
    // The op-code 0x2000 is sent low byte first as 00 20, the protocol version 14 high byte first
    // as 00 0e. One poll goes to one target, not to both networks.
    EXPECT_EQ(socket->TakeSent(),
              (std::vector<Datagram>{{kPollTarget, FromHex("41 72 74 2d 4e 65 74 00 00 20 00 0e 00 00")}}));
}

TEST(ArtNetPortTaken, APortItCannotBindIsReportedInTheBootLogAndTheDriversStatus)
{
    // Has to exist before the manager, which binds and reports a failure while it is being
    // constructed.
    PublishedBootLog bootLog;
    auto owned = std::make_unique<FakeUdpSocket>();
    FakeUdpSocket &socket = *owned;
    // Must also be set before the manager is built, because the bind is not left for a later call.
    socket.FailBinds(true);
    ArtNetManager manager(ArtNetSettings{}, std::move(owned));
    EXPECT_FALSE(manager.Listening());
    EXPECT_EQ(manager.BindError(), std::error_code(EADDRINUSE, std::generic_category()).message());
    const std::string said = "Art-Net cannot use 0.0.0.0:6454: " + manager.BindError() +
                             "; replies of nodes are not received and output goes from another port";
    // Comparing the whole log shows that the failure is reported exactly once.
    EXPECT_EQ(bootLog.Lines(), std::vector<std::string>{said});

    ARTNETDriver driver(0x15, &manager);
    ORX::String status;
    // The bind problem shows in the status before anything is sent, so a driver reports its
    // manager's trouble as well as its own.
    driver.GetStatusText(0, status);
    EXPECT_EQ(status, "Art-Net port 0.0.0.0:6454 not bound: " + manager.BindError());
    socket.FailSendsTo(kSecondNetwork, true);
    driver.Transmit();
    driver.GetStatusText(0, status);
    // Both problems are kept, joined by a semicolon, with the lasting one first.
    EXPECT_EQ(status, "Art-Net port 0.0.0.0:6454 not bound: " + manager.BindError() +
                          "; Art-Net output failed to 2.255.255.255:6454");
    // The fake records only sends that succeed, so of the two only the one to the first network is
    // here.
    EXPECT_EQ(socket.TakeSent().size(), 1u) << "the output still goes out";
}

TEST_F(ArtNetManagerTest, RepliesFillTheNodeTableByTheirSender)
{
    const SocketAddress nodeA{0x0A000005, 6454};
    const SocketAddress nodeB{0x0A000006, 6454};
    const std::vector<std::uint8_t> reply = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05 36 19");
    // A node that claims another address is still listed under the one it sent from.
    const std::vector<std::uint8_t> lying = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05");
    // Bytes 10 to 13 carry the address a node claims. A reply of 14 bytes, which just includes
    // them, is accepted, and the 13-byte one below is not.
    socket->Inject(nodeA, reply);
    socket->Inject(nodeB, lying);
    socket->Inject(nodeA, FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00"));    // too short: dropped
    socket->Inject(nodeB, FromHex("41 72 74 2d 4e 65 74 00 00 20 00 0e 00 00")); // a poll: dropped
    // Dropped datagrams also count as Received: the result says that something was read, not that
    // it was a usable reply. The fifth call finds the queue empty.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager->ReceiveOnce(0), ReceiveResult::Received);
    EXPECT_EQ(manager->ReceiveOnce(0), ReceiveResult::TimedOut);

    const std::vector<ArtNetNode> nodes = manager->Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].senderIp, nodeA.ip);
    EXPECT_EQ(nodes[0].reportedIp, 0x0A000005u);
    EXPECT_EQ(nodes[0].reply, reply);
    // The time comes from the fixture's clock, which starts at one second and is not advanced
    // here.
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
    // Padded to 300 bytes, longer than the table keeps, so the stored reply has to be cut.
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
    // The fake clock starts at 0 and was advanced by 5, so the later reply has renewed the time
    // too.
    EXPECT_EQ(table.Nodes()[0].lastSeenMicros, 5);
}

TEST(ArtNetNodeTable, ForgetsSilentNodesAndStaysWithinItsCapacity)
{
    FakeClock clock;
    // Room for 3 nodes, each forgotten after more than 10 seconds of silence.
    ArtNetNodeTable table(clock, 3, 10'000'000);
    const std::vector<std::uint8_t> reply = FromHex("41 72 74 2d 4e 65 74 00 00 21 0a 00 00 05");
    auto from = [](std::uint32_t last) { return SocketAddress{0x7F000000 | last, 6454}; };
    // Reduces the table to the last byte of each sender, in the order Nodes gives them.
    auto senders = [&] {
        std::vector<std::uint32_t> ips;
        for (const ArtNetNode &node : table.Nodes())
            ips.push_back(node.senderIp & 0xFF);
        return ips;
    };

    // Nodes 1, 2 and 3 reply at 0, 1 and 2 seconds, and the clock then stands at 3.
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
    // A silence of exactly 10 seconds is still allowed; one microsecond more ends it.
    clock.Advance(1);
    EXPECT_TRUE(senders().empty());
    // A table emptied by age takes new nodes again.
    table.HandleDatagram({from(5), reply});
    EXPECT_EQ(senders(), (std::vector<std::uint32_t>{5}));

    // A flood from many senders never grows the table beyond its capacity.
    for (std::uint32_t n = 10; n < 200; ++n)
        table.HandleDatagram({from(n), reply});
    // The 190 senders all reply at the same clock reading, so making room has to work even when no
    // entry is older than another.
    EXPECT_EQ(table.Nodes().size(), 3u);
}
} // namespace
