/*
 * Sends a single text line over TCP, with a short-lived thread for each send, so the caller never
 * waits for the network. RemoteCommandSender::Send creates a ServerCommandThread, lists it and
 * starts it; its Run makes one attempt through sendLine and then raises mEnded. Ended threads stay
 * in the list until reap, called by Send and InFlight, removes them. The list is guarded by mLock,
 * while the threads report back only through their two atomic flags.
 */
#include "kscore/devices/ServerCommandThread.h"

#include "platform/ClockTimer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The longest single wait in poll, so a stop request is noticed within about 50 ms.
constexpr int kSliceMillis = 50;

// Closes the socket however the send ends.
struct SocketGuard
{
    int fd;
    ~SocketGuard()
    {
        if (fd >= 0)
        {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }
};
} // namespace

// The cut comes before the line end is added, so CR LF is kept: a text of 3000 bytes becomes 2045
// + 2 = 2047 bytes.
ServerCommandThread::ServerCommandThread(SocketAddress server, std::string text, RemoteLog log)
    : mServer(server), mLine(text.substr(0, std::min(text.size(), kMaxText)) + "\r\n"), mLog(std::move(log))
{
}

unsigned ServerCommandThread::Run()
{
    // The result is stored before mEnded, so whoever sees Ended() return true reads the final
    // Sent().
    mSent = sendLine();
    mEnded = true;
    return 0;
}

bool ServerCommandThread::sendLine()
{
    const auto fail = [this](const std::string &why) {
        if (mLog)
            mLog("Remote command to " + mServer.ToText() + " not sent: " + why);
        return false;
    };
    // Non-blocking, so connect returns at once with EINPROGRESS and the waiting is done in the
    // loop below, where a stop and the deadline are checked.
    SocketGuard socket{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0)
        return fail("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(mServer.port);
    address.sin_addr.s_addr = htonl(mServer.ip);
    if (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS)
        return fail("cannot connect");
    // One deadline covers connecting and sending; progress does not extend it.
    const Deadline deadline(MonotonicClock::Instance(), kSendWaitMicros);
    std::size_t done = 0;
    bool connected = false;
    while (done < mLine.size())
    {
        if (!IsRunning())
            return fail("stopped");
        if (deadline.Expired())
            return fail(connected ? "the server took no data within a second"
                                  : "no connection within a second");
        pollfd watched{socket.fd, POLLOUT, 0};
        // The 1 rounds up: with 400 microseconds left the wait is 1 ms, not 0, which would make
        // the loop spin. With 900000 left it is 50.
        const int wait =
            static_cast<int>(std::min<std::int64_t>(kSliceMillis, deadline.RemainingMicros() / 1000 + 1));
        const int ready = ::poll(&watched, 1, wait);
        if (ready < 0 && errno != EINTR)
            return fail("poll failed");
        // A time-out or an interrupted poll goes back to the checks for a stop and the deadline.
        if (ready <= 0)
            continue;
        if (!connected)
        {
            int error = 0;
            socklen_t length = sizeof error;
            // A writable socket only shows that the connect has finished; SO_ERROR tells whether
            // it succeeded.
            if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                return fail("cannot connect");
            connected = true;
        }
        const ssize_t sent = ::send(socket.fd, mLine.data() + done, mLine.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (sent <= 0)
            return fail("the connection failed");
        // The socket may take only part of the line; the next round continues from here.
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

bool RemoteCommandSender::Send(const SocketAddress &server, const ORX::String &text)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Ended threads are removed before the count, so they do not use up places.
    reap();
    if (mThreads.size() >= kMaxInFlight)
    {
        if (mLog)
            mLog("Remote command to " + server.ToText() + " not sent: " + std::to_string(kMaxInFlight) +
                 " sends are still running");
        return false;
    }
    mThreads.push_back(std::make_unique<ServerCommandThread>(server, text.ansi(), mLog));
    mThreads.back()->Start();
    return true;
}

void RemoteCommandSender::StopAll()
{
    std::lock_guard<std::mutex> lock(mLock);
    // The lock is held during the joins, so Send and InFlight wait until all threads have ended.
    // The sends do not take this lock themselves.
    for (auto &thread : mThreads)
        thread->StopAndJoin();
    mThreads.clear();
}

std::size_t RemoteCommandSender::InFlight()
{
    std::lock_guard<std::mutex> lock(mLock);
    reap();
    return mThreads.size();
}

void RemoteCommandSender::reap()
{
    // The caller holds mLock. Removing an entry destroys its thread object, whose destructor calls
    // Shutdown; Run has nothing left to do by then.
    mThreads.remove_if([](const std::unique_ptr<ServerCommandThread> &thread) { return thread->Ended(); });
}
