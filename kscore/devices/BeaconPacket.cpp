/*
 * Packs a server name and port into the fixed-size beacon and unpacks them byte by byte,
 * independent of host byte order.
 */
#include "kscore/devices/BeaconPacket.h"

#include <algorithm>

std::array<std::uint8_t, kBeaconSize> MakeBeacon(const std::string &name, std::uint32_t port)
{
    std::array<std::uint8_t, kBeaconSize> bytes{};
    // A longer name is cut to 31 bytes; the zeroed array supplies its end.
    const std::size_t length = std::min(name.size(), kBeaconNameSize - 1);
    std::copy_n(name.begin(), length, bytes.begin());
    // Port 6000 (0x1770) is sent as 0x70, 0x17, 0, 0.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[kBeaconNameSize + i] = static_cast<std::uint8_t>(port >> (8 * i));
    return bytes;
}

bool ReadBeacon(const std::uint8_t *bytes, std::size_t count, std::string &name, std::uint32_t &port)
{
    if (count != kBeaconSize)
        return false;
    const std::uint8_t *end = std::find(bytes, bytes + kBeaconNameSize, 0);
    name.assign(bytes, end);
    port = 0;
    for (std::size_t i = 0; i < 4; ++i)
        port |= std::uint32_t(bytes[kBeaconNameSize + i]) << (8 * i);
    return true;
}
