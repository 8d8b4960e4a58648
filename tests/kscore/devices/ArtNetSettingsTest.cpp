/*
 * Checks how the Art-Net settings are loaded from and stored to the current user's registry key,
 * seen through the address texts they produce. The tests share that one key, so each relies on
 * SetUp to remove what an earlier one left there.
 */
#include "kscore/devices/ArtNetSettings.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {
// Each test starts with no stored Art-Net settings.
class ArtNetSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HKEY key = nullptr;
        // A key that cannot be opened is taken as nothing stored. Otherwise only the five values
        // are deleted and the key itself stays; a value that is already missing just makes its
        // delete fail, which is ignored.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane\\Art-Net", 0, KEY_ALL_ACCESS, &key) !=
            ERROR_SUCCESS)
            return;
        for (const char *name :
             {"PollAddress", "OutputAddress", "SecondOutputAddress", "ListenAddress", "Port"})
            RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
};

TEST_F(ArtNetSettingsTest, DefaultsAreTheArtNetNetworks)
{
    const ArtNetSettings settings = ArtNetSettings::Load();
    EXPECT_EQ(settings.PollAddress().ToText(), "10.255.255.255:6454");
    EXPECT_EQ(settings.FirstOutputAddress().ToText(), "10.255.255.255:6454");
    EXPECT_EQ(settings.SecondOutputAddress().ToText(), "2.255.255.255:6454");
    EXPECT_EQ(settings.ListenAddress().ToText(), "0.0.0.0:6454");
}

TEST_F(ArtNetSettingsTest, StoredSettingsComeBack)
{
    ArtNetSettings stored;
    // Every address differs, so two fields swapped on the way to the registry or back would fail.
    // The high byte is the first number: 0x7F000002 is 127.0.0.2.
    stored.pollIp = 0x7F000002;
    stored.firstOutputIp = 0x7F000003;
    stored.secondOutputIp = 0x7F000004;
    stored.listenIp = 0x7F000001;
    stored.port = 16454;
    ASSERT_TRUE(stored.Store());
    const ArtNetSettings loaded = ArtNetSettings::Load();
    EXPECT_EQ(loaded.PollAddress().ToText(), "127.0.0.2:16454");
    EXPECT_EQ(loaded.FirstOutputAddress().ToText(), "127.0.0.3:16454");
    EXPECT_EQ(loaded.SecondOutputAddress().ToText(), "127.0.0.4:16454");
    EXPECT_EQ(loaded.ListenAddress().ToText(), "127.0.0.1:16454");
}

TEST_F(ArtNetSettingsTest, UnreadableValuesKeepTheirDefaults)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane\\Art-Net", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto text = [&](const char *name, const char *value) {
        // The size of a REG_SZ value counts its closing zero, hence the + 1.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
    };
    text("PollAddress", "everyone");
    text("OutputAddress", "10.255.255");
    text("SecondOutputAddress", "127.0.0.9"); // this one is good
    // Port 0 is refused like the bad texts, so 6454 is expected in all four results below.
    const DWORD zero = 0;
    RegSetValueExA(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&zero), sizeof zero);
    text("ListenAddress", "");
    RegCloseKey(key);

    const ArtNetSettings loaded = ArtNetSettings::Load();
    EXPECT_EQ(loaded.PollAddress().ToText(), "10.255.255.255:6454");
    EXPECT_EQ(loaded.FirstOutputAddress().ToText(), "10.255.255.255:6454");
    // Each value is judged alone: this good address is kept although its neighbours and the port
    // fall back.
    EXPECT_EQ(loaded.SecondOutputAddress().ToText(), "127.0.0.9:6454");
    EXPECT_EQ(loaded.ListenAddress().ToText(), "0.0.0.0:6454");
}
} // namespace
