// Fuzz target: any bytes read as an Intel HEX firmware file and, when the file is taken, loaded into an
// EZ-USB controller that runs the loader's copy routine as the chip would. A crash, a sanitizer report or a
// trap is a finding: a refused file that keeps data or gives no reason, blocks that are not the written
// addresses, or a controller whose memory after the load does not hold every byte the file wrote. A run:
//     bin/HexFirmwareFuzz -max_total_time=60 /tmp/hex-corpus

#include "kscore/devices/EZUSBFirmware.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {
// The controller's 64 KiB. A write goes to address 0 on; letting the core run after a write that starts
// with the copy routine copies the piece after its header to where the header says.
class EmulatedEZUSB final : public EZUSBDevice
{
public:
    bool HoldReset() override
    {
        held = true;
        return true;
    }
    bool ReleaseReset() override
    {
        if (!held)
            __builtin_trap();
        held = false;
        if (routineWritten && !running)
        {
            const std::size_t header = kEZUSBCopyRoutine.size();
            const std::uint32_t address = memory[header] | std::uint32_t(memory[header + 1]) << 8;
            const std::size_t count = memory[header + 2];
            // The routine copies upwards from the address without wrapping; a piece that would run past
            // the end of memory or back over the routine's own bytes is the loader's fault.
            if (address < kEZUSBExternalStart || address + count > memory.size())
                __builtin_trap();
            std::copy_n(memory.begin() + header + 3, count, memory.begin() + address);
        }
        routineWritten = false;
        return true;
    }
    bool WriteRAM(const std::uint8_t *data, std::size_t length) override
    {
        if (!held || length == 0 || length > 0x10000)
            __builtin_trap();
        std::copy_n(data, length, memory.begin());
        routineWritten = !running && length >= kEZUSBCopyRoutine.size() + 3 &&
                         std::equal(kEZUSBCopyRoutine.begin(), kEZUSBCopyRoutine.end(), data);
        if (routineWritten && length != kEZUSBCopyRoutine.size() + 3 + data[kEZUSBCopyRoutine.size() + 2])
            __builtin_trap();
        return true;
    }

    std::array<std::uint8_t, HexImage::kSize> memory{};
    bool held = false;
    bool routineWritten = false;
    // From the loader's last step on, writes are the firmware's low part and no longer copy pieces.
    bool running = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    HexImage image = HexImage::FromStream(in);
    if (image.Valid() != image.Error().empty() || (!image.Valid() && !image.Empty()))
        __builtin_trap();
    EmulatedEZUSB device;
    const auto load = [&] {
        return LoadFirmware(
            device, image, [](int) {},
            [&](const std::string &step) {
                if (step == "4")
                    device.running = true;
            });
    };
    // A refused or empty image never reaches the device; the address-by-address checks below are for the
    // images that do.
    if (!image.Valid() || image.Empty())
    {
        if (load())
            __builtin_trap();
        return 0;
    }

    // The blocks are exactly the written addresses, in order, up to the highest.
    std::size_t written = 0;
    std::uint32_t nextFree = 0;
    const std::uint8_t *block = nullptr;
    std::size_t length = 0;
    std::uint32_t start = 0;
    image.SetCursor(0);
    while (image.NextBlock(block, length, start))
    {
        if (length == 0 || start < nextFree || start + length > HexImage::kSize ||
            start > image.HighestAddress() || block != image.Data() + start ||
            (start > 0 && image.Written(start - 1)) || image.Written(std::uint32_t(start + length)))
            __builtin_trap();
        for (std::uint32_t a = start; a < start + length; ++a)
            if (!image.Written(a))
                __builtin_trap();
        written += length;
        nextFree = std::uint32_t(start + length);
    }
    std::size_t counted = 0;
    for (std::uint32_t a = 0; a < HexImage::kSize; ++a)
        counted += image.Written(a) ? 1 : 0;
    if (counted != written || (counted > 0 && !image.Written(image.HighestAddress())))
        __builtin_trap();

    if (!load())
        __builtin_trap();
    for (std::uint32_t a = 0; a < HexImage::kSize; ++a)
        if (image.Written(a) && device.memory[a] != image.Data()[a])
            __builtin_trap();
    return 0;
}
