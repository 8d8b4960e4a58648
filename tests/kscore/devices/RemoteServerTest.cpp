// The command server, its record and the command client over real loopback sockets on ports the system
// chooses.

#include "kscore/devices/RemoteControl.h"
#include "platform/FakeClock.h"
#include "platform/UdpSocket.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A client socket connected to the port from the source address; -1 when it cannot connect.
int connectTo(std::uint16_t port, std::uint32_t source = 0x7F000001)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(source);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(0x7F000001);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

// Whether the server closed the connection within ten seconds (end of stream or a reset).
bool closedByServer(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, 10'000) != 1)
        return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Whether the connection is still open a moment after the server had its chance to close it.
bool stillOpen(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, 50) == 0;
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (dir && ::readdir(dir))
        ++count;
    if (dir)
        ::closedir(dir);
    return count;
}

class RemoteServer : public ::testing::Test
{
protected:
    RecordingLog log;
    RecordingSink sink;
    RemoteServerList servers{RemoteSettings{}, log.Log()};
};

TEST_F(RemoteServer, LinesArriveWhereverTheBytesAreSplit)
{
    RemoteServerRecord record(servers, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {{"CR", "Go\rHold\r"}, {"CR LF", "Go\r\nHold\r\n"}};
    std::vector<std::string> expected;
    for (const Case &c : cases)
    {
        for (std::size_t split = 1; split < c.bytes.size(); ++split)
        {
            const int fd = connectTo(record.ListeningPort());
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(sendAll(fd, c.bytes.substr(0, split)));
            // The first block is received on its own before the second is sent.
            const std::string first = c.bytes.substr(0, split);
            const auto firstLines = static_cast<std::size_t>(std::count(first.begin(), first.end(), '\r'));
            ASSERT_TRUE(Eventually([&] { return sink.Lines().size() == expected.size() + firstLines; }))
                << c.name << ", split at " << split;
            ASSERT_TRUE(sendAll(fd, c.bytes.substr(split)));
            expected.push_back("Go");
            expected.push_back("Hold");
            EXPECT_TRUE(Eventually([&] { return sink.Lines().size() == expected.size(); }))
                << c.name << ", split at " << split;
            EXPECT_EQ(sink.Lines(), expected) << c.name << ", split at " << split;
            ::close(fd);
        }
    }
}

TEST_F(RemoteServer, AnOutsideClientsCrLfLinesArrive)
{
    RemoteServerRecord record(servers, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));
    std::string output;
    ASSERT_EQ(RunCommand("printf 'Go\\r\\nHold\\r\\n' | socat -t 1 - TCP:127.0.0.1:" +
                             std::to_string(record.ListeningPort()) + " 2>&1",
                         output),
              0)
        << output;
    ASSERT_TRUE(Eventually([&] { return sink.Lines().size() == 2; }));
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"Go", "Hold"}));
}

TEST_F(RemoteServer, OverlongLinesSurplusConnectionsAndForeignPeersAreClosed)
{
    RemoteServerRecord record(servers, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));
    const std::uint16_t port = record.ListeningPort();
    const std::size_t descriptorsBefore = openDescriptors();

    // A line of 1 MiB: the connection closes once its pending line passes 4096 bytes; nothing is posted.
    {
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        sendAll(fd, std::string(1 << 20, 'x'));
        EXPECT_TRUE(closedByServer(fd));
        ::close(fd);
        EXPECT_EQ(log.Count("a line longer than 4096 bytes"), 1u);
    }

    // Sixteen connections are served; the seventeenth is closed while the others stay.
    std::vector<int> clients;
    for (std::size_t i = 0; i < KestraneDocTCPServer::kMaxConnections; ++i)
    {
        clients.push_back(connectTo(port));
        ASSERT_GE(clients.back(), 0);
        ASSERT_TRUE(sendAll(clients.back(), "Go\r"));
    }
    ASSERT_TRUE(Eventually([&] { return sink.Lines().size() == KestraneDocTCPServer::kMaxConnections; }));
    const int seventeenth = connectTo(port);
    ASSERT_GE(seventeenth, 0) << "the system accepts it; the server closes it";
    EXPECT_TRUE(closedByServer(seventeenth));
    ::close(seventeenth);
    EXPECT_EQ(log.Count("16 connections are open"), 1u);
    for (int fd : clients)
        EXPECT_TRUE(stillOpen(fd));
    for (int fd : clients)
        ::close(fd);
    ASSERT_TRUE(Eventually([&] { return record.ConnectionCount() == 0; }));

    // Connections that come and go leave neither sockets nor connections behind.
    for (std::size_t i = 1; i <= 100; ++i)
    {
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendAll(fd, "Hold\r"));
        ::close(fd);
        ASSERT_TRUE(
            Eventually([&] { return sink.Lines().size() == KestraneDocTCPServer::kMaxConnections + i; }));
    }
    ASSERT_TRUE(Eventually([&] { return openDescriptors() <= descriptorsBefore; }))
        << openDescriptors() << " descriptors open, " << descriptorsBefore << " before";
    EXPECT_EQ(sink.Lines().size(), KestraneDocTCPServer::kMaxConnections + 100);
}

TEST_F(RemoteServer, OnlyPeersOfTheAllowListAreServed)
{
    RemoteSettings settings;
    settings.allowedPeers = "127.0.0.2";
    FakeClock clock;
    RemoteServerList onlySecond(settings, log.Log(), clock);
    RemoteServerRecord record(onlySecond, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));
    struct Case
    {
        std::uint32_t source;
        bool served;
    };
    const Case cases[] = {{0x7F000001, false}, {0x7F000002, true}, {0x7F000003, false}};
    std::size_t served = 0;
    for (const Case &c : cases)
    {
        // A second apart, so each refusal has a line of its own.
        clock.Advance(KestraneDocTCPServer::kRefusalLogMicros);
        const int fd = connectTo(record.ListeningPort(), c.source);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendAll(fd, "Go\r"));
        if (c.served)
        {
            ++served;
            EXPECT_TRUE(Eventually([&] { return sink.Lines().size() == served; })) << std::hex << c.source;
            EXPECT_TRUE(stillOpen(fd)) << std::hex << c.source;
        }
        else
            EXPECT_TRUE(closedByServer(fd)) << std::hex << c.source;
        ::close(fd);
    }
    EXPECT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(log.Count("not in the allowed peers"), 2u);
}

// Sixteen peers that connect and say nothing would keep everyone else out: five minutes without a byte
// closes a connection, while one that keeps talking stays.
TEST_F(RemoteServer, SilentConnectionsCloseAfterFiveMinutesAndLetOthersIn)
{
    FakeClock clock;
    RemoteServerList timed(RemoteSettings{}, log.Log(), clock);
    RemoteServerRecord record(timed, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));
    const std::uint16_t port = record.ListeningPort();
    std::vector<int> silent;
    for (std::size_t i = 0; i < KestraneDocTCPServer::kMaxConnections; ++i)
    {
        silent.push_back(connectTo(port));
        ASSERT_GE(silent.back(), 0);
    }
    ASSERT_TRUE(
        Eventually([&] { return record.ConnectionCount() == KestraneDocTCPServer::kMaxConnections; }));
    const int locked = connectTo(port);
    EXPECT_TRUE(closedByServer(locked)) << "all sixteen places are taken";
    ::close(locked);

    // A millisecond short of five minutes, the first peer speaks: its line arrives and its time starts again.
    clock.Advance((KestraneDocTCPServer::kIdleCloseMillis - 1) * 1000);
    ASSERT_TRUE(sendAll(silent[0], "Go\r"));
    ASSERT_TRUE(Eventually([&] { return sink.Lines().size() == 1; }));
    clock.Advance(1000);
    for (std::size_t i = 1; i < silent.size(); ++i)
        EXPECT_TRUE(closedByServer(silent[i])) << "silent peer " << i;
    EXPECT_TRUE(stillOpen(silent[0]));
    EXPECT_EQ(log.Count("nothing received for 5 minutes"), KestraneDocTCPServer::kMaxConnections - 1);

    const int next = connectTo(port);
    ASSERT_GE(next, 0);
    ASSERT_TRUE(sendAll(next, "Hold\r"));
    EXPECT_TRUE(Eventually([&] { return sink.Lines().size() == 2; }));
    EXPECT_TRUE(stillOpen(next));
    ::close(next);
    for (int fd : silent)
        ::close(fd);
}

// A flood of refused connections writes one line a second at most: the first refusal with its peer and
// reason, then the number refused since, once its second is over.
TEST_F(RemoteServer, AFloodOfRefusedPeersIsLoggedOnceASecondWithItsCount)
{
    RemoteSettings settings;
    settings.allowedPeers = "127.0.0.2";
    FakeClock clock;
    RemoteServerList onlySecond(settings, log.Log(), clock);
    RemoteServerRecord record(onlySecond, sink);
    ASSERT_TRUE(record.Configure(true, 0, "Stage"));
    constexpr int kFlood = 200;
    for (int i = 0; i < kFlood; ++i)
    {
        const int fd = connectTo(record.ListeningPort());
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(closedByServer(fd)) << "connection " << i;
        ::close(fd);
    }
    EXPECT_EQ(log.Count("refused"), 1u);
    EXPECT_EQ(log.Count("Remote peer 127.0.0.1:"), 1u);

    clock.Advance(KestraneDocTCPServer::kRefusalLogMicros);
    EXPECT_TRUE(Eventually(
        [&] { return log.Count(std::to_string(kFlood - 1) + " more remote peers refused") == 1; }));
    EXPECT_EQ(log.Count("refused"), 2u);

    // A refusal a second after the last line has a line of its own again, naming its peer.
    clock.Advance(KestraneDocTCPServer::kRefusalLogMicros);
    const int fd = connectTo(record.ListeningPort(), 0x7F000003);
    EXPECT_TRUE(closedByServer(fd));
    ::close(fd);
    EXPECT_TRUE(Eventually([&] { return log.Count("Remote peer 127.0.0.3:") == 1; }));
    EXPECT_EQ(log.Count("refused"), 3u);
    EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(RemoteServer, ConfigureKeepsReplacesOrClosesTheServer)
{
    RemoteServerRecord record(servers, sink);
    EXPECT_EQ(record.ConfiguredPort(), RemoteServerRecord::kDefaultPort);
    EXPECT_FALSE(record.IsServing()) << "off until enabled";

    ASSERT_TRUE(record.Configure(true, 0, "First"));
    const std::uint16_t first = record.ListeningPort();
    const int client = connectTo(first);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(sendAll(client, "Go\r"));
    ASSERT_TRUE(Eventually([&] { return sink.Lines().size() == 1; }));

    // The same port and a new name: the server and its connection run on, and the new name is announced.
    EXPECT_TRUE(record.Configure(true, 0, "Second"));
    EXPECT_EQ(record.ListeningPort(), first);
    EXPECT_EQ(record.Name(), "Second");
    EXPECT_EQ(servers.Announcements(), (std::vector<RemoteAnnouncement>{{"Second", first}}));
    EXPECT_TRUE(stillOpen(client));
    ASSERT_TRUE(sendAll(client, "Back\r"));
    EXPECT_TRUE(Eventually([&] { return sink.Lines().size() == 2; }));

    // Disabled: the server goes and its live connection closes with it.
    EXPECT_FALSE(record.Configure(false, 0, "Second"));
    EXPECT_FALSE(record.IsServing());
    EXPECT_TRUE(closedByServer(client));
    ::close(client);
    EXPECT_TRUE(servers.Announcements().empty());
    EXPECT_LT(connectTo(first), 0) << "nobody listens there any more";

    // A port in use: no server, and the log says so.
    UdpSocket unused;
    RemoteServerRecord holder(servers, sink);
    ASSERT_TRUE(holder.Configure(true, 0, "Holder"));
    EXPECT_FALSE(record.Configure(true, holder.ListeningPort(), "Third"));
    EXPECT_FALSE(record.IsServing());
    EXPECT_EQ(log.Count("cannot listen on 127.0.0.1:" + std::to_string(holder.ListeningPort())), 1u);
}

// Two instances on loopback, each beacon pointed at the other's map: they find each other by name and a
// command sent by name arrives as the line "Go".
TEST(RemoteControl, TwoInstancesOnLoopbackFindEachOtherAndSendCommands)
{
    RecordingLog log;
    struct Instance
    {
        Instance()
        {
            auto bound = std::make_unique<UdpSocket>();
            bound->Bind(SocketAddress{0x7F000001, 0});
            mapPort = bound->LocalAddress().port;
            map = std::move(bound);
        }
        std::unique_ptr<IUdpSocket> map;
        std::uint16_t mapPort = 0;
        RecordingSink sink;
    };
    Instance a, b;
    RemoteSettings toB;
    toB.beaconIp = 0x7F000001;
    toB.beaconPort = b.mapPort;
    RemoteSettings toA = toB;
    toA.beaconPort = a.mapPort;
    RemoteControl controlA(toB, RemoteSockets{std::make_unique<UdpSocket>(), std::move(a.map)}, log.Log());
    RemoteControl controlB(toA, RemoteSockets{std::make_unique<UdpSocket>(), std::move(b.map)}, log.Log());
    RemoteServerRecord recordA(controlA.Servers(), a.sink);
    RemoteServerRecord recordB(controlB.Servers(), b.sink);
    ASSERT_TRUE(recordA.Configure(true, 0, "Alpha"));
    ASSERT_TRUE(recordB.Configure(true, 0, "Bravo"));

    EXPECT_FALSE(controlA.SendRemoteCommand("Bravo", "Go")) << "not announced yet";
    EXPECT_EQ(log.Count("no server named \"Bravo\""), 1u);
    controlA.Start();
    controlB.Start();
    SocketAddress found;
    ASSERT_TRUE(Eventually([&] { return controlA.Map().FindServer("Bravo", found); }));
    EXPECT_EQ(found, (SocketAddress{0x7F000001, recordB.ListeningPort()}));
    ASSERT_TRUE(Eventually([&] { return controlB.Map().FindServer("Alpha", found); }));
    EXPECT_EQ(found, (SocketAddress{0x7F000001, recordA.ListeningPort()}));

    EXPECT_TRUE(controlA.SendRemoteCommand("Bravo", "Go"));
    EXPECT_TRUE(controlB.SendRemoteCommand("Alpha", "Hold"));
    ASSERT_TRUE(Eventually([&] { return b.sink.Lines().size() == 1 && a.sink.Lines().size() == 1; }));
    EXPECT_EQ(b.sink.Lines(), std::vector<std::string>{"Go"});
    EXPECT_EQ(a.sink.Lines(), std::vector<std::string>{"Hold"});
    EXPECT_TRUE(Eventually([&] { return controlA.Sender().InFlight() == 0; }));

    // A server that has gone: the send is logged as failed.
    recordB.Configure(false, 0, "Bravo");
    EXPECT_TRUE(controlA.SendRemoteCommand("Bravo", "Go"));
    EXPECT_TRUE(Eventually([&] { return log.Count("not sent: cannot connect") == 1; }));
}

TEST(RemoteControl, ASendToAServerThatTakesNoConnectionEndsWithinASecond)
{
    // A listener with a full backlog that never accepts: the connect hangs until the client gives up.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7F000001);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const std::uint16_t port = ntohs(address.sin_port);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        fillers.push_back(fd);
    }
    RecordingLog log;
    RemoteCommandSender sender(log.Log());
    ASSERT_TRUE(sender.Send(SocketAddress{0x7F000001, port}, "Go"));
    EXPECT_TRUE(Eventually([&] { return sender.InFlight() == 0; }));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Linux queues the handshake on a full backlog: either the connection or the send times out.
    EXPECT_NE(lines[0].find("within a second"), std::string::npos) << lines[0];
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}
} // namespace
