#pragma once
// GUIDs in Windows' memory layout (Data1..Data3 as integers, Data4 as bytes), their registry
// text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and compile-time construction from it.

#include "platform/HResult.h"

#include <array>
#include <cstring>
#include <string>

struct GUID
{
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID &;
using REFCLSID = const CLSID &;
using REFGUID = const GUID &;

inline bool operator==(const GUID &a, const GUID &b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID &a, const GUID &b)
{
    return !(a == b);
}
inline bool operator<(const GUID &a, const GUID &b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}
inline bool IsEqualGUID(const GUID &a, const GUID &b)
{
    return a == b;
}

inline constexpr GUID GUID_NULL{};

namespace guid_detail {
constexpr unsigned hexValue(char c)
{
    return (c >= '0' && c <= '9')   ? unsigned(c - '0')
           : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
           : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                    : throw "bad hex digit in GUID";
}
constexpr std::uint64_t hexField(const char *s, int digits)
{
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i)
        v = (v << 4) | hexValue(s[i]);
    return v;
}
} // namespace guid_detail

// Builds a GUID from "{E577E7E8-27EA-4F2A-879F-576782F7F0FA}" (braces required) at compile time.
constexpr GUID MakeGuid(const char (&t)[39])
{
    GUID g{};
    if (t[0] != '{' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-' || t[37] != '}')
        throw "GUID text must have the registry form";
    g.Data1 = static_cast<DWORD>(guid_detail::hexField(t + 1, 8));
    g.Data2 = static_cast<WORD>(guid_detail::hexField(t + 10, 4));
    g.Data3 = static_cast<WORD>(guid_detail::hexField(t + 15, 4));
    g.Data4[0] = static_cast<BYTE>(guid_detail::hexField(t + 20, 2));
    g.Data4[1] = static_cast<BYTE>(guid_detail::hexField(t + 22, 2));
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<BYTE>(guid_detail::hexField(t + 25 + 2 * i, 2));
    return g;
}

// The registry text form, upper-case hexadecimal, with braces.
std::string GuidToString(const GUID &g);

// Parses the registry text form; E_INVALIDARG (CO_E_CLASSSTRING on Windows) when malformed.
HRESULT CLSIDFromString(const char *text, GUID *out);

// A new random (version 4) GUID, as Windows makes one: the version in the top nibble of Data3 and the
// variant bits 10 at the top of Data4[0]. The bits come from the kernel's random source (getrandom).
HRESULT CoCreateGuid(GUID *out);

// The 16 bytes of a GUID as Windows stores it in memory and in files: Data1..Data3 little-endian.
std::array<BYTE, 16> GuidToBytes(const GUID &g);
GUID GuidFromBytes(const BYTE *bytes);
