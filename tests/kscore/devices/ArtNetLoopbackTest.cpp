#include "kscore/devices/ARTNETDriver.h"
#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"

#include "HexBytes.h"
#include "platform/ClockTimer.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

namespace {
constexpr std::int64_t kLoopbackWaitMicros = 10'000'000;
constexpr std::uint32_t kManagerIp = 0x7F000001;          // 127.0.0.1: the manager's replies arrive here
constexpr std::uint32_t kLoopbackReceiverIp = 0x7F000002; // 127.0.0.2: stands for both Art-Net networks
constexpr std::uint32_t kNodeIp = 0x7F000003;             // 127.0.0.3: a node answering the poll

// The whole Art-Net side over real UDP sockets on loopback: the destinations are settings pointed at a
// receiver of the test's own on a port the system picked.
class ArtNetLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(receiver.Bind({kLoopbackReceiverIp, 0}));
        settings.port = receiver.LocalAddress().port;
        settings.pollIp = settings.firstOutputIp = settings.secondOutputIp = kLoopbackReceiverIp;
        settings.listenIp = kManagerIp;
        manager = std::make_unique<ArtNetManager>(settings, ArtNetManager::OpenSocket());
        ASSERT_TRUE(manager->Listening());
        RegisterDMXDriverClasses(registry);
        pool.SetServices({manager.get()});
    }

    // The next datagram of the given op-code, skipping others; none when none came in time.
    Datagram nextDatagram(std::uint16_t opCode)
    {
        const Deadline deadline(MonotonicClock::Instance(), kLoopbackWaitMicros);
        Datagram datagram;
        while (!deadline.Expired())
        {
            if (receiver.Receive(datagram, deadline.RemainingMicros()) == ReceiveResult::Received &&
                IsArtNetPacket(datagram.bytes.data(), datagram.bytes.size(), opCode))
                return datagram;
        }
        return {};
    }
    std::vector<std::uint8_t> next(std::uint16_t opCode) { return nextDatagram(opCode).bytes; }

    UdpSocket receiver;
    ArtNetSettings settings;
    std::unique_ptr<ArtNetManager> manager;
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
};

TEST_F(ArtNetLoopbackTest, ALevelOnChannelOneArrivesInEveryArtDmxFromTheArtNetPort)
{
    DMXDriver *driver = pool.GetDriver("ART-NET-OUTPUT, 0, 1, 5");
    ASSERT_NE(driver, nullptr);
    driver->SetOutput(0, 128);
    for (int pass = 0; pass < 3; ++pass)
    {
        driver->Transmit();
        for (int network = 0; network < 2; ++network)
        {
            const Datagram datagram = nextDatagram(kArtNetOpDmx);
            // Art-Net uses its port at both ends: the datagram leaves from the port it goes to.
            EXPECT_EQ(datagram.peer, (SocketAddress{kManagerIp, settings.port})) << "pass " << pass;
            const std::vector<std::uint8_t> &bytes = datagram.bytes;
            ASSERT_EQ(bytes.size(), 530u) << "pass " << pass;
            EXPECT_EQ(ToHex(bytes.data(), kArtDmxHeaderSize),
                      "41 72 74 2d 4e 65 74 00 00 50 00 0e " +
                          ToHex(std::vector<std::uint8_t>{std::uint8_t(pass + 1)}) + " 00 15 00 02 00");
            EXPECT_EQ(bytes[18], 128);
            EXPECT_EQ(std::count(bytes.begin() + 19, bytes.end(), 0), 511);
        }
    }
    EXPECT_EQ(dynamic_cast<ARTNETDriver &>(*driver).DatagramsSent(), 6u);
}

// Two Art-Net programs of one host on one port, as a node program and this system would run: both bind it
// (each manager's socket is shared) and both hear a node's broadcast reply, and so does a third program
// that took the port first. The port is one the system picked for the test; another program using it
// the same way only adds datagrams that the managers drop or list under their own senders.
TEST(ArtNetSharedPort, TwoManagersAndAnotherProgramShareThePortAndEachHearsABroadcastReply)
{
    constexpr std::uint32_t kLoopbackBroadcast = 0x7FFFFFFF; // 127.255.255.255
    UdpSocket otherProgram;
    ASSERT_TRUE(otherProgram.SetReuseAddress(true));
    ASSERT_TRUE(otherProgram.Bind({kLoopbackBroadcast, 0}));
    ArtNetSettings settings;
    settings.port = otherProgram.LocalAddress().port;
    settings.listenIp = kLoopbackBroadcast;
    settings.pollIp = settings.firstOutputIp = settings.secondOutputIp = kLoopbackReceiverIp;
    ArtNetManager first(settings, ArtNetManager::OpenSocket());
    ArtNetManager second(settings, ArtNetManager::OpenSocket());
    ASSERT_TRUE(first.Listening()) << first.BindError();
    ASSERT_TRUE(second.Listening()) << second.BindError();

    UdpSocket node;
    ASSERT_TRUE(node.SetBroadcast(true));
    ASSERT_TRUE(node.Bind({kNodeIp, 0}));
    const std::vector<std::uint8_t> reply = FromHex("41 72 74 2d 4e 65 74 00 00 21 7f 00 00 03 36 19");
    ASSERT_TRUE(node.SendTo({kLoopbackBroadcast, settings.port}, reply));
    for (ArtNetManager *manager : {&first, &second})
    {
        const char *which = manager == &first ? "first" : "second";
        const Deadline deadline(MonotonicClock::Instance(), kLoopbackWaitMicros);
        auto listed = [&] {
            for (const ArtNetNode &n : manager->Nodes())
                if (n.senderIp == kNodeIp && n.reply == reply)
                    return true;
            return false;
        };
        while (!listed() && !deadline.Expired())
            manager->ReceiveOnce(deadline.RemainingMicros());
        EXPECT_TRUE(listed()) << which;
    }
    const Deadline deadline(MonotonicClock::Instance(), kLoopbackWaitMicros);
    Datagram datagram;
    bool heard = false;
    while (!heard && !deadline.Expired())
        heard = otherProgram.Receive(datagram, deadline.RemainingMicros()) == ReceiveResult::Received &&
                datagram.bytes == reply && datagram.peer.ip == kNodeIp;
    EXPECT_TRUE(heard) << "the program that took the port first";
}

TEST_F(ArtNetLoopbackTest, PollsAndListsTheNodesThatReply)
{
    manager->Start();
    EXPECT_EQ(ToHex(next(kArtNetOpPoll)), "41 72 74 2d 4e 65 74 00 00 20 00 0e 00 00");

    UdpSocket node;
    ASSERT_TRUE(node.Bind({kNodeIp, 0}));
    const std::vector<std::uint8_t> reply = FromHex("41 72 74 2d 4e 65 74 00 00 21 7f 00 00 03 36 19");
    ASSERT_TRUE(node.SendTo({kManagerIp, settings.port}, reply));
    const Deadline deadline(MonotonicClock::Instance(), kLoopbackWaitMicros);
    std::vector<ArtNetNode> nodes;
    while (nodes.empty() && !deadline.Expired())
    {
        nodes = manager->Nodes();
        std::this_thread::yield();
    }
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].senderIp, kNodeIp);
    EXPECT_EQ(nodes[0].reply, reply);

    manager->Stop();
}
} // namespace
