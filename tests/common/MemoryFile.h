#pragma once
// A file in memory, for the exercises and fuzz targets whose reader only takes a path (the show file's and
// the symbol files' compound-file open, DIME's DXF reader): its bytes are replaced for every input and it
// is reached by a /proc path, so nothing is written to disk and nothing is left behind.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class MemoryFile
{
public:
    explicit MemoryFile(const char *name) : mFd(memfd_create(name, MFD_CLOEXEC))
    {
        if (mFd < 0)
            std::abort();
        mPath = "/proc/self/fd/" + std::to_string(mFd);
    }
    ~MemoryFile() { close(mFd); }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // The file now holds exactly these bytes; answers its path.
    const std::string &Hold(const void *data, std::size_t size)
    {
        if (ftruncate(mFd, 0) != 0 || (size > 0 && pwrite(mFd, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
        return mPath;
    }

    const std::string &Path() const { return mPath; }

private:
    int mFd;
    std::string mPath;
};
