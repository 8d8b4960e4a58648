#include "host/SingleInstance.h"

#include "host/CommandLineFiles.h"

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

// Hand-off records: a 32-bit little-endian length and that many bytes of UTF-8 path; a record of
// length 0 asks for activation and ends the hand-off, which the first instance acknowledges with
// one byte.
namespace {
constexpr char kAck = 'K';
constexpr auto kAnswerTimeout = std::chrono::seconds(10);
// A second instance started while the first is still starting up waits this long for its socket.
constexpr auto kConnectTimeout = std::chrono::seconds(10);

bool privateFolder(const std::string &path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0077) == 0;
}

// The user's runtime folder, private to the user.
std::string runtimeFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
    {
        struct stat st
        {
        };
        if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            return runtime;
    }
    std::string fallback = "/tmp/kestrane-" + std::to_string(geteuid());
    return privateFolder(fallback) ? fallback : std::string();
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

class SendFilesOnCommandLine : public FilesOnCommandLine
{
public:
    explicit SendFilesOnCommandLine(int fd) : mFd(fd) {}
    bool OnFile(const char *path) override
    {
        mOk = mOk && writeAll(mFd, record(QByteArray(path)));
        return mOk;
    }
    bool ok() const { return mOk; }

private:
    int mFd;
    bool mOk = true;
};
} // namespace

SingleInstance::SingleInstance(const std::string &mutexName)
{
    std::string folder = runtimeFolder();
    if (folder.empty())
        return;
    mLockPath = folder + "/kestrane-" + mutexName + ".lock";
    mSocketPath = folder + "/kestrane-" + mutexName + ".sock";
    int fd = open(mLockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return;
    }
    mLockFd = fd;
}

SingleInstance::~SingleInstance()
{
    delete mServer;
    if (mLockFd >= 0)
    {
        unlink(mSocketPath.c_str());
        close(mLockFd);
    }
}

int SingleInstance::HandOff(const char *commandLine)
{
    int fd = mSocketPath.empty() ? -1 : connectTo(mSocketPath);
    if (fd < 0)
    {
        std::fprintf(stderr, "kestrane: another Kestrane is running but does not answer; "
                             "the files were not handed over\n");
        return 1;
    }
    SendFilesOnCommandLine sender(fd);
    ForEachFileOnCommandLine(sender, commandLine);
    bool ok = sender.ok() && writeAll(fd, record(QByteArray()));
    char answer = 0;
    if (ok)
    {
        pollfd p{fd, POLLIN, 0};
        int waited = poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kAnswerTimeout).count()));
        ok = waited == 1 && read(fd, &answer, 1) == 1 && answer == kAck;
    }
    close(fd);
    if (!ok)
    {
        std::fprintf(stderr, "kestrane: another Kestrane is running but did not take the files\n");
        return 1;
    }
    return 0;
}

bool SingleInstance::Listen(FileHandler onFile, ActivateHandler onActivate)
{
    if (!IsFirst())
        return false;
    mOnFile = std::move(onFile);
    mOnActivate = std::move(onActivate);
    // We hold the lock, so a socket file left at the path is a stale one of a crashed instance.
    QLocalServer::removeServer(QString::fromStdString(mSocketPath));
    mServer = new QLocalServer;
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(QString::fromStdString(mSocketPath)))
        return false;
    QObject::connect(mServer, &QLocalServer::newConnection, [this] {
        while (QLocalSocket *peer = mServer->nextPendingConnection())
            serve(peer);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *peer)
{
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0 ||
        credentials.uid != geteuid())
    {
        peer->abort();
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer, buffer] {
        buffer->append(peer->readAll());
        while (buffer->size() >= 4)
        {
            quint32 n = 0;
            for (int i = 0; i < 4; ++i)
                n |= static_cast<quint32>(static_cast<unsigned char>((*buffer)[i])) << (8 * i);
            if (n > 1u << 20)
            {
                peer->abort();
                return;
            }
            if (buffer->size() < 4 + static_cast<qsizetype>(n))
                return;
            QByteArray path = buffer->mid(4, n);
            buffer->remove(0, 4 + n);
            if (n == 0)
            {
                if (mOnActivate)
                    mOnActivate();
                peer->write(QByteArray(1, kAck));
                peer->flush();
                peer->disconnectFromServer();
                return;
            }
            if (mOnFile)
                mOnFile(
                    ORX::String(std::string_view(path.constData(), static_cast<std::size_t>(path.size()))));
        }
    });
}
