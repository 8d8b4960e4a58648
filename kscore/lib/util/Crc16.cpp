#include "kscore/lib/util/Crc16.h"

#include <array>

namespace {
constexpr WORD SwapBytes(WORD w)
{
    return static_cast<WORD>((w << 8) | (w >> 8));
}

// The reflected CRC-16 table entry of one byte value.
constexpr WORD ReflectedEntry(unsigned byte)
{
    WORD crc = static_cast<WORD>(byte);
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1) ? static_cast<WORD>((crc >> 1) ^ 0xA001) : static_cast<WORD>(crc >> 1);
    return crc;
}

// Entry i is the table entry for byte value i with its bytes exchanged: the XOR of the entries of
// the single-bit byte values set in i. Built at compile time, so no thread ever sees it half made.
constexpr std::array<WORD, 256> MakeUsbTable()
{
    std::array<WORD, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
    {
        WORD entry = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
        {
            if (i & (1u << bit))
                entry ^= ReflectedEntry(1u << bit);
        }
        table[i] = SwapBytes(entry);
    }
    return table;
}

constexpr std::array<WORD, 256> kUsbTable = MakeUsbTable();
} // namespace

WORD Crc16UsbSwapped(const void *data, std::size_t length)
{
    const BYTE *bytes = static_cast<const BYTE *>(data);
    // The register is kept byte-swapped, like the table.
    WORD reg = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
    {
        const WORD entry = kUsbTable[(bytes[i] ^ (reg >> 8)) & 0xFF];
        reg = static_cast<WORD>(((entry >> 8) ^ (reg & 0xFF)) << 8 | (entry & 0xFF));
    }
    return static_cast<WORD>(0xFFFF - reg);
}

WORD Crc16Ccitt(const void *data, std::size_t length)
{
    const BYTE *bytes = static_cast<const BYTE *>(data);
    WORD crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
    {
        crc ^= static_cast<WORD>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<WORD>((crc << 1) ^ 0x1021) : static_cast<WORD>(crc << 1);
    }
    return crc;
}

WORD Crc16CcittFast(const void *data, std::size_t length)
{
    const BYTE *bytes = static_cast<const BYTE *>(data);
    WORD crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
    {
        crc = SwapBytes(crc);
        crc ^= bytes[i];
        crc ^= static_cast<WORD>((crc & 0xFF) >> 4);
        crc ^= static_cast<WORD>(crc << 12);
        crc ^= static_cast<WORD>((crc & 0xFF) << 5);
    }
    return crc;
}
