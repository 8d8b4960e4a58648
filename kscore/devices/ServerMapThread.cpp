/*
 * Listens for beacon datagrams and keeps a table from announced name to address, which other
 * threads query. Run calls ReceiveOnce in a loop; it parses a datagram, checks its sender and then
 * updates mServers. FindServer and Count read the table under the same mLock. Entries are replaced
 * but not removed, so a name stays known after its beacons stop.
 */
#include "kscore/devices/ServerMapThread.h"

#include "kscore/devices/BeaconPacket.h"

ServerMapThread::ServerMapThread(std::unique_ptr<IUdpSocket> socket, AddressAllowList allowed, RemoteLog log)
    : mSocket(std::move(socket)), mAllowed(std::move(allowed)), mLog(std::move(log))
{
}

ReceiveResult ServerMapThread::ReceiveOnce(std::int64_t timeoutMicros)
{
    Datagram datagram;
    // The wait happens without mLock, so look-ups are not held up by it.
    const ReceiveResult result = mSocket->Receive(datagram, timeoutMicros);
    if (result != ReceiveResult::Received)
        return result;
    std::string name;
    std::uint32_t port = 0;
    // The result describes the socket, not the table: a datagram that is ignored still returns
    // Received.
    if (!ReadBeacon(datagram.bytes.data(), datagram.bytes.size(), name, port))
        return result;
    // Checked after parsing, so stray datagrams that are no beacons do not use up the single log
    // message.
    if (!mAllowed.Allows(datagram.peer.ip))
    {
        if (!mForeignLogged && mLog)
            mLog("Remote beacons from peers outside the allowed peers are dropped, the first from " +
                 datagram.peer.ToText());
        mForeignLogged = true;
        return result;
    }
    // The sender's own port is not used: a beacon sent from port 50000 that announces 7000 is
    // stored with 7000.
    const SocketAddress server{datagram.peer.ip, static_cast<std::uint16_t>(port)};
    std::lock_guard<std::mutex> lock(mLock);
    auto found = mServers.find(name);
    // Known names are handled before the size check, so they can still change address when the
    // table is full.
    if (found != mServers.end())
    {
        found->second = server;
        return result;
    }
    if (mServers.size() >= kMaxServers)
    {
        if (!mFullLogged && mLog)
            mLog("Remote server map is full (" + std::to_string(kMaxServers) + " names): \"" + name +
                 "\" and later new names are dropped");
        mFullLogged = true;
        return result;
    }
    mServers.emplace(std::move(name), server);
    return result;
}

bool ServerMapThread::FindServer(const ORX::String &name, SocketAddress &address) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto found = mServers.find(name.ansi());
    if (found == mServers.end())
        return false;
    // The caller's address is written only when the name is found.
    address = found->second;
    return true;
}

std::size_t ServerMapThread::Count() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mServers.size();
}

unsigned ServerMapThread::Run()
{
    while (IsRunning())
    {
        // A socket that fails at once would otherwise turn this loop into a busy one.
        if (ReceiveOnce(kReceiveWaitMicros) == ReceiveResult::Failed && WaitForStop(kReceiveWaitMicros))
            break;
    }
    return 0;
}
