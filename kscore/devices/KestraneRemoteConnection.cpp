/*
 * Turns the bytes of one peer into command lines for the sink, and closes the connection when a
 * line grows too long.
 */
#include "kscore/devices/KestraneRemoteConnection.h"

KestraneRemoteConnection::KestraneRemoteConnection(int socket, const SocketAddress &peer,
                                                   ICommandLineSink &sink, RemoteLog log, const IClock &clock)
    : net::TcpConnection(socket, peer, clock), mSink(sink), mLog(std::move(log))
{
}

void KestraneRemoteConnection::OnData(const std::uint8_t *bytes, std::size_t count)
{
    // PostLine's answer is not passed on, so a line the sink does not take does not by itself end
    // the connection.
    const bool fine = mReader.Feed(
        bytes, count, [this](std::string line) { mSink.PostLine(ORX::String::FromBytes(line)); });
    if (fine)
        return;
    if (mLog)
        mLog("Remote connection from " + Address().ToText() + " closed: a line longer than " +
             std::to_string(RemoteLineReader::kMaxLine) + " bytes");
    CloseAfterData();
}
