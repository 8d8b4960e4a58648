#pragma once
// An IUdpSocket in memory: it keeps what is sent for the test to compare, and hands out datagrams the test
// injects. Any thread may inject while another receives.

#include "platform/IUdpSocket.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class FakeUdpSocket : public IUdpSocket
{
public:
    bool Bind(const SocketAddress &local) override;
    bool SetReuseAddress(bool on) override;
    bool SetBroadcast(bool on) override;
    using IUdpSocket::SendTo;
    bool SendTo(const SocketAddress &to, const std::uint8_t *bytes, std::size_t count) override;
    // The oldest injected datagram; with none waiting, waits for one up to the time-out.
    ReceiveResult Receive(Datagram &datagram, std::int64_t timeoutMicros) override;
    SocketAddress LocalAddress() const override;

    // A datagram from a peer, for the next Receive.
    void Inject(const SocketAddress &from, std::vector<std::uint8_t> bytes);
    // Everything sent so far, oldest first, each with its receiver; TakeSent empties the record.
    std::vector<Datagram> Sent() const;
    std::vector<Datagram> TakeSent();
    bool Broadcast() const;
    bool ReuseAddress() const;
    bool Bound() const;
    // Makes the next binds fail as on a port another program holds unshared (errno EADDRINUSE).
    void FailBinds(bool fail);
    // Makes the next sends fail, as a network that is down; FailSendsTo only those to one receiver.
    void FailSends(bool fail);
    void FailSendsTo(const SocketAddress &to, bool fail);

private:
    mutable std::mutex mLock;
    std::condition_variable mArrived;
    std::deque<Datagram> mIncoming;
    std::vector<Datagram> mSent;
    std::vector<SocketAddress> mFailingReceivers;
    SocketAddress mLocal;
    bool mBound = false;
    bool mBroadcast = false;
    bool mReuseAddress = false;
    bool mFailBinds = false;
    bool mFailSends = false;
};
