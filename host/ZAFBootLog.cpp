/*
 * Writes text lines straight to a file descriptor held from construction to destruction, and
 * derives the log's path from the environment, making and checking its folder first.
 */
#include "host/ZAFBootLog.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int OpenLogFile(const std::string &path)
{
    return CreateRegularFile(path, 0644);
}

ZAFBootLog::ZAFBootLog(const std::string &path) : mFd(OpenLogFile(path)) {}

ZAFBootLog::~ZAFBootLog()
{
    if (mFd >= 0)
        close(mFd);
}

HRESULT ZAFBootLog::WriteLine(IAutoORXString *text)
{
    // Logging does not fail its caller: without a file the line is dropped, and a write error
    // below also ends in S_OK.
    if (mFd < 0)
        return S_OK;
    std::string line = text ? text->narrow() : std::string();
    line += "\r\n";
    const char *p = line.data();
    std::size_t left = line.size();
    while (left > 0)
    {
        ssize_t n = write(mFd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A write may take only part of the line: if 4 of 10 bytes went out, the next pass sends
        // the other 6.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return S_OK;
}

namespace {
bool makePrivateFolder(const std::string &path)
{
    std::size_t pos = 0;
    // Starting past the leading slash, "/a/b/c" makes "/a", then "/a/b"; a failure here shows up
    // in the final mkdir.
    while ((pos = path.find('/', pos + 1)) != std::string::npos)
        mkdir(path.substr(0, pos).c_str(), 0700);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    // The folder must be a real folder of this user: a link or someone else's folder is not used.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::string bootLogStateFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    // A relative value is ignored in favour of HOME, so the log never depends on the working
    // directory.
    if (state && state[0] == '/')
        return std::string(state) + "/kestrane";
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::string();
    return std::string(home) + "/.local/state/kestrane";
}
} // namespace

std::string FindBootLogPath()
{
    std::string folder = bootLogStateFolder();
    if (folder.empty() || !makePrivateFolder(folder))
        return std::string();
    return folder + "/BootLog.txt";
}
