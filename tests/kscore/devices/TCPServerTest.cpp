/*
 * Runs the server, listener and connections over real loopback sockets, with the test as the
 * client. The server's side appends incoming bytes to a string under a mutex, and the test waits
 * on that string or on the server's counters before it checks them. A second observer accepts
 * sockets and leaves them unread, so that a client's send can run out of room or lose its peer.
 * Listening on port 0 lets the system pick a free port, whose number is read after opening.
 */
#include "kscore/devices/TCPServer.h"

#include "platform/ClockTimer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr std::int64_t kServerWaitMicros = 10'000'000;

// Waits for a condition the server's threads make true, at most kServerWaitMicros.
template <class Condition> bool eventually(Condition condition)
{
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // wait.
    const Deadline deadline(MonotonicClock::Instance(), kServerWaitMicros);
    while (!condition())
    {
        if (deadline.Expired())
            return false;
        std::this_thread::yield();
    }
    return true;
}

// What the server's connections received, in order of arrival.
struct Received
{
    // Guards text, which connections append to while the test's thread reads it; get() returns a
    // copy made under the lock.
    std::mutex lock;
    std::string text;
    std::string get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return text;
    }
};

class RecordingConnection : public net::TcpConnection
{
public:
    RecordingConnection(int socket, const SocketAddress &peer, Received &received)
        : net::TcpConnection(socket, peer), mReceived(received)
    {
    }
    void OnData(const std::uint8_t *bytes, std::size_t count) override
    {
        std::lock_guard<std::mutex> guard(mReceived.lock);
        // TCP keeps no message borders, so the pieces are joined: "Go\r" arriving as "G" and "o\r"
        // still compares equal.
        mReceived.text.append(reinterpret_cast<const char *>(bytes), count);
    }

private:
    Received &mReceived;
};

class RecordingServer : public net::TCPServer
{
public:
    explicit RecordingServer(Received &received)
        : net::TCPServer("127.0.0.1", 0, "Test", false), mReceived(received)
    {
    }
    // Stops the server while MakeConnection and mReceived still exist; the base destructor runs
    // only after this class's part is gone.
    ~RecordingServer() { StopServer(); }
    std::unique_ptr<net::TcpConnection> MakeConnection(int socket, const SocketAddress &peer) override
    {
        return std::make_unique<RecordingConnection>(socket, peer, mReceived);
    }

private:
    Received &mReceived;
};

TEST(TCPServer, APeersTextArrivesBeforeItsConnectionIsClosed)
{
    Received received;
    RecordingServer server(received);
    ASSERT_TRUE(server.StartListener());
    ASSERT_NE(server.Port(), 0);
    server.Start();

    net::TcpConnection first;
    ASSERT_TRUE(first.Connect("127.0.0.1:" + std::to_string(server.Port())));
    EXPECT_TRUE(first.IsConnected());
    ASSERT_TRUE(eventually([&] { return server.ActiveCount() == 1; }));
    ASSERT_TRUE(first.Send("Go\r"));
    ASSERT_TRUE(eventually([&] { return received.get() == "Go\r"; })) << received.get();

    net::TcpConnection second;
    ASSERT_TRUE(second.Connect(std::string("localhost"), server.Port()));
    EXPECT_NE(second.Id(), first.Id());
    ASSERT_TRUE(eventually([&] { return server.ActiveCount() == 2; }));
    // Sent and gone at once: the text is still delivered, then the connection moves to the closed ones.
    ASSERT_TRUE(second.Send("Cut\r"));
    second.Close();
    EXPECT_FALSE(second.IsConnected());
    // Only the close is waited for, not the text: once the connection counts as closed, its bytes
    // must already be in. The order is fixed because "Go\r" was awaited before the second client
    // connected.
    ASSERT_TRUE(eventually([&] { return server.ClosedCount() == 1; }));
    EXPECT_EQ(received.get(), "Go\rCut\r");
    EXPECT_EQ(server.ActiveCount(), 1u);

    server.StopServer();
    EXPECT_FALSE(server.IsRunning());
}

// Keeps accepted sockets without ever reading them.
class Hoarder : public net::TcpListnerObserver
{
public:
    // Closes what is still held; a test that closes the sockets itself must also empty the list,
    // or the same numbers would be closed twice.
    ~Hoarder()
    {
        for (int socket : sockets)
            ::close(socket);
    }
    void OnAccept(int socket, const SocketAddress &) override
    {
        std::lock_guard<std::mutex> guard(lock);
        sockets.push_back(socket);
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sockets.size();
    }
    std::mutex lock;
    std::vector<int> sockets;
};

TEST(TcpConnection, ASendThatFindsNoRoomOrNoPeerFails)
{
    // Declared first and so destroyed last, after the listener that hands it accepted sockets.
    Hoarder hoarder;
    net::TcpListner listener("127.0.0.1", 0, hoarder);
    ASSERT_TRUE(listener.Open());
    listener.Start();
    net::TcpConnection client;
    ASSERT_TRUE(client.Connect(SocketAddress{0x7F000001, listener.Port()}));
    ASSERT_TRUE(eventually([&] { return hoarder.count() == 1; }));

    // A peer that never reads: the buffers fill, and a send that may wait only 1 ms says it did not go.
    const std::string block(64 * 1024, 'x');
    // The bound ends the loop even if no send ever fails: 10000 blocks of 64 KiB are 625 MiB.
    int sends = 0;
    while (sends < 10000 && client.Send(block, true))
        ++sends;
    EXPECT_LT(sends, 10000);
    EXPECT_GT(client.LastSendMillis(), 0);

    // A peer that has gone: the send fails and the process lives on (no SIGPIPE).
    listener.Shutdown();
    {
        std::lock_guard<std::mutex> guard(hoarder.lock);
        for (int socket : hoarder.sockets)
            ::close(socket);
        hoarder.sockets.clear();
    }
    // Tried repeatedly, as the client's side may still take a send before it learns that the peer
    // has closed.
    ASSERT_TRUE(eventually([&] { return !client.Send(block); }));
    EXPECT_FALSE(client.Receive());
}

TEST(TcpConnection, ConnectsOnlyWhereSomeoneListens)
{
    Hoarder hoarder;
    std::uint16_t freePort;
    {
        net::TcpListner probe("127.0.0.1", 0, hoarder);
        ASSERT_TRUE(probe.Open());
        freePort = probe.Port();
    } // closed again: nobody listens there now
    net::TcpConnection client;
    EXPECT_FALSE(client.Connect(SocketAddress{0x7F000001, freePort}));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Connect("not an address:80"));
    EXPECT_FALSE(client.Send("x"));
    EXPECT_FALSE(client.Receive());
    EXPECT_EQ(client.GetName(), "Undefined");
    EXPECT_EQ(client.GetLimit(), -1);

    net::TcpListner taken("127.0.0.1", 0, hoarder);
    ASSERT_TRUE(taken.Open());
    net::TcpListner second("127.0.0.1", taken.Port(), hoarder);
    EXPECT_FALSE(second.Open()) << "a port that is listened on already";
    EXPECT_FALSE(net::TcpListner("10.0.0", 0, hoarder).Open());
}
} // namespace
