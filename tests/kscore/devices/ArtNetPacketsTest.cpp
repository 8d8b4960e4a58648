/*
 * Pins the byte layout of the packets the Art-Net builders make and the input the two readers
 * accept. Expected packets are written as hex text and compared through ToHex, while reader input
 * goes the other way through FromHex or comes from stored sample files. The builders' output is
 * also fed back to the readers, so a change to the poll layout has to be made on both sides.
 */
#include "kscore/devices/ArtNetPackets.h"

#include "HexBytes.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace {
// The eight ID bytes that open every packet here. Expected texts join the rest on with a space,
// because ToHex output is compared as one string.
constexpr const char *kArtNetId = "41 72 74 2d 4e 65 74 00";

TEST(ArtNetPackets, ArtPollIsFourteenBytesOfVersionFourteen)
{
    const ArtPollPacket poll = BuildArtPoll();
    EXPECT_EQ(ToHex(poll.data(), poll.size()), std::string(kArtNetId) + " 00 20 00 0e 00 00");
}

TEST(ArtNetPackets, ArtDmxCarriesSequencePortAddressAndTheSlots)
{
    std::array<std::uint8_t, kArtDmxSlots> slots;
    std::iota(slots.begin(), slots.end(), std::uint8_t(0)); // 00 01 .. ff 00 01 .. ff
    struct Case
    {
        std::uint8_t sequence;
        std::uint16_t portAddress;
        const char *header;
    };
    // After the ID come the op-code with its low byte first, the version with its high byte first,
    // the sequence, a zero, the port address and the slot count. The port address goes low byte
    // first, so 0x7FFF reads "ff 7f" and 0x0100 reads "00 01"; the count goes high byte first, so
    // 512 reads "02 00".
    const Case cases[] = {
        {0, 0x0015, "00 50 00 0e 00 00 15 00 02 00"},
        {255, 0x7FFF, "00 50 00 0e ff 00 ff 7f 02 00"},
        {17, 0x0100, "00 50 00 0e 11 00 00 01 02 00"},
    };
    for (const Case &c : cases)
    {
        ArtDmxPacket packet;
        // The fill makes a header byte that the builder leaves unwritten show up as ee instead of
        // passing as a chance zero.
        packet.fill(0xEE);
        BuildArtDmx(c.sequence, c.portAddress, slots.data(), packet);
        EXPECT_EQ(ToHex(packet.data(), kArtDmxHeaderSize), std::string(kArtNetId) + " " + c.header)
            << c.header;
        EXPECT_EQ(ToHex(packet.data() + kArtDmxHeaderSize, 4), "00 01 02 03");
        // The last two slots have indices 510 and 511, which the eight-bit count wraps to 254 and
        // 255.
        EXPECT_EQ(ToHex(packet.data() + kArtDmxSize - 2, 2), "fe ff");
    }
    EXPECT_EQ(kArtDmxSize, 530u);
}

TEST(ArtNetPackets, RepliesAreTakenOnlyWithIdOpCodeAndAddress)
{
    const std::string reply = std::string(kArtNetId) + " 00 21 0a 00 00 05";
    std::string hundred = reply;
    // The reply is 14 bytes long, so 86 more make 100; trailing bytes must not change the result.
    for (int i = 14; i < 100; ++i)
        hundred += " 7e";
    struct Case
    {
        std::string name;
        std::string bytes;
        bool taken;
        std::uint32_t nodeIp;
    };
    const std::vector<Case> cases = {
        {"fourteen bytes", reply, true, 0x0A000005},
        {"100 bytes", hundred, true, 0x0A000005},
        {"thirteen bytes", std::string(kArtNetId) + " 00 21 0a 00 00", false, 0},
        {"eight bytes", kArtNetId, false, 0},
        {"empty", "", false, 0},
        {"byte 8 not zero", std::string(kArtNetId) + " 01 21 0a 00 00 05", false, 0},
        {"an ArtPoll", std::string(kArtNetId) + " 00 20 00 0e 00 00", false, 0},
        {"an ArtDmx op-code", std::string(kArtNetId) + " 00 50 0a 00 00 05", false, 0},
        {"id without its zero", "41 72 74 2d 4e 65 74 20 00 21 0a 00 00 05", false, 0},
        {"lower-case id", "61 72 74 2d 4e 65 74 00 00 21 0a 00 00 05", false, 0},
    };
    for (const Case &c : cases)
    {
        const std::vector<std::uint8_t> bytes = FromHex(c.bytes);
        ArtPollReplyInfo info;
        // A value that no case expects, so a write made before the refusal would be seen.
        info.nodeIp = 0xDEADBEEF;
        EXPECT_EQ(ParseArtPollReply(bytes.data(), bytes.size(), info), c.taken) << c.name;
        if (c.taken)
            EXPECT_EQ(info.nodeIp, c.nodeIp) << c.name;
        else
            EXPECT_EQ(info.nodeIp, 0xDEADBEEF) << c.name << ": a refused reply changes nothing";
    }
}

TEST(ArtNetPackets, ThePollReaderReadsOurOwnPollAndRefusesShortOnes)
{
    const ArtPollPacket poll = BuildArtPoll();
    ArtPollInfo info;
    ASSERT_TRUE(ParseArtPoll(poll.data(), poll.size(), info));
    EXPECT_EQ(info.versionHigh, 0);
    EXPECT_EQ(info.versionLow, kArtNetProtocolVersion);
    EXPECT_EQ(info.talkToMe, 0);
    EXPECT_EQ(info.priority, 0);
    EXPECT_FALSE(ParseArtPoll(poll.data(), poll.size() - 1, info));
    EXPECT_FALSE(ParseArtPoll(nullptr, 0, info));
    ArtPollReplyInfo reply;
    EXPECT_FALSE(ParseArtPollReply(poll.data(), poll.size(), reply));
}

// The seeds of the fuzz target and the inputs it found hard: each file is read by both readers, which
// must stay inside it. Files named reply-* are good replies, everything else is refused as a reply.
TEST(ArtNetPackets, StoredSamplesAreReadWithinTheirBytes)
{
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(KESTRANE_ARTNET_DATA_DIR))
    {
        const std::string name = entry.path().filename().string();
        const std::string content = ReadFile(entry.path().string());
        const std::vector<std::uint8_t> bytes(content.begin(), content.end());
        ArtPollReplyInfo reply;
        ArtPollInfo poll;
        // The prefix of the file name is the expected verdict, so a new sample must be named for
        // the reader that should accept it.
        EXPECT_EQ(ParseArtPollReply(bytes.data(), bytes.size(), reply), name.rfind("reply-", 0) == 0) << name;
        EXPECT_EQ(ParseArtPoll(bytes.data(), bytes.size(), poll), name.rfind("poll-", 0) == 0) << name;
        ++files;
    }
    // Without this floor an empty directory would pass with nothing read.
    EXPECT_GE(files, 4);
}
} // namespace
