#include "platform/Storage.h"

#include "platform/AtomicFile.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/StorageTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {
constexpr DWORD kOpenForReading = STGM_SHARE_DENY_WRITE | STGM_READ; // 0x20, as documents open files
constexpr DWORD kSave = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;       // 0x12
constexpr DWORD kSaveAs = STGM_CREATE | kSave;                       // 0x1012

// Paths are bytes: one that is not UTF-8 keeps its bytes through the conversion.
std::u16string U16(const std::string &path)
{
    return ORX::BytesToUtf16(path);
}

ino_t InodeOf(const std::string &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// A file holding a small show: a stream "Main" with the given text.
void MakeShowFile(const std::string &path, const std::string &text)
{
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), kSaveAs, 0, root.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Main", kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes(text));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

std::string MainOf(const std::string &path)
{
    Ref<IStorage> root;
    if (FAILED(StgOpenStorage(U16(path).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out())))
        return "<unreadable>";
    Ref<IStream> stream;
    if (FAILED(root->OpenStream(u"Main", nullptr, kRead, 0, stream.out())))
        return "<missing>";
    auto bytes = ReadRest(stream.get());
    return {bytes.begin(), bytes.end()};
}

// Everything in the folder but the given file: a failed save must leave no temporary file behind.
std::vector<std::string> OthersIn(const std::string &folder, const std::string &except)
{
    std::vector<std::string> others;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().string() != except)
            others.push_back(entry.path().filename().string());
    return others;
}

// A new file takes its name only when its tree is committed (or let go with changes), and then whole:
// until then neither the name nor anything else is in the folder.
TEST(Storage, ANewFileTakesItsNameOnlyWhenItIsWrittenWhole)
{
    TempDir dir;
    std::string path = dir.file("new.ksshow");
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), kSaveAs, 0, root.out()), S_OK);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(OthersIn(dir.path(), "").empty());

    STATSTG stat;
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(std::u16string(stat.pwcsName), U16(path));
    EXPECT_EQ(stat.grfMode, kSave);
    CoTaskMemFree(stat.pwcsName);

    WriteSample(root.get());
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(OthersIn(dir.path(), path), std::vector<std::string>{});
    {
        Ref<IStorage> read;
        ASSERT_EQ(StgOpenStorage(U16(path).c_str(), nullptr, kOpenForReading, nullptr, 0, read.out()), S_OK);
        ExpectSample(read.get());
    }
    // Once made, the file is the tree's own: a later commit replaces it.
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Main", kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes("more"));
    stream.reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    EXPECT_EQ(MainOf(path), "more");

    // A tree let go without a commit is written as it is: the empty one too, as an empty compound file.
    std::string empty = dir.file("empty.ksshow");
    ASSERT_EQ(StgCreateDocfile(U16(empty).c_str(), kSave, 0, root.out()), S_OK);
    EXPECT_FALSE(std::filesystem::exists(empty));
    root.reset();
    EXPECT_EQ(ReadFile(empty).substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    ASSERT_EQ(StgOpenStorage(U16(empty).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(CountElements(root.get()), 0u);
}

// A name that was free when the file was created but is taken when it is committed (another program, a
// second start picking the same free backup number) keeps what took it: the commit fails and says so,
// leaves nothing of its own behind, and the tree is not written when let go. With or without
// STGM_CREATE, and on file systems that cannot rename without replacing as well.
TEST(Storage, ACommitNeverReplacesAFileThatCameUnderANewFilesName)
{
    struct Case
    {
        const char *label;
        DWORD mode;
        bool linkRoad;
        bool symbolicLink;
    };
    const Case cases[] = {
        {"file, create flag", kSaveAs, false, false},
        {"file, no create flag", kSave, false, false},
        {"dangling link, create flag", kSaveAs, false, true},
        {"file, create flag, link road", kSaveAs, true, false},
        {"dangling link, no create flag, link road", kSave, true, true},
    };
    for (const auto &c : cases)
    {
        TempDir dir;
        const std::string path = dir.file("new.ksshow");
        InjectNoReplaceRenameUnsupported(c.linkRoad);
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), c.mode, 0, root.out()), S_OK) << c.label;
        WriteSample(root.get());
        if (c.symbolicLink)
            std::filesystem::create_symlink(dir.file("nowhere"), path);
        else
            WriteFile(path, "came meanwhile");
        EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_FILEALREADYEXISTS) << c.label;
        root.reset();
        if (c.symbolicLink)
            EXPECT_EQ(std::filesystem::read_symlink(path), dir.file("nowhere")) << c.label;
        else
            EXPECT_EQ(ReadFile(path), "came meanwhile") << c.label;
        EXPECT_EQ(OthersIn(dir.path(), path), std::vector<std::string>{}) << c.label;

        // Where the name is free again, the same road makes the file.
        std::filesystem::remove(path);
        ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), c.mode, 0, root.out()), S_OK) << c.label;
        WriteSample(root.get());
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK) << c.label;
        root.reset();
        InjectNoReplaceRenameUnsupported(false);
        EXPECT_EQ(OthersIn(dir.path(), path), std::vector<std::string>{}) << c.label;
        ASSERT_EQ(StgOpenStorage(U16(path).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK)
            << c.label;
        ExpectSample(root.get());
    }
}

TEST(Storage, ATreeRoundTripsThroughAFileByteForByte)
{
    TempDir dir;
    std::string path = dir.file("show.ksshow");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(U16(path).c_str(), kSaveAs, 0, root.out()), S_OK);
        WriteSample(root.get());
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(U16(path).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK);
    ExpectSample(root.get());
}

TEST(Storage, OpeningReportsWhatIsWrongWithThePath)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "x");
    WriteFile(dir.file("plain.txt"), "not a folder");
    std::filesystem::create_directory(dir.file("folder"));
    // Nobody writes to the fifo: an open that waited for a writer would never return.
    ASSERT_TRUE(MakeFifo(dir.file("fifo.ksshow")));

    struct Case
    {
        const char *label;
        std::string path;
        DWORD mode;
        HRESULT expected;
    };
    const Case cases[] = {
        {"missing file", dir.file("missing.ksshow"), kOpenForReading, STG_E_FILENOTFOUND},
        {"missing folder", dir.file("gone/show.ksshow"), kOpenForReading, STG_E_PATHNOTFOUND},
        {"file as folder", dir.file("plain.txt/show.ksshow"), kOpenForReading, STG_E_PATHNOTFOUND},
        {"folder", dir.file("folder"), kOpenForReading, STG_E_ACCESSDENIED},
        {"fifo", dir.file("fifo.ksshow"), kOpenForReading, STG_E_ACCESSDENIED},
        {"fifo for writing", dir.file("fifo.ksshow"), kSave, STG_E_ACCESSDENIED},
        {"not a compound file", dir.file("plain.txt"), kOpenForReading, STG_E_INVALIDHEADER},
        {"create flag", show, kSaveAs, STG_E_INVALIDFLAG},
        {"transacted", show, STGM_TRANSACTED | kSave, STG_E_INVALIDFLAG},
        {"empty path", "", kOpenForReading, STG_E_INVALIDNAME},
        {"readable", show, kOpenForReading, S_OK},
    };
    for (const auto &c : cases)
    {
        Ref<IStorage> root;
        EXPECT_EQ(StgOpenStorage(U16(c.path).c_str(), nullptr, c.mode, nullptr, 0, root.out()), c.expected)
            << c.label;
        EXPECT_EQ(bool(root), c.expected == S_OK) << c.label;
    }
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorage(nullptr, nullptr, kOpenForReading, nullptr, 0, root.out()), STG_E_INVALIDNAME);
    Ref<IStorage> priority;
    ASSERT_EQ(StgCreateMemoryStorage(priority.out()), S_OK);
    EXPECT_EQ(StgOpenStorage(U16(show).c_str(), priority.get(), kOpenForReading, nullptr, 0, root.out()),
              STG_E_INVALIDPARAMETER);
    EXPECT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kOpenForReading, nullptr, 0, nullptr),
              STG_E_INVALIDPOINTER);
}

TEST(Storage, CreatingReportsExistingFilesAndMissingFolders)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "keep me");
    std::string before = ReadFile(show);
    WriteFile(dir.file("plain.txt"), "not a folder");
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("link.ksshow"));
    std::string unwritable = "/sys";
    if (geteuid() != 0)
    {
        unwritable = dir.file("read-only");
        std::filesystem::create_directory(unwritable);
        ASSERT_EQ(chmod(unwritable.c_str(), 0555), 0);
    }

    struct Case
    {
        const char *label;
        std::string path;
        DWORD mode;
        HRESULT expected;
    };
    const Case cases[] = {
        {"existing without create flag", show, kSave, STG_E_FILEALREADYEXISTS},
        {"missing folder", dir.file("gone/new.ksshow"), kSaveAs, STG_E_PATHNOTFOUND},
        {"file as folder", dir.file("plain.txt/new.ksshow"), kSaveAs, STG_E_PATHNOTFOUND},
        {"folder in the way", dir.path(), kSaveAs, STG_E_ACCESSDENIED},
        {"dangling link without create flag", dir.file("link.ksshow"), kSave, STG_E_FILEALREADYEXISTS},
        {"dangling link with create flag", dir.file("link.ksshow"), kSaveAs, STG_E_ACCESSDENIED},
        // A folder that takes no new file (sysfs takes none even from root).
        {"folder not writable", unwritable + "/new.ksshow", kSaveAs, STG_E_ACCESSDENIED},
        {"folder not writable, no create flag", unwritable + "/new.ksshow", kSave, STG_E_ACCESSDENIED},
        {"read-only mode", dir.file("new.ksshow"), STGM_CREATE | kRead, STG_E_INVALIDFLAG},
    };
    for (const auto &c : cases)
    {
        Ref<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(U16(c.path).c_str(), c.mode, 0, root.out()), c.expected) << c.label;
        EXPECT_FALSE(root) << c.label;
    }
    EXPECT_EQ(ReadFile(show), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.ksshow")));
    EXPECT_FALSE(std::filesystem::exists(unwritable + "/new.ksshow"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.ksshow")), dir.file("nowhere"));
}

TEST(Storage, ReplacingAFileKeepsTheOldContentsUntilTheCommit)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "old show");
    std::string before = ReadFile(show);

    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(U16(show).c_str(), kSaveAs, 0, root.out()), S_OK);
    EXPECT_EQ(CountElements(root.get()), 0u);
    EXPECT_EQ(ReadFile(show), before);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Main", kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes("new show"));
    stream.reset();
    EXPECT_EQ(ReadFile(show), before);

    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(MainOf(show), "new show");
}

TEST(Storage, TheLastReleaseOfAChangedWritableTreeSavesIt)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "first");

    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kSave, nullptr, 0, root.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"Main", nullptr, kReadWrite, 0, stream.out()), S_OK);
    root.reset();
    // The stream keeps the tree: what it writes after the root went still reaches the file.
    WriteAll(stream.get(), Bytes("second"));
    EXPECT_EQ(MainOf(show), "first");
    stream.reset();
    EXPECT_EQ(MainOf(show), "second");
}

TEST(Storage, AnUnchangedOrReadOnlyTreeLeavesTheFileAlone)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "show");
    ino_t inode = InodeOf(show);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kSave, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK);
        Ref<IStream> stream;
        EXPECT_EQ(root->CreateStream(u"Other", kCreate, 0, 0, stream.out()), STG_E_ACCESSDENIED);
        EXPECT_EQ(root->OpenStream(u"Main", nullptr, kReadWrite, 0, stream.out()), STG_E_ACCESSDENIED);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // Saving renames a new file over the old one; the same inode shows nothing was written.
    EXPECT_EQ(InodeOf(show), inode);
}

TEST(Storage, AReadOnlyFileCannotBeOpenedForWriting)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "show");
    ASSERT_EQ(chmod(show.c_str(), 0444), 0);
    Ref<IStorage> root;
    HRESULT expected = geteuid() == 0 ? S_OK : STG_E_ACCESSDENIED; // root may write any file
    EXPECT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kSave, nullptr, 0, root.out()), expected);
}

TEST(Storage, AFailedSaveLeavesThePreviousFileByteIdentical)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "the previous show");
    std::string before = ReadFile(show);

    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kSave, nullptr, 0, root.out()), S_OK);
    WriteSample(root.get());

    // Fail each file operation of the save in turn (every block written, the flush, the close, the
    // rename) until the save gets through.
    unsigned failures = 0;
    for (unsigned step = 0;; ++step)
    {
        ASSERT_LT(step, 1000u) << "the save never got through";
        InjectReplaceFileFailure(step, step % 2 ? ENOSPC : EIO);
        HRESULT hr = root->Commit(STGC_DEFAULT);
        if (SUCCEEDED(hr))
            break;
        ++failures;
        EXPECT_EQ(hr, step % 2 ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT) << "step " << step;
        ASSERT_EQ(ReadFile(show), before) << "step " << step;
        EXPECT_TRUE(OthersIn(dir.path(), show).empty()) << "step " << step;
    }
    // A few MB go out in many blocks, so failures struck the middle of the file as well.
    EXPECT_GT(failures, 20u);
    root.reset();
    ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK);
    ExpectSample(root.get());
}

TEST(Storage, ASaveIntoAVanishedFolderFailsAndKeepsTheFile)
{
    TempDir dir;
    std::string folder = dir.file("shows");
    std::filesystem::create_directory(folder);
    std::string show = folder + "/show.ksshow";
    MakeShowFile(show, "the previous show");
    std::string before = ReadFile(show);

    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kSave, nullptr, 0, root.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Main", kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes("never saved"));
    stream.reset();

    // The folder moves away (an unplugged drive, a renamed share): no file can be made where the
    // show was, even by root.
    std::string moved = dir.file("moved");
    std::filesystem::rename(folder, moved);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_PATHNOTFOUND);
    root.reset();
    EXPECT_EQ(ReadFile(moved + "/show.ksshow"), before);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Storage, AFailedSaveAsKeepsTheFileItWouldReplace)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "the previous show");
    std::string before = ReadFile(show);

    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(U16(show).c_str(), kSaveAs, 0, root.out()), S_OK);
    WriteSample(root.get());
    InjectReplaceFileFailure(3, ENOSPC);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_MEDIUMFULL);
    EXPECT_EQ(ReadFile(show), before);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK);
    ExpectSample(root.get());
}

TEST(Storage, ATreeWhoseCommitFailedOrWasRevertedIsNotWrittenWhenLetGo)
{
    TempDir dir;
    std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "the previous show");
    std::string before = ReadFile(show);

    Ref<IStorage> failed;
    ASSERT_EQ(StgCreateDocfile(U16(show).c_str(), kSaveAs, 0, failed.out()), S_OK);
    WriteSample(failed.get());
    InjectReplaceFileFailure(3, ENOSPC);
    EXPECT_EQ(failed->Commit(STGC_DEFAULT), STG_E_MEDIUMFULL);
    failed.reset();
    EXPECT_EQ(ReadFile(show), before);

    Ref<IStorage> reverted;
    ASSERT_EQ(StgCreateDocfile(U16(show).c_str(), kSaveAs, 0, reverted.out()), S_OK);
    WriteSample(reverted.get());
    EXPECT_EQ(reverted->Revert(), S_OK);
    reverted.reset();
    EXPECT_EQ(ReadFile(show), before);
}

TEST(Storage, ARelativePathSavesWhereItWasOpened)
{
    TempDir dir;
    std::string home = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    Ref<IStorage> root;
    HRESULT created = StgCreateDocfile(u"relative.ksshow", kSaveAs, 0, root.out());
    std::filesystem::current_path(home);
    ASSERT_EQ(created, S_OK);

    // The working folder is the folder's real path, whatever links lead to it.
    std::string path = (std::filesystem::canonical(dir.path()) / "relative.ksshow").string();
    STATSTG stat;
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(stat.pwcsName), U16(path));
    CoTaskMemFree(stat.pwcsName);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Main", kCreate, 0, 0, stream.out()), S_OK);
    WriteAll(stream.get(), Bytes("saved"));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(MainOf(path), "saved");
}

TEST(Storage, MemoryStorageCommitsNowhere)
{
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateMemoryStorage(root.out()), S_OK);
    WriteSample(root.get());
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    ExpectSample(root.get());
    STATSTG stat;
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
}
} // namespace

namespace {
TEST(Storage, AFileThatIsNotACompoundFileIsRefusedBeforeItIsRead)
{
    TempDir dir;
    const std::string huge = dir.file("huge.ksshow");
    ASSERT_TRUE(MakeSparseFile(huge, std::uint64_t(2) << 30));
    const std::uint64_t before = BytesReadByProcess();
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorage(U16(huge).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()),
              STG_E_INVALIDHEADER);
    EXPECT_EQ(StgOpenStorage(U16(huge).c_str(), nullptr, kSave, nullptr, 0, root.out()), STG_E_INVALIDHEADER);
    EXPECT_LT(BytesReadByProcess() - before, 64u * 1024);
    EXPECT_FALSE(root);
}

// A name that is not UTF-8 reaches the file system byte for byte when it is carried as bytes.
TEST(Storage, AFileNameThatIsNotUtf8OpensByItsBytes)
{
    TempDir dir;
    const std::string path = dir.file("show \xff\xfe\xc0\xaf.ksshow");
    MakeShowFile(path, "cue 1");
    const ORX::String name = ORX::String::FromBytes(path);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(name.utf16(), nullptr, kSave, nullptr, 0, root.out()), S_OK);
    STATSTG stat{};
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(ORX::Utf16ToUtf8(stat.pwcsName), path);
    CoTaskMemFree(stat.pwcsName);
    Ref<IStream> stream;
    ASSERT_EQ(root->CreateStream(u"Extra", kCreate, 0, 0, stream.out()), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(MainOf(path), "cue 1");
    EXPECT_EQ(OthersIn(dir.path(), path), std::vector<std::string>{});
}
// One stream of a file written without opening the file as a document: the other elements stay as they
// are, a missing file is made, and anything that is no compound file is refused and left alone.
TEST(Storage, WritingOneStreamOfAFileKeepsItsOtherElements)
{
    TempDir dir;
    const std::string show = dir.file("show.ksshow");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(U16(show).c_str(), kSaveAs, 0, root.out()), S_OK);
        WriteSample(root.get());
        Ref<IStream> stream;
        ASSERT_EQ(root->CreateStream(u"Extra", kCreate, 0, 0, stream.out()), S_OK);
        WriteAll(stream.get(), Bytes("the previous extra"));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    const ino_t before = InodeOf(show);
    const std::vector<BYTE> extra = Pattern(300000, 5);
    // Names are compared without case, as compound files compare them.
    ASSERT_EQ(StgWriteStreamOfFile(U16(show).c_str(), u"EXTRA", extra), S_OK);
    // A new file renamed over the old one.
    EXPECT_NE(InodeOf(show), before);
    EXPECT_TRUE(OthersIn(dir.path(), show).empty());
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(U16(show).c_str(), nullptr, kSave, nullptr, 0, root.out()), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"Extra", nullptr, kRead, 0, stream.out()), S_OK);
    EXPECT_TRUE(ReadRest(stream.get()) == extra);
    stream.reset();
    ASSERT_EQ(root->DestroyElement(u"Extra"), S_OK);
    ExpectSample(root.get());
    ASSERT_EQ(root->Revert(), S_OK);
    root.reset();

    const std::string fresh = dir.file("fresh.ksflib");
    ASSERT_EQ(StgWriteStreamOfFile(U16(fresh).c_str(), u"LightLibrary", Bytes("types")), S_OK);
    ASSERT_EQ(StgOpenStorage(U16(fresh).c_str(), nullptr, kOpenForReading, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(CountElements(root.get()), 1u);
    ASSERT_EQ(root->OpenStream(u"LightLibrary", nullptr, kRead, 0, stream.out()), S_OK);
    EXPECT_EQ(ReadRest(stream.get()), Bytes("types"));

    const std::string text = dir.file("text.ksflib");
    WriteFile(text, "not a compound file");
    EXPECT_EQ(StgWriteStreamOfFile(U16(text).c_str(), u"LightLibrary", Bytes("types")), STG_E_INVALIDHEADER);
    EXPECT_EQ(ReadFile(text), "not a compound file");
    EXPECT_EQ(StgWriteStreamOfFile(U16(dir.file("no folder/x.ksflib")).c_str(), u"LightLibrary", Bytes("x")),
              STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgWriteStreamOfFile(U16(text).c_str(), u"bad/name", Bytes("x")), STG_E_INVALIDNAME);
}

// A write of the stream that fails at any file operation leaves the previous file byte for byte.
TEST(Storage, AFailedWriteOfOneStreamLeavesThePreviousFile)
{
    TempDir dir;
    const std::string show = dir.file("show.ksshow");
    MakeShowFile(show, "the previous show");
    const std::string before = ReadFile(show);
    const std::vector<BYTE> main = Pattern(1000000, 6);
    unsigned failures = 0;
    for (unsigned step = 0;; ++step)
    {
        ASSERT_LT(step, 1000u) << "the write never got through";
        InjectReplaceFileFailure(step, EIO);
        const HRESULT hr = StgWriteStreamOfFile(U16(show).c_str(), u"Main", main);
        if (SUCCEEDED(hr))
            break;
        ++failures;
        EXPECT_EQ(hr, STG_E_WRITEFAULT) << "step " << step;
        ASSERT_EQ(ReadFile(show), before) << "step " << step;
        EXPECT_TRUE(OthersIn(dir.path(), show).empty()) << "step " << step;
    }
    EXPECT_GT(failures, 5u);
    EXPECT_EQ(MainOf(show), std::string(main.begin(), main.end()));
}

} // namespace
