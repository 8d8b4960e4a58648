#include "platform/AtomicFile.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/StorageTestSupport.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {
std::size_t EntriesIn(const std::string &folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

std::vector<BYTE> Read(const std::string &path)
{
    std::vector<BYTE> contents;
    EXPECT_EQ(ReadWholeFile(path, contents), S_OK) << path;
    return contents;
}

TEST(AtomicFile, ReplaceThenReadGivesTheSameBytes)
{
    TempDir dir;
    std::string path = dir.file("show.ksshow");
    auto first = Pattern(200000, 1);
    ASSERT_EQ(ReplaceFile(path, first), S_OK);
    EXPECT_TRUE(Read(path) == first);
    auto second = Pattern(10, 2);
    ASSERT_EQ(ReplaceFile(path, second), S_OK);
    EXPECT_TRUE(Read(path) == second);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(AtomicFile, InjectedFailuresMapToStorageErrorsAndChangeNothing)
{
    struct Case
    {
        int error;
        unsigned operationsBeforeFailure;
        HRESULT expected;
    };
    // 200000 bytes go out in four blocks, then the flush (4), the close (5) and the rename (6).
    const Case cases[] = {
        {ENOSPC, 0, STG_E_MEDIUMFULL},   {EDQUOT, 2, STG_E_MEDIUMFULL},  {EIO, 3, STG_E_WRITEFAULT},
        {EIO, 4, STG_E_WRITEFAULT},      {EROFS, 5, STG_E_ACCESSDENIED}, {EACCES, 6, STG_E_ACCESSDENIED},
        {ENOENT, 6, STG_E_PATHNOTFOUND}, {EXDEV, 6, STG_E_WRITEFAULT},
    };
    TempDir dir;
    std::string path = dir.file("show.ksshow");
    auto old = Pattern(1000, 3);
    ASSERT_EQ(ReplaceFile(path, old), S_OK);
    for (const auto &c : cases)
    {
        InjectReplaceFileFailure(c.operationsBeforeFailure, c.error);
        EXPECT_EQ(ReplaceFile(path, Pattern(200000, 4)), c.expected)
            << "errno " << c.error << " after " << c.operationsBeforeFailure;
        EXPECT_TRUE(Read(path) == old) << "errno " << c.error << " after " << c.operationsBeforeFailure;
        EXPECT_EQ(EntriesIn(dir.path()), 1u) << "errno " << c.error << " after " << c.operationsBeforeFailure;
    }
}

TEST(AtomicFile, AnInjectedFailureAffectsTheNextReplaceOnly)
{
    TempDir dir;
    std::string path = dir.file("show.ksshow");
    // Armed beyond the operations of this small write: it runs through and disarms the failure.
    InjectReplaceFileFailure(100, EIO);
    ASSERT_EQ(ReplaceFile(path, Bytes("one")), S_OK);
    ASSERT_EQ(ReplaceFile(path, Bytes("two")), S_OK);
    EXPECT_EQ(Read(path), Bytes("two"));
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissionBits)
{
    TempDir dir;
    std::string path = dir.file("show.ksshow");
    ASSERT_EQ(ReplaceFile(path, Bytes("old")), S_OK);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(ReplaceFile(path, Bytes("new")), S_OK);
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFile, ASymbolicLinkKeepsPointingAtTheReplacedFile)
{
    TempDir dir;
    std::string real = dir.file("real.ksshow");
    std::string link = dir.file("link.ksshow");
    ASSERT_EQ(ReplaceFile(real, Bytes("old")), S_OK);
    std::filesystem::create_symlink(real, link);
    ASSERT_EQ(ReplaceFile(link, Bytes("new")), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(real), Bytes("new"));
}

TEST(AtomicFile, CheckingTheFolderLeavesNothingBehind)
{
    TempDir dir;
    EXPECT_EQ(CheckCanReplaceFile(dir.file("show.ksshow")), S_OK);
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
    EXPECT_EQ(CheckCanReplaceFile(dir.file("missing/show.ksshow")), STG_E_PATHNOTFOUND);
    // Long names still leave room for the temporary name beside them.
    EXPECT_EQ(CheckCanReplaceFile(dir.file(std::string(250, 'n'))), S_OK);
}
} // namespace
