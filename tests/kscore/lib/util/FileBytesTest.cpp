#include "kscore/lib/util/FileBytes.h"

#include "platform/AtomicFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
std::vector<std::string> NamesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

ino_t InodeOf(const std::string &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// An exchange file (the text listing, the cue text, the library's text) reaches its name whole: a new file
// beside it renamed over it, so a write that fails on the way (or is killed) leaves the earlier file as it
// was and nothing beside it. Anything but a regular file at the name is refused and left alone.
TEST(FileBytes, AnExchangeFileReachesItsNameOnlyWhole)
{
    TempDir dir;
    const std::string path = dir.file("listing.txt");
    const std::string earlier = "the earlier listing";
    WriteFile(path, earlier);
    const ino_t before = InodeOf(path);
    const std::string large(300 * 1024, 'L');

    // A disk that fills after the first block.
    InjectReplaceFileFailure(1, ENOSPC);
    EXPECT_FALSE(WriteFileBytes(path, large));
    EXPECT_EQ(ReadFile(path), earlier);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"listing.txt"});

    EXPECT_TRUE(WriteFileBytes(path, large));
    EXPECT_EQ(ReadFile(path), large);
    EXPECT_NE(InodeOf(path), before);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"listing.txt"});

    EXPECT_TRUE(WriteFileBytes(dir.file("new.txt"), "new"));
    EXPECT_EQ(ReadFile(dir.file("new.txt")), "new");

    const std::string link = dir.file("link.txt");
    std::filesystem::create_symlink(path, link);
    EXPECT_FALSE(WriteFileBytes(link, "through the link"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(path), large);
    std::filesystem::create_directory(dir.file("folder.txt"));
    EXPECT_FALSE(WriteFileBytes(dir.file("folder.txt"), "into a folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.txt")));
}
} // namespace
