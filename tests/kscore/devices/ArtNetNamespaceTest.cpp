// Art-Net on the real wire: a sender and a receiver in two network namespaces of the test's own, joined by
// a veth pair, with the Art-Net settings at their defaults (10.255.255.255 and 2.255.255.255, port 6454).

#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/NetworkNamespaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {
// One ArtDmx datagram as the receiving peer saw it.
struct ReceivedDmx
{
    int size = 0;
    int subUni = 0;
    int net = 0;
    int level = 0; // slot 1
    int sequence = 0;
    int network = 0; // the first byte of the sender's address: 10 or 2
    long long arrivalMicros = 0;
};

struct PeerRun
{
    bool ready = false;
    int sendStatus = -1;
    int receiveStatus = -1;
    std::string sender;
    std::vector<ReceivedDmx> received;
};

// The receiving peer in namespace b waits for `count` ArtDmx datagrams while the sending peer in namespace
// a runs the mode with the argument.
PeerRun RunPeers(const NamespacePair &pair, const std::string &sendMode, int argument, int count)
{
    PeerRun run;
    FILE *receiver = popen(
        pair.Exec(pair.b, KESTRANE_ARTNET_PEER " receive " + std::to_string(count) + " 20").c_str(), "r");
    if (!receiver)
        return run;
    char line[160];
    run.ready = std::fgets(line, sizeof line, receiver) && std::string(line) == "ready\n";
    if (run.ready)
        run.sendStatus = RunCommand(
            pair.Exec(pair.a, KESTRANE_ARTNET_PEER " " + sendMode + " " + std::to_string(argument)) + " 2>&1",
            run.sender);
    while (std::fgets(line, sizeof line, receiver))
    {
        ReceivedDmx dmx;
        std::istringstream(line) >> dmx.size >> dmx.subUni >> dmx.net >> dmx.level >> dmx.sequence >>
            dmx.network >> dmx.arrivalMicros;
        run.received.push_back(dmx);
    }
    run.receiveStatus = pclose(receiver);
    return run;
}

class ArtNetNamespace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string blocker = NamespacePair::Blocker();
        if (!blocker.empty())
            GTEST_SKIP() << blocker << "; the loopback tests cover the same bytes";
        pair = std::make_unique<NamespacePair>();
        ASSERT_TRUE(pair->made) << pair->log;
    }

    // Both peers ended well, the sender's driver reports nothing, and the receiver got the datagrams, each a
    // 530-byte ArtDmx for SubUni 0x15, Net 0 with slot 1 at 128.
    static void ExpectCleanRun(const PeerRun &run, std::size_t datagrams)
    {
        ASSERT_TRUE(run.ready) << "the receiver did not start";
        EXPECT_EQ(run.receiveStatus, 0);
        EXPECT_EQ(run.sendStatus, 0) << run.sender;
        EXPECT_EQ(run.sender, "status ''\n");
        ASSERT_EQ(run.received.size(), datagrams);
        for (std::size_t i = 0; i < run.received.size(); ++i)
        {
            const ReceivedDmx &dmx = run.received[i];
            EXPECT_EQ(dmx.size, 530) << "datagram " << i;
            EXPECT_EQ(dmx.subUni, 0x15) << "datagram " << i;
            EXPECT_EQ(dmx.net, 0) << "datagram " << i;
            EXPECT_EQ(dmx.level, 128) << "datagram " << i;
        }
    }

    std::unique_ptr<NamespacePair> pair;
};

// The driver alone: every transmit reaches the receiver once over each network.
TEST_F(ArtNetNamespace, ADriverOnTheArtNetNetworksReachesAReceiverOnThem)
{
    constexpr int kPasses = 3;
    const PeerRun run = RunPeers(*pair, "send", kPasses, 2 * kPasses);
    ExpectCleanRun(run, 2 * kPasses);
}

// The engine's own thread: dimmer 1 patched to channel 1, channel 1 at 50 %, universe 1 handed to
// "ART-NET-OUTPUT, 0, 1, 5". Each pass reaches both networks with the next sequence byte, and the passes
// come at the engine's rate of one every 10 ms.
TEST_F(ArtNetNamespace, TheEnginesPassesReachBothNetworksAtItsRate)
{
    constexpr int kPasses = 40;
    const PeerRun run = RunPeers(*pair, "engine-send", kPasses + 5, 2 * kPasses);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanRun(run, 2 * kPasses));

    std::map<int, std::vector<ReceivedDmx>> byNetwork;
    for (const ReceivedDmx &dmx : run.received)
        byNetwork[dmx.network].push_back(dmx);
    for (const int network : {10, 2})
    {
        const std::vector<ReceivedDmx> &got = byNetwork[network];
        ASSERT_GE(got.size(), std::size_t(kPasses - 1)) << "network " << network;
        std::vector<double> gapsMs;
        for (std::size_t i = 1; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].sequence, got[i - 1].sequence % 255 + 1)
                << "network " << network << ", datagram " << i << ": one per pass, none lost";
            gapsMs.push_back(double(got[i].arrivalMicros - got[i - 1].arrivalMicros) / 1000.0);
        }
        // Passes wait for their 10 ms deadlines, so they never come in bursts; a late one is followed by a
        // short gap, which leaves the median at the period. The bounds leave room for a loaded machine's
        // delays at the receiver.
        const double spanMs = double(got.back().arrivalMicros - got.front().arrivalMicros) / 1000.0;
        EXPECT_GE(spanMs, 8.0 * double(got.size() - 1)) << "network " << network;
        std::nth_element(gapsMs.begin(), gapsMs.begin() + gapsMs.size() / 2, gapsMs.end());
        const double medianMs = gapsMs[gapsMs.size() / 2];
        EXPECT_GT(medianMs, 7.0) << "network " << network;
        EXPECT_LT(medianMs, 13.0) << "network " << network;
    }
}

// An independent reader of the wire: tshark captures on the receiving end of the pair while the engine
// sends, and its Art-Net dissector decodes every datagram without complaint, with the universe, the
// sequence of each pass on both networks and channel 1 at half.
TEST_F(ArtNetNamespace, TsharkOnTheWireDecodesTheEnginesDatagrams)
{
    std::string version;
    ASSERT_EQ(RunCommand("tshark -v 2>/dev/null", version), 0)
        << "tshark is not installed (Debian package tshark): the independent decode did not run";
    constexpr int kPasses = 10;
    TempDir dir("artnet-wire");
    const std::string capture = dir.file("engine.pcap");
    FILE *tshark =
        popen((pair->Exec(pair->b, "tshark -n -i " + pair->endB + " -f \"udp port 6454\" -c " +
                                       std::to_string(2 * kPasses) + " -a duration:20 -w " + capture) +
               " 2>&1")
                  .c_str(),
              "r");
    ASSERT_NE(tshark, nullptr);
    std::string said;
    char line[256];
    bool capturing = false;
    while (!capturing && std::fgets(line, sizeof line, tshark))
    {
        said += line;
        capturing = std::string(line).rfind("Capturing on", 0) == 0;
    }
    std::string sender;
    const int sent = capturing ? RunCommand(pair->Exec(pair->a, KESTRANE_ARTNET_PEER " engine-send " +
                                                                    std::to_string(kPasses + 5)) +
                                                " 2>&1",
                                            sender)
                               : -1;
    while (std::fgets(line, sizeof line, tshark))
        said += line;
    EXPECT_EQ(pclose(tshark), 0) << said;
    ASSERT_TRUE(capturing) << said;
    EXPECT_EQ(sent, 0) << sender;

    const std::string decode = "tshark -n -r " + capture + " ";
    std::string verbose;
    ASSERT_EQ(RunCommand(decode + "-V 2>&1", verbose), 0) << verbose;
    EXPECT_EQ(verbose.find("Malformed"), std::string::npos) << verbose;
    EXPECT_EQ(verbose.find("Expert Info"), std::string::npos) << verbose;
    // The analyser shows each slot as a percentage, 16 to a row.
    std::size_t halves = 0;
    for (std::size_t at = verbose.find("0x001:  50%  0%"); at != std::string::npos;
         at = verbose.find("0x001:  50%  0%", at + 1))
        ++halves;
    EXPECT_EQ(halves, std::size_t(2 * kPasses)) << verbose;

    std::string fields;
    ASSERT_EQ(
        RunCommand(decode +
                       "-T fields -E separator=, -e ip.src -e artnet.header.opcode -e artnet.header.protver "
                       "-e artnet.output.sequence -e artnet.output.universe -e artnet.output.length "
                       "2>/dev/null",
                   fields),
        0);
    // The universe's sequence starts at 1 and each pass sends the same packet to the 10.x and the 2.x
    // network.
    std::string expected;
    for (int pass = 0; pass < kPasses; ++pass)
        for (const char *source : {"10.0.0.1", "2.0.0.1"})
            expected += std::string(source) + ",0x5000,14," + std::to_string(pass + 1) + ",21,512\n";
    EXPECT_EQ(fields, expected);
}
} // namespace
