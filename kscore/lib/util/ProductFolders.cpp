/*
 * Builds the paths of the program's own files and of its data folders, creating the latter on
 * demand. The data paths start from GetSpecialFolderPath, to which productFolder adds the
 * product's name; the public getters then make sure the folders exist and append a '/'. A failure
 * at any step ends in false or an empty text, so callers must test for that before joining a file
 * name.
 */
#include "kscore/lib/util/ProductFolders.h"

#include "platform/Folders.h"
#include "platform/HResult.h"
#include "platform/Module.h"

#include <cerrno>
#include <sys/stat.h>

namespace {
// These begin with '/' because the paths they are appended to end without one.
constexpr const char *kProductFolder = "/Kestrane";
constexpr const char *kImagesFolder = "/Images";
constexpr const char *kSymbolsFolder = "/LX Symbols";

bool isFolder(const std::string &path)
{
    struct stat st
    {
    };
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensureFolder(const std::string &path)
{
    // The second look covers a folder that something else created after the first one, in which
    // case CreateDirectoryPath fails although the folder is there.
    return isFolder(path) || CreateDirectoryPath(path) || isFolder(path);
}

bool productFolder(std::string &out)
{
    std::string common;
    if (!GetSpecialFolderPath(kCommonAppDataFolder, common))
        return false;
    out = common + kProductFolder;
    return true;
}

ORX::String productSubFolder(const char *sub)
{
    std::string product;
    // Requires all the product folders, so the images folder is answered as empty when the symbols
    // folder cannot be made, and the reverse.
    if (!EnsureProductFolders() || !productFolder(product))
        return {};
    return ORX::String(product + sub + "/");
}
} // namespace

std::string GetModuleDirFilePath(const std::string &name, const std::string &extension)
{
    std::string path = ProgramFolder() + name;
    if (!extension.empty())
    {
        // "bmp" and ".bmp" give the same path.
        if (extension[0] != '.')
            path += '.';
        path += extension;
    }
    return path;
}

bool GetSpecialFolderPath(int kind, std::string &out)
{
    int csidl;
    switch (kind)
    {
    case kCommonAppDataFolder:
        csidl = CSIDL_COMMON_APPDATA;
        break;
    case kLocalAppDataFolder:
        csidl = CSIDL_LOCAL_APPDATA;
        break;
    default:
        return false;
    }
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return false;
    // Assigned only after success, which keeps the caller's text unchanged on failure.
    out = path;
    return true;
}

bool CreateDirectoryPath(const std::string &path)
{
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool EnsureProductFolders()
{
    std::string product;
    if (!productFolder(product))
        return false;
    // The parent comes first, since each call creates a single level.
    bool ok = ensureFolder(product);
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one failure would skip the remaining folders.
    ok = ensureFolder(product + kImagesFolder) && ok;
    ok = ensureFolder(product + kSymbolsFolder) && ok;
    return ok;
}

ORX::String GetProductFolder()
{
    // Only the product folder: a sub-folder that cannot be had is the business of its own users.
    std::string product;
    if (!productFolder(product) || !ensureFolder(product))
        return {};
    return ORX::String(product + "/");
}

ORX::String GetImagesFolder()
{
    return productSubFolder(kImagesFolder);
}

ORX::String GetSymbolsFolder()
{
    return productSubFolder(kSymbolsFolder);
}
