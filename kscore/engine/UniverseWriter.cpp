/*
 * Claims settle which entry speaks for a driver; Write then fills and transmits in one pass over
 * the list, skipping entries that lost their claim.
 */
#include "kscore/engine/UniverseWriter.h"

#include <algorithm>
#include <cstring>

void UniverseWriter::ClaimDrivers(const DriverList &drivers)
{
    for (const std::unique_ptr<DriverEntry> &entry : drivers)
        entry->MakePrimary();
}

void UniverseWriter::Write(const DriverList &drivers, const BYTE *output)
{
    for (const std::unique_ptr<DriverEntry> &entry : drivers)
    {
        DMXDriver *driver = entry->driver.get();
        if (!entry->IsPrimary() || entry->universe >= kUniverses)
            continue;
        // Universe 2 starts at byte 1024.
        const BYTE *source = output + entry->universe * kDMXUniverseSize;
        const unsigned n = std::min(driver->GetOutputChannelCount(), kDMXUniverseSize);
        std::uint8_t *begin = nullptr;
        std::uint8_t *end = nullptr;
        driver->GetOutputBuffer(&begin, &end);
        // The copy is also bounded by the buffer's own length, which may be shorter than the
        // channel count.
        if (begin && end > begin)
            std::memcpy(begin, source, std::min<std::size_t>(n, static_cast<std::size_t>(end - begin)));
        else
            for (unsigned i = 0; i < n; ++i)
                driver->SetOutput(static_cast<std::uint16_t>(i), source[i]);
        driver->Transmit();
    }
}
