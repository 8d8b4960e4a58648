/*
 * Maps the Art-Net settings to and from the user's registry values, addresses as text and the port
 * as a number. Load starts from the struct's defaults and replaces a field only when its own value
 * reads and parses, so one bad value does not disturb the others.
 */
#include "kscore/devices/ArtNetSettings.h"

#include "kscore/lib/util/UserSettingsKey.h"

#include <string>

namespace {
constexpr const char *kKey = "SOFTWARE\\Kestrane\\Art-Net";
constexpr const char *kPoll = "PollAddress";
constexpr const char *kFirstOutput = "OutputAddress";
constexpr const char *kSecondOutput = "SecondOutputAddress";
constexpr const char *kListen = "ListenAddress";
constexpr const char *kPort = "Port";

void readAddress(const UserSettingsKey &key, const char *name, std::uint32_t &ip)
{
    std::string text;
    SocketAddress address;
    // The 0 only fills the port argument; the ip alone is taken from the result.
    if (key.ReadText(name, text) && SocketAddress::FromText(text, 0, address))
        ip = address.ip;
}
} // namespace

ArtNetSettings ArtNetSettings::Load()
{
    ArtNetSettings settings;
    const UserSettingsKey key = UserSettingsKey::ForReading(kKey);
    readAddress(key, kPoll, settings.pollIp);
    readAddress(key, kFirstOutput, settings.firstOutputIp);
    readAddress(key, kSecondOutput, settings.secondOutputIp);
    readAddress(key, kListen, settings.listenIp);
    DWORD value = 0;
    // The range is checked before the narrowing cast, which would turn 65536 into port 0.
    if (key.ReadNumber(kPort, value) && value >= 1 && value <= 0xFFFF)
        settings.port = static_cast<std::uint16_t>(value);
    return settings;
}

bool ArtNetSettings::Store() const
{
    UserSettingsKey key = UserSettingsKey::ForWriting(kKey);
    // The chain stops at the first refused write, so after false the earlier values may be stored
    // and the later ones untouched.
    return key.WriteText(kPoll, SocketAddress{pollIp, 0}.IpText()) &&
           key.WriteText(kFirstOutput, SocketAddress{firstOutputIp, 0}.IpText()) &&
           key.WriteText(kSecondOutput, SocketAddress{secondOutputIp, 0}.IpText()) &&
           key.WriteText(kListen, SocketAddress{listenIp, 0}.IpText()) && key.WriteNumber(kPort, port);
}
