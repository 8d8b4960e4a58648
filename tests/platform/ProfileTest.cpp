#include "platform/Profile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {
std::string get(const char *section, const char *key, const std::string &path, const char *def = "DEFAULT")
{
    char buffer[512];
    GetPrivateProfileStringA(section, key, def, buffer, sizeof buffer, path.c_str());
    return buffer;
}

TEST(Profile, MissingFileGivesDefaults)
{
    TempDir dir;
    EXPECT_EQ(get("OpenDocuments", "File0", dir.file("none.ini")), "DEFAULT");
    EXPECT_EQ(GetPrivateProfileIntA("A", "b", 7, dir.file("none.ini").c_str()), 7u);
}

TEST(Profile, WritesKeepOtherSectionsAndMatchWithoutCase)
{
    TempDir dir;
    std::string path = dir.file("ZAF.ini");
    WriteFile(path, "; comment\r\n[Other]\r\nkeep=me\r\n[OpenDocuments]\r\nFile0=/old\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("opendocuments", "file0", "/new show.ksshow", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("OpenDocuments", "File1", "", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Trace", "Enabled", "1", path.c_str()));

    EXPECT_EQ(get("OpenDocuments", "File0", path), "/new show.ksshow");
    EXPECT_EQ(get("OpenDocuments", "File1", path), "");
    EXPECT_EQ(get("Other", "keep", path), "me");
    EXPECT_EQ(get("TRACE", "enabled", path), "1");
    EXPECT_EQ(ReadFile(path),
              "; comment\r\n[Other]\r\nkeep=me\r\n[OpenDocuments]\r\nfile0=/new show.ksshow\r\n"
              "File1=\r\n[Trace]\r\nEnabled=1\r\n");
}

TEST(Profile, RemovingKeysAndSections)
{
    TempDir dir;
    std::string path = dir.file("x.ini");
    WriteFile(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    WritePrivateProfileStringA("A", "x", nullptr, path.c_str());
    EXPECT_EQ(get("A", "x", path), "DEFAULT");
    EXPECT_EQ(get("A", "y", path), "2");
    WritePrivateProfileStringA("B", nullptr, nullptr, path.c_str());
    EXPECT_EQ(get("B", "z", path), "DEFAULT");
}

TEST(Profile, ValuesAreCutToTheBuffer)
{
    TempDir dir;
    std::string path = dir.file("x.ini");
    WriteFile(path, "[A]\nx=abcdef\n");
    char buffer[4];
    EXPECT_EQ(GetPrivateProfileStringA("A", "x", "", buffer, sizeof buffer, path.c_str()), 3u);
    EXPECT_STREQ(buffer, "abc");
}
} // namespace
