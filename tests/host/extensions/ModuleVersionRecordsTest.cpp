/*
 * Reads the version records built into the program, the framework server and the test libraries,
 * and compares their strings and packed version numbers with the expected ones. The first two
 * modules are found at run time through BinDir, the libraries through a path prefix fixed when the
 * test is compiled. A library without a record must give its own error code, and text with quotes
 * and backslashes must come back unchanged.
 */
#include "platform/VersionInfo.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(ModuleVersionRecords, TheProgramAndTheFrameworkServerCarryTheirRecords)
{
    struct Case
    {
        const char *file;
        const char *description;
    };
    const Case cases[] = {{"kestrane", "Kestrane lighting control"},
                          {"libZafCore.so", "ZAF framework server"}};
    for (const Case &c : cases)
    {
        VersionBlock block;
        // Stops the whole test at the first module that cannot be read, since the checks below
        // would otherwise compare an unfilled block.
        ASSERT_EQ(ReadVersionBlock((BinDir() + "/" + c.file).c_str(), &block), S_OK) << c.file;
        EXPECT_EQ(block.String("ProductName"), "Kestrane") << c.file;
        EXPECT_EQ(block.String("CompanyName"), "Texorin Zorbel") << c.file;
        EXPECT_EQ(block.String("InternalVersion"), "1.0") << c.file;
        EXPECT_EQ(block.String("FileDescription"), c.description) << c.file;
        EXPECT_EQ(block.String("OriginalFilename"), c.file) << c.file;
        EXPECT_EQ(block.fileVersionMS, 0x00010000u) << c.file;
        EXPECT_EQ(block.fileVersionLS, 0u) << c.file;
        EXPECT_EQ(block.productVersionMS, 0x00010000u) << c.file;
    }
}

TEST(ModuleVersionRecords, TheTestLibrariesCarryTheRecordsTheirBuildGaveThem)
{
    VersionBlock block;
    ASSERT_EQ(ReadVersionBlock(KESTRANE_EXTENSION_FIXTURES "libNewerProduct.so", &block), S_OK);
    EXPECT_EQ(block.productVersionMS, 0x00010001u);
    EXPECT_EQ(block.productVersionLS, 0u);
    EXPECT_EQ(block.fileVersionLS, 0x00030000u);
    EXPECT_EQ(block.String("ExtensionCLSID"), "{6E92C375-A08D-4FEB-D456-83AFC0E12537}");
    EXPECT_EQ(block.String("ProductVersion"), "1.1.0.0");
    EXPECT_EQ(ReadVersionBlock(KESTRANE_EXTENSION_FIXTURES "libNoRecord.so", &block), VERSION_E_NORECORD);
}

TEST(ModuleVersionRecords, TextsReachTheRecordAsWritten)
{
    VersionBlock block;
    ASSERT_EQ(ReadVersionBlock(KESTRANE_EXTENSION_FIXTURES "libPlain.so", &block), S_OK);
    // In the raw literal the backslash and the 0 are two characters, so a build step that took
    // them for an escape would fail here.
    EXPECT_EQ(block.String("FileDescription"), R"(Plain "quoted" C:\0 and 01)");
}
} // namespace
