/*
 * Wraps one registry key handle for reading and writing texts and numbers. Both factories turn a
 * failed open into a null handle, and every read or write on such an object returns false, so
 * callers may go on without testing IsOpen.
 */
#include "kscore/lib/util/UserSettingsKey.h"

#include <array>

UserSettingsKey UserSettingsKey::ForReading(const char *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    return UserSettingsKey(key);
}

UserSettingsKey UserSettingsKey::ForWriting(const char *path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        key = nullptr;
    return UserSettingsKey(key);
}

UserSettingsKey::UserSettingsKey(UserSettingsKey &&other) noexcept : mKey(other.mKey)
{
    // Only one object may own the handle; with null left here, the source's destructor closes
    // nothing.
    other.mKey = nullptr;
}

UserSettingsKey::~UserSettingsKey()
{
    if (mKey)
        RegCloseKey(mKey);
}

bool UserSettingsKey::ReadText(const char *name, std::string &text) const
{
    if (!mKey)
        return false;
    std::array<BYTE, 1024> value{};
    // One byte less than the zeroed buffer, so a stored text without its own terminator still ends
    // in a null.
    DWORD size = static_cast<DWORD>(value.size() - 1);
    DWORD type = 0;
    if (RegQueryValueExA(mKey, name, nullptr, &type, value.data(), &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    text = reinterpret_cast<const char *>(value.data());
    return true;
}

bool UserSettingsKey::ReadNumber(const char *name, DWORD &value) const
{
    if (!mKey)
        return false;
    // Read into a local, so the caller's value stays unchanged when the query fails or the type
    // differs.
    DWORD read = 0;
    DWORD size = sizeof read;
    DWORD type = 0;
    if (RegQueryValueExA(mKey, name, nullptr, &type, reinterpret_cast<BYTE *>(&read), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    value = read;
    return true;
}

bool UserSettingsKey::WriteText(const char *name, const std::string &text)
{
    // The size of a REG_SZ value includes the terminating null: "abc" is written as 4 bytes.
    return mKey && RegSetValueExA(mKey, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                  static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool UserSettingsKey::WriteNumber(const char *name, DWORD value)
{
    return mKey && RegSetValueExA(mKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                  sizeof value) == ERROR_SUCCESS;
}
