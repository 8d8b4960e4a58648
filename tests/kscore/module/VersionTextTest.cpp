// The version text drawn over the program's picture.

#include "kscore/module/VersionText.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionTextTest, ShowsMajorMinorStageAndANonZeroFourthPart)
{
    struct Case
    {
        ProductVersion version;
        const char *text;
    };
    const Case cases[] = {
        {{1, 0, 512, 34}, "V1.0 beta 34"},
        {{1, 0, 768, 0}, "V1.0 fc"},
        {{1, 0, 0, 7}, "V1.0 dev 7"},
        {{1, 0, 256 + 0x7F, 2}, "V1.0 alpha 2"},
        {{2, 3, 1024, 0}, "V2.3 "},
        // Stages past the five of the table name none.
        {{1, 0, 5 << 8, 3}, "V1.0  3"},
        {{1, 0, 0xFF00, 0}, "V1.0 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatVersionText(c.version).narrow(), c.text) << c.text;
}

} // namespace
