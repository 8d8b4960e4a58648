#pragma once
// One Kestrane per user. The first instance holds a per-user lock and listens on a per-user local
// socket; a second instance hands the files of its command line to the first, in order, asks it to
// come to the front and ends.
//
// The lock and the socket live in the first usable of: $XDG_RUNTIME_DIR, a private
// "$TMPDIR/kestrane-<uid>" (TMPDIR defaults to /tmp) and the private per-user state folder
// ($XDG_STATE_HOME/kestrane). A folder is usable when it is a real folder of this user that no one
// else can write to, the socket's path fits a local socket address, and the lock file can be made in
// it. Every folder passed over is named with its reason.

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;

class SingleInstance
{
public:
    // A handed-over path, as the bytes the second instance sent (not necessarily UTF-8); answers whether
    // the file was opened.
    using FileHandler = std::function<bool(const std::string &path)>;
    using ActivateHandler = std::function<void()>;
    // A later start went while one of its files was being opened (its answer time ran out): it is told
    // nothing more, though its files are still handled (opened, or the user told why not).
    using PeerGoneHandler = std::function<void()>;

    enum class Role
    {
        First,       // this instance holds the lock
        Second,      // another instance holds it
        Unavailable, // no folder could hold the lock: see Problems()
    };

    // Takes the lock named after the mutex name in the first usable folder.
    explicit SingleInstance(const std::string &mutexName);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    Role GetRole() const { return mRole; }
    bool IsFirst() const { return mRole == Role::First; }
    // The folders passed over, each "<folder>: <reason>", in the order they were tried.
    const std::vector<std::string> &Problems() const { return mProblems; }
    const std::string &Folder() const { return mFolder; }

    // The second start's exit code when the first instance answered but could not open a file.
    static constexpr int kNotOpened = 2;

    // Second instance: sends the files (their bytes as given), then the activation. Answers the
    // process's exit code: 0 when the first instance opened them all, kNotOpened (each file it could not
    // open named on stderr) when it took them but could not open one, 1 when it did not answer.
    int HandOff(const std::vector<std::string> &files);

    // First instance: accepts hand-offs from instances of the same user on the Qt event loop. False
    // when the socket cannot be set up; ListenError() says why.
    bool Listen(FileHandler onFile, ActivateHandler onActivate, PeerGoneHandler onPeerGone = {});
    const std::string &ListenError() const { return mListenError; }

    const std::string &SocketPath() const { return mSocketPath; }

private:
    // The outcome of trying one folder: taken, held by another instance, or unusable.
    enum class Attempt
    {
        Locked,
        Busy,
        Unusable,
    };
    // One later start's connection: its socket, the bytes read but not yet taken, whether a handler of ours
    // runs for it (the socket stays until none does), whether it has closed and whether its hand-off is done.
    struct Connection
    {
        class QLocalSocket *socket = nullptr;
        QByteArray pending;
        bool handling = false;
        bool closed = false;
        bool finished = false;
    };
    Attempt tryFolder(const std::string &folder, const std::string &mutexName);
    void serve(class QLocalSocket *peer);
    // Takes the records that have come, each answered while the later start is still there.
    void take(Connection &connection);
    // Takes one whole record; false when none is whole or the hand-off has ended.
    bool takeRecord(Connection &connection);

    Role mRole = Role::Unavailable;
    std::vector<std::string> mProblems;
    std::string mFolder;
    std::string mLockPath;
    std::string mSocketPath;
    std::string mListenError;
    int mLockFd = -1;
    QLocalServer *mServer = nullptr;
    FileHandler mOnFile;
    ActivateHandler mOnActivate;
    PeerGoneHandler mOnPeerGone;
};
