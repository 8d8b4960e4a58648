#include "tests/common/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// The descriptor the server writes its display number to once it takes connections (-displayfd).
constexpr int kDisplayFd = 3;

// In the child: the server's descriptors set up and the server executed; never returns.
[[noreturn]] void ExecServer(pid_t parent, int displayWrite, const std::string &log)
{
    // The server goes with the test program, also when the program is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
        _exit(127);
    if (displayWrite == kDisplayFd)
        fcntl(kDisplayFd, F_SETFD, 0);
    else if (dup2(displayWrite, kDisplayFd) < 0)
        _exit(127);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
           "-ardelay", "30000", static_cast<char *>(nullptr));
    _exit(127);
}
} // namespace

XvfbServer::XvfbServer(const std::string &log, std::chrono::milliseconds limit)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t parent = getpid();
    mPid = fork();
    if (mPid == 0)
        ExecServer(parent, ends[1], log);
    close(ends[1]);
    if (mPid < 0)
    {
        close(ends[0]);
        return;
    }
    // The number comes with a line's end once the server listens; an end of file means it ended.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{ends[0], POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char c = 0;
        const ssize_t got = read(ends[0], &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
        {
            if (got == 1 && !number.empty())
                mDisplay = ":" + number;
            break;
        }
        number += c;
    }
    close(ends[0]);
    if (mDisplay.empty())
        stop();
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    // The server removes its socket and lock file on its way out; one that does not end is killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(mPid, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mPid = -1;
}
