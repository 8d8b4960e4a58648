#pragma once
// Special folders and folder creation in the shape of SHGetFolderPathA and CreateDirectoryA.
// The application-data folders (common, per-user roaming and local) are all the XDG data folder:
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share. Linux has no machine-wide
// folder that every user may write, and no roaming split.

#include "platform/Types.h"

constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Writes the folder (no trailing '/') into path, which holds MAX_PATH characters. With
// CSIDL_FLAG_CREATE in csidl every missing level is created. S_OK when the folder exists, S_FALSE
// when it does not (and was not to be created), a failure HRESULT (from errno) when the folder is
// unknown, too long or cannot be created; path is then left as it was.
HRESULT SHGetFolderPathA(HWND owner, int csidl, HANDLE token, DWORD flags, char *path);

// Creates one folder level. FALSE with errno set (EEXIST when it is already there).
BOOL CreateDirectoryA(const char *path, void *securityAttributes);
