// The application page: the version record's texts and numbers, the build kinds and the build stamp.

#include "host/config/ApplicationConfig.h"
#include "host/config/BuildStamp.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
std::string pageText(const VersionBlock &version)
{
    ApplicationConfig page(version);
    std::ostringstream out;
    page.Write(out, 0);
    return out.str();
}

// Built from the same stamp the page uses, so the expected text holds whenever the program was
// built.
std::string compiled()
{
    return std::string("Compiled: ") + BuildTime + ", " + BuildDate;
}

TEST(BuildKindText, NamesTheStageOfTheBuildWord)
{
    struct Case
    {
        WORD word;
        const char *text;
    };
    // Below 1024 each stage spans 256 words and the rest is its number: 300 is 256 + 44, so Alpha
    // 44. From 1024 on, 0 gives nothing, 1 to 26 give a letter and higher numbers count on after
    // Z: 1100 - 1024 is 76, and 76 - 26 gives Z50. The last two rows show the word read as signed,
    // which puts 0x8000 and 0xFFFF below 256 and so in the Dev stage.
    const Case cases[] = {
        {0, " Dev 0"},
        {34, " Dev 34"},
        {255, " Dev 255"},
        {256, " Alpha 0"},
        {300, " Alpha 44"},
        {512, " Beta 0"},
        {767, " Beta 255"},
        {768, " Final candidate 0"},
        {1023, " Final candidate 255"},
        {1024, ""},
        {1025, "A"},
        {1027, "C"},
        {1050, "Z"},
        {1051, "Z1"},
        {1100, "Z50"},
        {0x8000, " Dev -32768"},
        {0xFFFF, " Dev -1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildKindText(c.word), c.text) << c.word;
}

TEST(ApplicationConfig, TitleIsTheProductsFixedName)
{
    VersionBlock version;
    // Differs from the expected title, to show that the title does not come from the record.
    version.strings["ProductName"] = "Other";
    ApplicationConfig page(version);
    EXPECT_EQ(page.Title(), "Kestrane");
}

TEST(ApplicationConfig, WritesTheVersionRecordAndTheBuildStamp)
{
    VersionBlock version;
    // Each half of a number is 16 bits: 0x00010002 gives 1.2, and 0x00030022 gives 3 and build
    // word 0x22, which is 34 and reads Dev 34. The product's build word 0x0400 is 1024, so nothing
    // follows its 1.2.0.
    version.fileVersionMS = 0x00010002;
    version.fileVersionLS = 0x00030022;
    version.productVersionMS = 0x00010002;
    version.productVersionLS = 0x00000400;
    version.strings["ProductName"] = "Kestrane";
    version.strings["ProductVersion"] = "1.2";
    version.strings["LegalCopyright"] = "(c) Texorin Zorbel";
    version.strings["OriginalFilename"] = "kestrane";
    EXPECT_EQ(pageText(version), "Kestrane 1.2 \r\n"
                                 "(c) Texorin Zorbel\r\n"
                                 "Original file name: kestrane\r\n"
                                 "File version: 1.2.3 Dev 34\r\n"
                                 "Product version: 1.2.0\r\n" +
                                     compiled() + "\r\n\r\n");
}

TEST(ApplicationConfig, AnEmptyRecordStartsWithAnEmptyLineAndStillGivesTheNumbers)
{
    EXPECT_EQ(pageText(VersionBlock{}), "\r\n"
                                        "File version: 0.0.0 Dev 0\r\n"
                                        "Product version: 0.0.0 Dev 0\r\n" +
                                            compiled() + "\r\n\r\n");
}

TEST(ApplicationConfig, FileFlagsAndASpecialBuildFollowTheStamp)
{
    VersionBlock version;
    // 0x0403 is 1027, three past 1024, so the letter C follows the number without a space.
    version.fileVersionLS = 0x00000403;
    version.productVersionLS = 0x00000403;
    version.fileFlags =
        VS_FF_DEBUG | VS_FF_PATCHED | VS_FF_PRERELEASE | VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD;
    version.strings["SpecialBuild"] = "for the tour";
    const std::string text = pageText(version);
    EXPECT_NE(text.find("File version: 0.0.0C\r\n"), std::string::npos) << text;
    // The special build text stands directly after the stamp and ends its line, so the list of the
    // other flags opens the next line with its comma.
    EXPECT_NE(text.find(compiled() +
                        "for the tour\r\n, Debugging version, Patched, Pre-release, Private build\r\n\r\n"),
              std::string::npos)
        << text;
}

TEST(ApplicationConfig, ASpecialBuildTextWithoutTheFlagIsNotShown)
{
    VersionBlock version;
    // The string alone is not enough; fileFlags stays without VS_FF_SPECIALBUILD here.
    version.strings["SpecialBuild"] = "for the tour";
    EXPECT_EQ(pageText(version).find("for the tour"), std::string::npos);
}

TEST(ApplicationConfig, TheRunningProgramsRecordIsReadWhenNoneIsGiven)
{
    ApplicationConfig page;
    std::ostringstream out;
    page.Write(out, 1);
    // Only fixed pieces are looked for, as the numbers are those of whichever program runs the
    // test.
    EXPECT_NE(out.str().find("File version: "), std::string::npos);
    EXPECT_NE(out.str().find(compiled()), std::string::npos);
}
} // namespace
