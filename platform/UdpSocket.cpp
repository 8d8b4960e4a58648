/*
 * Owns one IPv4 UDP socket, opened in the constructor and closed in the destructor. Callers give
 * and get addresses in host byte order; the two helpers below convert them to and from network
 * order. Failures are reported through results, and without a descriptor each operation fails
 * before it reaches the system. Receive first waits for a datagram within the time limit and then
 * reads it, while SendTo hands over a whole datagram in one call.
 */
#include "platform/UdpSocket.h"

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The largest UDP payload over IPv4.
constexpr std::size_t kMaxDatagram = 65507;

sockaddr_in toSockaddr(const SocketAddress &address)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address.ip);
    result.sin_port = htons(address.port);
    return result;
}

SocketAddress fromSockaddr(const sockaddr_in &address)
{
    return SocketAddress{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}
} // namespace

// SOCK_CLOEXEC keeps the descriptor from leaking into a program started with exec.
UdpSocket::UdpSocket() : mFd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

UdpSocket::~UdpSocket()
{
    // 0 is a valid descriptor, so only negative values mean that there is no socket.
    if (mFd >= 0)
        close(mFd);
}

bool UdpSocket::Bind(const SocketAddress &local)
{
    sockaddr_in address = toSockaddr(local);
    return mFd >= 0 && bind(mFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

// Call this before Bind, because the system looks at the option when the port is bound.
bool UdpSocket::SetReuseAddress(bool on)
{
    // SO_REUSEADDR alone lets every program that sets it bind the port and receive its broadcasts.
    // SO_REUSEPORT is left off: it would not add a receiver (a unicast datagram still reaches one
    // socket, chosen by a hash instead of the latest bound) and it admits only sockets of the same user.
    int value = on ? 1 : 0;
    return mFd >= 0 && setsockopt(mFd, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) == 0;
}

// Without this option the system refuses to send to a broadcast address.
bool UdpSocket::SetBroadcast(bool on)
{
    int value = on ? 1 : 0;
    return mFd >= 0 && setsockopt(mFd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0;
}

bool UdpSocket::SendTo(const SocketAddress &to, const std::uint8_t *bytes, std::size_t count)
{
    // A null pointer is accepted with a count of 0, which sends an empty datagram.
    if (mFd < 0 || count > kMaxDatagram || (!bytes && count > 0))
        return false;
    sockaddr_in address = toSockaddr(to);
    ssize_t sent;
    do
        sent = sendto(mFd, bytes, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&address),
                      sizeof address);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(count);
}

ReceiveResult UdpSocket::Receive(Datagram &datagram, std::int64_t timeoutMicros)
{
    if (mFd < 0)
        return ReceiveResult::Failed;
    pollfd watched{mFd, POLLIN, 0};
    // The limit stays zero for a timeout of 0 or less, so ppoll then only checks and returns at
    // once.
    timespec limit{};
    // Splits microseconds into seconds and nanoseconds: 1500000 gives 1 s and 500000000 ns.
    if (timeoutMicros > 0)
        limit = timespec{static_cast<time_t>(timeoutMicros / 1000000),
                         static_cast<long>(timeoutMicros % 1000000) * 1000};
    int ready;
    do
        ready = ppoll(&watched, 1, &limit, nullptr);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return ReceiveResult::Failed;
    if (ready == 0)
        return ReceiveResult::TimedOut;
    // Room for the largest payload, since recvfrom drops whatever part of a datagram does not fit
    // the buffer.
    datagram.bytes.resize(kMaxDatagram);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t got;
    do
        got = recvfrom(mFd, datagram.bytes.data(), datagram.bytes.size(), 0,
                       reinterpret_cast<sockaddr *>(&from), &fromLength);
    while (got < 0 && errno == EINTR);
    if (got < 0)
    {
        datagram.bytes.clear();
        return ReceiveResult::Failed;
    }
    // An empty datagram is valid: got is 0, and the result is Received with no bytes.
    datagram.bytes.resize(static_cast<std::size_t>(got));
    datagram.peer = fromSockaddr(from);
    return ReceiveResult::Received;
}

SocketAddress UdpSocket::LocalAddress() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // After a Bind to port 0 this is how the port that the system chose is learned.
    if (mFd < 0 || getsockname(mFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    return fromSockaddr(address);
}
