/*
 * Checks that GuidText parses the braced registry form of a GUID in either letter case and writes
 * it back in capitals. Text that does not parse, or a null pointer, yields GUID_NULL.
 */
#include "zaf/client/GuidText.h"

#include <gtest/gtest.h>

TEST(GuidText, ReadsAndWritesTheRegistryForm)
{
    GuidText text("{fe79a4f2-7dbb-11d3-9201-566d99000000}");
    EXPECT_EQ(text.Guid(), MakeGuid("{FE79A4F2-7DBB-11D3-9201-566D99000000}"));
    const char *first = text.GetText();
    EXPECT_STREQ(first, "{FE79A4F2-7DBB-11D3-9201-566D99000000}");
    // Compares addresses, not contents: a second call must return the same buffer.
    EXPECT_EQ(text.GetText(), first) << "formatted once and kept";
    EXPECT_STREQ(static_cast<const char *>(text), first);
    GuidText again(first);
    EXPECT_EQ(again.Guid(), text.Guid());
}

TEST(GuidText, AMalformedTextGivesTheNullGuid)
{
    // Empty, without braces, and two digits short in the last group.
    for (const char *bad :
         {"", "FE79A4F2-7DBB-11D3-9201-566D99000000", "{FE79A4F2-7DBB-11D3-9201-566D990000}"})
    {
        GuidText text(bad);
        EXPECT_EQ(text.Guid(), GUID_NULL) << bad;
        EXPECT_STREQ(text.GetText(), "{00000000-0000-0000-0000-000000000000}") << bad;
    }
    EXPECT_EQ(GuidText(nullptr).Guid(), GUID_NULL);
}
