/*
 * Announces the running servers by UDP from a worker thread. Run alternates between Poll, which
 * sends a round when one is due, and a wait that ends at the next due time or on a stop request.
 */
#include "kscore/devices/NetTellThread.h"

#include "kscore/devices/BeaconPacket.h"

NetTellThread::NetTellThread(const RemoteServerList &servers, std::unique_ptr<IUdpSocket> socket,
                             SocketAddress target, const IClock &clock)
    : mServers(servers), mSocket(std::move(socket)), mTarget(target),
      mTimer(clock, kPeriodMicros, [this] { sendRound(); })
{
    mSocket->SetBroadcast(true);
}

bool NetTellThread::Poll()
{
    if (mFirst)
    {
        mFirst = false;
        mTimer.Restart();
        sendRound();
        return true;
    }
    return mTimer.Poll();
}

void NetTellThread::sendRound()
{
    // Announcements returns a copy made under the list's lock, so the sends below do not hold up
    // threads that change the records.
    for (const RemoteAnnouncement &server : mServers.Announcements())
    {
        const auto beacon = MakeBeacon(server.name, server.port);
        if (mSocket->SendTo(mTarget, beacon.data(), beacon.size()))
        {
            mFailureLogged = false;
            continue;
        }
        if (!mFailureLogged && mServers.Log())
            mServers.Log()("Remote beacon to " + mTarget.ToText() + " could not be sent");
        mFailureLogged = true;
    }
}

unsigned NetTellThread::Run()
{
    while (IsRunning())
    {
        Poll();
        if (WaitForStop(mTimer.MicrosUntilDue()))
            break;
    }
    return 0;
}
