/*
 * Turns poll replies into map entries and lets them age out. A reply first purges entries past the
 * forget time, then evicts one if the map is still full, then writes its own. Readers get copies
 * made under the same lock, so they hold no reference into the map.
 */
#include "kscore/devices/ArtNetNodeTable.h"

#include <algorithm>

ArtNetNodeTable::ArtNetNodeTable(const IClock &clock, std::size_t capacity, std::int64_t forgetAfterMicros)
    : mClock(clock), mCapacity(std::max<std::size_t>(capacity, 1)), mForgetAfter(forgetAfterMicros)
{
}

void ArtNetNodeTable::forgetSilent(std::int64_t now)
{
    std::erase_if(mNodes,
                  [&](const auto &entry) { return now - entry.second.lastSeenMicros > mForgetAfter; });
}

bool ArtNetNodeTable::HandleDatagram(const Datagram &datagram)
{
    ArtPollReplyInfo info;
    if (!ParseArtPollReply(datagram.bytes.data(), datagram.bytes.size(), info))
        return false;
    const std::int64_t now = mClock.NowMicros();
    std::lock_guard<std::mutex> lock(mLock);
    forgetSilent(now);
    // A known sender refreshes its entry even in a full table; only a new address evicts. The
    // constructor raises a capacity of 0 to 1, so a full map has an element to find.
    if (!mNodes.contains(datagram.peer.ip) && mNodes.size() >= mCapacity)
    {
        const auto oldest = std::min_element(mNodes.begin(), mNodes.end(), [](const auto &a, const auto &b) {
            return a.second.lastSeenMicros < b.second.lastSeenMicros;
        });
        mNodes.erase(oldest);
    }
    ArtNetNode &node = mNodes[datagram.peer.ip];
    node.senderIp = datagram.peer.ip;
    node.reportedIp = info.nodeIp;
    node.lastSeenMicros = now;
    const std::size_t kept = std::min(datagram.bytes.size(), kArtPollReplyKeptSize);
    node.reply.assign(datagram.bytes.begin(), datagram.bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    return true;
}

std::vector<ArtNetNode> ArtNetNodeTable::Nodes() const
{
    const std::int64_t now = mClock.NowMicros();
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<ArtNetNode> nodes;
    for (const auto &[ip, node] : mNodes)
    {
        // A const method cannot purge, so it filters by the limit forgetSilent uses: an age of
        // exactly mForgetAfter still counts.
        if (now - node.lastSeenMicros <= mForgetAfter)
            nodes.push_back(node);
    }
    return nodes;
}
