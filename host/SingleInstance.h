#pragma once
// One Kestrane per user. The first instance holds a per-user lock and listens on a per-user local
// socket; a second instance hands the files of its command line to the first, in order, asks it to
// come to the front and ends.

#include "platform/OrxString.h"

#include <functional>
#include <string>

class QLocalServer;

class SingleInstance
{
public:
    using FileHandler = std::function<void(const ORX::String &path)>;
    using ActivateHandler = std::function<void()>;

    // Takes the lock named after the mutex name in the user's runtime folder.
    explicit SingleInstance(const std::string &mutexName);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    bool IsFirst() const { return mLockFd >= 0; }

    // Second instance: sends every existing file of the command line, then the activation. Answers
    // the process's exit code: 0 when the first instance took them, 1 when it did not answer.
    int HandOff(const char *commandLine);

    // First instance: accepts hand-offs from instances of the same user on the Qt event loop.
    bool Listen(FileHandler onFile, ActivateHandler onActivate);

    const std::string &SocketPath() const { return mSocketPath; }

private:
    void serve(class QLocalSocket *peer);

    std::string mLockPath;
    std::string mSocketPath;
    int mLockFd = -1;
    QLocalServer *mServer = nullptr;
    FileHandler mOnFile;
    ActivateHandler mOnActivate;
};
