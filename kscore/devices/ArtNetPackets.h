#pragma once
// The Art-Net datagrams the system sends and reads: ArtPoll and ArtDmx are built into fixed arrays (no
// allocation on the engine thread), ArtPollReply is checked field by field before anything of it is
// believed. Multi-byte op-codes are little-endian, the DMX length big-endian, as the protocol has them.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t kArtNetPort = 6454;
inline constexpr std::uint16_t kArtNetOpPoll = 0x2000;
inline constexpr std::uint16_t kArtNetOpPollReply = 0x2100;
inline constexpr std::uint16_t kArtNetOpDmx = 0x5000;
inline constexpr std::uint8_t kArtNetProtocolVersion = 14;
// Port addresses are 15 bits: Net 0 to 127 in the high byte, Sub-Net and Universe in the low byte.
inline constexpr int kArtNetMaxNet = 127;
inline constexpr std::size_t kArtNetPortAddresses = 0x8000;
inline constexpr std::size_t kArtPollSize = 14;
inline constexpr std::size_t kArtDmxHeaderSize = 18;
inline constexpr std::size_t kArtDmxSlots = 512;
inline constexpr std::size_t kArtDmxSize = kArtDmxHeaderSize + kArtDmxSlots;
// A reply must carry the node's address (bytes 10 to 13) to be taken.
inline constexpr std::size_t kArtPollReplyMinSize = 14;
// What a node record keeps of a reply.
inline constexpr std::size_t kArtPollReplyKeptSize = 209;

using ArtPollPacket = std::array<std::uint8_t, kArtPollSize>;
using ArtDmxPacket = std::array<std::uint8_t, kArtDmxSize>;

// ArtPoll asking for replies to polls only (TalkToMe 0), priority 0.
ArtPollPacket BuildArtPoll();
// ArtDmx of 512 slots for a 15-bit port address (high byte Net, low byte Sub-Net and Universe).
void BuildArtDmx(std::uint8_t sequence, std::uint16_t portAddress, const std::uint8_t *slots,
                 ArtDmxPacket &packet);

// True when the bytes carry the Art-Net id and the given op-code.
bool IsArtNetPacket(const std::uint8_t *bytes, std::size_t count, std::uint16_t opCode);

struct ArtPollReplyInfo
{
    std::uint32_t nodeIp = 0; // bytes 10 to 13, the first most significant
};
// False for anything that is not an ArtPollReply long enough to hold the node's address.
bool ParseArtPollReply(const std::uint8_t *bytes, std::size_t count, ArtPollReplyInfo &reply);

struct ArtPollInfo
{
    std::uint8_t versionHigh = 0;
    std::uint8_t versionLow = 0;
    std::uint8_t talkToMe = 0;
    std::uint8_t priority = 0;
};
// An ArtPoll from another controller; false for anything shorter than its 14 bytes or of another kind.
bool ParseArtPoll(const std::uint8_t *bytes, std::size_t count, ArtPollInfo &poll);
