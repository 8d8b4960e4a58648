/*
 * Resolves the application-data folder from the environment, falling back to the user database,
 * and creates it on request. The lookup helpers return an empty string when nothing usable is
 * found, which the caller turns into E_FAIL. Creation reports its reason through errno, so errno
 * must be read before another system call can change it.
 */
#include "platform/Folders.h"

#include "platform/HResult.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string homeFolder()
{
    const char *home = std::getenv("HOME");
    // A relative HOME is ignored, as the result would depend on the working directory.
    if (home && home[0] == '/')
        return home;
    struct passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

std::string dataHome()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

bool isFolder(const std::string &path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p: every missing level, 0700 as the XDG specification asks of the data folder.
bool makeFolders(const std::string &path)
{
    if (isFolder(path))
        return true;
    // Starting at 1 skips the root slash. "/a/b" creates "/a" first, then, with no slash left, the
    // whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        std::string level = path.substr(0, slash);
        if (!level.empty() && mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST was accepted above even when the name belongs to a plain file, so the final path is
    // checked here.
    if (!isFolder(path))
    {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
} // namespace

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, char *path)
{
    if (!path)
        return E_INVALIDARG;
    std::string folder;
    // The create flag is masked out before the choice: 0x801A selects CSIDL_APPDATA, 0x1A.
    switch (csidl & ~CSIDL_FLAG_CREATE)
    {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
        folder = dataHome();
        break;
    default:
        return E_INVALIDARG;
    }
    if (folder.empty())
        return E_FAIL;
    // "/data//" becomes "/data", while the root "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // A length of MAX_PATH would leave no room for the NUL.
    if (folder.size() >= MAX_PATH)
        return HResultFromErrno(ENAMETOOLONG);
    bool exists = isFolder(folder);
    if (!exists && (csidl & CSIDL_FLAG_CREATE))
    {
        if (!makeFolders(folder))
            return HResultFromErrno(errno);
        exists = true;
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return exists ? S_OK : S_FALSE;
}

BOOL CreateDirectoryA(const char *path, void *)
{
    if (!path || !*path)
    {
        errno = ENOENT;
        return FALSE;
    }
    // The process umask takes permission bits away from 0777.
    return mkdir(path, 0777) == 0 ? TRUE : FALSE;
}
