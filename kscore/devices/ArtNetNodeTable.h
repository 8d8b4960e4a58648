#pragma once
// The Art-Net nodes that answered polls, keyed by the address their reply came from (not by what the
// reply claims). The table is capped, and a node that has not replied for a while is forgotten, so a
// flood of replies from many addresses cannot grow it without bound. Any thread; one lock.

#include "kscore/devices/ArtNetPackets.h"
#include "platform/Clock.h"
#include "platform/IUdpSocket.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

struct ArtNetNode
{
    std::uint32_t senderIp = 0;   // where the reply came from
    std::uint32_t reportedIp = 0; // the address the reply states (bytes 10 to 13)
    std::int64_t lastSeenMicros = 0;
    std::vector<std::uint8_t> reply; // the reply's first bytes as received, up to kArtPollReplyKeptSize
};

class ArtNetNodeTable
{
public:
    static constexpr std::size_t kDefaultCapacity = 1024;
    // Ten polls unanswered.
    static constexpr std::int64_t kDefaultForgetMicros = 10'000'000;

    explicit ArtNetNodeTable(const IClock &clock, std::size_t capacity = kDefaultCapacity,
                             std::int64_t forgetAfterMicros = kDefaultForgetMicros);

    // Takes an ArtPollReply into the table; false (and nothing changes) for any other datagram. A new
    // node in a full table, once the silent ones are gone, takes the place of the longest silent.
    bool HandleDatagram(const Datagram &datagram);
    // The nodes heard within the forget time, by sender address.
    std::vector<ArtNetNode> Nodes() const;

private:
    void forgetSilent(std::int64_t now);

    const IClock &mClock;
    const std::size_t mCapacity;
    const std::int64_t mForgetAfter;
    mutable std::mutex mLock;
    std::map<std::uint32_t, ArtNetNode> mNodes;
};
