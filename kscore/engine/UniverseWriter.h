#pragma once
// Hands each universe of the engine's output to its DMX driver. An entry writes only to a driver that it
// claimed last (several entries may name one driver; the last claim wins), and only universes 0..7 and at
// most 512 channels exist. A driver that offers its output buffer gets the universe copied into it at once;
// one that offers none gets a level at a time. Runs on the engine thread under the refresh lock, as the
// driver list changes only under that lock.

#include "kscore/devices/DMXDriverRef.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

struct DriverEntry
{
    DMXDriverRef driver;
    DWORD universe = 0;
};

using DriverList = std::vector<std::unique_ptr<DriverEntry>>;

class UniverseWriter
{
public:
    static constexpr DWORD kUniverses = 8;

    // Every entry in order claims its driver.
    static void ClaimDrivers(const DriverList &drivers);
    // output holds kUniverses x 512 bytes. An entry with a universe outside 0..7 sends nothing.
    static void Write(const DriverList &drivers, const BYTE *output);
};
