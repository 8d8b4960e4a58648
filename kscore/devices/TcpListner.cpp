/*
 * Accepts TCP connections on a thread and passes each socket, with its peer's address, to an
 * observer. Open() has to succeed before the thread starts, because Run() ends at once while
 * mSocket is -1. Addresses are held in host byte order and converted where they meet the system
 * calls.
 */
#include "kscore/devices/TcpListner.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {
TcpListner::TcpListner(std::string bindAddress, std::uint16_t port, TcpListnerObserver &observer)
    : mBindAddress(std::move(bindAddress)), mPort(port), mObserver(observer)
{
}

TcpListner::~TcpListner()
{
    // The thread is joined before the close; otherwise Run() could poll a closed descriptor, or
    // one whose number has been reused.
    Shutdown();
    if (mSocket >= 0)
        ::close(mSocket);
}

bool TcpListner::Open()
{
    if (mSocket >= 0)
        return true;
    SocketAddress local{0, mPort};
    if (!mBindAddress.empty() && !SocketAddress::FromText(mBindAddress, mPort, local))
        return false;
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mSocket < 0)
        return false;
    const int on = 1;
    ::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(local.port);
    address.sin_addr.s_addr = htonl(local.ip);
    if (::bind(mSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(mSocket, SOMAXCONN) != 0)
    {
        ::close(mSocket);
        // Back to -1, so a later Open() tries afresh and Port() answers 0.
        mSocket = -1;
        return false;
    }
    return true;
}

std::uint16_t TcpListner::Port() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (mSocket < 0 || ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

unsigned TcpListner::Run()
{
    while (IsRunning() && mSocket >= 0)
    {
        pollfd watched{mSocket, POLLIN, 0};
        // The wait is 100000 / 1000 = 100 ms; a time-out (0) or an error (-1) goes back to test
        // IsRunning().
        if (::poll(&watched, 1, static_cast<int>(kAcceptWaitMicros / 1000)) != 1)
            continue;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int accepted = ::accept4(mSocket, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        // The observer owns the descriptor from here; a failed accept is passed over.
        if (accepted >= 0)
            mObserver.OnAccept(accepted, SocketAddress{ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port)});
    }
    return 0;
}
} // namespace net
