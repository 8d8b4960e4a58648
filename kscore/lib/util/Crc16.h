#pragma once
// 16-bit checksums of byte blocks.

#include "platform/Types.h"

#include <cstddef>

// CRC-16/USB (reflected polynomial 0xA001, initial 0xFFFF, final XOR 0xFFFF), returned with its
// two bytes exchanged: 0xC8B4 for "123456789".
WORD Crc16UsbSwapped(const void *data, std::size_t length);
// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR), a bit at a
// time: 0x29B1 for "123456789".
WORD Crc16Ccitt(const void *data, std::size_t length);
// The same checksum in the byte-swap form, without a loop over the bits.
WORD Crc16CcittFast(const void *data, std::size_t length);
