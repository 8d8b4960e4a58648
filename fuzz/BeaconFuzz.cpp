// Fuzz target: any bytes read as a discovery beacon, as the server map's thread takes one off the network.
// A crash, a sanitizer report or a trap (a beacon of the wrong size that was read, a name that runs past
// its 32 bytes or holds a zero byte, or a read beacon that does not make the same name and port again) is
// a finding. A run:
//     bin/BeaconFuzz -max_total_time=60 /tmp/beacon-corpus

#include "kscore/devices/BeaconPacket.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size copy, so a read past the datagram's end is a heap overflow the sanitizer sees.
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string name = "unchanged";
    std::uint32_t port = 0;
    if (!ReadBeacon(bytes.data(), bytes.size(), name, port))
    {
        if (size == kBeaconSize)
            __builtin_trap();
        return 0;
    }
    if (size != kBeaconSize || name.size() > kBeaconNameSize || name.find('\0') != std::string::npos ||
        !std::equal(name.begin(), name.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
        __builtin_trap();

    // What the server would send for the name it is known by: the same name (cut to the 31 bytes a beacon
    // carries) and port.
    const auto again = MakeBeacon(name, port);
    std::string nameAgain;
    std::uint32_t portAgain = 0;
    if (!ReadBeacon(again.data(), again.size(), nameAgain, portAgain) || portAgain != port ||
        nameAgain != name.substr(0, kBeaconNameSize - 1))
        __builtin_trap();
    return 0;
}
