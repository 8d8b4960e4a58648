/*
 * Stands in for a network socket with two queues in memory: sends are appended to a record, and
 * injected datagrams wait in arrival order until a receive takes them. One mutex guards the
 * queues, the bound address and the failure switches, so test and worker threads may call in
 * parallel. Receiving sleeps on a condition variable that injection signals. The failure switches
 * stay in force until they are turned off.
 */
#include "platform/FakeUdpSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace {
// The port a bind to port 0 gets, as the system would pick one.
constexpr std::uint16_t kPickedPort = 49152;
} // namespace

bool FakeUdpSocket::Bind(const SocketAddress &local)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Tested before the bound state, so a forced failure reports EADDRINUSE even on a socket that
    // is already bound.
    if (mFailBinds)
    {
        errno = EADDRINUSE;
        return false;
    }
    // A second bind fails and keeps the first address.
    if (mBound)
    {
        errno = EINVAL;
        return false;
    }
    mLocal = local;
    if (mLocal.port == 0)
        mLocal.port = kPickedPort;
    mBound = true;
    return true;
}

bool FakeUdpSocket::SetReuseAddress(bool on)
{
    std::lock_guard<std::mutex> lock(mLock);
    mReuseAddress = on;
    return true;
}

bool FakeUdpSocket::SetBroadcast(bool on)
{
    std::lock_guard<std::mutex> lock(mLock);
    mBroadcast = on;
    return true;
}

bool FakeUdpSocket::SendTo(const SocketAddress &to, const std::uint8_t *bytes, std::size_t count)
{
    // A refused send leaves no trace in mSent. A null pointer with a count of 0 is accepted and
    // recorded as an empty datagram.
    std::lock_guard<std::mutex> lock(mLock);
    // A real socket refuses the broadcast address without the flag.
    if (mFailSends || (to.IsLimitedBroadcast() && !mBroadcast) || (!bytes && count > 0) ||
        std::find(mFailingReceivers.begin(), mFailingReceivers.end(), to) != mFailingReceivers.end())
        return false;
    mSent.push_back(Datagram{to, std::vector<std::uint8_t>(bytes, bytes + count)});
    return true;
}

ReceiveResult FakeUdpSocket::Receive(Datagram &datagram, std::int64_t timeoutMicros)
{
    std::unique_lock<std::mutex> lock(mLock);
    // The wait gives up mLock while it sleeps, which lets Inject in. The predicate keeps a
    // receiver waiting when it wakes to an empty queue, and a time-out of 0 or less just polls.
    if (!mArrived.wait_for(lock, std::chrono::microseconds(timeoutMicros > 0 ? timeoutMicros : 0),
                           [this] { return !mIncoming.empty(); }))
        return ReceiveResult::TimedOut;
    datagram = std::move(mIncoming.front());
    mIncoming.pop_front();
    return ReceiveResult::Received;
}

SocketAddress FakeUdpSocket::LocalAddress() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mBound ? mLocal : SocketAddress{};
}

void FakeUdpSocket::Inject(const SocketAddress &from, std::vector<std::uint8_t> bytes)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mIncoming.push_back(Datagram{from, std::move(bytes)});
    }
    // Signalled after the lock is released, so a woken receiver need not block on it again.
    mArrived.notify_all();
}

std::vector<Datagram> FakeUdpSocket::Sent() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSent;
}

std::vector<Datagram> FakeUdpSocket::TakeSent()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Copying and clearing under one lock loses no datagram sent in between.
    return std::exchange(mSent, {});
}

bool FakeUdpSocket::Broadcast() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mBroadcast;
}

bool FakeUdpSocket::Bound() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mBound;
}

void FakeUdpSocket::FailSends(bool fail)
{
    std::lock_guard<std::mutex> lock(mLock);
    mFailSends = fail;
}

bool FakeUdpSocket::ReuseAddress() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mReuseAddress;
}

void FakeUdpSocket::FailBinds(bool fail)
{
    std::lock_guard<std::mutex> lock(mLock);
    mFailBinds = fail;
}

void FakeUdpSocket::FailSendsTo(const SocketAddress &to, bool fail)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Erasing first keeps a receiver listed at most once, so one call with false undoes repeated
    // calls with true.
    std::erase(mFailingReceivers, to);
    if (fail)
        mFailingReceivers.push_back(to);
}
