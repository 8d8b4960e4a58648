#pragma once
// Loads a firmware image into an EZ-USB controller. Code from address 0x200 upwards lies in external
// memory, which the download request cannot reach: it is placed piece by piece by a small copy routine
// written at address 0 and run for each piece (at most 211 bytes, so routine, header and data stay
// within 256 bytes). Then the part below 0x200 is written in one piece and the core is let run.
//
// The waits (1 ms for the routine, 2 s for the firmware to start) go through the given function, so
// tests pass none.

#include "kscore/devices/EZUSBDevice.h"
#include "kscore/devices/HexImage.h"
#include "kscore/devices/RemoteLog.h"

#include <array>
#include <functional>

inline constexpr std::uint32_t kEZUSBExternalStart = 0x200;
inline constexpr std::size_t kEZUSBPieceSize = 211;
// The 8051 copy routine: sets the stack, the external memory strobes, then copies the {address low,
// address high, count} header and data that follow it at offset 42 to external memory, and stops.
inline constexpr std::array<std::uint8_t, 42> kEZUSBCopyRoutine = {
    0x75, 0x81, 0x40, 0x90, 0x7F, 0x96, 0x74, 0x80, 0xF0, 0x90, 0x7F, 0x95, 0x74, 0xC0,
    0xF0, 0x90, 0x7F, 0x98, 0x74, 0xC0, 0xF0, 0x78, 0x2A, 0xE2, 0xF5, 0x82, 0x08, 0xE2,
    0xF5, 0x83, 0x08, 0xE2, 0xF9, 0x08, 0xE2, 0x08, 0xF0, 0xA3, 0xD9, 0xFA, 0x01, 0x28};

using MillisecondWait = std::function<void(int milliseconds)>;
// Sleeps the thread.
MillisecondWait SleepingWait();

// True when the whole image was placed and the core let run. An invalid or empty image fails before the
// device is touched; any failing request fails the load. Each step is logged as the diagnostics expect
// ("2", "3", "4").
bool LoadFirmware(EZUSBDevice &device, HexImage &image, const MillisecondWait &wait = SleepingWait(),
                  const RemoteLog &log = DiagnosticsLog());
