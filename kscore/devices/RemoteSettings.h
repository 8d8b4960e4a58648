#pragma once
// Where the remote-control side listens and announces: the address the command server binds (loopback
// unless a setting names another), the peers it accepts connections and beacons from, and the beacon's
// destination, whose port the server map also listens on. Stored per user in the registry under HKCU
// "SOFTWARE\Kestrane\Remote"; a missing or unreadable value keeps its default.

#include "kscore/devices/AddressAllowList.h"
#include "platform/IUdpSocket.h"

#include <cstdint>
#include <string>

struct RemoteSettings
{
    std::string serverAddress = "127.0.0.1";
    std::string allowedPeers = "127.0.0.0/8";
    std::uint32_t beaconIp = 0xFFFFFFFF; // 255.255.255.255
    std::uint16_t beaconPort = 8000;

    SocketAddress BeaconAddress() const { return {beaconIp, beaconPort}; }
    AddressAllowList AllowList() const { return AddressAllowList(allowedPeers); }

    // The stored settings over the defaults: texts "ServerAddress" (a dotted quad), "AllowedPeers" (an
    // allow list) and "BeaconAddress" (a dotted quad), the number "BeaconPort" (1 to 65535).
    static RemoteSettings Load();
    // Writes every value; false when the registry refused.
    bool Store() const;
};
