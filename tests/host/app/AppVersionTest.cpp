// Versions read from text: "major.minor" into the high word, the low word 0.

#include "host/app/AppVersion.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// Runs a table of texts through ParseVersion, checking its answer and the version it leaves behind
// for each one.
struct Case
{
    const char *text;
    bool parsed;
    DWORD high;
};

TEST(ParseVersion, ReadsMajorAndMinorAroundOneSeparator)
{
    // Each number is read whole and then cut to its low 16 bits: 65536.65537 becomes 0 and 1, so
    // high is 0x00000001. 4294967295 still fits 32 bits and gives 0xFFFF, while 4294967296 does
    // not and is refused.
    const Case cases[] = {
        {"1.0", true, 0x00010000},
        {"2.5", true, 0x00020005},
        {"1-7", true, 0x00010007},
        {"0.9", true, 0x00000009},
        {"1.0.2.3", true, 0x00010000},
        {"65536.65537", true, 0x00000001},
        {"4294967295.1", true, 0xFFFF0001},
        {"", false, 0},
        {"1", false, 0},
        {"1.", false, 0},
        {"1..2", false, 0},
        {".1", false, 0},
        {"v1.0", false, 0},
        {"-1.0", false, 0},
        {"4294967296.0", false, 0},
    };
    for (const Case &c : cases)
    {
        std::istringstream text(c.text);
        AppVersion version;
        EXPECT_EQ(ParseVersion(text, version), c.parsed) << c.text;
        if (c.parsed)
        {
            EXPECT_EQ(version.high, c.high) << c.text;
            EXPECT_EQ(version.low, 0u) << c.text;
        }
        else
        {
            // A text that is no version leaves the version unread.
            EXPECT_EQ(version, AppVersion{}) << c.text;
        }
    }
}
} // namespace
