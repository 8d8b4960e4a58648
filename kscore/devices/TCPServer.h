#pragma once
// A TCP server: its listener accepts connections (made by the derived server's MakeConnection) and its
// own connection thread receives on all of them, handing the bytes to each connection's OnData while
// the active-connections lock is held. A connection whose peer has gone moves to the closed ones.
// Locks, when both are needed: active connections, then closed connections. The server owns every
// connection, active or closed, and deletes them when it goes; a closed connection's socket is closed as
// it moves, and only the latest kMaxClosed closed connections are kept, so a server that sees many
// connections come and go holds neither their sockets nor their memory. A derived server calls StopServer in
// its own destructor, so the threads never reach a half-destroyed server. From the listener's start on, an
// end of the process through the at-exit list stops the server before any static goes (before the engines its
// commands reach).

#include "kscore/devices/TcpConnection.h"
#include "kscore/devices/TcpListner.h"
#include "kscore/lib/util/StopAtExit.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace net {
class TCPServer : public TcpListnerObserver, public WorkerThread
{
public:
    static constexpr std::int64_t kIdleWaitMicros = 250'000;
    static constexpr int kReceiveWaitMillis = 100;
    static constexpr std::size_t kMaxWatched = 64;
    static constexpr std::size_t kMaxClosed = 16;

    // An empty bind address listens on every local address. With startListener, the listener is opened
    // and started at once; the connection thread is started separately (Start).
    TCPServer(std::string bindAddress, std::uint16_t port, ORX::String name, bool startListener);
    ~TCPServer();

    // Opens and starts the listener; false when its address or port cannot be had.
    bool StartListener();
    // Stops the listener and then the connection thread, each by signalling and joining.
    void StopServer();

    const ORX::String &Name() const { return mName; }
    std::uint16_t Port() const { return mListener.Port(); }
    std::size_t ActiveCount() const;
    std::size_t ClosedCount() const;

    void OnAccept(int socket, const SocketAddress &peer) override;
    unsigned Run() override;

protected:
    // Connections that have received nothing for this long are closed (OnIdleClosed tells which); 0, the
    // default, keeps a silent connection however long it waits.
    void SetIdleLimitMillis(std::int64_t millis) { mIdleLimitMillis = millis; }
    // Called on the connection thread at least every kIdleWaitMicros while it runs.
    virtual void OnTick() {}
    // A connection closed for its silence, under the active-connections lock.
    virtual void OnIdleClosed(const TcpConnection &) {}
    // The derived server's connection object for an accepted socket; null refuses the peer, whose socket
    // is then closed.
    virtual std::unique_ptr<TcpConnection> MakeConnection(int socket, const SocketAddress &peer);
    // Called for every new connection before it is listed, under the active-connections lock.
    virtual void InitConnection(TcpConnection &) {}

private:
    void moveClosed();
    void closeIdle();

    const ORX::String mName;
    TcpListner mListener;
    mutable std::recursive_mutex mActiveLock;
    mutable std::mutex mClosedLock;
    std::vector<std::unique_ptr<TcpConnection>> mActive;
    std::vector<std::unique_ptr<TcpConnection>> mClosed;
    bool mConnectionsChanged = false;
    std::atomic<std::int64_t> mIdleLimitMillis{0};
    // Last: it goes first, before the threads its stop ends.
    std::optional<sys::StopAtExit> mStopAtExit;
};
} // namespace net
