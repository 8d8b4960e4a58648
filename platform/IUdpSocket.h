#pragma once
// A UDP socket as the network code sees it, so a protocol's tests hand it a FakeUdpSocket and compare
// exact datagrams; the real one (UdpSocket) is tested once over loopback. IPv4, as the lighting networks
// are.

#include <cstdint>
#include <string>
#include <vector>

// An IPv4 address and port, both in host byte order.
struct SocketAddress
{
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    // A dotted-quad text ("127.0.0.1"); false for anything else.
    static bool FromText(const std::string &text, std::uint16_t port, SocketAddress &address);
    std::string ToText() const; // "127.0.0.1:6454"
    std::string IpText() const; // "127.0.0.1"
    bool IsLimitedBroadcast() const { return ip == 0xFFFFFFFFu; }
    bool operator==(const SocketAddress &) const = default;
};

struct Datagram
{
    SocketAddress peer; // the sender of a received datagram, the receiver of a sent one
    std::vector<std::uint8_t> bytes;
    bool operator==(const Datagram &) const = default;
};

enum class ReceiveResult
{
    Received,
    TimedOut,
    Failed,
};

class IUdpSocket
{
public:
    virtual ~IUdpSocket() = default;

    // Binds to a local address and port (port 0: one the system picks). False with errno set when the
    // address is taken or not local.
    virtual bool Bind(const SocketAddress &local) = 0;
    // Before Bind: lets sockets of this and other programs that ask the same bind the same address and
    // port (SO_REUSEADDR), so several programs on one machine hear the same broadcasts. A unicast
    // datagram reaches one of them.
    virtual bool SetReuseAddress(bool on) = 0;
    // Sending to a broadcast address needs the flag, as on a real socket.
    virtual bool SetBroadcast(bool on) = 0;
    // The whole datagram or nothing: false when it did not go.
    virtual bool SendTo(const SocketAddress &to, const std::uint8_t *bytes, std::size_t count) = 0;
    // Waits up to the time-out (0: only what has arrived) for one datagram.
    virtual ReceiveResult Receive(Datagram &datagram, std::int64_t timeoutMicros) = 0;
    // The bound address, with the port the system picked; port 0 before binding.
    virtual SocketAddress LocalAddress() const = 0;

    bool SendTo(const SocketAddress &to, const std::vector<std::uint8_t> &bytes)
    {
        return SendTo(to, bytes.data(), bytes.size());
    }
};
