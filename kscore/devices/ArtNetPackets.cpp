/*
 * Converts between Art-Net datagrams and plain values, placing each byte by its offset so that
 * host byte order and struct padding play no part. The builders share one header writer. The
 * parsers check their own minimum length, then the id and op-code, and fill the result only when
 * both pass.
 */
#include "kscore/devices/ArtNetPackets.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint8_t kArtNetId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};

template <std::size_t N> void writeHeader(std::array<std::uint8_t, N> &packet, std::uint16_t opCode)
{
    std::copy(std::begin(kArtNetId), std::end(kArtNetId), packet.begin());
    // Low byte first: op-code 0x5000 goes out as 0x00, 0x50.
    packet[8] = static_cast<std::uint8_t>(opCode & 0xFF);
    packet[9] = static_cast<std::uint8_t>(opCode >> 8);
    packet[10] = 0;
    packet[11] = kArtNetProtocolVersion;
}
} // namespace

ArtPollPacket BuildArtPoll()
{
    // writeHeader ends at byte 11, so the zeros here are what set bytes 12 and 13.
    ArtPollPacket packet{};
    writeHeader(packet, kArtNetOpPoll);
    return packet;
}

void BuildArtDmx(std::uint8_t sequence, std::uint16_t portAddress, const std::uint8_t *slots,
                 ArtDmxPacket &packet)
{
    writeHeader(packet, kArtNetOpDmx);
    packet[12] = sequence;
    packet[13] = 0; // physical input port
    packet[14] = static_cast<std::uint8_t>(portAddress & 0xFF);
    packet[15] = static_cast<std::uint8_t>(portAddress >> 8);
    // High byte first, unlike the op-code: 512 is 0x0200, sent as 2, 0.
    packet[16] = static_cast<std::uint8_t>(kArtDmxSlots >> 8);
    packet[17] = static_cast<std::uint8_t>(kArtDmxSlots & 0xFF);
    // Copies a full 512 bytes, so slots must point to a whole universe.
    std::memcpy(packet.data() + kArtDmxHeaderSize, slots, kArtDmxSlots);
}

bool IsArtNetPacket(const std::uint8_t *bytes, std::size_t count, std::uint16_t opCode)
{
    return bytes && count >= 10 && std::memcmp(bytes, kArtNetId, sizeof kArtNetId) == 0 &&
           bytes[8] == (opCode & 0xFF) && bytes[9] == (opCode >> 8);
}

bool ParseArtPollReply(const std::uint8_t *bytes, std::size_t count, ArtPollReplyInfo &reply)
{
    if (count < kArtPollReplyMinSize || !IsArtNetPacket(bytes, count, kArtNetOpPollReply))
        return false;
    reply.nodeIp = std::uint32_t(bytes[10]) << 24 | std::uint32_t(bytes[11]) << 16 |
                   std::uint32_t(bytes[12]) << 8 | bytes[13];
    return true;
}

bool ParseArtPoll(const std::uint8_t *bytes, std::size_t count, ArtPollInfo &poll)
{
    if (count < kArtPollSize || !IsArtNetPacket(bytes, count, kArtNetOpPoll))
        return false;
    poll.versionHigh = bytes[10];
    poll.versionLow = bytes[11];
    poll.talkToMe = bytes[12];
    poll.priority = bytes[13];
    return true;
}
