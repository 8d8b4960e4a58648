/*
 * Tests the conversion of a GUID to and from its registry text and its 16 bytes, using one fixed
 * value throughout.
 */
#include "platform/Guid.h"

#include <gtest/gtest.h>

namespace {
// As a constexpr value it has to be parsed while compiling, which tests that use of MakeGuid too.
constexpr GUID kFramework = MakeGuid("{B5B0C144-97CD-4481-BD74-DB8ABE81C8F8}");

TEST(Guid, TextFormRoundTripsInUpperCase)
{
    EXPECT_EQ(GuidToString(kFramework), "{B5B0C144-97CD-4481-BD74-DB8ABE81C8F8}");
    GUID parsed;
    ASSERT_EQ(CLSIDFromString("{b5b0c144-97cd-4481-bd74-db8abe81c8f8}", &parsed), S_OK);
    EXPECT_EQ(parsed, kFramework);
}

TEST(Guid, MalformedTextIsRefused)
{
    // In order: no text, no braces, one digit short, a wrong separator, and a letter that is no
    // hex digit.
    const char *bad[] = {"", "B5B0C144-97CD-4481-BD74-DB8ABE81C8F8", "{B5B0C144-97CD-4481-BD74-DB8ABE81C8F}",
                         "{B5B0C144x97CD-4481-BD74-DB8ABE81C8F8}", "{G5B0C144-97CD-4481-BD74-DB8ABE81C8F8}"};
    for (const char *text : bad)
    {
        // Starts from a real value, so the null result shows that a failed parse clears its
        // output.
        GUID g = kFramework;
        EXPECT_EQ(CLSIDFromString(text, &g), E_INVALIDARG) << text;
        EXPECT_EQ(g, GUID_NULL) << text;
    }
}

TEST(Guid, BytesFollowWindowsMemoryOrder)
{
    auto bytes = GuidToBytes(kFramework);
    // The first three fields have their lowest byte first, so B5B0C144 becomes 44 C1 B0 B5; the
    // last eight bytes keep the order of the text.
    const BYTE expected[16] = {0x44, 0xC1, 0xB0, 0xB5, 0xCD, 0x97, 0x81, 0x44,
                               0xBD, 0x74, 0xDB, 0x8A, 0xBE, 0x81, 0xC8, 0xF8};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(GuidFromBytes(bytes.data()), kFramework);
}
} // namespace
