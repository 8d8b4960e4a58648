#include "kscore/lib/util/FileBytes.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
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
    const int fd = CreateRegularFile(path, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0 && done == bytes.size();
}
