/*
 * Decides which peers may send command lines to a show, and reports refusals and idle closings.
 * MakeConnection checks a peer and either builds its connection or calls refuse, which writes a
 * line or only counts. OnTick later tells a count that no further refusal came to carry. Both
 * share the count and the time of the last line under mRefusalLock.
 */
#include "kscore/devices/KestraneDocTCPServer.h"

#include "kscore/devices/KestraneRemoteConnection.h"

KestraneDocTCPServer::KestraneDocTCPServer(std::string bindAddress, std::uint16_t port,
                                           AddressAllowList allowed, ICommandLineSink &sink, RemoteLog log,
                                           const IClock &clock)
    : net::TCPServer(std::move(bindAddress), port, "DOC-TCPIP", false), mAllowed(std::move(allowed)),
      mSink(sink), mLog(std::move(log)), mClock(clock)
{
    SetIdleLimitMillis(kIdleCloseMillis);
    // Start comes last, and only with an open listener, when the members the overrides use are all
    // built.
    mListening = StartListener();
    if (mListening)
        Start();
}

KestraneDocTCPServer::~KestraneDocTCPServer()
{
    // Stopped here because the overrides and the members they use are gone by the time the base
    // destructor runs.
    StopServer();
}

std::unique_ptr<net::TcpConnection> KestraneDocTCPServer::MakeConnection(int socket,
                                                                         const SocketAddress &peer)
{
    // Called under the active-connections lock, so the count cannot change meanwhile.
    if (!mAllowed.Allows(peer.ip))
    {
        refuse(peer, "not in the allowed peers");
        return nullptr;
    }
    // The allow list is asked first, so an unlisted peer gets that reason even when all 16 places
    // are taken.
    if (ActiveCount() >= kMaxConnections)
    {
        refuse(peer, std::to_string(kMaxConnections) + " connections are open");
        return nullptr;
    }
    return std::make_unique<KestraneRemoteConnection>(socket, peer, mSink, mLog, mClock);
}

void KestraneDocTCPServer::refuse(const SocketAddress &peer, const std::string &reason)
{
    std::lock_guard<std::mutex> lock(mRefusalLock);
    const std::int64_t now = mClock.NowMicros();
    // Refusals at 0, 0.3 and 0.6 s write one line and count two; one at 1.2 s writes a line that
    // mentions the 2, unless OnTick told them first. The flag lets the very first refusal through
    // whatever the clock reads.
    if (mRefusalLogged && now - mLastRefusalLine < kRefusalLogMicros)
    {
        ++mUnreported;
        return;
    }
    if (mLog)
    {
        std::string line = "Remote peer " + peer.ToText() + " refused: " + reason;
        if (mUnreported > 0)
            line += " (and " + std::to_string(mUnreported) + " more refused before it)";
        mLog(line);
    }
    mUnreported = 0;
    mLastRefusalLine = now;
    mRefusalLogged = true;
}

void KestraneDocTCPServer::OnTick()
{
    // Refusals of a burst that has ended are told once their second is over.
    std::lock_guard<std::mutex> lock(mRefusalLock);
    const std::int64_t now = mClock.NowMicros();
    if (mUnreported == 0 || now - mLastRefusalLine < kRefusalLogMicros)
        return;
    if (mLog)
        mLog(std::to_string(mUnreported) + " more remote peers refused");
    mUnreported = 0;
    // The summary counts as a refusal line, so a refusal within the next second is counted again,
    // not logged.
    mLastRefusalLine = now;
}

void KestraneDocTCPServer::OnIdleClosed(const net::TcpConnection &connection)
{
    if (mLog)
        mLog("Remote peer " + connection.Address().ToText() + " closed: nothing received for " +
             std::to_string(kIdleCloseMillis / 60'000) + " minutes");
}
