#pragma once
// The accepting half of a TCP server: a thread that hands every accepted socket to its observer. The
// socket is opened, bound and listening before the thread starts, so a port taken by someone else is
// known at once; the thread waits for connections at most 100 ms at a time, so a stop ends it promptly
// without polling continuously.

#include "kscore/devices/WorkerThread.h"
#include "platform/IUdpSocket.h"

#include <cstdint>
#include <string>

namespace net {
class TcpListnerObserver
{
public:
    // Takes over the accepted socket.
    virtual void OnAccept(int socket, const SocketAddress &peer) = 0;

protected:
    ~TcpListnerObserver() = default;
};

class TcpListner : public WorkerThread
{
public:
    static constexpr std::int64_t kAcceptWaitMicros = 100'000;

    // An empty bind address listens on every local address.
    TcpListner(std::string bindAddress, std::uint16_t port, TcpListnerObserver &observer);
    ~TcpListner();

    // Opens, binds and listens; false when the address or port cannot be had. The thread needs it.
    bool Open();
    // The port listened on (the one the system picked for port 0); 0 while not open.
    std::uint16_t Port() const;

    unsigned Run() override;

private:
    const std::string mBindAddress;
    const std::uint16_t mPort;
    TcpListnerObserver &mObserver;
    int mSocket = -1;
};
} // namespace net
