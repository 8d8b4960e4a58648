/*
 * Loads and stores the remote-control settings in the user's registry key. Load starts from the
 * defaults and replaces a value only when it can be read and, for addresses and the port, passes a
 * check.
 */
#include "kscore/devices/RemoteSettings.h"

#include "kscore/lib/util/UserSettingsKey.h"

namespace {
constexpr const char *kRemoteKey = "SOFTWARE\\Kestrane\\Remote";
constexpr const char *kServerAddress = "ServerAddress";
constexpr const char *kAllowedPeers = "AllowedPeers";
constexpr const char *kBeaconAddress = "BeaconAddress";
constexpr const char *kBeaconPort = "BeaconPort";
} // namespace

RemoteSettings RemoteSettings::Load()
{
    RemoteSettings settings;
    const UserSettingsKey key = UserSettingsKey::ForReading(kRemoteKey);
    std::string text;
    SocketAddress address;
    // The parse only checks the text, with port 0 as a filler; the text itself is kept.
    if (key.ReadText(kServerAddress, text) && SocketAddress::FromText(text, 0, address))
        settings.serverAddress = text;
    if (key.ReadText(kAllowedPeers, text))
        settings.allowedPeers = text;
    if (key.ReadText(kBeaconAddress, text) && SocketAddress::FromText(text, 0, address))
        settings.beaconIp = address.ip;
    DWORD port = 0;
    // Checked as a DWORD, since 70000 would narrow to 4464.
    if (key.ReadNumber(kBeaconPort, port) && port >= 1 && port <= 0xFFFF)
        settings.beaconPort = static_cast<std::uint16_t>(port);
    return settings;
}

bool RemoteSettings::Store() const
{
    UserSettingsKey key = UserSettingsKey::ForWriting(kRemoteKey);
    // Writing stops at the first failure, and values written before it stay.
    return key.WriteText(kServerAddress, serverAddress) && key.WriteText(kAllowedPeers, allowedPeers) &&
           key.WriteText(kBeaconAddress, SocketAddress{beaconIp, 0}.IpText()) &&
           key.WriteNumber(kBeaconPort, beaconPort);
}
