/*
 * Checks functions that open, create and append to files but accept only regular ones, and that
 * report each refusal to a receiver. The fixture installs a receiver that collects path and reason
 * in a shared list, which the tests compare with the returned descriptor and errno. Temporary
 * fifos, folders, links and sparse files supply the cases. A separate test covers how file names
 * are escaped for printing.
 */
#include "platform/RegularFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// Kept outside the fixture because the receiver is a free function with no access to the test
// object.
std::vector<std::pair<std::string, std::string>> gRefused;

void recordRefusal(const std::string &path, const std::string &reason)
{
    gRefused.emplace_back(path, reason);
}

// Records the refusals of one test; the receiver is removed again however the test ends.
class RegularFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetRefusedFileReceiver(recordRefusal);
        // Cleared after the receiver is set, because setting one delivers refusals held from
        // earlier, and those must not count for this test.
        gRefused.clear();
    }
    void TearDown() override { SetRefusedFileReceiver(nullptr); }

    bool refused(const std::string &path, const std::string &reason) const
    {
        for (const auto &entry : gRefused)
            if (entry.first == path && entry.second == reason)
                return true;
        return false;
    }

    TempDir dir{"regular"};
};

// A fifo nobody writes to would block a plain open or read for good; each of these returns at once.
TEST_F(RegularFileTest, AnythingButARegularFileIsRefusedWithoutWaiting)
{
    ASSERT_TRUE(MakeFifo(dir.file("fifo")));
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    struct Case
    {
        std::string path;
        int flags;
    };
    // On Linux, opening a fifo with O_RDWR succeeds at once even without a partner, so that case
    // depends on the file type being checked and not on a failed open.
    const Case cases[] = {{dir.file("fifo"), O_RDONLY},
                          {dir.file("fifo"), O_RDWR},
                          {dir.file("folder"), O_RDONLY},
                          {"/dev/null", O_RDONLY}};
    for (const Case &c : cases)
    {
        // Reset so that a value left from the previous round cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(OpenRegularFile(c.path, c.flags), -1) << c.path;
        EXPECT_EQ(errno, EINVAL) << c.path;
        EXPECT_TRUE(refused(c.path, "not a regular file")) << c.path;
    }
    EXPECT_EQ(CreateRegularFile(dir.file("fifo"), 0644), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(AppendRegularFile(dir.file("fifo"), 0644), -1);
    EXPECT_EQ(errno, EINVAL);
    // Each refused call reports exactly once: the four opens above, one create and one append.
    EXPECT_EQ(gRefused.size(), std::size(cases) + 2);
}

TEST_F(RegularFileTest, ARegularFileOpensBlockingAndAMissingOneIsNotReported)
{
    WriteFile(dir.file("settings.ini"), "[A]\nb=1\n");
    int fd = OpenRegularFile(dir.file("settings.ini"), O_RDONLY, kMaxSettingsFileSize);
    ASSERT_GE(fd, 0);
    // Opening must not wait on a fifo, but the descriptor handed back has to behave like an
    // ordinary blocking one.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    // Close-on-exec keeps the descriptor from leaking into programs the process starts.
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char buffer[16] = {};
    // Two lines of four bytes each, newline included, make 8.
    EXPECT_EQ(read(fd, buffer, sizeof buffer), 8);
    close(fd);

    EXPECT_EQ(OpenRegularFile(dir.file("missing.ini"), O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    // A missing file is an ordinary failure with ENOENT, not a refusal, so the receiver hears
    // nothing.
    EXPECT_TRUE(gRefused.empty());
}

TEST_F(RegularFileTest, AFileLargerThanTheLimitIsRefusedUnread)
{
    const std::string path = dir.file("huge.ini");
    ASSERT_TRUE(MakeSparseFile(path, std::uint64_t(2) << 30));
    const std::uint64_t before = BytesReadByProcess();
    EXPECT_EQ(OpenRegularFile(path, O_RDONLY, kMaxSettingsFileSize), -1);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_LT(BytesReadByProcess() - before, 64u * 1024);
    // The limit is 1 MiB, which the reason spells out in bytes.
    EXPECT_TRUE(refused(path, "larger than 1048576 bytes"));
    // Exactly at the limit is still a settings file.
    ASSERT_TRUE(MakeSparseFile(path, kMaxSettingsFileSize));
    int fd = OpenRegularFile(path, O_RDONLY, kMaxSettingsFileSize);
    EXPECT_GE(fd, 0);
    close(fd);
}

TEST_F(RegularFileTest, CreatingEmptiesARegularFileButNeverFollowsALink)
{
    WriteFile(dir.file("log.txt"), "old lines");
    int fd = CreateRegularFile(dir.file("log.txt"), 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(ReadFile(dir.file("log.txt")), "");

    WriteFile(dir.file("target"), "keep");
    ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(CreateRegularFile(dir.file("link"), 0644), -1);
    // Following the link would have emptied the target.
    EXPECT_EQ(ReadFile(dir.file("target")), "keep");
}

TEST_F(RegularFileTest, AppendingKeepsWhatTheFileHoldsAndNeverFollowsALink)
{
    WriteFile(dir.file("log.txt"), "old lines\n");
    // The file is opened anew for each line, so the second line lands behind the first only if
    // every open appends. The write below relies on both lines being four bytes long.
    for (const char *line : {"one\n", "two\n"})
    {
        int fd = AppendRegularFile(dir.file("log.txt"), 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_EQ(write(fd, line, 4), 4);
        close(fd);
    }
    EXPECT_EQ(ReadFile(dir.file("log.txt")), "old lines\none\ntwo\n");

    // Appending to a file that does not exist creates it empty.
    int fd = AppendRegularFile(dir.file("new.txt"), 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    struct stat info
    {
    };
    ASSERT_EQ(stat(dir.file("new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);

    WriteFile(dir.file("target"), "keep");
    ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(AppendRegularFile(dir.file("link"), 0644), -1);
    EXPECT_EQ(ReadFile(dir.file("target")), "keep");
}

TEST_F(RegularFileTest, RefusalsBeforeAReceiverAreHeldForIt)
{
    // SetUp has already installed the receiver; taking it away gives the state before the program
    // has one.
    SetRefusedFileReceiver(nullptr);
    ASSERT_TRUE(MakeFifo(dir.file("early")));
    EXPECT_EQ(OpenRegularFile(dir.file("early"), O_RDONLY), -1);
    EXPECT_TRUE(gRefused.empty());
    // Setting the receiver hands over the refusal made while there was none.
    SetRefusedFileReceiver(recordRefusal);
    EXPECT_TRUE(refused(dir.file("early"), "not a regular file"));
}

TEST(PrintableFileName, ControlCharactersAndBackslashesAreEscaped)
{
    struct Case
    {
        std::string name;
        std::string printed;
    };
    // Newline, carriage return and tab get their short escapes, other control characters \x and
    // two hex digits. The backslash is doubled so that a name holding a real backslash and "n"
    // cannot look like an escaped newline. Bytes from 0x80 up pass through, whether or not they
    // are valid UTF-8.
    const Case cases[] = {
        {"/shows/plain show.ksshow", "/shows/plain show.ksshow"},
        {"/shows/two\nlines.ksshow", "/shows/two\\nlines.ksshow"},
        {"/shows/cr\r\ttab", "/shows/cr\\r\\ttab"},
        {"/shows/esc\x1b[31m\x7f", "/shows/esc\\x1b[31m\\x7f"},
        {"/shows/back\\slash", "/shows/back\\\\slash"},
        {"/shows/\xff\xfe not utf-8", "/shows/\xff\xfe not utf-8"},
        {"/shows/\xc3\xa9t\xc3\xa9", "/shows/\xc3\xa9t\xc3\xa9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintableFileName(c.name), c.printed) << c.name;
}
} // namespace
