/*
 * Ties together the beacon, the server map and the command sender, which share one server list's
 * settings and log. Start runs the two threads, and Stop ends them and the sends.
 * SendRemoteCommand looks a name up in the map and passes the address found to the sender.
 */
#include "kscore/devices/RemoteControl.h"

#include "platform/UdpSocket.h"

RemoteSockets RemoteSockets::Open(const RemoteSettings &settings)
{
    RemoteSockets sockets;
    sockets.beacon = std::make_unique<UdpSocket>();
    auto map = std::make_unique<UdpSocket>();
    // Several instances on one machine each hear the beacons.
    map->SetReuseAddress(true);
    map->Bind(SocketAddress{0, settings.beaconPort});
    sockets.map = std::move(map);
    return sockets;
}

// The beacon is built from *mServers, so the list members must stay declared before it in the
// class.
RemoteControl::RemoteControl(const RemoteSettings &settings, RemoteSockets sockets, RemoteLog log,
                             const IClock &clock)
    : mLog(log), mOwnServers(std::make_unique<RemoteServerList>(settings, log)), mServers(mOwnServers.get()),
      mBeacon(*mServers, std::move(sockets.beacon), settings.BeaconAddress(), clock),
      mMap(std::move(sockets.map), settings.AllowList(), log), mSender(log)
{
}

RemoteControl::RemoteControl(RemoteServerList &servers, RemoteSockets sockets, const IClock &clock)
    : mLog(servers.Log()), mServers(&servers),
      mBeacon(servers, std::move(sockets.beacon), servers.Settings().BeaconAddress(), clock),
      mMap(std::move(sockets.map), servers.Settings().AllowList(), servers.Log()), mSender(servers.Log())
{
}

RemoteControl::~RemoteControl()
{
    Stop();
}

void RemoteControl::Start()
{
    // Registered at the first Start and kept, so a later Start does not add a second entry. The
    // destructor calls Stop as well, so Stop has to bear being run twice.
    if (!mStopAtExit)
        mStopAtExit.emplace(sys::StopAtExit::Stage::kServices, [this] { Stop(); });
    mMap.Start();
    mBeacon.Start();
}

void RemoteControl::Stop()
{
    mBeacon.Shutdown();
    mMap.Shutdown();
    mSender.StopAll();
}

bool RemoteControl::SendRemoteCommand(const ORX::String &serverName, const ORX::String &text)
{
    SocketAddress server;
    if (!mMap.FindServer(serverName, server))
    {
        if (mLog)
            mLog("Remote command not sent: no server named \"" + serverName.narrow() + "\" is known");
        return false;
    }
    return mSender.Send(server, text);
}
