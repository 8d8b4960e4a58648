// Reading command resources: every field at its place, and records that end too soon refused.

#include "zafcore/commands/CommandResource.h"

#include "platform/Resources.h"

#include <gtest/gtest.h>

// A record is five fixed bytes, then three UTF-16 texts that each end in a NUL. The bytes 0C 5F 4F
// 01 00 give bitmap id 0x5F0C, key 0x4F and modifiers 1, low byte first. The shortest valid record
// is therefore 5 + 3 * 2 = 11 bytes, all zero in the case of three empty texts.
TEST(CommandResource, FieldsAreReadInOrderAndDamagedRecordsRefused)
{
    const std::vector<BYTE> fileOpen =
        CommandResource(u"FileOpenCmd", 0x5F0C, 0x4F, 1, u"File^FILE|Open...^CREATE", u"",
                        u"Open a doument on disk")
            .bytes;
    std::vector<BYTE> withTail = fileOpen;
    // A complete fourth text with its own NUL, in the same two-byte form as the three before it.
    withTail.insert(withTail.end(), {'M', 0, 'o', 0, 'r', 0, 'e', 0, 0, 0});
    std::vector<BYTE> oddTail = fileOpen;
    oddTail.push_back(0x41);
    // A NUL takes two bytes here: dropping two removes the terminator, dropping one leaves half of
    // it. Both must be refused, not read past the end.
    std::vector<BYTE> noLastNul(fileOpen.begin(), fileOpen.end() - 2);
    std::vector<BYTE> halfNul(fileOpen.begin(), fileOpen.end() - 1);
    // Key 0xBB is above 0x7F, so reading it through a signed char would give a negative number
    // instead of 187.
    const std::vector<BYTE> highKey =
        CommandResource(u"x", 0, 0xBB, 0x10, u"Edit|Plus", u"Plus", u"Add one").bytes;

    struct Case
    {
        const char *what;
        std::vector<BYTE> bytes;
        std::optional<CommandResourceFields> expected;
    };
    const CommandResourceFields open{
        0x5F0C, 0x4F, 1, u"File^FILE|Open...^CREATE", u"", u"Open a doument on disk"};
    const Case cases[] = {
        {"the host's FileOpenCmd", fileOpen, open},
        {"texts after the third are not read", withTail, open},
        {"a stray byte after the third text", oddTail, open},
        {"a high key byte has no sign", highKey,
         CommandResourceFields{0, 0xBB, 0x10, u"Edit|Plus", u"Plus", u"Add one"}},
        {"three empty texts", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, CommandResourceFields{}},
        {"description without its NUL", noLastNul, std::nullopt},
        {"half a NUL", halfNul, std::nullopt},
        {"fixed fields only", {0x0C, 0x5F, 0x4F, 0x01, 0x00}, std::nullopt},
        {"shorter than the fixed fields", {0x0C, 0x5F, 0x4F, 0x01}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case &c : cases)
    {
        const std::optional<CommandResourceFields> fields = ReadCommandResource(c.bytes);
        // Stops the test on a mismatch, so that c.expected is known to hold a value wherever it is
        // dereferenced below.
        ASSERT_EQ(fields.has_value(), c.expected.has_value()) << c.what;
        if (!fields)
            continue;
        EXPECT_EQ(fields->bitmapId, c.expected->bitmapId) << c.what;
        EXPECT_EQ(fields->key, c.expected->key) << c.what;
        EXPECT_EQ(fields->modifiers, c.expected->modifiers) << c.what;
        EXPECT_EQ(fields->menuPath, c.expected->menuPath) << c.what;
        EXPECT_EQ(fields->caption, c.expected->caption) << c.what;
        EXPECT_EQ(fields->description, c.expected->description) << c.what;
    }
}
