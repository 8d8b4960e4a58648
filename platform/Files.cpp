/*
 * Answers questions about paths by asking the system afresh on each call, with no state kept
 * between calls. Failures come back as plain return values: a needed size, -1 or false.
 */
#include "platform/Files.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

DWORD GetTempPathA(DWORD size, char *buffer)
{
    const char *dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    if (path.back() != '/')
        path += '/';
    // Nothing is written when the path and its NUL do not fit; the answer is then the size needed.
    // "/tmp/" has 5 characters, so a size of 5 answers 6, and a size of 6 copies and answers 5.
    if (!buffer || size <= path.size())
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

long long FileSizeOf(const std::string &path)
{
    // Never waits on a fifo or device at the name.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    long long size = fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    close(fd);
    return size;
}

bool FileExists(const std::string &path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string &first, const std::string &second)
{
    // Equal text counts as the same file even when nothing exists there.
    if (first == second)
        return true;
    if (first.empty() || second.empty())
        return false;
    struct stat one
    {
    };
    struct stat two
    {
    };
    const bool firstExists = stat(first.c_str(), &one) == 0;
    const bool secondExists = stat(second.c_str(), &two) == 0;
    // When just one of them exists they cannot be the same file; when both do, device and inode
    // together decide.
    if (firstExists || secondExists)
        return firstExists && secondExists && one.st_dev == two.st_dev && one.st_ino == two.st_ino;
    std::error_code error;
    // weakly_canonical accepts a missing tail, which suits two files not yet created.
    const std::filesystem::path firstPlace = std::filesystem::weakly_canonical(first, error);
    if (error)
        return false;
    const std::filesystem::path secondPlace = std::filesystem::weakly_canonical(second, error);
    return !error && firstPlace == secondPlace;
}
