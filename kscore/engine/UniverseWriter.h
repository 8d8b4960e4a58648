#pragma once
// Hands each universe of the engine's output to its DMX driver. An entry writes only to a driver whose
// primary entry it is (several entries may name one driver; the last to make itself primary wins), and only
// universes 0..7 and at most 512 channels exist. A driver that offers its output buffer gets the universe
// copied into it at once; one that offers none gets a level at a time. Runs on the engine thread under the
// refresh lock, as the driver list changes only under that lock.

#include "kscore/devices/DMXInterfaceEntry.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

// The engine holds its entries one allocation each, so that an entry stays where it is (a driver knows
// its primary entry by address) while the list around it changes.
using DriverEntry = DMXInterfaceEntry;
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
