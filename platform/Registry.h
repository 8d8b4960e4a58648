#pragma once
// The per-user registry the host keeps its settings in (HKEY_CURRENT_USER only), stored as one INI
// file, $XDG_CONFIG_HOME/Kestrane/Registry.ini (~/.config when XDG_CONFIG_HOME is not set). Key
// paths are backslash-separated ("SOFTWARE\Texorin Zorbel\Kestrane"); key paths and value names are
// compared without regard to case. Narrow text is UTF-8.
//
// A Registry.ini that is not a regular file, or is larger than a settings file can be
// (kMaxSettingsFileSize), is refused and left alone: every call answers ERROR_ACCESS_DENIED.
//
// Values keep their type: strings (REG_SZ), 32-bit numbers (REG_DWORD) and byte strings of any other
// type. A value whose stored form is damaged reads as ERROR_INVALID_DATA.

#include "platform/Types.h"

using HKEY = struct HKEY__ *;
using REGSAM = DWORD;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results of the registry functions (Win32 error codes, not HRESULTs).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

// Opens an existing key below an open key (or HKEY_CURRENT_USER); ERROR_FILE_NOT_FOUND when it was
// never created. An empty or null sub-key opens the same key again.
LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD options, REGSAM access, HKEY *result);
// Opens the key, creating it and the keys on its path when they are missing. disposition (optional)
// tells which happened.
LONG RegCreateKeyExA(HKEY key, const char *subKey, DWORD reserved, char *keyClass, DWORD options,
                     REGSAM access, void *security, HKEY *result, DWORD *disposition);
LONG RegCloseKey(HKEY key);

// Reads a value. With data null, *size receives the size needed; a buffer that is too small gives
// ERROR_MORE_DATA and the size needed. A string's size counts its terminating NUL. A null or empty
// name is the key's default value.
LONG RegQueryValueExA(HKEY key, const char *name, DWORD *reserved, DWORD *type, BYTE *data, DWORD *size);
// Writes a value. REG_SZ data is text up to its first NUL within size; REG_DWORD data is exactly 4
// bytes, little-endian.
LONG RegSetValueExA(HKEY key, const char *name, DWORD reserved, DWORD type, const BYTE *data, DWORD size);
// ERROR_FILE_NOT_FOUND when the key has no such value.
LONG RegDeleteValueA(HKEY key, const char *name);
