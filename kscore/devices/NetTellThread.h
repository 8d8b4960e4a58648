#pragma once
// The discovery beacon: every 500 ms one beacon per running server of the list goes to the beacon address
// (a setting, 255.255.255.255:8000 by default). A send that fails (no route, refused by a guard) is logged
// once until a send succeeds again; the beacon keeps its rhythm and never retries at once.

#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/devices/WorkerThread.h"
#include "platform/ClockTimer.h"

#include <memory>

class NetTellThread : public WorkerThread
{
public:
    static constexpr std::int64_t kPeriodMicros = 500'000;

    // The socket has its broadcast option set here.
    NetTellThread(const RemoteServerList &servers, std::unique_ptr<IUdpSocket> socket, SocketAddress target,
                  const IClock &clock = MonotonicClock::Instance());
    ~NetTellThread() { Shutdown(); }

    // Sends the round of beacons when one is due (the first at once); true when it was due.
    bool Poll();
    unsigned Run() override;

private:
    void sendRound();

    const RemoteServerList &mServers;
    std::unique_ptr<IUdpSocket> mSocket;
    const SocketAddress mTarget;
    PeriodicTimer mTimer;
    bool mFirst = true;
    bool mFailureLogged = false;
};
