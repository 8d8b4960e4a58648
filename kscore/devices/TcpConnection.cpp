/*
 * Wraps one IPv4 stream socket, whether it was accepted elsewhere or is opened here by Connect.
 * The three Connect forms all end in the one that takes a SocketAddress. Receive passes incoming
 * bytes to the virtual OnData, and its false result tells the owner to retire the connection.
 * Having a socket (mSocket not negative) and being marked closed are separate states: Close
 * releases the descriptor, while MarkClosed only records the flag and the time.
 */
#include "kscore/devices/TcpConnection.h"

#include "kscore/devices/NetAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {
namespace {
// Ids start at 1 and are shared by all connections; the lock keeps them distinct when connections
// are made on several threads.
std::uint32_t nextId()
{
    static std::mutex lock;
    static std::uint32_t counter = 0;
    std::lock_guard<std::mutex> guard(lock);
    return ++counter;
}

// SocketAddress holds address and port in host byte order; the socket calls need network order.
sockaddr_in toSockaddr(const SocketAddress &address)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(address.port);
    result.sin_addr.s_addr = htonl(address.ip);
    return result;
}
} // namespace

TcpConnection::TcpConnection(const IClock &clock) : mClock(clock), mId(nextId())
{
    mLastReceive = nowMillis();
}

TcpConnection::TcpConnection(int socket, const SocketAddress &peer, const IClock &clock)
    : mClock(clock), mAddress(peer), mSocket(socket), mId(nextId()), mConnected(socket >= 0)
{
    // Silence is counted from creation, so a new connection that has sent nothing yet does not
    // look idle since the clock's zero.
    mLastReceive = nowMillis();
}

TcpConnection::~TcpConnection()
{
    Close();
}

std::int64_t TcpConnection::MillisSinceReceive() const
{
    return nowMillis() - mLastReceive;
}

void TcpConnection::OnData(const std::uint8_t *, std::size_t) {}

bool TcpConnection::Connect(const SocketAddress &peer)
{
    // Releases an earlier socket, which would otherwise leak. The old connection is therefore gone
    // even when the new connect fails.
    Close();
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mSocket < 0)
        return false;
    const sockaddr_in address = toSockaddr(peer);
    int result;
    do
        result = ::connect(mSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        ::close(mSocket);
        // With -1, a later Close, Send or Receive sees that there is no socket and does not use
        // the released descriptor number.
        mSocket = -1;
        return false;
    }
    mAddress = peer;
    mConnected = true;
    // Lets an object that was marked closed be used again after a new connect.
    mClosed = false;
    return true;
}

bool TcpConnection::Connect(std::string_view addressText)
{
    SocketAddress peer;
    // Text that does not parse stops here, before the existing connection is closed.
    return AddressFromText(addressText, peer) && Connect(peer);
}

bool TcpConnection::Connect(const std::string &host, std::uint16_t port)
{
    addrinfo hints{};
    // Restricting the look-up to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    // Copied out before the list is freed. Only the first address found is tried.
    const SocketAddress peer{ntohl(address->sin_addr.s_addr), port};
    freeaddrinfo(found);
    return Connect(peer);
}

bool TcpConnection::Receive()
{
    if (mSocket < 0)
        return false;
    std::uint8_t buffer[kReceiveSize];
    ssize_t got;
    do
        got = ::recv(mSocket, buffer, sizeof buffer, 0);
    while (got < 0 && errno == EINTR);
    // 0 means the peer has ended its side, a negative value is an error; both are reported alike.
    if (got <= 0)
        return false;
    // Set before OnData, so a handler that asks for the time already sees this receive.
    mLastReceive = nowMillis();
    OnData(buffer, static_cast<std::size_t>(got));
    // Read after OnData, so the bytes that led to the request are handled before the owner closes
    // the connection.
    return !mCloseAfterData;
}

bool TcpConnection::Send(const void *bytes, std::size_t count, bool waitWritable)
{
    if (mSocket < 0)
        return false;
    if (waitWritable)
    {
        pollfd watched{mSocket, POLLOUT, 0};
        // A time-out, a poll error and a socket that is not writable all count as no room.
        if (::poll(&watched, 1, 1) != 1 || !(watched.revents & POLLOUT))
            return false;
    }
    const auto *next = static_cast<const std::uint8_t *>(bytes);
    while (count > 0)
    {
        // MSG_NOSIGNAL: a peer that has gone fails the send instead of raising SIGPIPE.
        const ssize_t sent = ::send(mSocket, next, count, MSG_NOSIGNAL | (waitWritable ? MSG_DONTWAIT : 0));
        if (sent < 0 && errno == EINTR)
            continue;
        // Part of the data may have gone out before this, so false does not mean that nothing was
        // sent.
        if (sent <= 0)
            return false;
        // The socket may take less than offered: if 3000 of 5000 bytes go, the next round sends
        // the remaining 2000.
        next += sent;
        count -= static_cast<std::size_t>(sent);
    }
    mLastSend = nowMillis();
    return true;
}

void TcpConnection::Close()
{
    // Makes a second Close do nothing, as when the destructor runs after the server has already
    // closed the socket.
    if (mSocket < 0)
        return;
    ::shutdown(mSocket, SHUT_RDWR);
    ::close(mSocket);
    mSocket = -1;
    mConnected = false;
}

void TcpConnection::MarkClosed()
{
    mClosed = true;
    mClosedAt = nowMillis();
}

std::string TcpConnection::PeerAddress() const
{
    return mAddress.IpText();
}

std::string TcpConnection::PeerName() const
{
    const sockaddr_in address = toSockaddr(mAddress);
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes the look-up fail when the peer has no name, so the fallback to the numeric
    // text is taken here.
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), sizeof address, host, sizeof host, nullptr,
                    0, NI_NAMEREQD) != 0)
        return PeerAddress();
    return host;
}
} // namespace net
