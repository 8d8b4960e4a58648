/*
 * Checks the INI file functions by writing small files into a temporary folder, calling the
 * profile functions on them and comparing both the answers and the resulting file text. Lookups
 * ignore case, and edits must leave unrelated lines alone. Refused files and single-pass section
 * reads are checked by counting the bytes the process reads. The last test changes environment
 * variables to see which settings folder is chosen.
 */
#include "platform/Profile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
// Reads one value through a 512-byte buffer. The default text doubles as a marker: getting
// "DEFAULT" back means the key was not found, while an empty result means it is there without a
// value.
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
    // File0 already exists under another spelling, so its line is replaced in place. The key takes
    // the spelling given here, while the section header keeps its own.
    ASSERT_TRUE(WritePrivateProfileStringA("opendocuments", "file0", "/new show.ksshow", path.c_str()));
    // An empty string stores an empty value; only a null pointer removes the key.
    ASSERT_TRUE(WritePrivateProfileStringA("OpenDocuments", "File1", "", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Trace", "Enabled", "1", path.c_str()));

    EXPECT_EQ(get("OpenDocuments", "File0", path), "/new show.ksshow");
    EXPECT_EQ(get("OpenDocuments", "File1", path), "");
    EXPECT_EQ(get("Other", "keep", path), "me");
    EXPECT_EQ(get("TRACE", "enabled", path), "1");
    // The whole text is compared to show that the comment and the other section survive, that
    // added lines end in CRLF like the rest, and that a new section goes to the end.
    EXPECT_EQ(ReadFile(path),
              "; comment\r\n[Other]\r\nkeep=me\r\n[OpenDocuments]\r\nfile0=/new show.ksshow\r\n"
              "File1=\r\n[Trace]\r\nEnabled=1\r\n");
}

TEST(Profile, RemovingKeysAndSections)
{
    TempDir dir;
    std::string path = dir.file("x.ini");
    WriteFile(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    // A null value removes the key.
    WritePrivateProfileStringA("A", "x", nullptr, path.c_str());
    EXPECT_EQ(get("A", "x", path), "DEFAULT");
    EXPECT_EQ(get("A", "y", path), "2");
    // A null key removes the section with everything in it.
    WritePrivateProfileStringA("B", nullptr, nullptr, path.c_str());
    EXPECT_EQ(get("B", "z", path), "DEFAULT");
}

TEST(Profile, ValuesAreCutToTheBuffer)
{
    TempDir dir;
    std::string path = dir.file("x.ini");
    WriteFile(path, "[A]\nx=abcdef\n");
    char buffer[4];
    // Four bytes hold three characters and the terminator, and the returned length leaves the
    // terminator out.
    EXPECT_EQ(GetPrivateProfileStringA("A", "x", "", buffer, sizeof buffer, path.c_str()), 3u);
    EXPECT_STREQ(buffer, "abc");
}
} // namespace

namespace {
// A settings file that is not a regular file, or is far too large, is never read (a fifo would block
// the reader for good, a 2 GiB file would be read whole for every key) and never rewritten.
TEST(Profile, RefusedFilesGiveDefaultsAndAreNotWritten)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini");
    const std::string huge = dir.file("huge.ini");
    ASSERT_TRUE(MakeFifo(fifo));
    ASSERT_TRUE(MakeSparseFile(huge, std::uint64_t(2) << 30));
    for (const std::string &path : {fifo, huge})
    {
        // The counter covers the whole process, so only the difference across the calls below
        // tells anything.
        const std::uint64_t before = BytesReadByProcess();
        EXPECT_EQ(get("OpenDocuments", "File0", path), "DEFAULT") << path;
        EXPECT_EQ(GetPrivateProfileIntA("Trace", "Enabled", 7, path.c_str()), 7u) << path;
        EXPECT_TRUE(ReadProfileSection("OpenDocuments", path.c_str()).empty()) << path;
        EXPECT_FALSE(WritePrivateProfileStringA("Trace", "Enabled", "1", path.c_str())) << path;
        // The bound of 64 KiB is tiny beside 2 GiB, so reading the large file even once would fail
        // here.
        EXPECT_LT(BytesReadByProcess() - before, 64u * 1024) << path;
    }
    struct stat info
    {
    };
    ASSERT_EQ(stat(huge.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, off_t(2) << 30);
    // Still no blocks in use: nothing was written into the sparse file.
    EXPECT_EQ(info.st_blocks, 0);
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(Profile, ASectionIsReadInOnePassInFileOrder)
{
    TempDir dir;
    const std::string path = dir.file("ZAF.ini");
    // Padding in another section makes each read of the file cost far more than the section itself.
    std::string text = "[Padding]\n";
    for (int i = 0; i < 4000; ++i)
        text += "line" + std::to_string(i) + "=" + std::string(100, 'x') + "\n";
    text +=
        "[OpenDocuments]\nFile1=/b.ksshow\n; note\nfile0 = /a.ksshow\nFile1=/ignored\n[Other]\nFile2=/c\n";
    WriteFile(path, text);

    const std::uint64_t before = BytesReadByProcess();
    const auto entries = ReadProfileSection("opendocuments", path.c_str());
    // One pass costs about the size of the text, and a second full pass would reach the limit of
    // twice that size.
    EXPECT_LT(BytesReadByProcess() - before, 2 * text.size());
    // Repeated keys are all kept, key spelling is preserved, and blanks around the equals sign are
    // dropped. The comment line is left out, and File2 belongs to the next section.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"File1", "/b.ksshow"}, {"file0", "/a.ksshow"}, {"File1", "/ignored"}};
    EXPECT_EQ(entries, expected);
}

// The user's settings folder follows XDG_CONFIG_HOME when it is absolute, else HOME; without either there
// is none (never a relative folder, which would be the working folder's).
TEST(Profile, TheUsersSettingsFolderIsTheXdgConfigFolders)
{
    struct Case
    {
        const char *what;
        const char *config;
        const char *home;
        std::string folder;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/config", "/home/user", "/config/Kestrane/"},
        {"a relative XDG_CONFIG_HOME", "relative", "/home/user", "/home/user/.config/Kestrane/"},
        {"no XDG_CONFIG_HOME", nullptr, "/home/user", "/home/user/.config/Kestrane/"},
        {"neither", nullptr, nullptr, ""},
    };
    // Copied into strings, because the setenv calls below may invalidate what getenv returned.
    const std::string keptConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string keptHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case &c : cases)
    {
        // A null entry in the table stands for a variable that is not set at all.
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(UserSettingsFolder(), c.folder) << c.what;
        // Without a folder the file name must be empty too; a bare "win.ini" would be looked up in
        // the working folder.
        EXPECT_EQ(UserProfileFile(), c.folder.empty() ? "" : c.folder + "win.ini") << c.what;
    }
    setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    setenv("HOME", keptHome.c_str(), 1);
}
} // namespace
