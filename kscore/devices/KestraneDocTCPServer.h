#pragma once
// The show's command server ("DOC-TCPIP"): every CR-ended line a peer sends goes to the show's line sink.
// It listens on the address the remote settings name (loopback by default), accepts only peers of the
// allow list and at most kMaxConnections at once; every refusal is logged. Its connections close with it.

#include "kscore/devices/AddressAllowList.h"
#include "kscore/devices/ICommandLineSink.h"
#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/TCPServer.h"

class KestraneDocTCPServer : public net::TCPServer
{
public:
    static constexpr std::size_t kMaxConnections = 16;

    // Opens and starts the listener at once (Listening() tells whether it could) and then the
    // connection thread.
    KestraneDocTCPServer(std::string bindAddress, std::uint16_t port, AddressAllowList allowed,
                         ICommandLineSink &sink, RemoteLog log);
    ~KestraneDocTCPServer();

    bool Listening() const { return mListening; }

protected:
    std::unique_ptr<net::TcpConnection> MakeConnection(int socket, const SocketAddress &peer) override;

private:
    const AddressAllowList mAllowed;
    ICommandLineSink &mSink;
    RemoteLog mLog;
    bool mListening = false;
};
