#pragma once
// Small file-system helpers in the shape the framework uses them.

#include "platform/Types.h"

#include <string>

// The temporary folder with a trailing '/', copied into the buffer; answers its length.
DWORD GetTempPathA(DWORD size, char *buffer);
// Size of a file in bytes, or -1 when it cannot be opened.
long long FileSizeOf(const std::string &path);
bool FileExists(const std::string &path);
// Whether the two paths name one file: the same file on disk when both exist (a symbolic link and its
// target, a hard link, "./x" and "../here/x"), else the same path once each is made absolute with its
// "." and ".." taken out and the symbolic links of the part that exists followed. Letter case counts.
bool SameFile(const std::string &first, const std::string &second);
