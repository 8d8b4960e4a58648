/*
 * Keeps the user's backup folder in a registry value and works out a default when there is none.
 * Read answers the stored text only when it is a usable string and otherwise falls back to
 * Default. Store writes the same value, or deletes it for an empty folder. Paths get their
 * trailing slash both when stored and when read, so a value put there by other means is completed
 * too.
 */
#include "kscore/document/BackupFolder.h"

#include "platform/Folders.h"
#include "platform/HResult.h"
#include "platform/Registry.h"

#include <array>
#include <string>

namespace {
constexpr const char *kBackupFolderKey = "SOFTWARE\\Kestrane";
constexpr const char *kBackupFolderValue = "BackupFolder";
// A folder path longer than a path can be is not a folder.
constexpr DWORD kBackupFolderMaxBytes = 4096;

ORX::String BackupFolderWithSlash(std::string folder)
{
    // An empty folder stays empty instead of becoming "/", the root; Store relies on this to tell
    // that the setting is to be removed.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return ORX::String(folder);
}

// Creates the key when it is absent, even for a mere read. The caller must close the key it gets;
// null means the registry refused.
HKEY OpenBackupFolderKey()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kBackupFolderKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}
} // namespace

ORX::String BackupFolder::Default()
{
    std::array<char, MAX_PATH> data{};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, data.data())))
        return ORX::String();
    return BackupFolderWithSlash(std::string(data.data()) + "/Kestrane/Backups");
}

ORX::String BackupFolder::Read()
{
    if (HKEY key = OpenBackupFolderKey())
    {
        std::string text(kBackupFolderMaxBytes, '\0');
        DWORD size = kBackupFolderMaxBytes;
        DWORD type = 0;
        // A value longer than the buffer makes the query fail, so it counts as no setting.
        const LONG result = RegQueryValueExA(key, kBackupFolderValue, nullptr, &type,
                                             reinterpret_cast<BYTE *>(text.data()), &size);
        RegCloseKey(key);
        if (result == ERROR_SUCCESS && type == REG_SZ && size > 0)
        {
            // The size includes a terminating zero only if one was stored. "D:/B" stored with its
            // zero has size 5 and is cut to 4.
            text.resize(text[size - 1] == '\0' ? size - 1 : size);
            if (!text.empty() && text.find('\0') == std::string::npos)
                return BackupFolderWithSlash(std::move(text));
        }
    }
    return Default();
}

bool BackupFolder::Store(const ORX::String &folder)
{
    HKEY key = OpenBackupFolderKey();
    if (!key)
        return false;
    const std::string text = BackupFolderWithSlash(folder.narrow()).narrow();
    LONG result = ERROR_SUCCESS;
    if (text.empty())
    {
        result = RegDeleteValueA(key, kBackupFolderValue);
        // A value that is already absent is the wanted outcome, so this counts as success.
        if (result == ERROR_FILE_NOT_FOUND)
            result = ERROR_SUCCESS;
    }
    else
        result =
            RegSetValueExA(key, kBackupFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
