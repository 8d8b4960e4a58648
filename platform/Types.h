#pragma once
// Basic Windows-style scalar and record types that the framework's interfaces are written in.
// Sizes follow the Windows LLP64 model where a file format or protocol depends on them.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using HRESULT = std::int32_t;
using LPARAM = std::intptr_t;
using WPARAM = std::uintptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LPCSTR = const char *;
using LPSTR = char *;
using LPVOID = void *;

using HANDLE = void *;
using HMODULE = void *;
using HINSTANCE = void *;
using HWND = struct HWND__ *;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr std::size_t MAX_PATH = 260;

struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct POINT
{
    LONG x = 0;
    LONG y = 0;
};

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
};
