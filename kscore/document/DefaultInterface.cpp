/*
 * Keeps the default DMX interface as one text value in the current user's registry. ReadOrAsk
 * tries Read first, and only without a usable value does it let the user fill a record, which
 * Store writes and a second Read returns, so the caller gets exactly what later starts will get.
 */
#include "kscore/document/DefaultInterface.h"

#include "platform/Registry.h"

#include <array>

namespace {
constexpr const char *kKey = "SOFTWARE\\Kestrane";
constexpr const char *kValue = "DefInterface";
// The value is read into a buffer of this size, its terminating NUL included.
constexpr DWORD kMaxBytes = 256;
} // namespace

std::optional<ORX::String> DefaultInterface::Read()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::array<BYTE, kMaxBytes> text{};
    // Passed in as the buffer's capacity and returned as the bytes stored; a longer value makes
    // the query fail, which Read reports as no value.
    DWORD size = kMaxBytes;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, kValue, nullptr, &type, text.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || size == 0)
        return std::nullopt;
    // The stored size counts the NUL; a value stored without one still ends inside the buffer.
    const std::size_t length = text[size - 1] == 0 ? size - 1 : size;
    // 256 bytes without a NUL give length 256 and are refused; with a NUL they give 255 and pass.
    if (length >= kMaxBytes)
        return std::nullopt;
    return ORX::String(std::string_view(reinterpret_cast<const char *>(text.data()), length));
}

bool DefaultInterface::Store(const DMXInterfaceSpec &record)
{
    const std::string spec = record.FormatSpecString().narrow();
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // REG_SZ data includes its terminating NUL, hence the size plus one.
    const LONG result = RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE *>(spec.c_str()),
                                       static_cast<DWORD>(spec.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

ORX::String DefaultInterface::ReadOrAsk(IInterfaceChooser *chooser, const DMXDriverRegistry &registry)
{
    if (std::optional<ORX::String> stored = Read())
        return *stored;
    DMXInterfaceSpec record(kDMXTypeKestrane, ORX::String(), ORX::String(), ORX::String(), 0);
    // The order matters: a cancel ends the test before Store, leaving the registry value as it
    // was.
    if (!chooser || !ChooseInterface(*chooser, record, registry) || !Store(record))
        return ORX::String();
    return Read().value_or(ORX::String());
}
