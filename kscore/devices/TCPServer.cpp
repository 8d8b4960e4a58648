/*
 * Accepts TCP connections and serves them all from one thread that polls their sockets. The
 * listener delivers each socket to OnAccept, which adds a connection to mActive and wakes Run. Run
 * polls, lets the ready connections receive, and marks those that fail; moveClosed then shifts
 * them to mClosed. mActiveLock guards the active list and mConnectionsChanged, and is released
 * while the thread waits.
 */
#include "kscore/devices/TCPServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {
TCPServer::TCPServer(std::string bindAddress, std::uint16_t port, ORX::String name, bool startListener)
    : mName(std::move(name)), mListener(std::move(bindAddress), port, *this)
{
    if (startListener)
        StartListener();
}

TCPServer::~TCPServer()
{
    StopServer();
}

bool TCPServer::StartListener()
{
    if (!mListener.Open())
        return false;
    // Registered once, before the listener runs; a later StartListener keeps the first
    // registration.
    if (!mStopAtExit)
        mStopAtExit.emplace(sys::StopAtExit::Stage::kInputs, [this] { StopServer(); });
    mListener.Start();
    return true;
}

void TCPServer::StopServer()
{
    // The listener stops first, so no new connection comes in while the connection thread is
    // ending.
    mListener.Shutdown();
    Shutdown();
}

std::size_t TCPServer::ActiveCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mActiveLock);
    return mActive.size();
}

std::size_t TCPServer::ClosedCount() const
{
    std::lock_guard<std::mutex> lock(mClosedLock);
    return mClosed.size();
}

std::unique_ptr<TcpConnection> TCPServer::MakeConnection(int socket, const SocketAddress &peer)
{
    return std::make_unique<TcpConnection>(socket, peer);
}

void TCPServer::OnAccept(int socket, const SocketAddress &peer)
{
    // Held until the connection is listed, so Run cannot see one that InitConnection has not
    // finished with.
    std::lock_guard<std::recursive_mutex> lock(mActiveLock);
    std::unique_ptr<TcpConnection> connection = MakeConnection(socket, peer);
    // No connection object owns the socket in this case, so it has to be closed here.
    if (!connection)
    {
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return;
    }
    InitConnection(*connection);
    mActive.push_back(std::move(connection));
    mConnectionsChanged = true;
    // A server without connections waits 250 ms at a time: the new one is watched at once.
    Wake();
}

unsigned TCPServer::Run()
{
    std::vector<pollfd> watched;
    while (IsRunning())
    {
        OnTick();
        watched.clear();
        {
            std::lock_guard<std::recursive_mutex> lock(mActiveLock);
            closeIdle();
            // The descriptors are copied so that poll can run without the lock. A connection
            // accepted during the poll is watched from the next pass.
            for (const auto &connection : mActive)
            {
                if (!connection->IsClosed() && connection->Socket() >= 0 && watched.size() < kMaxWatched)
                    watched.push_back(pollfd{connection->Socket(), POLLIN, 0});
            }
        }
        if (watched.empty())
        {
            if (WaitForStop(kIdleWaitMicros))
                break;
            continue;
        }
        if (::poll(watched.data(), watched.size(), kReceiveWaitMillis) <= 0)
            continue;
        std::lock_guard<std::recursive_mutex> lock(mActiveLock);
        for (const pollfd &ready : watched)
        {
            // Hang-ups and errors also lead to Receive, whose failure is what retires the
            // connection.
            if (!(ready.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            for (const auto &connection : mActive)
            {
                // The list may have changed during the poll, so each descriptor is matched again,
                // and a closed connection is not read.
                if (connection->Socket() == ready.fd && !connection->IsClosed() && !connection->Receive())
                {
                    connection->MarkClosed();
                    mConnectionsChanged = true;
                }
            }
        }
        // Done after the loops, because moveClosed erases from the list they walk through.
        if (mConnectionsChanged)
            moveClosed();
    }
    return 0;
}

void TCPServer::closeIdle()
{
    // The caller holds the active-connections lock.
    const std::int64_t limit = mIdleLimitMillis;
    if (limit <= 0)
        return;
    for (const auto &connection : mActive)
    {
        // With a limit of 5000, a connection silent for 4999 ms stays and one silent for 5000 ms
        // is closed.
        if (!connection->IsClosed() && connection->MillisSinceReceive() >= limit)
        {
            // Marking leaves the socket open; it is closed in moveClosed, after OnIdleClosed has
            // run.
            connection->MarkClosed();
            OnIdleClosed(*connection);
            mConnectionsChanged = true;
        }
    }
    if (mConnectionsChanged)
        moveClosed();
}

void TCPServer::moveClosed()
{
    // The caller holds the active-connections lock.
    std::lock_guard<std::mutex> lock(mClosedLock);
    // Runs from the back, so an erase shifts only entries already visited: erasing index 2 of 4
    // moves index 3 down, and index 1 is next.
    for (std::size_t i = mActive.size(); i-- > 0;)
    {
        if (mActive[i]->IsClosed())
        {
            mActive[i]->Close();
            mClosed.push_back(std::move(mActive[i]));
            mActive.erase(mActive.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // New entries are added at the end, so the oldest go: of 18, the first 2 are deleted and 16
    // stay.
    if (mClosed.size() > kMaxClosed)
        mClosed.erase(mClosed.begin(), mClosed.end() - static_cast<std::ptrdiff_t>(kMaxClosed));
    mConnectionsChanged = false;
}
} // namespace net
