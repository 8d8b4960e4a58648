#pragma once
// Ini ("profile") files: [section] headers and key=value lines, names matched without regard to
// case as Windows does. Writes keep every other line of the file as it was.

#include "platform/Types.h"

// Copies the value (or the default when the key or file is missing) into the buffer, cut to
// size - 1 characters; answers the number of characters copied.
DWORD GetPrivateProfileStringA(const char *section, const char *key, const char *defaultValue, char *buffer,
                               DWORD size, const char *path);
UINT GetPrivateProfileIntA(const char *section, const char *key, int defaultValue, const char *path);
// A null value removes the key; a null key removes the section. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringA(const char *section, const char *key, const char *value, const char *path);
