#include "kscore/devices/KestraneDocTCPServer.h"

#include "kscore/devices/KestraneRemoteConnection.h"

KestraneDocTCPServer::KestraneDocTCPServer(std::string bindAddress, std::uint16_t port,
                                           AddressAllowList allowed, ICommandLineSink &sink, RemoteLog log)
    : net::TCPServer(std::move(bindAddress), port, "DOC-TCPIP", false), mAllowed(std::move(allowed)),
      mSink(sink), mLog(std::move(log))
{
    mListening = StartListener();
    if (mListening)
        Start();
}

KestraneDocTCPServer::~KestraneDocTCPServer()
{
    StopServer();
}

std::unique_ptr<net::TcpConnection> KestraneDocTCPServer::MakeConnection(int socket,
                                                                         const SocketAddress &peer)
{
    // Called under the active-connections lock, so the count cannot change meanwhile.
    if (!mAllowed.Allows(peer.ip))
    {
        if (mLog)
            mLog("Remote peer " + peer.ToText() + " refused: not in the allowed peers");
        return nullptr;
    }
    if (ActiveCount() >= kMaxConnections)
    {
        if (mLog)
            mLog("Remote peer " + peer.ToText() + " refused: " + std::to_string(kMaxConnections) +
                 " connections are open");
        return nullptr;
    }
    return std::make_unique<KestraneRemoteConnection>(socket, peer, mSink, mLog);
}
