#pragma once
// The map of the servers other instances announce: server name to the beacon sender's address with the
// announced port. Only 36-byte beacons from the allow list count; a newer beacon of a name replaces its
// entry. The map holds at most kMaxServers names: beacons of further names are dropped (logged once), so
// a flood of names cannot grow it.

#include "kscore/devices/AddressAllowList.h"
#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/WorkerThread.h"
#include "platform/IUdpSocket.h"
#include "platform/OrxString.h"

#include <map>
#include <memory>
#include <mutex>

class ServerMapThread : public WorkerThread
{
public:
    static constexpr std::size_t kMaxServers = 256;
    static constexpr std::int64_t kReceiveWaitMicros = 200'000;

    // The socket is bound already, to the beacon port.
    ServerMapThread(std::unique_ptr<IUdpSocket> socket, AddressAllowList allowed, RemoteLog log);
    ~ServerMapThread() { Shutdown(); }

    // Waits up to the time-out for one datagram and takes it into the map when it is a beacon.
    ReceiveResult ReceiveOnce(std::int64_t timeoutMicros);
    // Any thread: the address of the named server; false when the map has no such name.
    bool FindServer(const ORX::String &name, SocketAddress &address) const;
    std::size_t Count() const;

    unsigned Run() override;

private:
    std::unique_ptr<IUdpSocket> mSocket;
    const AddressAllowList mAllowed;
    const RemoteLog mLog;
    mutable std::mutex mLock;
    std::map<std::string, SocketAddress> mServers;
    bool mFullLogged = false;
    bool mForeignLogged = false;
};
