#pragma once
// The vocabulary of attribute values: attribute type numbers and their names, the Impl codes that
// say how wide a stored value is, the widening and narrowing between stored and normalised 32-bit
// values, and the scaling of a normalised value by a master level.
//
// Normalised values are unsigned 32-bit: 0 is off, 0xFFFFFFFF full. Widening replicates a stored
// value (8-bit x 0x01010101, 16-bit x 0x10001); narrowing divides, so a value that is not a
// replication narrows to the largest stored value whose widened form does not exceed it.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <cstddef>

// Attribute types with a meaning of their own elsewhere in the model.
inline constexpr DWORD kAttributeUndefined = 0;
inline constexpr DWORD kAttributeIntensity = 1;
inline constexpr DWORD kAttributePan = 3;
inline constexpr DWORD kAttributeTilt = 4;
inline constexpr DWORD kAttributeCyan = 11;
inline constexpr DWORD kAttributeMagenta = 12;
inline constexpr DWORD kAttributeYellow = 13;
inline constexpr DWORD kAttributeRed = 14;
inline constexpr DWORD kAttributeGreen = 15;
inline constexpr DWORD kAttributeBlue = 16;
inline constexpr DWORD kAttributeCheckSum = 80;
inline constexpr DWORD kAttributeCheckSum2 = 81;
// Types 0..255; a fixture type's table has one slot for each.
inline constexpr DWORD kAttributeTypeCount = 256;

// Impl codes. Only the three width codes hold values; the others occupy bytes (or none) but every
// value operation reads them as 0 and never writes them.
inline constexpr DWORD kImplNone = 0;
inline constexpr DWORD kImpl32 = 1;
inline constexpr DWORD kImpl16 = 2;
inline constexpr DWORD kImpl8 = 3;

struct AttributeTypeEntry
{
    const char *name;
    DWORD group;
};

// The named types 0..91 in type order. The group is carried with the name and not interpreted here.
inline constexpr std::size_t kNamedAttributeTypeCount = 92;
extern const AttributeTypeEntry AttributeTypeTable[kNamedAttributeTypeCount];

// "Attr" and a decimal number (atoi rules, 0 above 255), else the first table name that equals the
// text exactly (case-sensitive), else 0.
DWORD AttributeTypeFromName(const ORX::String &name);
// The table name for 0..91, "Attr" and the decimal type number above (the form read back above).
ORX::String AttributeTypeName(DWORD type);

inline constexpr bool IsWidthCode(DWORD impl)
{
    return impl == kImpl32 || impl == kImpl16 || impl == kImpl8;
}
// Bytes a slot of that Impl code occupies in a value block: 1 -> 4, 2 -> 2, 3 -> 1, 4 -> 2, 5 -> 4,
// every other code 0.
inline constexpr DWORD ImplSize(DWORD impl)
{
    return impl == 1 || impl == 5 ? 4 : impl == 2 || impl == 4 ? 2 : impl == 3 ? 1 : 0;
}

// Which byte of a value recorded with one size (in bytes, little-endian) feeds byte k of that value sent
// at another size: a wider value repeats the recorded bytes (an 8-bit v is 257 * v at 16 bits, as the
// normalised value widens it), a narrower one takes the recorded value's top bytes (a 16-bit value's high
// byte at 8 bits).
inline constexpr DWORD SourceByte(DWORD recordedSize, DWORD sentSize, DWORD k)
{
    if (recordedSize == 0)
        return 0;
    return sentSize >= recordedSize ? k % recordedSize : recordedSize - sentSize + k;
}

inline constexpr DWORD Narrow32To8(DWORD n)
{
    return n / 0x01010101u;
}
inline constexpr DWORD Narrow32To16(DWORD n)
{
    return n / 0x10001u;
}
// The stored value of a width made normalised; 0 for a code that is not a width code. Inline: the merges
// of every engine pass widen and narrow every attribute.
inline constexpr DWORD WidenValue(DWORD impl, DWORD stored)
{
    return impl == kImpl32   ? stored
           : impl == kImpl16 ? (stored & 0xFFFF) * 0x10001u
           : impl == kImpl8  ? (stored & 0xFF) * 0x01010101u
                             : 0;
}
// The normalised value made stored; 0 for a code that is not a width code (callers store nothing then).
inline constexpr DWORD NarrowValue(DWORD impl, DWORD normalised)
{
    return impl == kImpl32   ? normalised
           : impl == kImpl16 ? Narrow32To16(normalised)
           : impl == kImpl8  ? Narrow32To8(normalised)
                             : 0;
}
// Reads a stored value of a width code at an address (little-endian) and writes one; other codes read 0
// and write nothing.
inline DWORD ReadStoredValue(DWORD impl, const BYTE *at)
{
    switch (impl)
    {
    case kImpl32:
        return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
    case kImpl16:
        return DWORD(at[0]) | DWORD(at[1]) << 8;
    case kImpl8:
        return at[0];
    default:
        return 0;
    }
}
inline void WriteStoredValue(DWORD impl, BYTE *at, DWORD stored)
{
    switch (impl)
    {
    case kImpl32:
        at[3] = BYTE(stored >> 24);
        at[2] = BYTE(stored >> 16);
        [[fallthrough]];
    case kImpl16:
        at[1] = BYTE(stored >> 8);
        [[fallthrough]];
    case kImpl8:
        at[0] = BYTE(stored);
        break;
    default:
        break;
    }
}

// (level / 255.0) x n in double precision, truncated toward zero; level 255 leaves n, 0 gives 0.
DWORD ScaleByLevel(DWORD n, BYTE level);
// The same with the factor level / 255.0 computed once by the caller (the merges scale many values).
inline DWORD ScaleByFactor(DWORD n, double factor)
{
    return static_cast<DWORD>(static_cast<long long>(factor * static_cast<double>(n)));
}

// (channel << 16) | type: an attribute key (channel index) or a unique attribute id (ChannelId).
inline constexpr DWORD MakeAttributeKey(DWORD channel, DWORD type)
{
    return (channel << 16) | type;
}
inline constexpr DWORD AttributeKeyChannel(DWORD key)
{
    return key >> 16;
}
inline constexpr DWORD AttributeKeyType(DWORD key)
{
    return key & 0xFFFF;
}
