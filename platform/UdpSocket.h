#pragma once
// IUdpSocket over a POSIX datagram socket.

#include "platform/IUdpSocket.h"

class UdpSocket : public IUdpSocket
{
public:
    UdpSocket();
    ~UdpSocket() override;
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;

    // False when the system gave no socket (errno set); every call then fails.
    bool IsOpen() const { return mFd >= 0; }

    bool SetReuseAddress(bool on) override;
    bool Bind(const SocketAddress &local) override;
    bool SetBroadcast(bool on) override;
    using IUdpSocket::SendTo;
    bool SendTo(const SocketAddress &to, const std::uint8_t *bytes, std::size_t count) override;
    ReceiveResult Receive(Datagram &datagram, std::int64_t timeoutMicros) override;
    SocketAddress LocalAddress() const override;

private:
    int mFd;
};
