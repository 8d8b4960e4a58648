#pragma once
// Ini ("profile") files: [section] headers and key=value lines, names matched without regard to
// case as Windows does. Writes keep every other line of the file as it was. A file that is not a
// regular file or is larger than a settings file can be (kMaxSettingsFileSize) is refused: reads
// answer the default, writes FALSE, and the file is left as it is.

#include "platform/Types.h"

#include <string>
#include <utility>
#include <vector>

// Copies the value (or the default when the key or file is missing) into the buffer, cut to
// size - 1 characters; answers the number of characters copied.
DWORD GetPrivateProfileStringA(const char *section, const char *key, const char *defaultValue, char *buffer,
                               DWORD size, const char *path);
UINT GetPrivateProfileIntA(const char *section, const char *key, int defaultValue, const char *path);
// A null value removes the key; a null key removes the section. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringA(const char *section, const char *key, const char *value, const char *path);
// Every key=value entry of a section, in file order, read with one pass over the file; empty when
// the section, the file or its reading is missing.
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const char *section, const char *path);
// The user's settings folder, $XDG_CONFIG_HOME/Kestrane/ with its trailing '/' ($HOME/.config when
// XDG_CONFIG_HOME is not an absolute path); empty without either.
std::string UserSettingsFolder();
// The user's own settings file, where Windows keeps the user's profile sections ("Windows", "windows"):
// win.ini in the user's settings folder; empty without one.
std::string UserProfileFile();
