/*
 * Covers address parsing, the in-memory FakeUdpSocket and the real UdpSocket on loopback. The fake
 * records what SendTo accepts and lets Receive hand out what Inject queued, with switches that
 * make binds or sends fail. Real sockets first bind to port 0 and take the port the system chose
 * from LocalAddress, so they need no fixed port to be free. Receive timeouts are in microseconds.
 */
#include "platform/UdpSocket.h"
#include "platform/ClockTimer.h"
#include "platform/FakeUdpSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {
constexpr std::int64_t kGenerousMicros = 5000000; // an upper bound for a datagram on loopback
// The zero bytes inside would cut the payload short if it were handled as a C string.
const std::vector<std::uint8_t> kPoll = {0x41, 0x72, 0x74, 0x2d, 0x4e, 0x65, 0x74, 0x00, 0x00, 0x20};

// Uses EXPECT because ASSERT needs a function returning void; on a failed parse the test is marked
// as failed and continues.
SocketAddress address(const char *text, std::uint16_t port)
{
    SocketAddress result;
    EXPECT_TRUE(SocketAddress::FromText(text, port, result)) << text;
    return result;
}

TEST(SocketAddress, ReadsAndWritesDottedQuads)
{
    struct Case
    {
        const char *text;
        bool valid;
        std::uint32_t ip;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"10.1.2.3", true, 0x0A010203},
        {"256.0.0.1", false, 0},
        {"127.0.0", false, 0},
        {"", false, 0},
        {"::1", false, 0},
        {"localhost", false, 0},
    };
    for (const Case &c : cases)
    {
        // Starts from values that no valid row expects, so a parse that succeeds without storing
        // its result is caught.
        SocketAddress parsed{7, 7};
        ASSERT_EQ(SocketAddress::FromText(c.text, 6454, parsed), c.valid) << c.text;
        if (!c.valid)
            continue;
        EXPECT_EQ(parsed.ip, c.ip) << c.text;
        EXPECT_EQ(parsed.ToText(), std::string(c.text) + ":6454");
    }
    EXPECT_TRUE(address("255.255.255.255", 1).IsLimitedBroadcast());
    EXPECT_FALSE(address("127.255.255.255", 1).IsLimitedBroadcast());
}

TEST(FakeUdpSocket, RecordsWhatIsSentAndHandsOutWhatIsInjected)
{
    FakeUdpSocket socket;
    EXPECT_EQ(socket.LocalAddress(), SocketAddress{});
    ASSERT_TRUE(socket.Bind(address("127.0.0.1", 6454)));
    // Refused although the port differs, and the first address stays in force.
    EXPECT_FALSE(socket.Bind(address("127.0.0.1", 6455))); // bound once
    EXPECT_EQ(socket.LocalAddress(), address("127.0.0.1", 6454));

    SocketAddress peer = address("127.0.0.2", 6454);
    ASSERT_TRUE(socket.SendTo(peer, kPoll));
    // An empty datagram counts as a datagram and is recorded like the others.
    ASSERT_TRUE(socket.SendTo(peer, std::vector<std::uint8_t>{}));
    EXPECT_EQ(socket.Sent(), (std::vector<Datagram>{{peer, kPoll}, {peer, {}}}));
    // TakeSent returns the record and clears it, while Sent only looks at it.
    EXPECT_EQ(socket.TakeSent().size(), 2u);
    EXPECT_TRUE(socket.Sent().empty());

    Datagram received;
    EXPECT_EQ(socket.Receive(received, 0), ReceiveResult::TimedOut);
    socket.Inject(peer, {1, 2, 3});
    // A second peer shows that datagrams come out in the order of injection, each with its own
    // sender.
    socket.Inject(address("127.0.0.3", 99), {4});
    ASSERT_EQ(socket.Receive(received, 0), ReceiveResult::Received);
    EXPECT_EQ(received, (Datagram{peer, {1, 2, 3}}));
    ASSERT_EQ(socket.Receive(received, 0), ReceiveResult::Received);
    EXPECT_EQ(received, (Datagram{address("127.0.0.3", 99), {4}}));
    EXPECT_EQ(socket.Receive(received, 0), ReceiveResult::TimedOut);
}

TEST(FakeUdpSocket, BroadcastNeedsTheFlagAndAFailingNetworkSendsNothing)
{
    FakeUdpSocket socket;
    SocketAddress everyone = address("255.255.255.255", 6454);
    EXPECT_FALSE(socket.SendTo(everyone, kPoll));
    ASSERT_TRUE(socket.SetBroadcast(true));
    EXPECT_TRUE(socket.Broadcast());
    EXPECT_TRUE(socket.SendTo(everyone, kPoll));
    socket.FailSends(true);
    EXPECT_FALSE(socket.SendTo(address("127.0.0.1", 1), kPoll));
    // Only the accepted broadcast is listed: neither the send before the flag was set nor the one
    // during the failure was recorded.
    EXPECT_EQ(socket.Sent(), (std::vector<Datagram>{{everyone, kPoll}}));
}

TEST(FakeUdpSocket, BindsSharedOrFailsAsToldAndFailsSendsToOneReceiver)
{
    FakeUdpSocket socket;
    EXPECT_FALSE(socket.ReuseAddress());
    ASSERT_TRUE(socket.SetReuseAddress(true));
    EXPECT_TRUE(socket.ReuseAddress());
    socket.FailBinds(true);
    // Cleared so that the value checked below must come from this Bind.
    errno = 0;
    EXPECT_FALSE(socket.Bind(address("127.0.0.1", 6454)));
    EXPECT_EQ(errno, EADDRINUSE);
    EXPECT_FALSE(socket.Bound());
    socket.FailBinds(false);
    // The failed attempt left the socket unbound, so the same address can be tried again.
    EXPECT_TRUE(socket.Bind(address("127.0.0.1", 6454)));

    const SocketAddress down = address("127.0.0.2", 6454);
    const SocketAddress up = address("127.0.0.3", 6454);
    socket.FailSendsTo(down, true);
    EXPECT_FALSE(socket.SendTo(down, kPoll));
    EXPECT_TRUE(socket.SendTo(up, kPoll));
    socket.FailSendsTo(down, false);
    EXPECT_TRUE(socket.SendTo(down, kPoll));
    // The refused send to down is absent, so up comes first although down was tried before it.
    EXPECT_EQ(socket.Sent(), (std::vector<Datagram>{{up, kPoll}, {down, kPoll}}));
}

// Two programs on one port: sockets bound shared to the loopback network's broadcast address each get a
// broadcast to it; a socket that does not share cannot bind the port while they hold it. Another program
// may use the same port the same way, so each receiver looks for the test's own datagram among whatever
// arrives.
TEST(UdpSocket, SharedSocketsOnOnePortEachReceiveABroadcast)
{
    const SocketAddress loopbackBroadcast = address("127.255.255.255", 0);
    UdpSocket first;
    // Set before Bind, on both sockets that share; the third one leaves it out and is refused.
    ASSERT_TRUE(first.SetReuseAddress(true));
    ASSERT_TRUE(first.Bind(loopbackBroadcast));
    const std::uint16_t port = first.LocalAddress().port;
    UdpSocket second;
    ASSERT_TRUE(second.SetReuseAddress(true));
    ASSERT_TRUE(second.Bind({loopbackBroadcast.ip, port})) << "a second program binds the shared port";
    UdpSocket unshared;
    EXPECT_FALSE(unshared.Bind({loopbackBroadcast.ip, port}));
    EXPECT_EQ(errno, EADDRINUSE);

    UdpSocket sender;
    ASSERT_TRUE(sender.SetBroadcast(true));
    ASSERT_TRUE(sender.Bind(address("127.0.0.1", 0)));
    // The sender's port makes the datagram recognisable as this test's own. It is appended high
    // byte first: port 50000 (0xC350) adds 0xC3 and 0x50, giving 12 bytes in all.
    std::vector<std::uint8_t> token = kPoll;
    const std::uint16_t senderPort = sender.LocalAddress().port;
    token.push_back(static_cast<std::uint8_t>(senderPort >> 8));
    token.push_back(static_cast<std::uint8_t>(senderPort & 0xFF));
    ASSERT_TRUE(sender.SendTo({loopbackBroadcast.ip, port}, token));
    for (UdpSocket *receiver : {&first, &second})
    {
        // Each receiver gets its own full time limit, so a slow first one takes nothing from the
        // second.
        const Deadline deadline(MonotonicClock::Instance(), kGenerousMicros);
        Datagram datagram;
        bool heard = false;
        // Datagrams from elsewhere are dropped and the wait resumes with the time that remains, so
        // they cannot stretch it past the deadline.
        while (!heard && !deadline.Expired())
            heard = receiver->Receive(datagram, deadline.RemainingMicros()) == ReceiveResult::Received &&
                    datagram.bytes == token;
        EXPECT_TRUE(heard) << (receiver == &first ? "first" : "second");
    }
}

TEST(FakeUdpSocket, AReceiveWaitingOnAnotherThreadGetsTheInjectedDatagram)
{
    FakeUdpSocket socket;
    Datagram received;
    // Starts as a value the test does not expect, so a result that was never assigned shows.
    ReceiveResult result = ReceiveResult::Failed;
    std::thread receiver([&] { result = socket.Receive(received, kGenerousMicros); });
    // May run before or after the other thread enters Receive; the datagram has to arrive in both
    // cases.
    socket.Inject(address("127.0.0.1", 5), kPoll);
    // After the join, result and received can be read without a lock.
    receiver.join();
    EXPECT_EQ(result, ReceiveResult::Received);
    EXPECT_EQ(received.bytes, kPoll);
}

TEST(UdpSocket, ADatagramCrossesLoopbackWithItsSender)
{
    UdpSocket sender;
    UdpSocket receiver;
    ASSERT_TRUE(sender.IsOpen());
    ASSERT_TRUE(receiver.IsOpen());
    ASSERT_TRUE(receiver.Bind(address("127.0.0.1", 0)));
    ASSERT_TRUE(sender.Bind(address("127.0.0.1", 0)));
    SocketAddress to = receiver.LocalAddress();
    // The system has replaced port 0 with a real one, which the sender needs as its destination.
    ASSERT_NE(to.port, 0);
    EXPECT_EQ(to.ip, 0x7F000001u);

    ASSERT_TRUE(sender.SendTo(to, kPoll));
    Datagram received;
    ASSERT_EQ(receiver.Receive(received, kGenerousMicros), ReceiveResult::Received);
    EXPECT_EQ(received.bytes, kPoll);
    EXPECT_EQ(received.peer, sender.LocalAddress());

    // Back the other way, to the address the datagram came from; an empty datagram is one too.
    ASSERT_TRUE(receiver.SendTo(received.peer, std::vector<std::uint8_t>{}));
    ASSERT_EQ(sender.Receive(received, kGenerousMicros), ReceiveResult::Received);
    // received still held the first payload, so this also shows that the old bytes were replaced.
    EXPECT_TRUE(received.bytes.empty());
    EXPECT_EQ(received.peer, to);
}

TEST(UdpSocket, ReceiveTimesOutWhenNothingCameAndTheBroadcastFlagTakes)
{
    UdpSocket socket;
    ASSERT_TRUE(socket.Bind(address("127.0.0.1", 0)));
    Datagram received;
    // 0 polls without waiting, while 1000 waits for a millisecond; both report a timeout, not a
    // failure.
    EXPECT_EQ(socket.Receive(received, 0), ReceiveResult::TimedOut);
    EXPECT_EQ(socket.Receive(received, 1000), ReceiveResult::TimedOut);
    EXPECT_TRUE(socket.SetBroadcast(true));
    EXPECT_TRUE(socket.SetBroadcast(false));
    // A second socket cannot take a port that is bound already.
    UdpSocket second;
    EXPECT_FALSE(second.Bind(socket.LocalAddress()));
    // 70000 bytes exceed what one UDP datagram over IPv4 can carry (65507), so the send fails
    // whether or not anyone listens.
    EXPECT_FALSE(second.SendTo(address("127.0.0.1", 9), std::vector<std::uint8_t>(70000)));
}
} // namespace
