#include "kscore/devices/RemoteSettings.h"

#include "platform/Registry.h"

#include <array>

namespace {
constexpr const char *kRemoteKey = "SOFTWARE\\Kestrane\\Remote";
constexpr const char *kServerAddress = "ServerAddress";
constexpr const char *kAllowedPeers = "AllowedPeers";
constexpr const char *kBeaconAddress = "BeaconAddress";
constexpr const char *kBeaconPort = "BeaconPort";

bool readText(HKEY key, const char *name, std::string &text)
{
    std::array<BYTE, 1024> value{};
    DWORD size = static_cast<DWORD>(value.size() - 1);
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, value.data(), &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    text = reinterpret_cast<const char *>(value.data());
    return true;
}

bool writeText(HKEY key, const char *name, const std::string &text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

std::string dotted(std::uint32_t ip)
{
    const std::string text = SocketAddress{ip, 0}.ToText();
    return text.substr(0, text.find(':'));
}
} // namespace

RemoteSettings RemoteSettings::Load()
{
    RemoteSettings settings;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRemoteKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return settings;
    std::string text;
    SocketAddress address;
    if (readText(key, kServerAddress, text) && SocketAddress::FromText(text, 0, address))
        settings.serverAddress = text;
    if (readText(key, kAllowedPeers, text))
        settings.allowedPeers = text;
    if (readText(key, kBeaconAddress, text) && SocketAddress::FromText(text, 0, address))
        settings.beaconIp = address.ip;
    DWORD port = 0;
    DWORD size = sizeof port;
    DWORD type = 0;
    if (RegQueryValueExA(key, kBeaconPort, nullptr, &type, reinterpret_cast<BYTE *>(&port), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && port >= 1 && port <= 0xFFFF)
        settings.beaconPort = static_cast<std::uint16_t>(port);
    RegCloseKey(key);
    return settings;
}

bool RemoteSettings::Store() const
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRemoteKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD port = beaconPort;
    const bool written =
        writeText(key, kServerAddress, serverAddress) && writeText(key, kAllowedPeers, allowedPeers) &&
        writeText(key, kBeaconAddress, dotted(beaconIp)) &&
        RegSetValueExA(key, kBeaconPort, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&port), sizeof port) ==
            ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}
