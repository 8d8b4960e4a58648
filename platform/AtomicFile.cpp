#include "platform/AtomicFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace {
constexpr std::size_t kWriteBlock = 64 * 1024;
// Files read whole into memory; a compound file of version 3 cannot grow beyond 2 GiB.
constexpr off_t kMaxReadSize = off_t(1) << 31;
constexpr int kTemporaryNameAttempts = 16;
// The random letters of a temporary name: ".<name>.<letters>~".
constexpr std::size_t kTemporaryLetters = 8;
// The part of the target's name that goes into the temporary name, so that long names still fit.
constexpr std::size_t kTemporaryNameStem = 64;

struct InjectedFailure
{
    bool armed = false;
    unsigned operationsBeforeFailure = 0;
    int error = 0;
};

std::mutex gInjectionMutex;
InjectedFailure gInjection;

// Counts the file operations of one ReplaceFile call against the failure a test injected.
class FailurePlan
{
public:
    FailurePlan()
    {
        std::lock_guard lock(gInjectionMutex);
        mFailure = gInjection;
        gInjection = {};
    }
    // The errno value to fail the next operation with, or 0 to let it run.
    int Next()
    {
        if (!mFailure.armed)
            return 0;
        if (mFailure.operationsBeforeFailure > 0)
        {
            --mFailure.operationsBeforeFailure;
            return 0;
        }
        mFailure.armed = false;
        return mFailure.error;
    }

private:
    InjectedFailure mFailure;
};

HRESULT ErrorFromErrno(int error, HRESULT otherwise)
{
    switch (error)
    {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return otherwise;
    }
}

std::string FolderOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An existing target is replaced where it really lives, so a symbolic link keeps pointing at it.
std::string ResolveTarget(const std::string &path)
{
    char *real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// The start of the target's temporary names: "." + its name + ".". A name longer than
// kTemporaryNameStem is cut there and followed by a hash of the whole name, so that the temporaries
// of two long names that start alike can still be told apart.
std::string TemporaryStem(const std::string &target)
{
    std::string name = NameOf(target);
    if (name.size() <= kTemporaryNameStem)
        return "." + name + ".";
    std::uint64_t hash = 14695981039346656037ull; // 64-bit FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "." + name.substr(0, kTemporaryNameStem) + "-" + hex + ".";
}

bool IsTemporaryLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether name is one of the temporary names of the target whose stem is given.
bool IsTemporaryOf(std::string_view name, const std::string &stem)
{
    if (name.size() != stem.size() + kTemporaryLetters + 1 || !name.starts_with(stem) || !name.ends_with('~'))
        return false;
    std::string_view letters = name.substr(stem.size(), kTemporaryLetters);
    return std::all_of(letters.begin(), letters.end(), IsTemporaryLetter);
}

// Whether the name in the folder still is the file open as fd.
bool StillNamed(int folder, const char *name, int fd)
{
    struct stat named
    {
    }, open{};
    return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Creates a new, empty file beside target; answers its descriptor (or -1 with errno set). The file is
// locked (flock) for as long as it is open, which tells a running save's file from one left behind.
int CreateTemporaryBeside(const std::string &target, std::string &temporaryPath)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string stem = TemporaryStem(target);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        unsigned char random[kTemporaryLetters];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        std::string suffix;
        for (unsigned char r : random)
            suffix += kLetters[r % (sizeof kLetters - 1)];
        temporaryPath = FolderOf(target) + "/" + stem + suffix + "~";
        int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fd;
        // Another process clearing stale temporaries may have taken the new file for one between
        // the open and the lock; then it is gone (or going), and another name is taken.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(AT_FDCWD, temporaryPath.c_str(), fd))
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const BYTE *data, std::size_t size)
{
    while (size > 0)
    {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Owns the temporary file of one ReplaceFile call until it has been renamed over the target.
class TemporaryFile
{
public:
    TemporaryFile(int fd, std::string path) : mFd(fd), mPath(std::move(path)) {}
    ~TemporaryFile()
    {
        if (mFd >= 0)
            close(mFd);
        if (!mPath.empty())
            unlink(mPath.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return mFd; }
    const std::string &path() const { return mPath; }
    int Close()
    {
        int result = close(mFd);
        mFd = -1;
        return result;
    }
    void Renamed() { mPath.clear(); }

private:
    int mFd;
    std::string mPath;
};

HRESULT WriteFailure(int error)
{
    return ErrorFromErrno(error, STG_E_WRITEFAULT);
}

// Whether the file starts with the signature; reads nothing else.
bool StartsWith(int fd, std::span<const BYTE> signature)
{
    std::vector<BYTE> head(signature.size());
    std::size_t done = 0;
    while (done < head.size())
    {
        ssize_t got = pread(fd, head.data() + done, head.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return std::equal(head.begin(), head.end(), signature.begin());
}
} // namespace

HRESULT OpenFileForReading(const std::string &path, int &fd, std::uint64_t &size,
                           std::span<const BYTE> signature)
{
    fd = -1;
    size = 0;
    int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
    {
        int error = errno;
        struct stat folder
        {
        };
        if (error == ENOENT && stat(FolderOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
            return STG_E_FILENOTFOUND;
        return ErrorFromErrno(error, STG_E_READFAULT);
    }
    struct stat info
    {
    };
    HRESULT hr = S_OK;
    if (fstat(opened, &info) != 0)
        hr = ErrorFromErrno(errno, STG_E_READFAULT);
    else if (!S_ISREG(info.st_mode))
    {
        ReportRefusedFile(path, S_ISDIR(info.st_mode) ? "a folder" : "not a regular file");
        hr = STG_E_ACCESSDENIED;
    }
    else if (fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK) != 0)
        hr = ErrorFromErrno(errno, STG_E_READFAULT);
    else if (!signature.empty() && !StartsWith(opened, signature))
        hr = STG_E_INVALIDHEADER;
    if (FAILED(hr))
    {
        close(opened);
        return hr;
    }
    fd = opened;
    size = static_cast<std::uint64_t>(info.st_size);
    return S_OK;
}

HRESULT ReadWholeFile(const std::string &path, std::vector<BYTE> &contents, std::span<const BYTE> signature)
{
    contents.clear();
    int fd = -1;
    std::uint64_t size = 0;
    HRESULT hr = OpenFileForReading(path, fd, size, signature);
    if (FAILED(hr))
        return hr;
    if (size > static_cast<std::uint64_t>(kMaxReadSize))
        hr = E_OUTOFMEMORY;
    else
    {
        contents.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < contents.size())
        {
            ssize_t got = read(fd, contents.data() + done, contents.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                hr = ErrorFromErrno(errno, STG_E_READFAULT);
                break;
            }
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        contents.resize(done);
    }
    close(fd);
    if (FAILED(hr))
        contents.clear();
    return hr;
}

namespace {
// A test's wish that the renames of new files take the road of file systems without a rename that does
// not replace.
std::atomic<bool> gNoReplaceRenameUnsupported{false};

// The hold a commit armed for the next write of this thread.
thread_local FileWriteHold gNextHold = FileWriteHold::None;

// A program test kills the process here: the write says where it stands and goes no further.
[[noreturn]] void Hold(const std::string &target, const char *point)
{
    std::fprintf(stderr, "Kestrane: the write of %s is held %s\n", PrintableFileName(target).c_str(), point);
    std::fflush(stderr);
    for (;;)
        pause();
}

// Gives the new file its name unless something is there already (EEXIST then). File systems that cannot
// rename without replacing get a hard link and the temporary name's removal; those that have neither a
// look at the name just before the rename.
int RenameWithoutReplacing(const std::string &from, const std::string &to)
{
    if (!gNoReplaceRenameUnsupported.load())
    {
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
            return -1;
    }
    if (link(from.c_str(), to.c_str()) == 0)
    {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
        return -1;
    struct stat there
    {
    };
    if (lstat(to.c_str(), &there) == 0)
    {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

// Gives a written temporary the target's name, over the old file (replace) or only where no file is (else
// STG_E_FILEALREADYEXISTS), and makes the rename itself durable. Should that last step fail, a crash leaves
// either the old file (or none) or the new one, each complete, so the write still stands.
HRESULT GiveName(const std::string &temporaryPath, const std::string &target, bool replace)
{
    if (replace ? rename(temporaryPath.c_str(), target.c_str()) != 0
                : RenameWithoutReplacing(temporaryPath, target) != 0)
        return errno == EEXIST ? STG_E_FILEALREADYEXISTS : WriteFailure(errno);
    int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
    return S_OK;
}

// The contents written to a new file beside the target, on disk, then given the target's name: over the
// old file (replace), or only where no file is (else STG_E_FILEALREADYEXISTS).
HRESULT WriteBeside(const std::string &path, std::span<const BYTE> contents, bool replace)
{
    FailurePlan plan;
    const FileWriteHold hold = std::exchange(gNextHold, FileWriteHold::None);
    std::string target = replace ? ResolveTarget(path) : path;
    RemoveStaleTemporaries(target);
    std::string temporaryPath;
    int fd = CreateTemporaryBeside(target, temporaryPath);
    if (fd < 0)
        return WriteFailure(errno);
    TemporaryFile temporary(fd, temporaryPath);

    struct stat old
    {
    };
    if (replace && stat(target.c_str(), &old) == 0)
        fchmod(temporary.fd(), old.st_mode & 07777);

    for (std::size_t offset = 0; offset < contents.size(); offset += kWriteBlock)
    {
        std::size_t size = std::min(kWriteBlock, contents.size() - offset);
        if (hold == FileWriteHold::Part)
            size = std::max<std::size_t>(size / 2, 1);
        if (int injected = plan.Next())
            return WriteFailure(injected);
        if (!WriteAll(temporary.fd(), contents.data() + offset, size))
            return WriteFailure(errno);
        if (hold == FileWriteHold::Part)
        {
            fsync(temporary.fd());
            Hold(target, "part written");
        }
    }
    if (int injected = plan.Next())
        return WriteFailure(injected);
    if (fsync(temporary.fd()) != 0)
        return WriteFailure(errno);
    if (int injected = plan.Next())
        return WriteFailure(injected);
    if (temporary.Close() != 0)
        return WriteFailure(errno);
    if (hold == FileWriteHold::Whole)
        Hold(target, "before its rename");
    if (int injected = plan.Next())
        return WriteFailure(injected);
    HRESULT hr = GiveName(temporary.path(), target, replace);
    if (SUCCEEDED(hr))
        temporary.Renamed();
    return hr;
}

// Removes the folder's temporaries that the test accepts: only this user's regular files, and only those
// no save (of any process) holds locked.
template <typename Accept> void RemoveTemporariesIn(const std::string &folderPath, Accept accept)
{
    DIR *folder = opendir(folderPath.c_str());
    if (!folder)
        return;
    const int folderFd = dirfd(folder);
    while (const dirent *entry = readdir(folder))
    {
        if (!accept(std::string_view(entry->d_name)))
            continue;
        int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(folderFd, entry->d_name, fd))
            unlinkat(folderFd, entry->d_name, 0);
        close(fd);
    }
    closedir(folder);
}
} // namespace

HRESULT ReplaceFile(const std::string &path, std::span<const BYTE> contents)
{
    return WriteBeside(path, contents, true);
}

HRESULT CreateNewFile(const std::string &path, std::span<const BYTE> contents)
{
    return WriteBeside(path, contents, false);
}

NewFileBeside::NewFileBeside(const std::string &target) : mTarget(target)
{
    RemoveStaleTemporaries(mTarget);
    mFd = CreateTemporaryBeside(ResolveTarget(mTarget), mPath);
    if (mFd < 0)
    {
        mStatus = WriteFailure(errno);
        mPath.clear();
    }
}

NewFileBeside::~NewFileBeside()
{
    if (mFd >= 0)
        close(mFd);
    if (!mPath.empty())
        unlink(mPath.c_str());
}

HRESULT NewFileBeside::Commit(bool replace)
{
    if (FAILED(mStatus) || mPath.empty())
        return FAILED(mStatus) ? mStatus : E_UNEXPECTED;
    if (fsync(mFd) != 0)
        return WriteFailure(errno);
    HRESULT hr = GiveName(mPath, replace ? ResolveTarget(mTarget) : mTarget, replace);
    if (FAILED(hr))
        return hr;
    mPath.clear();
    close(mFd);
    mFd = -1;
    return S_OK;
}

std::string TemporaryNameStem(const std::string &path)
{
    return TemporaryStem(ResolveTarget(path));
}

void RemoveStaleTemporaries(const std::string &path)
{
    const std::string target = ResolveTarget(path);
    const std::string stem = TemporaryStem(target);
    RemoveTemporariesIn(FolderOf(target), [&](std::string_view name) { return IsTemporaryOf(name, stem); });
}

void RemoveStaleTemporariesOf(const std::string &folder, const std::vector<std::string> &names)
{
    std::unordered_set<std::string> stems;
    for (const std::string &name : names)
        stems.insert(TemporaryStem(name));
    RemoveTemporariesIn(folder, [&](std::string_view name) {
        if (name.size() <= kTemporaryLetters + 1)
            return false;
        const std::string stem(name.substr(0, name.size() - kTemporaryLetters - 1));
        return stems.count(stem) != 0 && IsTemporaryOf(name, stem);
    });
}

HRESULT CheckCanReplaceFile(const std::string &path)
{
    std::string temporaryPath;
    int fd = CreateTemporaryBeside(ResolveTarget(path), temporaryPath);
    if (fd < 0)
        return WriteFailure(errno);
    TemporaryFile temporary(fd, temporaryPath);
    return S_OK;
}

void InjectReplaceFileFailure(unsigned operationsBeforeFailure, int error)
{
    std::lock_guard lock(gInjectionMutex);
    gInjection = {true, operationsBeforeFailure, error};
}

void InjectNoReplaceRenameUnsupported(bool unsupported)
{
    gNoReplaceRenameUnsupported.store(unsupported);
}

void HoldNextFileWrite(FileWriteHold hold)
{
    gNextHold = hold;
}
