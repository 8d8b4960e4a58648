#pragma once
// FindFirstFileA over one folder and a wildcard pattern ('*' and '?'), matching names as the
// file system stores them. Paths may use '/' or '\\' as separator.

#include "platform/Types.h"

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes = 0;
    std::uint64_t nFileSize = 0;
    char cFileName[MAX_PATH] = {};
};

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t(0));

HANDLE FindFirstFileA(const char *pattern, WIN32_FIND_DATAA *data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA *data);
BOOL FindClose(HANDLE search);
