#pragma once
// Small file-system helpers in the shape the framework uses them.

#include "platform/Types.h"

#include <string>

// The temporary folder with a trailing '/', copied into the buffer; answers its length.
DWORD GetTempPathA(DWORD size, char *buffer);
// Size of a file in bytes, or -1 when it cannot be opened.
long long FileSizeOf(const std::string &path);
bool FileExists(const std::string &path);
