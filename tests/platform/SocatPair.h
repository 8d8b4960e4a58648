/*
 * Runs socat as a child process and polls for its two links, and ready() then tells whether they
 * appeared. A test asks that first, and then opens a() or b() itself or through PtyEnd. PtyEnd
 * moves bytes with poll under a deadline, so a silent peer leads to a short result and not to a
 * hang. The two stty functions fetch a device's settings as text and search that text for one
 * setting.
 */
#pragma once
// A pair of connected pseudo-terminals made by socat, for serial-port tests: what is written to one
// link's device arrives at the other's. The fixture starts socat, waits for both links with a
// deadline and stops socat when it goes. Also small helpers to use the far end and to run stty.

#include "tests/common/TestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program; it is passed on so that socat inherits
// the environment.
extern char **environ;

class SocatPair
{
public:
    // Returns in every case, and leaves mReady false when socat cannot be started, ends early or
    // does not make both links within ten seconds.
    SocatPair() : mDir("socat")
    {
        std::string a = "pty,raw,echo=0,link=" + this->a();
        std::string b = "pty,raw,echo=0,link=" + this->b();
        // argv points into the strings a and b, which must stay alive until the spawn call
        // returns.
        const char *argv[] = {"socat", "-d", "-d", a.c_str(), b.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = mDir.file("socat.log");
        // These redirections apply in the child only. Its standard error goes to the file that
        // log() reads, and its standard output is dropped.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // posix_spawnp searches PATH and returns an error number, not -1, hence the comparison
        // with 0.
        if (posix_spawnp(&mPid, "socat", &actions, nullptr, const_cast<char **>(argv), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (mPid <= 0)
            return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            struct stat st
            {
            };
            // stat follows the links, so success means that the devices behind both of them exist
            // too.
            if (stat(this->a().c_str(), &st) == 0 && stat(this->b().c_str(), &st) == 0)
            {
                mReady = true;
                break;
            }
            int status = 0;
            // WNOHANG makes this a mere look at whether socat has ended. If it has, this call also
            // reaped it and the process id may be reused, so mPid is cleared to keep the
            // destructor from signalling a stranger.
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mPid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    ~SocatPair()
    {
        // The check is essential, because kill with -1 would signal every process the user may
        // signal. After a missed deadline mPid is still set, so socat is stopped in that case as
        // well.
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            int status = 0;
            // Waits until socat has really ended and reaps it, so no zombie remains.
            waitpid(mPid, &status, 0);
        }
    }

    // A copy would stop the same process a second time.
    SocatPair(const SocatPair &) = delete;
    SocatPair &operator=(const SocatPair &) = delete;

    bool ready() const { return mReady; }
    std::string a() const { return mDir.file("a"); }
    std::string b() const { return mDir.file("b"); }
    std::string log() const { return ReadFile(mDir.file("socat.log")); }

private:
    // Destroyed after the destructor's body has run, so the folder object outlives socat.
    TempDir mDir;
    pid_t mPid = -1;
    bool mReady = false;
};

// The far end of a pair opened raw, non-blocking.
class PtyEnd
{
public:
    // O_NOCTTY keeps the device from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of programs started later, such as stty.
    explicit PtyEnd(const std::string &path)
        : mFd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
        termios tio{};
        if (mFd >= 0 && tcgetattr(mFd, &tio) == 0)
        {
            // Raw mode turns off echo, line editing and character translation, so bytes pass
            // unchanged.
            cfmakeraw(&tio);
            tcsetattr(mFd, TCSANOW, &tio);
        }
    }
    ~PtyEnd()
    {
        if (mFd >= 0)
            close(mFd);
    }
    PtyEnd(const PtyEnd &) = delete;
    PtyEnd &operator=(const PtyEnd &) = delete;

    bool ok() const { return mFd >= 0; }

    // Continues after partial writes until everything is sent. Returns false on a real error, or
    // when five seconds pass with bytes still unsent.
    bool write(const std::string &bytes)
    {
        std::size_t sent = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline)
        {
            ssize_t n = ::write(mFd, bytes.data() + sent, bytes.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else
            {
                // Waits for room in slices of 100 ms, so the deadline is checked again in between.
                pollfd p{mFd, POLLOUT, 0};
                poll(&p, 1, 100);
            }
        }
        return sent == bytes.size();
    }

    // Reads until count bytes have arrived or the deadline passes.
    std::string read(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (got.size() < count)
        {
            // Worked out anew on each round, so several small arrivals together cannot exceed the
            // limit.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{mFd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[256];
            // Asks for no more than is still missing, so any further bytes stay queued for the
            // next call.
            ssize_t n = ::read(mFd, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
        }
        // Shorter than count when the time ran out.
        return got;
    }

private:
    int mFd;
};

// The output of "stty -F <device> -a".
inline std::string SttyAll(const std::string &device)
{
    // The redirection puts stty's error message into the result, where a failing test can show it.
    std::string command = "stty -F '" + device + "' -a 2>&1";
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// True when the stty output lists the setting as a whole word ("cs8", "-parenb").
inline bool SttyHas(const std::string &stty, const std::string &word)
{
    // Tries each occurrence until one stands alone. Searching "parenb" in "cs8 -parenb" finds a
    // match after the '-', which is no separator, so the setting does not count as on.
    for (std::size_t at = stty.find(word); at != std::string::npos; at = stty.find(word, at + 1))
    {
        bool startOk = at == 0 || stty[at - 1] == ' ' || stty[at - 1] == '\n' || stty[at - 1] == ';';
        std::size_t end = at + word.size();
        bool endOk = end == stty.size() || stty[end] == ' ' || stty[end] == '\n' || stty[end] == ';';
        if (startOk && endOk)
            return true;
    }
    return false;
}
