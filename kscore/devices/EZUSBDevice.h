#pragma once
// The three things the firmware loader asks of a first-generation EZ-USB controller, all through its
// built-in vendor request 0xA0: hold the 8051 core in reset, let it run, and write bytes into its
// memory from address 0.

#include <cstddef>
#include <cstdint>

class EZUSBDevice
{
public:
    virtual ~EZUSBDevice() = default;
    // Writes 1 to the CPU control register 0x7F92.
    virtual bool HoldReset() = 0;
    // Writes 0 to it.
    virtual bool ReleaseReset() = 0;
    virtual bool WriteRAM(const std::uint8_t *data, std::size_t length) = 0;
};
