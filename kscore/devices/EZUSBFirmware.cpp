/*
 * Puts a firmware image into the controller in two passes, external memory first and the part
 * below 0x200 last. The order matters because every external piece travels in a record written
 * from address 0, which overwrites whatever lies there. Both passes walk the image through its one
 * cursor, so each sets the cursor first. The core is held in reset during each write, and the
 * first failing request ends the load.
 */
#include "kscore/devices/EZUSBFirmware.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

MillisecondWait SleepingWait()
{
    return [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
}

namespace {
bool placeExternal(EZUSBDevice &device, HexImage &image, const MillisecondWait &wait)
{
    if (!device.HoldReset())
        return false;
    image.SetCursor(kEZUSBExternalStart);
    const std::uint8_t *data = nullptr;
    std::size_t length = 0;
    std::uint32_t start = 0;
    while (image.NextBlock(data, length, start))
    {
        // A 500-byte block at 0x200 goes as 211, 211 and 78 bytes to 0x200, 0x2D3 and 0x3A6.
        for (std::size_t done = 0; done < length; done += kEZUSBPieceSize)
        {
            const std::size_t piece = std::min(kEZUSBPieceSize, length - done);
            const std::uint32_t address = start + static_cast<std::uint32_t>(done);
            std::vector<std::uint8_t> record(kEZUSBCopyRoutine.begin(), kEZUSBCopyRoutine.end());
            record.push_back(static_cast<std::uint8_t>(address & 0xFF));
            record.push_back(static_cast<std::uint8_t>(address >> 8));
            record.push_back(static_cast<std::uint8_t>(piece));
            record.insert(record.end(), data + done, data + done + piece);
            if (!device.WriteRAM(record.data(), record.size()) || !device.ReleaseReset())
                return false;
            // The routine copies only while the core runs, so it gets this time before reset stops
            // it for the next record.
            wait(1);
            if (!device.HoldReset())
                return false;
        }
    }
    return true;
}
} // namespace

bool LoadFirmware(EZUSBDevice &device, HexImage &image, const MillisecondWait &wait, const RemoteLog &log)
{
    if (!image.Valid() || image.Empty())
        return false;
    if (log)
        log("2");
    if (image.HighestAddress() >= kEZUSBExternalStart && !placeExternal(device, image, wait))
        return false;
    if (log)
        log("3");
    // Needed when the external pass was skipped and nothing has stopped the core yet.
    if (!device.HoldReset())
        return false;
    if (log)
        log("4");
    // Everything below 0x200, gaps included, in one write from address 0. A block that runs on past 0x200
    // gives its bytes below it here; the rest was placed above.
    image.SetCursor(0);
    const std::uint8_t *data = nullptr;
    std::size_t length = 0;
    std::uint32_t start = 0;
    std::size_t lowEnd = 0;
    while (image.NextBlock(data, length, start) && start < kEZUSBExternalStart)
        lowEnd = std::min<std::size_t>(start + length, kEZUSBExternalStart);
    if (lowEnd > 0 && !device.WriteRAM(image.Data(), lowEnd))
        return false;
    if (!device.ReleaseReset())
        return false;
    wait(2000);
    return true;
}
