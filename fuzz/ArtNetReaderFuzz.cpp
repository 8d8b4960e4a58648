// Fuzz target: any bytes read as an ArtPollReply and as an ArtPoll, and taken into a small node table as
// the receive thread would take them. A crash, a sanitizer report or a trap (a reader that accepted
// bytes it should not have, or a record that holds more than the datagram had) is a finding. A run:
//     bin/ArtNetReaderFuzz -max_total_time=60 /tmp/artnet-corpus ../tests/data/artnet

#include "kscore/devices/ArtNetNodeTable.h"
#include "platform/FakeClock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size copy, so a read past the datagram's end is a heap overflow the sanitizer sees.
    const std::vector<std::uint8_t> bytes(data, data + size);

    ArtPollReplyInfo reply;
    const bool isReply = ParseArtPollReply(bytes.data(), bytes.size(), reply);
    if (isReply && (size < kArtPollReplyMinSize ||
                    reply.nodeIp != (std::uint32_t(bytes[10]) << 24 | std::uint32_t(bytes[11]) << 16 |
                                     std::uint32_t(bytes[12]) << 8 | bytes[13])))
        __builtin_trap();

    ArtPollInfo poll;
    if (ParseArtPoll(bytes.data(), bytes.size(), poll) && (size < kArtPollSize || isReply))
        __builtin_trap();

    FakeClock clock;
    ArtNetNodeTable table(clock, 2, 1);
    const SocketAddress sender{size > 3 ? std::uint32_t(bytes[3]) : 0u, 6454};
    if (table.HandleDatagram({sender, bytes}) != isReply)
        __builtin_trap();
    for (const ArtNetNode &node : table.Nodes())
    {
        if (node.reply.size() > std::min(size, kArtPollReplyKeptSize) ||
            !std::equal(node.reply.begin(), node.reply.end(), bytes.begin()))
            __builtin_trap();
    }
    return 0;
}
