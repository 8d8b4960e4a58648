#include "host/SingleInstance.h"

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Hand-off records: a 32-bit little-endian length and that many bytes of path, exactly as the
// command line gave it (not necessarily UTF-8), each answered by the first instance with one byte that
// says whether it opened the file; a record of length 0 asks for activation and ends the hand-off,
// which the first instance acknowledges with one byte.
namespace {
constexpr char kAck = 'K';
constexpr char kOpened = '1';
constexpr char kNotOpened = '0';
constexpr auto kAnswerTimeout = std::chrono::seconds(10);
// A second instance started while the first is still starting up waits this long for its socket.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr int kListenBacklog = 16;

std::string systemError(int error)
{
    return std::strerror(error);
}

std::string octalMode(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why a folder cannot hold the lock, or "" when it can. forbidden: the mode bits no one but the owner
// may have. With create the folder (and its parents) are made first, private to the user.
std::string folderProblem(const std::string &path, mode_t forbidden, bool create)
{
    if (path.empty() || path[0] != '/')
        return "not an absolute path";
    if (create)
    {
        for (std::size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos)
            mkdir(path.substr(0, pos).c_str(), 0700);
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot be made: " + systemError(errno);
    }
    struct stat st
    {
    };
    if (lstat(path.c_str(), &st) != 0)
        return systemError(errno);
    if (!S_ISDIR(st.st_mode))
        return "not a folder";
    if (st.st_uid != geteuid())
        return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if (st.st_mode & forbidden)
        return "has mode " + octalMode(st.st_mode) + ", which lets other users into it";
    return {};
}

std::string tempFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder == "/" ? "/kestrane-" + std::to_string(geteuid())
                         : folder + "/kestrane-" + std::to_string(geteuid());
}

std::string stateFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/kestrane";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.local/state/kestrane";
}

std::size_t maxSocketPath()
{
    return sizeof(sockaddr_un{}.sun_path) - 1;
}

QByteArray record(const QByteArray &payload)
{
    QByteArray out;
    quint32 n = static_cast<quint32>(payload.size());
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    return out + payload;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0)
    {
        ssize_t n = send(fd, p, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

int connectTo(const std::string &path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    while (true)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

SingleInstance::SingleInstance(const std::string &mutexName)
{
    struct Candidate
    {
        std::string folder;
        mode_t forbidden;
        bool create;
    };
    std::vector<Candidate> candidates;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        candidates.push_back({runtime, 0022, false});
    candidates.push_back({tempFolder(), 0077, true});
    candidates.push_back({stateFolder(), 0022, true});
    for (const Candidate &candidate : candidates)
    {
        if (std::string problem = folderProblem(candidate.folder, candidate.forbidden, candidate.create);
            !problem.empty())
        {
            mProblems.push_back(candidate.folder + ": " + problem);
            continue;
        }
        switch (tryFolder(candidate.folder, mutexName))
        {
        case Attempt::Locked:
            mRole = Role::First;
            return;
        case Attempt::Busy:
            mRole = Role::Second;
            return;
        case Attempt::Unusable:
            break;
        }
    }
}

SingleInstance::Attempt SingleInstance::tryFolder(const std::string &folder, const std::string &mutexName)
{
    const std::string lockPath = folder + "/kestrane-" + mutexName + ".lock";
    const std::string socketPath = folder + "/kestrane-" + mutexName + ".sock";
    if (socketPath.size() > maxSocketPath())
    {
        mProblems.push_back(folder + ": the socket's path would be longer than a local socket address (" +
                            std::to_string(maxSocketPath()) + " bytes)");
        return Attempt::Unusable;
    }
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        mProblems.push_back(folder + ": cannot make the lock file: " + systemError(errno));
        return Attempt::Unusable;
    }
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
    {
        close(fd);
        mProblems.push_back(folder + ": the lock file is not a regular file of this user");
        return Attempt::Unusable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        close(fd);
        if (error != EWOULDBLOCK)
        {
            mProblems.push_back(folder + ": cannot lock the lock file: " + systemError(error));
            return Attempt::Unusable;
        }
        mFolder = folder;
        mSocketPath = socketPath;
        return Attempt::Busy;
    }
    mFolder = folder;
    mLockPath = lockPath;
    mSocketPath = socketPath;
    mLockFd = fd;
    return Attempt::Locked;
}

SingleInstance::~SingleInstance()
{
    const bool listening = mServer && mServer->isListening();
    delete mServer;
    if (listening)
        unlink(mSocketPath.c_str());
    if (mLockFd >= 0)
        close(mLockFd);
}

int SingleInstance::HandOff(const std::vector<std::string> &files)
{
    int fd = mSocketPath.empty() ? -1 : connectTo(mSocketPath);
    if (fd < 0)
    {
        std::fprintf(stderr, "kestrane: another Kestrane is running but does not answer; "
                             "the files were not handed over\n");
        return 1;
    }
    bool ok = true;
    for (const std::string &file : files)
        ok = ok && writeAll(fd, record(QByteArray(file.data(), static_cast<qsizetype>(file.size()))));
    ok = ok && writeAll(fd, record(QByteArray()));
    // One answer for each file, then the acknowledgement, all within the time-out.
    std::string answers;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (ok && answers.size() < files.size() + 1)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        timedOut = ready == 0;
        char answer = 0;
        ok = ready == 1 && read(fd, &answer, 1) == 1;
        if (ok)
            answers.push_back(answer);
    }
    close(fd);
    if (timedOut)
    {
        // The first instance took the files but is still busy (a question of its own may be waiting for
        // the user): it goes on with them when it can, opening each or telling the user why not, so this
        // start cannot say they were refused.
        std::fprintf(stderr,
                     "kestrane: gave up waiting for the running Kestrane after %lld s; it is busy and may "
                     "still open the files\n",
                     static_cast<long long>(kAnswerTimeout.count()));
        return 1;
    }
    if (!ok || answers.back() != kAck)
    {
        std::fprintf(stderr, "kestrane: another Kestrane is running but did not take the files\n");
        return 1;
    }
    int result = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (answers[i] != kOpened)
        {
            std::fprintf(stderr, "kestrane: the running Kestrane could not open %s\n",
                         PrintableFileName(files[i]).c_str());
            result = kNotOpened;
        }
    return result;
}

bool SingleInstance::Listen(FileHandler onFile, ActivateHandler onActivate, PeerGoneHandler onPeerGone)
{
    if (!IsFirst())
    {
        mListenError = "this instance does not hold the lock";
        return false;
    }
    mOnFile = std::move(onFile);
    mOnActivate = std::move(onActivate);
    mOnPeerGone = std::move(onPeerGone);
    // We hold the lock, so a socket left at the path is a stale one of an instance that ended
    // without removing it. Anything else there is not ours to remove.
    struct stat st
    {
    };
    if (lstat(mSocketPath.c_str(), &st) == 0)
    {
        if (!S_ISSOCK(st.st_mode))
        {
            mListenError = mSocketPath + ": something that is not a socket is in the way";
            return false;
        }
        unlink(mSocketPath.c_str());
    }
    sockaddr_un address{};
    if (mSocketPath.size() > maxSocketPath())
    {
        mListenError = mSocketPath + ": the path is too long for a local socket";
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, mSocketPath.c_str(), mSocketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        mListenError = mSocketPath + ": " + systemError(errno);
        return false;
    }
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        chmod(mSocketPath.c_str(), 0600) != 0 || listen(fd, kListenBacklog) != 0)
    {
        mListenError = mSocketPath + ": " + systemError(errno);
        close(fd);
        return false;
    }
    mServer = new QLocalServer;
    if (!mServer->listen(static_cast<qintptr>(fd)))
    {
        mListenError = mSocketPath + ": " + mServer->errorString().toStdString();
        delete mServer;
        mServer = nullptr;
        close(fd);
        unlink(mSocketPath.c_str());
        return false;
    }
    QObject::connect(mServer, &QLocalServer::newConnection, [this] {
        while (QLocalSocket *peer = mServer->nextPendingConnection())
            serve(peer);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *peer)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0 ||
        credentials.uid != geteuid())
    {
        peer->abort();
        peer->deleteLater();
        return;
    }
    // Opening a file may show a message box, whose event loop can see the later start give up and its
    // connection close while the socket's own signal still has us on the stack. The socket therefore goes
    // only once no handler of ours runs for it; until then its going is only noted.
    auto connection = std::make_shared<Connection>();
    connection->socket = peer;
    QObject::connect(peer, &QLocalSocket::disconnected, peer, [this, connection] {
        if (connection->closed)
            return;
        connection->closed = true;
        if (!connection->handling)
        {
            connection->socket->deleteLater();
            return;
        }
        if (!connection->finished && mOnPeerGone)
            mOnPeerGone();
    });
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, connection] { take(*connection); });
}

void SingleInstance::take(Connection &connection)
{
    // Records that come while a handler runs are taken by the loop that runs it, in order.
    if (connection.handling)
        return;
    connection.handling = true;
    do
        connection.pending.append(connection.socket->readAll());
    while (takeRecord(connection));
    connection.handling = false;
    if (connection.closed)
        connection.socket->deleteLater();
}

bool SingleInstance::takeRecord(Connection &connection)
{
    QByteArray &pending = connection.pending;
    QLocalSocket *peer = connection.socket;
    if (connection.finished || pending.size() < 4)
        return false;
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<quint32>(static_cast<unsigned char>(pending[i])) << (8 * i);
    if (n > 1u << 20)
    {
        connection.finished = true;
        peer->abort();
        return false;
    }
    if (pending.size() < 4 + static_cast<qsizetype>(n))
        return false;
    const QByteArray path = pending.mid(4, n);
    pending.remove(0, 4 + n);
    if (n == 0)
    {
        if (mOnActivate)
            mOnActivate();
        connection.finished = true;
        if (!connection.closed)
        {
            peer->write(QByteArray(1, kAck));
            peer->flush();
            peer->disconnectFromServer();
        }
        return false;
    }
    // A later start that gave up waiting still has its files handled (opened, or the user told why not in a
    // box), as it says; only the answer is dropped.
    const bool opened =
        mOnFile && mOnFile(std::string(path.constData(), static_cast<std::size_t>(path.size())));
    if (!connection.closed)
    {
        peer->write(QByteArray(1, opened ? kOpened : kNotOpened));
        peer->flush();
    }
    return true;
}
