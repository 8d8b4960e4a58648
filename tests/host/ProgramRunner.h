#pragma once
// Runs the real program as a child process with a private runtime folder, standard error going to a
// file, and waits for it or for a text in a file it writes.

#include "tests/common/TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace program_runner {
using namespace std::chrono_literals;

class Program
{
public:
    // display: an X display to run on (":1"), else the offscreen platform. changes: "NAME=value"
    // replaces or adds a variable, a bare "NAME" removes it. launcher: a command (its first word an absolute
    // path) that is started in the program's place with the program's path and arguments after its own, and
    // that ends by executing the program in its own process (so the process is the program's).
    Program(const std::string &folder, const std::string &runtime, std::vector<std::string> args,
            const std::string &errors, const std::string &display = {},
            const std::vector<std::string> &changes = {}, const std::vector<std::string> &launcher = {})
    {
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime,
                                        "XDG_STATE_HOME=" + runtime + "/state",
                                        "XDG_CONFIG_HOME=" + runtime + "/config", "TMPDIR=" + runtime};
        if (display.empty())
            env.push_back("QT_QPA_PLATFORM=offscreen");
        else
        {
            env.push_back("QT_QPA_PLATFORM=xcb");
            env.push_back("DISPLAY=" + display);
        }
        if (const char *preload = std::getenv("LD_PRELOAD"))
            env.push_back(std::string("LD_PRELOAD=") + preload);
        // A sanitizer build's settings reach the program as they reach the test.
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char *value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        for (const std::string &change : changes)
        {
            const std::string name = change.substr(0, change.find('='));
            std::erase_if(env, [&name](const std::string &e) { return e.substr(0, e.find('=')) == name; });
            if (change.find('=') != std::string::npos)
                env.push_back(change);
        }
        args.insert(args.begin(), folder + "/kestrane");
        args.insert(args.begin(), launcher.begin(), launcher.end());
        std::vector<char *> argv, envp;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (mPid > 0 && !mDone)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    // The exit code, or -1 when the program has not ended within the time. Once it has ended, the same code
    // at once: a test's tear-down that ends whatever still runs must not wait out the time for a program the
    // test already saw end (its process is gone, there is nothing more to wait for).
    int Wait(std::chrono::milliseconds limit = 20s)
    {
        if (mDone)
            return mExitCode;
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mDone = true;
                mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return mExitCode;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // A signal to the program while it runs; none once it has ended, as its process id may then be another's.
    void Signal(int sig)
    {
        if (mPid > 0 && !mDone)
            kill(mPid, sig);
    }
    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }

private:
    pid_t mPid = -1;
    bool mDone = false;
    int mExitCode = -1;
};

// The boot log of a program run with that runtime folder: in the state folder Program gives it, never
// beside the program.
inline std::string bootLogOf(const std::string &runtime)
{
    return runtime + "/state/kestrane/BootLog.txt";
}

inline bool waitForText(const std::string &path, const std::string &text,
                        std::chrono::milliseconds limit = 20s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (ReadFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

} // namespace program_runner
