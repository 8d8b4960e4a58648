#pragma once
// One key of the user's settings (under HKEY_CURRENT_USER), open for reading or, made when missing, for
// writing, and closed when it goes. A value of another type than the one asked for reads as missing.

#include "platform/Registry.h"

#include <string>

class UserSettingsKey
{
public:
    static UserSettingsKey ForReading(const char *path);
    static UserSettingsKey ForWriting(const char *path);
    ~UserSettingsKey();
    UserSettingsKey(UserSettingsKey &&other) noexcept;
    UserSettingsKey &operator=(UserSettingsKey &&) = delete;
    UserSettingsKey(const UserSettingsKey &) = delete;
    UserSettingsKey &operator=(const UserSettingsKey &) = delete;

    bool IsOpen() const { return mKey != nullptr; }
    // Texts of up to 1023 bytes; a longer one reads as missing.
    bool ReadText(const char *name, std::string &text) const;
    bool ReadNumber(const char *name, DWORD &value) const;
    bool WriteText(const char *name, const std::string &text);
    bool WriteNumber(const char *name, DWORD value);

private:
    explicit UserSettingsKey(HKEY key) : mKey(key) {}

    HKEY mKey = nullptr;
};
