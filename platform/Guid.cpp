/*
 * Converts GUIDs between their integer fields, text and 16 stored bytes, and makes random ones.
 * Parsing validates the text at run time and then hands it to the compile-time builder. Random
 * creation fills 16 bytes, decodes them like stored ones and then stamps the version and variant
 * bits over them.
 */
#include "platform/Guid.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sys/random.h>

std::string GuidToString(const GUID &g)
{
    char buffer[40];
    // The text is 38 characters plus the NUL, so 40 bytes hold it.
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buffer;
}

HRESULT CLSIDFromString(const char *text, GUID *out)
{
    if (!out)
        return E_POINTER;
    *out = GUID{};
    if (!text || std::strlen(text) != 38)
        return E_INVALIDARG;
    static constexpr int dashes[] = {9, 14, 19, 24};
    if (text[0] != '{' || text[37] != '}')
        return E_INVALIDARG;
    // Each position must be checked before MakeGuid runs, because that throws on a bad digit or
    // dash instead of returning an error.
    for (int i = 1; i < 37; ++i)
    {
        bool dash = false;
        for (int d : dashes)
            dash = dash || d == i;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return E_INVALIDARG;
    }
    // MakeGuid takes an array of exactly 39 characters, so the text is copied with its NUL.
    char fixed[39];
    std::memcpy(fixed, text, 39);
    *out = MakeGuid(fixed);
    return S_OK;
}

std::array<BYTE, 16> GuidToBytes(const GUID &g)
{
    std::array<BYTE, 16> b{};
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<BYTE>(g.Data1 >> (8 * i));
    b[4] = static_cast<BYTE>(g.Data2);
    b[5] = static_cast<BYTE>(g.Data2 >> 8);
    b[6] = static_cast<BYTE>(g.Data3);
    b[7] = static_cast<BYTE>(g.Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = g.Data4[i];
    return b;
}

GUID GuidFromBytes(const BYTE *b)
{
    GUID g;
    // Widening to DWORD first keeps b[3] from being shifted into the sign bit of an int.
    g.Data1 = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    g.Data2 = static_cast<WORD>(b[4] | b[5] << 8);
    g.Data3 = static_cast<WORD>(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = b[8 + i];
    return g;
}

HRESULT CoCreateGuid(GUID *out)
{
    if (!out)
        return E_POINTER;
    BYTE bytes[16];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all 16 are there.
    while (got < sizeof bytes)
    {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return HResultFromErrno(errno);
        }
        got += static_cast<std::size_t>(n);
    }
    GUID g = GuidFromBytes(bytes);
    // 0xABCD becomes 0x4BCD here, and a Data4[0] of 0xFF becomes 0xBF below.
    g.Data3 = static_cast<WORD>((g.Data3 & 0x0FFF) | 0x4000);
    g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
    *out = g;
    return S_OK;
}
