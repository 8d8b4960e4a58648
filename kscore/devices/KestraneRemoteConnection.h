#pragma once
// One connection of the command server: its bytes become command lines (RemoteLineReader) that go to the
// show's line sink. A line longer than RemoteLineReader::kMaxLine closes the connection, so a peer cannot
// make the show hold an endless line.

#include "kscore/devices/ICommandLineSink.h"
#include "kscore/devices/RemoteLineReader.h"
#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/TcpConnection.h"

class KestraneRemoteConnection : public net::TcpConnection
{
public:
    KestraneRemoteConnection(int socket, const SocketAddress &peer, ICommandLineSink &sink, RemoteLog log,
                             const IClock &clock = MonotonicClock::Instance());

    void OnData(const std::uint8_t *bytes, std::size_t count) override;

private:
    ICommandLineSink &mSink;
    RemoteLog mLog;
    RemoteLineReader mReader;
};
