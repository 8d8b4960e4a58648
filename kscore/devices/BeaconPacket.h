#pragma once
// The discovery beacon: 36 bytes, the server name in 32 bytes (8-bit text ended by a zero byte, so at most
// 31 characters; the bytes after the zero mean nothing and are sent as zeros), then the server's TCP port
// as 32 bits, least significant byte first.

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::size_t kBeaconSize = 36;
inline constexpr std::size_t kBeaconNameSize = 32;

std::array<std::uint8_t, kBeaconSize> MakeBeacon(const std::string &name, std::uint32_t port);
// False for anything but exactly kBeaconSize bytes. The name ends at its first zero byte and never runs
// past its 32 bytes.
bool ReadBeacon(const std::uint8_t *bytes, std::size_t count, std::string &name, std::uint32_t &port);
