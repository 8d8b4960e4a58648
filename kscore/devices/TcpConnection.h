#pragma once
// One TCP connection of the remote-control side: connected out to a server, or accepted by a TCPServer.
// A receive hands the bytes to OnData, which derived connections (the command server's) override.
// Times are read from a clock, in milliseconds.

#include "platform/Clock.h"
#include "platform/IUdpSocket.h"
#include "platform/OrxString.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {
class TcpConnection
{
public:
    static constexpr std::size_t kReceiveSize = 4096;

    explicit TcpConnection(const IClock &clock = MonotonicClock::Instance());
    // Takes over an accepted socket.
    TcpConnection(int socket, const SocketAddress &peer, const IClock &clock = MonotonicClock::Instance());
    virtual ~TcpConnection();
    TcpConnection(const TcpConnection &) = delete;
    TcpConnection &operator=(const TcpConnection &) = delete;

    virtual ORX::String GetName() const { return "Undefined"; }
    virtual std::int32_t GetLimit() const { return -1; }
    std::int64_t MillisSinceReceive() const;
    // The bytes of one receive, on the thread that received them.
    virtual void OnData(const std::uint8_t *bytes, std::size_t count);

    // A failed connect leaves the connection closed and unconnected.
    bool Connect(const SocketAddress &peer);
    // "address:port" (see net::AddressFromText).
    bool Connect(std::string_view addressText);
    // A host name that does not resolve fails.
    bool Connect(const std::string &host, std::uint16_t port);

    // One receive of up to kReceiveSize bytes, handed to OnData; false when the peer has gone, the
    // receive failed or OnData asked for the connection to be closed.
    bool Receive();
    // The whole text or false. With waitWritable, waits at most 1 ms for room first and fails when there
    // is none. A peer that has gone makes it fail, never ends the process.
    bool Send(const void *bytes, std::size_t count, bool waitWritable = false);
    bool Send(std::string_view text, bool waitWritable = false)
    {
        return Send(text.data(), text.size(), waitWritable);
    }
    // Shuts both directions down and closes; nothing for a connection without a socket.
    void Close();

    // Marks a connection whose peer has gone.
    void MarkClosed();
    bool IsClosed() const { return mClosed; }
    bool IsConnected() const { return mConnected; }
    int Socket() const { return mSocket; }
    std::uint32_t Id() const { return mId; }
    const SocketAddress &Address() const { return mAddress; }
    // The numeric address text of the peer.
    std::string PeerAddress() const;
    // The peer's host name by reverse look-up (which may take a while); the numeric text when it has none.
    std::string PeerName() const;
    std::int64_t LastSendMillis() const { return mLastSend; }
    std::int64_t LastReceiveMillis() const { return mLastReceive; }
    std::int64_t ClosedAtMillis() const { return mClosedAt; }

protected:
    // From OnData: the connection is to be closed, as if its peer had gone.
    void CloseAfterData() { mCloseAfterData = true; }

private:
    std::int64_t nowMillis() const { return mClock.NowMicros() / 1000; }

    const IClock &mClock;
    std::atomic<std::int64_t> mLastSend{0};
    std::atomic<std::int64_t> mLastReceive{0};
    std::int64_t mClosedAt = 0;
    SocketAddress mAddress;
    int mSocket = -1;
    const std::uint32_t mId;
    bool mConnected = false;
    bool mClosed = false;
    bool mCloseAfterData = false;
};
} // namespace net
