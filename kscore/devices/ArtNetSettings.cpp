#include "kscore/devices/ArtNetSettings.h"

#include "platform/Registry.h"

#include <array>
#include <string>

namespace {
constexpr const char *kKey = "SOFTWARE\\Kestrane\\Art-Net";
constexpr const char *kPoll = "PollAddress";
constexpr const char *kFirstOutput = "OutputAddress";
constexpr const char *kSecondOutput = "SecondOutputAddress";
constexpr const char *kListen = "ListenAddress";
constexpr const char *kPort = "Port";

void readAddress(HKEY key, const char *name, std::uint32_t &ip)
{
    std::array<BYTE, 64> text{};
    DWORD size = static_cast<DWORD>(text.size() - 1);
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, text.data(), &size) != ERROR_SUCCESS || type != REG_SZ)
        return;
    SocketAddress address;
    if (SocketAddress::FromText(reinterpret_cast<const char *>(text.data()), 0, address))
        ip = address.ip;
}

bool writeAddress(HKEY key, const char *name, std::uint32_t ip)
{
    const std::string text = SocketAddress{ip, 0}.ToText();
    const std::string dotted = text.substr(0, text.find(':'));
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(dotted.c_str()),
                          static_cast<DWORD>(dotted.size() + 1)) == ERROR_SUCCESS;
}
} // namespace

ArtNetSettings ArtNetSettings::Load()
{
    ArtNetSettings settings;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return settings;
    readAddress(key, kPoll, settings.pollIp);
    readAddress(key, kFirstOutput, settings.firstOutputIp);
    readAddress(key, kSecondOutput, settings.secondOutputIp);
    readAddress(key, kListen, settings.listenIp);
    DWORD port = 0;
    DWORD size = sizeof port;
    DWORD type = 0;
    if (RegQueryValueExA(key, kPort, nullptr, &type, reinterpret_cast<BYTE *>(&port), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && port >= 1 && port <= 0xFFFF)
        settings.port = static_cast<std::uint16_t>(port);
    RegCloseKey(key);
    return settings;
}

bool ArtNetSettings::Store() const
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const DWORD portValue = port;
    const bool written = writeAddress(key, kPoll, pollIp) && writeAddress(key, kFirstOutput, firstOutputIp) &&
                         writeAddress(key, kSecondOutput, secondOutputIp) &&
                         writeAddress(key, kListen, listenIp) &&
                         RegSetValueExA(key, kPort, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&portValue),
                                        sizeof portValue) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}
