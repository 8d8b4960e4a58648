#include "kscore/lib/util/FileBytes.h"

#include "platform/AtomicFile.h"
#include "platform/HResult.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

bool ReadFileBytes(const std::string &path, std::string &bytes, std::int64_t maxSize)
{
    bytes.clear();
    const int fd = OpenRegularFile(path, O_RDONLY, maxSize);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<std::int64_t>(bytes.size()) > maxSize)
        {
            ok = false;
            break;
        }
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool WriteFileBytes(const std::string &path, std::string_view bytes)
{
    // Only a regular file is written over, and not through a symbolic link; the bytes reach the name whole
    // (a new file beside it, renamed over it), so a write that fails or is killed keeps what was there.
    struct stat there
    {
    };
    if (lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
    {
        ReportRefusedFile(path, S_ISDIR(there.st_mode) ? "a folder" : "not a regular file");
        return false;
    }
    return SUCCEEDED(
        ReplaceFile(path, std::span<const BYTE>(reinterpret_cast<const BYTE *>(bytes.data()), bytes.size())));
}
