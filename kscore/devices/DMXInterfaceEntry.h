#pragma once
// One output of the lighting engine: a live driver and the 0-based universe sent through it. Several
// entries may share a driver; the one that made itself primary last is the one through which the engine
// writes and sends the driver's channels. The primary entry is known by its address, so a copy of the
// primary entry is not primary until it is made so: the engine keeps its entries where they stay put.

#include "kscore/devices/DMXDriverRef.h"

#include <cstdint>

struct DMXInterfaceEntry
{
    DMXInterfaceEntry() = default;
    DMXInterfaceEntry(DMXDriverRef driverRef, std::uint32_t universeIndex)
        : driver(std::move(driverRef)), universe(universeIndex)
    {
    }

    std::uint32_t GetUniverse() const { return universe; }
    // Makes this very entry the driver's primary one, replacing the one before; answers the driver.
    DMXDriver *MakePrimary()
    {
        if (driver)
            driver->SetOwnerEntry(this);
        return driver.get();
    }
    bool IsPrimary() const { return driver && driver->OwnerEntry() == this; }

    DMXDriverRef driver;
    std::uint32_t universe = 0;
};

// The spec string of the entry's driver; empty for an entry without one.
ORX::String GetDriverSpec(const DMXInterfaceEntry &entry);
