/*
 * Has an independent decoder confirm the Art-Net packets. A manager and a pooled driver send one
 * poll and three universes over loopback to a receiver owned by the test; the received bytes are
 * wrapped in a capture file, and tshark reads it twice, once in full and once as selected fields.
 * The manager has to be handed to the pool before the driver transmits, and the receiver bound
 * before the settings are filled, since its port goes into them.
 */
#include "kscore/devices/ArtNetManager.h"
#include "kscore/devices/DMXDriverClasses.h"
#include "kscore/devices/DMXDriverPool.h"

#include "platform/ClockTimer.h"
#include "platform/UdpSocket.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
// Only an upper limit for a slow machine: the receive loop ends as soon as the expected datagrams
// are in.
constexpr std::int64_t kGenerousMicros = 10'000'000;
constexpr std::uint32_t kSenderIp = 0x7F000001;
constexpr std::uint32_t kReceiverIp = 0x7F000002;

// High byte first, as IP and UDP headers need it: 558 becomes 02 2e.
void put16be(std::string &out, unsigned value)
{
    out += char(value >> 8);
    out += char(value & 0xFF);
}

// Low byte first, for the capture file's own headers. A reader learns the byte order from the
// file's first word, so every later header field has to keep to it.
void put32le(std::string &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// A capture file (pcap, raw IPv4 frames) of UDP datagrams as they crossed loopback, so the packet
// analyser decodes exactly the bytes our sockets carried.
std::string pcapOf(const std::vector<Datagram> &datagrams, std::uint16_t port)
{
    std::string file;
    put32le(file, 0xA1B2C3D4);
    // The length is given because the literal holds zero bytes; without it the string would end
    // after the first byte.
    file += std::string("\x02\x00\x04\x00", 4);
    put32le(file, 0);
    put32le(file, 0);
    put32le(file, 65535);
    put32le(file, 101); // raw IP
    // Each frame is stamped one second after the one before, which keeps them in order of arrival.
    std::uint32_t second = 1;
    for (const Datagram &datagram : datagrams)
    {
        std::string frame;
        // 20 bytes of IP header and 8 of UDP header: a 530-byte ArtDmx gives 558 here and 538 in
        // the UDP length.
        const unsigned total = 20 + 8 + unsigned(datagram.bytes.size());
        frame += std::string("\x45\x00", 2);
        put16be(frame, total);
        frame += std::string("\x00\x00\x40\x00\x40\x11\x00\x00", 8);
        put16be(frame, kSenderIp >> 16);
        put16be(frame, kSenderIp & 0xFFFF);
        put16be(frame, kReceiverIp >> 16);
        put16be(frame, kReceiverIp & 0xFFFF);
        put16be(frame, port);
        put16be(frame, port);
        put16be(frame, 8 + unsigned(datagram.bytes.size()));
        put16be(frame, 0); // no UDP checksum
        frame.append(datagram.bytes.begin(), datagram.bytes.end());
        put32le(file, second++);
        put32le(file, 0);
        // Captured length and original length are equal, which tells the reader that no frame was
        // cut short.
        put32le(file, std::uint32_t(frame.size()));
        put32le(file, std::uint32_t(frame.size()));
        file += frame;
    }
    return file;
}

// Our ArtPoll and ArtDmx datagrams, received over loopback, decoded by tshark's Art-Net dissector: it
// must read every field as we meant it and find nothing malformed.
TEST(ArtNetDissector, TsharkDecodesOurDatagramsWithoutComplaint)
{
    std::string version;
    // A missing tshark fails the test instead of skipping it, so the decode cannot go unrun
    // unnoticed.
    ASSERT_EQ(RunCommand("tshark -v 2>/dev/null", version), 0)
        << "tshark is not installed (Debian package tshark): the independent decode did not run";

    UdpSocket receiver;
    // Port 0 lets the system pick a free one. The manager then uses the same number on the other
    // loopback address, so the two binds do not collide.
    ASSERT_TRUE(receiver.Bind({kReceiverIp, 0}));
    ArtNetSettings settings;
    settings.port = receiver.LocalAddress().port;
    // Both output networks point at the one receiver, so each Transmit arrives there twice.
    settings.pollIp = settings.firstOutputIp = settings.secondOutputIp = kReceiverIp;
    settings.listenIp = kSenderIp;
    ArtNetManager manager(settings, ArtNetManager::OpenSocket());
    DMXDriverRegistry registry;
    RegisterDMXDriverClasses(registry);
    DMXDriverPool pool(registry);
    pool.SetServices({&manager});
    DMXDriver *driver = pool.GetDriver("ART-NET-OUTPUT, 0, 1, 5");
    ASSERT_NE(driver, nullptr);
    driver->SetOutput(0, 128);
    driver->SetOutput(511, 255);
    ASSERT_TRUE(manager.SendPoll());
    for (int pass = 0; pass < 3; ++pass)
        driver->Transmit();

    std::vector<Datagram> datagrams;
    const Deadline deadline(MonotonicClock::Instance(), kGenerousMicros);
    Datagram datagram;
    // One poll plus three passes to two networks makes 7. The deadline turns a lost datagram into
    // a failed count below instead of an endless wait.
    while (datagrams.size() < 7 && !deadline.Expired())
    {
        if (receiver.Receive(datagram, deadline.RemainingMicros()) == ReceiveResult::Received)
            datagrams.push_back(datagram);
    }
    ASSERT_EQ(datagrams.size(), 7u);

    TempDir dir("artnet-dissect");
    const std::string capture = dir.file("artnet.pcap");
    WriteFile(capture, pcapOf(datagrams, settings.port));
    // The dissector is registered on port 6454; ours is a test port, so it is told to decode that as Art-Net.
    const std::string decode =
        "tshark -n -r " + capture + " -d udp.port==" + std::to_string(settings.port) + ",artnet ";
    std::string verbose;
    // Error output is merged in, so that a failure message shows what tshark complained about.
    ASSERT_EQ(RunCommand(decode + "-V 2>&1", verbose), 0) << verbose;
    EXPECT_EQ(verbose.find("Malformed"), std::string::npos) << verbose;
    EXPECT_EQ(verbose.find("Expert Info"), std::string::npos) << verbose;
    // The analyser shows each slot as a percentage, 16 to a row: channel 1 at half, channel 512 full.
    auto count = [&](const std::string &what) {
        std::size_t found = 0;
        for (std::size_t at = verbose.find(what); at != std::string::npos; at = verbose.find(what, at + 1))
            ++found;
        return found;
    };
    // 128 of 255 is 50.2%, shown as 50%. Six matches are three passes on two networks.
    EXPECT_EQ(count("0x001:  50%  0%  0%"), 6u) << verbose;
    EXPECT_EQ(count("0% FL \n"), 6u) << verbose;

    std::string fields;
    ASSERT_EQ(RunCommand(decode +
                             "-T fields -E separator=, -e artnet.header.opcode -e artnet.header.protver "
                             "-e artnet.output.sequence -e artnet.output.universe -e artnet.output.length "
                             "2>/dev/null",
                         fields),
              0);
    // The poll has no output fields, hence the empty columns. Universe 21 is 0x15, from sub-net 1
    // and universe 5, and each sequence number appears twice because both networks get the same
    // packet.
    EXPECT_EQ(fields, "0x2000,14,,,\n"
                      "0x5000,14,1,21,512\n0x5000,14,1,21,512\n"
                      "0x5000,14,2,21,512\n0x5000,14,2,21,512\n"
                      "0x5000,14,3,21,512\n0x5000,14,3,21,512\n");
}
} // namespace
