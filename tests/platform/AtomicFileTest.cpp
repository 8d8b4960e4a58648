/*
 * Drives whole-file replacement against real temporary folders and checks what a reader finds
 * afterwards: the old bytes or the new ones, and no stray entries beside them. Failures are
 * injected by counting operations, while leftovers of interrupted saves are either planted under
 * the temporary name or left by a forked child killed with SIGKILL. An flock on the temporary
 * separates a running save from a dead one, so the order of locking, sweeping and closing matters.
 * The later tests carry the same checks over to creating new files, to sweeping a folder by a list
 * of names and to compound files.
 */
#include "platform/AtomicFile.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/StorageTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Hidden names count too, since the directory iterator skips just "." and "..", so a temporary
// left beside a document raises the result. A folder that is missing makes the iterator throw,
// which fails the test.
std::size_t EntriesIn(const std::string &folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// EXPECT rather than ASSERT, because the fatal form returns without a value and does not compile
// in a function that returns one. After a failed read the caller's comparison still runs, on
// whatever contents holds.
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
    // The second content is far shorter than the first, 10 bytes after 200000, so writing over the
    // old file without cutting it would leave an old tail and fail the comparison.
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
    // operationsBeforeFailure counts the operations that still succeed: 0 fails the first block, 3
    // the fourth and last block, 6 the rename.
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
    // The cases share one file without setting it up again, since each failed replace has to leave
    // the 1000 old bytes in place for the next.
    for (const auto &c : cases)
    {
        InjectReplaceFileFailure(c.operationsBeforeFailure, c.error);
        EXPECT_EQ(ReplaceFile(path, Pattern(200000, 4)), c.expected)
            << "errno " << c.error << " after " << c.operationsBeforeFailure;
        EXPECT_TRUE(Read(path) == old) << "errno " << c.error << " after " << c.operationsBeforeFailure;
        // One entry means that the failed replace also took its temporary away, even where all
        // 200000 bytes were written and just the rename failed.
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
    // A rename puts another inode, with a mode of its own, in the old file's place, so the bits
    // set here survive only if the replace carries them over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(ReplaceFile(path, Bytes("new")), S_OK);
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFile, ASymbolicLinkKeepsPointingAtTheReplacedFile)
{
    TempDir dir;
    std::string real = dir.file("real.ksshow");
    std::string link = dir.file("link.ksshow");
    ASSERT_EQ(ReplaceFile(real, Bytes("old")), S_OK);
    std::filesystem::create_symlink(real, link);
    // A plain rename onto the link's path would swap the link for a regular file and leave
    // real.ksshow with the old bytes; the two checks below rule out both.
    ASSERT_EQ(ReplaceFile(link, Bytes("new")), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(real), Bytes("new"));
}

// The target does not exist, so success speaks for its folder, and the count of zero shows that
// the check left neither a probe nor the target. The 250 letters at the end fit the usual limit of
// 255 bytes for a name, but two dots, eight letters and a tilde around them would make 261, so a
// long name cannot go into its temporary's name whole.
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

namespace {
// A save killed midway leaves its hidden new file (".<name>.<8 letters>~") beside the document. The
// next save of that document removes it, but never the new file of a save still running (it holds a
// lock on it, in this process or another) and never the new files of other documents.
class StaleTemporaries : public testing::Test
{
protected:
    // The document is saved before the files are planted, because a save sweeps and would take
    // them. The first two planted files have the form that must go, one of them empty, so size
    // plays no part. The other four each miss that form in one point and reappear in kept.
    void SetUp() override
    {
        ASSERT_EQ(ReplaceFile(target, Bytes("first")), S_OK);
        WriteFile(dir.file(".show.ksshow.abcd1234~"), std::string(1000, 'x'));
        WriteFile(dir.file(".show.ksshow.zz99yy88~"), "");
        WriteFile(dir.file(".other.ksshow.abcd1234~"), "another document's");
        WriteFile(dir.file(".show.ksshow.abcd1234"), "not ours: no ~");
        WriteFile(dir.file(".show.ksshow.ABCD1234~"), "not ours: capitals");
        WriteFile(dir.file(".show.ksshow.x.abcd1234~"), "not ours: another name");
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to be comparable with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before target, whose initialiser calls dir.file: members are initialised in the
    // order of their declaration.
    TempDir dir{"stale"};
    std::string target = dir.file("show.ksshow");
    // Listed in the byte order that Names() sorts by: the dot comes before letters, capitals
    // before small letters, and a name before a longer one that begins with it. A new entry has to
    // keep to that order, or the comparison fails.
    const std::vector<std::string> kept = {".other.ksshow.abcd1234~", ".show.ksshow.ABCD1234~",
                                           ".show.ksshow.abcd1234", ".show.ksshow.x.abcd1234~",
                                           "show.ksshow"};
};

TEST_F(StaleTemporaries, TheNextSaveRemovesOnlyThisFilesLeftovers)
{
    ASSERT_EQ(ReplaceFile(target, Bytes("second")), S_OK);
    EXPECT_EQ(Names(), kept);
    EXPECT_EQ(Read(target), Bytes("second"));
}

TEST_F(StaleTemporaries, ALockedNewFileBelongsToARunningSaveAndStays)
{
    const std::string running = dir.file(".show.ksshow.run12345~");
    WriteFile(running, "being written");
    // flock belongs to the open file description, so this lock conflicts with one tried through
    // another open of the same file, even within one process. Read access is enough to take it
    // exclusively.
    int fd = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    RemoveStaleTemporaries(target);
    std::vector<std::string> expected = kept;
    expected.push_back(".show.ksshow.run12345~");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    // Closing the one descriptor drops the lock, and the same file now counts as stale: nothing
    // but the lock had kept it.
    close(fd);
    RemoveStaleTemporaries(target);
    EXPECT_EQ(Names(), kept);
}

// The writer is a process killed while it holds its new file: its lock goes with it.
TEST_F(StaleTemporaries, TheNewFileOfAKilledSaveIsRemovedOnceItsWriterIsGone)
{
    const std::string leftover = dir.file(".show.ksshow.kill1234~");
    // The pipe makes the parent wait until the child holds its lock. Without it the save below
    // could run before the file exists, or before it is locked.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        // O_EXCL makes sure the child locks a file it has made itself. The child ends by _exit on
        // each path, which skips the exit handlers and destructors of its copy of the test.
        int fd = open(leftover.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0;
        char answer = locked ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1 || !locked)
            _exit(1);
        // Keeps the process, and with it the lock, alive until the parent's SIGKILL.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies before answering gives end of file,
    // and the read below returns 0 instead of blocking.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');
    ASSERT_EQ(ReplaceFile(target, Bytes("while it runs")), S_OK);
    EXPECT_TRUE(std::filesystem::exists(leftover));

    kill(writer, SIGKILL);
    // The kernel closes a dying process's descriptors before waitpid reports it, so the lock is
    // free when the next save sweeps.
    ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
    ASSERT_EQ(ReplaceFile(target, Bytes("after it died")), S_OK);
    EXPECT_EQ(Names(), kept);
}

TEST(AtomicFile, LongNamesThatStartAlikeKeepTheirLeftoversApart)
{
    TempDir dir;
    // Both names share 80 leading characters, more than the 60 checked below in the stem, so
    // cutting a name to its start alone would give both documents the same stem.
    const std::string common(80, 'n');
    const std::string first = dir.file(common + "-first.ksshow");
    const std::string second = dir.file(common + "-second.ksshow");
    const std::string firstStem = TemporaryNameStem(first);
    const std::string secondStem = TemporaryNameStem(second);
    EXPECT_NE(firstStem, secondStem);
    EXPECT_TRUE(firstStem.starts_with("." + common.substr(0, 60)));
    ASSERT_EQ(ReplaceFile(first, Bytes("1")), S_OK);
    ASSERT_EQ(ReplaceFile(second, Bytes("2")), S_OK);
    // The stem is everything in front of the eight letters and the tilde, so adding those makes a
    // complete leftover name.
    WriteFile(dir.file(firstStem + "abcd1234~"), "left by a save of the first");
    WriteFile(dir.file(secondStem + "abcd1234~"), "left by a save of the second");

    ASSERT_EQ(ReplaceFile(first, Bytes("1 again")), S_OK);
    EXPECT_FALSE(std::filesystem::exists(dir.file(firstStem + "abcd1234~")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(secondStem + "abcd1234~")));
    ASSERT_EQ(ReplaceFile(second, Bytes("2 again")), S_OK);
    // The two documents remain; the second one's leftover went with its own save.
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// A new file is made only where no file is, on both roads of the rename, and nothing of the write stays
// beside it either way.
TEST(AtomicFile, ANewFileIsMadeOnlyWhereNoneIs)
{
    for (const bool linkRoad : {false, true})
    {
        TempDir dir;
        const std::string path = dir.file("report.txt");
        InjectNoReplaceRenameUnsupported(linkRoad);
        EXPECT_EQ(CreateNewFile(path, Bytes("first")), S_OK) << linkRoad;
        EXPECT_EQ(CreateNewFile(path, Bytes("second")), STG_E_FILEALREADYEXISTS) << linkRoad;
        EXPECT_EQ(CreateNewFile(dir.file("missing/report.txt"), Bytes("x")), STG_E_PATHNOTFOUND) << linkRoad;
        // Switched off by hand, so that the setting of the second pass cannot reach the tests that
        // run after this one.
        InjectNoReplaceRenameUnsupported(false);
        EXPECT_EQ(Read(path), Bytes("first")) << linkRoad;
        EXPECT_EQ(EntriesIn(dir.path()), 1u) << linkRoad;
    }
}

// A folder's sweep takes the temporaries of the names its writer gives, short and hashed alike, and nothing
// else: not the user's files that look like temporaries, not another name's, not one a running write holds.
TEST_F(StaleTemporaries, TheFoldersSweepRemovesOnlyTheNamedFilesLeftovers)
{
    const std::string running = dir.file(".Last backup of s.ksshow.run12345~");
    WriteFile(running, "being written");
    int fd = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // The two long names part at a single digit after 88 equal characters, so their stems differ
    // only if the whole name goes into them.
    const std::string longName = std::string(80, 'n') + "_Backup_1.ksshow";
    const std::string otherLongName = std::string(80, 'n') + "_Backup_2.ksshow";
    const std::string hashed = TemporaryNameStem(dir.file(longName)) + "k1l2m3n4~";
    const std::string otherHashed = TemporaryNameStem(dir.file(otherLongName)) + "k1l2m3n4~";
    // Two of these six belong to listed names and go: the one of s_Backup_3.ksshow and hashed. The
    // notes and diary files end in eight characters and a tilde like a temporary, but no listed
    // name stands in front, so they stay.
    for (const std::string &name :
         {std::string(".s_Backup_3.ksshow.q1w2e3r4~"), hashed, otherHashed, std::string(".notes.20261218~"),
          std::string(".diary.abcdefgh~"), std::string(".s_Backup_4.ksshow.q1w2e3r4~")})
        WriteFile(dir.file(name), "x");
    // show.ksshow is listed as well, so the two leftovers planted by SetUp go too and kept can
    // serve as the base of the expected names. The locked file belongs to a listed name and stays
    // for its lock alone.
    RemoveStaleTemporariesOf(dir.path(),
                             {"Last backup of s.ksshow", "s_Backup_3.ksshow", longName, "show.ksshow"});
    close(fd);
    std::vector<std::string> expected = kept;
    for (const std::string &name : {running, dir.file(otherHashed), dir.file(".notes.20261218~"),
                                    dir.file(".diary.abcdefgh~"), dir.file(".s_Backup_4.ksshow.q1w2e3r4~")})
        expected.push_back(std::filesystem::path(name).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

// A write of a new compound file killed midway (the program killed, the power gone) leaves no file under
// the name, whether it stopped with part of the file written or with all of it before the rename; its
// hidden temporary goes when the name is next opened or written.
TEST(AtomicFile, AKilledWriteOfANewFileLeavesNothingUnderItsName)
{
    struct Case
    {
        const char *label;
        FileWriteHold hold;
        bool nextWritten;
    };
    const Case cases[] = {
        {"part written, next opened", FileWriteHold::Part, false},
        {"whole before the rename, next written", FileWriteHold::Whole, true},
    };
    for (const auto &c : cases)
    {
        TempDir dir;
        const std::string path = dir.file("s_Backup_1.ksshow");
        const std::u16string name = ORX::Utf8ToUtf16(path);
        int said[2];
        ASSERT_EQ(pipe(said), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
        {
            // The child's standard error becomes the pipe, which is how the parent learns that the
            // write has been reached and is held.
            dup2(said[1], 2);
            Ref<IStorage> root;
            if (FAILED(StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                        root.out())))
                _exit(1);
            WriteSample(root.get());
            // Armed last, so that no write made while the storage is created and filled can use up
            // the hold. A Commit that returns means the write was not held, and the child leaves
            // with 2.
            HoldNextFileWrite(c.hold);
            root->Commit(STGC_DEFAULT);
            _exit(2);
        }
        close(said[1]);
        std::string told;
        char buffer[256];
        // A read may bring part of a line, so the pieces are joined until a newline; end of file
        // or an error ends the loop with what has come so far.
        while (told.find('\n') == std::string::npos)
        {
            const ssize_t got = read(said[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            told.append(buffer, static_cast<std::size_t>(got));
        }
        close(said[0]);
        // Killed before the text is checked, so that a failed check leaves no held child behind.
        kill(writer, SIGKILL);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
        ASSERT_NE(told.find("is held"), std::string::npos) << c.label << ": " << told;

        EXPECT_FALSE(std::filesystem::exists(path)) << c.label;
        ASSERT_EQ(EntriesIn(dir.path()), 1u) << c.label;
        // The first entry exists because the assertion above found exactly one, and it is the
        // temporary, as path itself is not there.
        const std::string left = std::filesystem::directory_iterator(dir.path())->path().filename().string();
        EXPECT_TRUE(left.starts_with(TemporaryNameStem(path))) << c.label << ": " << left;

        Ref<IStorage> root;
        if (c.nextWritten)
        {
            // STGM_CREATE is left out, so the call would fail if the killed write had left a file
            // under the name.
            ASSERT_EQ(StgCreateDocfile(name.c_str(), STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, root.out()),
                      S_OK);
            WriteSample(root.get());
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << c.label;
            // The exclusive root is released before the same name is opened for reading.
            root.reset();
            EXPECT_EQ(EntriesIn(dir.path()), 1u) << c.label;
            ASSERT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0,
                                     root.out()),
                      S_OK);
            ExpectSample(root.get());
        }
        else
        {
            // The open fails for want of a document and still clears the temporary, so the folder
            // ends empty.
            EXPECT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0,
                                     root.out()),
                      STG_E_FILENOTFOUND);
            EXPECT_EQ(EntriesIn(dir.path()), 0u) << c.label;
        }
    }
}

// Opening a document clears what a killed save of it left, as saving it does.
TEST(AtomicFile, OpeningADocumentRemovesItsLeftovers)
{
    TempDir dir;
    const std::string show = dir.file("show.ksshow");
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(ORX::Utf8ToUtf16(show).c_str(),
                               STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, root.out()),
              S_OK);
    // Released before the leftover is planted, so the open below meets no exclusive holder and is
    // the only step left that can remove it.
    root.reset();
    WriteFile(dir.file(TemporaryNameStem(show) + "abcd1234~"), std::string(4096, 'x'));
    ASSERT_EQ(StgOpenStorage(ORX::Utf8ToUtf16(show).c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ,
                             nullptr, 0, root.out()),
              S_OK);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}
} // namespace
