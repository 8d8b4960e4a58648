#pragma once
// The process's Art-Net side: the socket on the Art-Net port, the sequence of every universe, the poll and
// the node table. The show document class makes one at start-up and starts its threads; it hands it to the
// Art-Net drivers its pool makes (DMXDriverServices), which send through the manager they were given.
//
// Art-Net uses its port (6454) at both ends, so one socket bound to it carries everything: ArtDmx to both
// networks and ArtPoll go out from it, the nodes' replies come in on it. It is bound shared (SO_REUSEADDR),
// so other Art-Net programs on the host can bind the port as well: every program sharing it receives the
// broadcasts, a unicast datagram reaches one of them. A port it cannot bind is written to the boot log and
// shows in the status of every Art-Net output; output still goes, from a port the system picks.
//
// Socket and clock are handed in, so tests pin the exact datagrams on a fake socket and step the clock;
// OpenSocket() gives the real one. Destinations and the port come from ArtNetSettings. From Start on, an end
// of the process through the at-exit list stops the threads (after the drivers that send through the manager)
// before any static goes.

#include "kscore/devices/ArtNetNodeTable.h"
#include "kscore/devices/ArtNetPackets.h"
#include "kscore/devices/ArtNetSettings.h"
#include "kscore/devices/ArtNetThreads.h"
#include "kscore/lib/util/StopAtExit.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Which of the two networks a universe reached.
struct ArtDmxSendResult
{
    bool first = false;
    bool second = false;
    bool All() const { return first && second; }
    bool Any() const { return first || second; }
};

class ArtNetManager
{
public:
    ArtNetManager(const ArtNetSettings &settings, std::unique_ptr<IUdpSocket> socket,
                  const IClock &clock = MonotonicClock::Instance());
    ~ArtNetManager();
    ArtNetManager(const ArtNetManager &) = delete;
    ArtNetManager &operator=(const ArtNetManager &) = delete;

    // A real UDP socket for a manager.
    static std::unique_ptr<IUdpSocket> OpenSocket();

    // One ArtDmx of the 512 slots to each network. Each universe (port address) counts its own sequence,
    // 1 to 255 and round again: 0 tells a receiver there is no sequence. It moves on when the universe
    // went out on at least one network, so receivers see no gap for a universe nobody got. A port
    // address beyond 15 bits is sent nowhere.
    ArtDmxSendResult SendDmx(std::uint16_t portAddress, const std::uint8_t *universe);
    // One ArtPoll to the poll address; false when it did not go.
    bool SendPoll();
    // Waits up to the time-out for one datagram on the receive socket and takes it into the node table
    // when it is a reply.
    ReceiveResult ReceiveOnce(std::int64_t timeoutMicros);

    // Starts the receive thread (when the socket is bound) and then the poll thread; Stop signals and
    // joins both.
    void Start();
    void Stop();

    // Whether the socket could be bound to the listen address and the Art-Net port; when not, why (the
    // system's text).
    bool Listening() const { return mListening; }
    const std::string &BindError() const { return mBindError; }
    const ArtNetSettings &Settings() const { return mSettings; }
    std::vector<ArtNetNode> Nodes() const { return mNodes.Nodes(); }
    // The sequence byte the universe's next packet will carry.
    std::uint8_t NextSequence(std::uint16_t portAddress) const;

private:
    const ArtNetSettings mSettings;
    const std::unique_ptr<IUdpSocket> mSocket;
    ArtNetNodeTable mNodes;
    bool mListening = false;
    std::string mBindError;
    // Engines of several shows may send at once; the sequence and the packet order stay one.
    mutable std::mutex mSendLock;
    // The sequence byte each port address sent last; 0 before its first packet.
    std::array<std::uint8_t, kArtNetPortAddresses> mLastSequence{};
    ARTNetRxThread mReceiveThread;
    ARTNetPollThread mPollThread;
    // Last: it goes first, before the threads its stop ends.
    std::optional<sys::StopAtExit> mStopAtExit;
};
