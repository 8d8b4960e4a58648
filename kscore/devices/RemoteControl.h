#pragma once
// The process's remote-control side, owned by the show document class for the life of the process: the
// list of the shows' remote-server records, the beacon that announces their running servers, the map of
// the servers other instances announce, and the sends of command lines to them.
//
// Sockets are handed in, so tests pin the beacons on fake sockets or point real ones at loopback;
// Open() makes the real ones from the settings. From Start on, an end of the process through the at-exit list
// stops the threads before any static goes.

#include "kscore/devices/NetTellThread.h"
#include "kscore/devices/ServerCommandThread.h"
#include "kscore/devices/ServerMapThread.h"
#include "kscore/lib/util/StopAtExit.h"

#include <optional>

struct RemoteSockets
{
    std::unique_ptr<IUdpSocket> beacon;
    // Bound to the beacon port on every local address; unbound when the port is taken.
    std::unique_ptr<IUdpSocket> map;

    static RemoteSockets Open(const RemoteSettings &settings);
};

class RemoteControl
{
public:
    RemoteControl(const RemoteSettings &settings, RemoteSockets sockets, RemoteLog log = DiagnosticsLog(),
                  const IClock &clock = MonotonicClock::Instance());
    // On a list its owner keeps (it outlives this), with the list's settings and log.
    RemoteControl(RemoteServerList &servers, RemoteSockets sockets,
                  const IClock &clock = MonotonicClock::Instance());
    ~RemoteControl();
    RemoteControl(const RemoteControl &) = delete;
    RemoteControl &operator=(const RemoteControl &) = delete;

    // Starts the beacon and the map; Stop signals and joins them and every send still running.
    void Start();
    void Stop();

    // The list every show's remote-server record joins.
    RemoteServerList &Servers() { return *mServers; }
    ServerMapThread &Map() { return mMap; }
    NetTellThread &Beacon() { return mBeacon; }
    RemoteCommandSender &Sender() { return mSender; }

    // Sends the text, ended by CR LF, to the server of that name in the map; false (logged) when the map
    // has no such name or the send cannot start. Whether the line arrived is logged by the send.
    bool SendRemoteCommand(const ORX::String &serverName, const ORX::String &text);

private:
    RemoteLog mLog;
    // The list of this side's own making, when it was given none.
    std::unique_ptr<RemoteServerList> mOwnServers;
    RemoteServerList *mServers;
    NetTellThread mBeacon;
    ServerMapThread mMap;
    RemoteCommandSender mSender;
    // Last: it goes first, before the threads its stop ends.
    std::optional<sys::StopAtExit> mStopAtExit;
};
