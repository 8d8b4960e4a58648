#pragma once
// The client's handle on one framework settings key: an owned reference to a key object made by
// the framework's settings-key class object, with one constructor per kind of key. A key
// carries the category of the GUID it was made with, or no category (0) when the GUID is null.
// Keys never change, so copies share the key object.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/ISRKeyClass.h"

// The framework's settings-key class object, fetched on first use and kept without a reference:
// the framework keeps it alive for the life of the process. Null while it cannot be fetched (the
// next call tries again).
ISRKeyClass *GetSettingsKeyClass();

class SettingsKey
{
public:
    SettingsKey() = default;
    // A framework id and a text.
    SettingsKey(ZAFId id, const ORX::String &text, const GUID *category);
    // Two framework ids and a number.
    SettingsKey(ZAFId first, ZAFId second, DWORD number, const GUID *category);
    // A framework id and a number.
    SettingsKey(ZAFId id, DWORD number, const GUID *category);
    // A framework id.
    SettingsKey(ZAFId id, const GUID *category);
    // A text.
    SettingsKey(const ORX::String &text, const GUID *category);

    // The key to hand to a settings registrar; null when the framework could not make it.
    ISettingsRegistrarKey *Get() const { return mKey.get(); }
    explicit operator bool() const { return static_cast<bool>(mKey); }

private:
    COMPtr<ISettingsRegistrarKey> mKey;
};
