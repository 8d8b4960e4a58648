#pragma once
// The show's command server ("DOC-TCPIP"): every CR-ended line a peer sends goes to the show's line sink.
// It listens on the address the remote settings name (loopback by default), accepts only peers of the
// allow list and at most kMaxConnections at once, and closes a connection that has sent nothing for
// kIdleCloseMillis, so silent peers cannot keep everyone else out. Refusals are logged at most once a
// second: the first of a burst with its peer and reason, the rest as a count, so a flood of connections
// cannot flood the log. Its connections close with it.

#include "kscore/devices/AddressAllowList.h"
#include "kscore/devices/ICommandLineSink.h"
#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/TCPServer.h"

#include <mutex>

class KestraneDocTCPServer : public net::TCPServer
{
public:
    static constexpr std::size_t kMaxConnections = 16;
    static constexpr std::int64_t kIdleCloseMillis = 5 * 60 * 1000;
    static constexpr std::int64_t kRefusalLogMicros = 1'000'000;

    // Opens and starts the listener at once (Listening() tells whether it could) and then the
    // connection thread. The clock times idle connections and the refusal log.
    KestraneDocTCPServer(std::string bindAddress, std::uint16_t port, AddressAllowList allowed,
                         ICommandLineSink &sink, RemoteLog log,
                         const IClock &clock = MonotonicClock::Instance());
    ~KestraneDocTCPServer();

    bool Listening() const { return mListening; }

protected:
    std::unique_ptr<net::TcpConnection> MakeConnection(int socket, const SocketAddress &peer) override;
    void OnTick() override;
    void OnIdleClosed(const net::TcpConnection &connection) override;

private:
    void refuse(const SocketAddress &peer, const std::string &reason);

    const AddressAllowList mAllowed;
    ICommandLineSink &mSink;
    RemoteLog mLog;
    const IClock &mClock;
    bool mListening = false;
    // Refusals not yet in the log, and when the last refusal line was written.
    std::mutex mRefusalLock;
    std::size_t mUnreported = 0;
    std::int64_t mLastRefusalLine = 0;
    bool mRefusalLogged = false;
};
