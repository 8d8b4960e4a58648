/*
 * Opens files only when they prove to be regular ones, and tells a receiver about those it
 * refuses. Files are opened without blocking, checked through the descriptor, and only then
 * switched to blocking mode, so the check applies to the very file that is used. Failures answer
 * -1 with errno set. Refusals go through ReportRefusedFile, which holds them in a shared, locked
 * list until SetRefusedFileReceiver installs a receiver.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// Reports held until a receiver is installed; the first ones tell the story, the rest are dropped.
constexpr std::size_t kMaxHeldReports = 32;

struct Reports
{
    std::mutex mutex;
    RefusedFileReceiver receiver = nullptr;
    std::vector<std::pair<std::string, std::string>> held;
};

// Built on first use, so a report made during static initialisation already finds it ready.
Reports &reports()
{
    static Reports instance;
    return instance;
}

// Takes the descriptor back to blocking reads and writes once its type is known.
bool makeBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Closes the descriptor and reports the refusal. errno is set last because close and the receiver
// may change it.
int refuse(int fd, const std::string &path, int error, const std::string &reason)
{
    close(fd);
    ReportRefusedFile(path, reason);
    errno = error;
    return -1;
}
} // namespace

int OpenRegularFile(const std::string &path, int flags, std::int64_t maxSize)
{
    // Only the access mode of flags is used. O_NONBLOCK keeps the open of a fifo from waiting for
    // a writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    int fd = open(path.c_str(), (flags & O_ACCMODE) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0)
    {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode))
        return refuse(fd, path, EINVAL, "not a regular file");
    // A negative maxSize means no limit; a file of exactly maxSize bytes is accepted.
    if (maxSize >= 0 && info.st_size > maxSize)
        return refuse(fd, path, EFBIG, "larger than " + std::to_string(maxSize) + " bytes");
    if (!makeBlocking(fd))
    {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace {
// Opens for writing, making the file when missing, and refuses anything but a regular file; the
// descriptor answered is blocking.
int openWritableRegularFile(const std::string &path, int extraFlags, int mode)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; that
    // failure is answered without a report.
    int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags,
             static_cast<mode_t>(mode));
    if (fd < 0 && errno == ENXIO)
    {
        // A fifo that nobody reads: refused like any other one.
        ReportRefusedFile(path, "not a regular file");
        errno = EINVAL;
    }
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return refuse(fd, path, EINVAL, "not a regular file");
    if (!makeBlocking(fd))
    {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
} // namespace

int CreateRegularFile(const std::string &path, int mode)
{
    int fd = openWritableRegularFile(path, 0, mode);
    // Emptied only now: truncating at the open would already have acted on whatever was there.
    if (fd >= 0 && ftruncate(fd, 0) != 0)
    {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int AppendRegularFile(const std::string &path, int mode)
{
    return openWritableRegularFile(path, O_APPEND, mode);
}

void SetRefusedFileReceiver(RefusedFileReceiver receiver)
{
    std::vector<std::pair<std::string, std::string>> held;
    {
        // The held reports are taken out under the lock but delivered after it is released, so a
        // receiver may itself report a refusal without deadlocking. A null receiver leaves them
        // held.
        std::lock_guard lock(reports().mutex);
        reports().receiver = receiver;
        if (receiver)
            held.swap(reports().held);
    }
    for (const auto &[path, reason] : held)
        receiver(path, reason);
}

void ReportRefusedFile(const std::string &path, const std::string &reason)
{
    // The receiver is copied under the lock and called outside it, for the same reason.
    RefusedFileReceiver receiver = nullptr;
    {
        std::lock_guard lock(reports().mutex);
        receiver = reports().receiver;
        if (!receiver && reports().held.size() < kMaxHeldReports)
            reports().held.emplace_back(path, reason);
    }
    if (receiver)
        receiver(path, reason);
}

// Makes control characters visible: byte 0x1B becomes "\x1b". A backslash is doubled, so a real
// one can't be mistaken for an escape. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names
// readable.
std::string PrintableFileName(std::string_view path)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(path.size());
    for (char ch : path)
    {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch)
        {
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte == 0x7F)
        {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
        else
            out += ch;
    }
    return out;
}
