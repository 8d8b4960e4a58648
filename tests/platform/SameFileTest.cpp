// Whether two paths name one file: every spelling of a file's path, and every link to it, is that file;
// another file, or the same name in other letter case, is not.

#include "platform/Files.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

struct Spelling
{
    const char *what;
    std::string first;
    std::string second;
    // The expected answer, whichever of the two paths comes first.
    bool same;
};

TEST(SameFile, EverySpellingAndLinkOfAFileIsThatFileAndNoOtherIs)
{
    TempDir folder("samefile");
    const std::string shows = folder.file("shows");
    fs::create_directory(shows);
    const std::string show = shows + "/x.ksshow";
    WriteFile(show, "the show");
    WriteFile(shows + "/y.ksshow", "another show");
    // The three links lead to the show by different routes: a symbolic link to the file, one to
    // its folder, and a second directory entry for the same file.
    fs::create_symlink(show, folder.file("link.ksshow"));
    fs::create_symlink(shows, folder.file("showlink"));
    fs::create_hard_link(show, folder.file("hard.ksshow"));
    // Only a name; the file is never created.
    const std::string gone = shows + "/gone.ksshow";

    // Paths of a missing file count as the same when they lead to the same place:
    // "/../shows/./gone.ksshow" after shows is gone itself. The row with X.ksshow relies on a file
    // system that distinguishes letter case.
    const Spelling cases[] = {
        {"the same path", show, show, true},
        {"a dot folder", show, shows + "/./x.ksshow", true},
        {"a parent folder", show, shows + "/../shows/x.ksshow", true},
        {"doubled slashes", show, shows + "//x.ksshow", true},
        {"a symbolic link to the file", show, folder.file("link.ksshow"), true},
        {"a symbolic link to its folder", show, folder.file("showlink") + "/x.ksshow", true},
        {"a hard link", show, folder.file("hard.ksshow"), true},
        {"a relative path", show, "shows/x.ksshow", true},
        {"another file", show, shows + "/y.ksshow", false},
        {"other letter case", show, shows + "/X.ksshow", false},
        {"a file beside one that does not exist", show, gone, false},
        {"two spellings of a file that does not exist", gone, shows + "/../shows/./gone.ksshow", true},
        {"a link's folder and a file that does not exist", gone, folder.file("showlink") + "/gone.ksshow",
         true},
        {"two files that do not exist", gone, shows + "/other.ksshow", false},
        {"an empty path", show, "", false},
    };
    // The relative path "shows/x.ksshow" only means the show while the temporary folder is the
    // working directory. That directory belongs to the whole process, so the old one is kept here
    // and restored after the loop for the tests that follow.
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    for (const Spelling &c : cases)
    {
        EXPECT_EQ(SameFile(c.first, c.second), c.same) << c.what;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(SameFile(c.second, c.first), c.same) << c.what << ", the other way round";
    }
    ASSERT_EQ(chdir(previous), 0);
}
} // namespace
