/*
 * Writes texts and numbers to a settings key and reads them back through a second key object.
 * Reads of the wrong type, of an overlong text or of a missing value or key must return false.
 */
#include "kscore/lib/util/UserSettingsKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr const char *kTestKey = "SOFTWARE\\Kestrane\\SettingsKeyTest";

TEST(UserSettingsKeyTest, ValuesComeBackAsTheyWereWrittenAndOnlyAsTheirOwnType)
{
    {
        // The writer is closed at the end of this block, before the reader opens the key.
        UserSettingsKey key = UserSettingsKey::ForWriting(kTestKey);
        ASSERT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.WriteText("Name", "127.0.0.1"));
        EXPECT_TRUE(key.WriteText("Empty", ""));
        EXPECT_TRUE(key.WriteNumber("Port", 6454));
        // 1024 characters can be written, but reading them back is refused below.
        EXPECT_TRUE(key.WriteText("Long", std::string(1023, 'x') + "y"));
    }
    const UserSettingsKey key = UserSettingsKey::ForReading(kTestKey);
    ASSERT_TRUE(key.IsOpen());
    std::string text = "unchanged";
    DWORD number = 7;
    EXPECT_TRUE(key.ReadText("Name", text));
    EXPECT_EQ(text, "127.0.0.1");
    EXPECT_TRUE(key.ReadText("Empty", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(key.ReadNumber("Port", number));
    EXPECT_EQ(number, 6454u);

    // Set again because the good reads changed them; a failed read must leave both alone.
    text = "unchanged";
    number = 7;
    EXPECT_FALSE(key.ReadText("Port", text)) << "a number is no text";
    EXPECT_FALSE(key.ReadNumber("Name", number)) << "a text is no number";
    EXPECT_FALSE(key.ReadText("Long", text)) << "longer than a text may be";
    EXPECT_FALSE(key.ReadText("Missing", text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(number, 7u);
}

TEST(UserSettingsKeyTest, AMissingKeyReadsNothingAndIsNotMadeByReading)
{
    const char *path = "SOFTWARE\\Kestrane\\SettingsKeyTestNeverWritten";
    const UserSettingsKey key = UserSettingsKey::ForReading(path);
    EXPECT_FALSE(key.IsOpen());
    std::string text;
    DWORD number = 0;
    EXPECT_FALSE(key.ReadText("Name", text));
    EXPECT_FALSE(key.ReadNumber("Port", number));
    // Opening a second time shows that the first attempt did not create the key.
    EXPECT_FALSE(UserSettingsKey::ForReading(path).IsOpen());
}
} // namespace
