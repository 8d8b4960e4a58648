#include "kscore/lib/util/ValueScales.h"

namespace {
constexpr std::int64_t kDwordMax = 0xFFFFFFFFLL;
constexpr double kDwordSpan = 4294967295.0;
constexpr double kHalfDwordRange = 2147483648.0;
} // namespace

BYTE ClampToByte(DWORD value)
{
    return static_cast<BYTE>(value <= 0xFF ? value : 0xFF);
}

WORD ClampToWord(DWORD value)
{
    return static_cast<WORD>(value <= 0xFFFF ? value : 0xFFFF);
}

DWORD ClampToDword(std::int64_t value)
{
    if (value < 0)
        return 0;
    return static_cast<DWORD>(value > kDwordMax ? kDwordMax : value);
}

WORD ClampWord(std::int32_t value)
{
    if (value < 0)
        return 0;
    return static_cast<WORD>(value > 0xFFFF ? 0xFFFF : value);
}

std::int32_t ClampPercent(std::int32_t value)
{
    if (value < 0)
        return 0;
    return value > 100 ? 100 : value;
}

WORD PercentToWord(std::int32_t percent)
{
    // Worked in 64 bits: a percentage beyond about 32767 would overflow the product in 32.
    const std::int64_t steps = (static_cast<std::int64_t>(percent) * 0xFFFF + 50) / 100;
    if (steps < 0)
        return 0;
    return static_cast<WORD>(steps > 0xFFFF ? 0xFFFF : steps);
}

DWORD PercentToDword(std::int32_t percent)
{
    // Held to 0..100 first: beyond it the low 32 bits of the product wrap round (150 % would read as
    // about 50 %, -50 % as about 50 % too) and a large product does not fit the integer at all.
    const double steps = ClampPercent(percent) / 100.0 * kDwordSpan;
    return static_cast<DWORD>(static_cast<std::int64_t>(steps) & kDwordMax);
}

BYTE ByteToPercent(BYTE value)
{
    return static_cast<BYTE>((value * 100u + 128u) / 255u);
}

BYTE WordToPercent(WORD value)
{
    return static_cast<BYTE>((value * 100u + 32768u) / 65535u);
}

BYTE DwordToPercent(DWORD value)
{
    return static_cast<BYTE>((value * 100.0 + kHalfDwordRange) / kDwordSpan);
}

DWORD NormaliseRawValue(DWORD raw, int width)
{
    switch (static_cast<RawWidth>(width))
    {
    case RawWidth::Byte:
        return static_cast<BYTE>(raw) * 0x01010101u;
    case RawWidth::Word:
        return static_cast<WORD>(raw) * 0x00010001u;
    case RawWidth::Dword:
        return raw;
    }
    return 0;
}
