#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Two network namespaces joined by a veth pair, each end holding an address on the 10.x and on the 2.x
// Art-Net network, made for one test and deleted with everything in them when it goes.
class NamespacePair
{
public:
    NamespacePair()
        : a("kestrane-artnet-a-" + std::to_string(getpid())),
          b("kestrane-artnet-b-" + std::to_string(getpid()))
    {
        const std::string endA = "ksa" + std::to_string(getpid());
        const std::string endB = "ksb" + std::to_string(getpid());
        made = run("ip netns add " + a) && run("ip netns add " + b) &&
               run("ip link add " + endA + " netns " + a + " type veth peer name " + endB + " netns " + b) &&
               run("ip -n " + a + " addr add 10.0.0.1/8 brd + dev " + endA) &&
               run("ip -n " + a + " addr add 2.0.0.1/8 brd + dev " + endA) &&
               run("ip -n " + b + " addr add 10.0.0.2/8 brd + dev " + endB) &&
               run("ip -n " + b + " addr add 2.0.0.2/8 brd + dev " + endB) &&
               run("ip -n " + a + " link set lo up") && run("ip -n " + b + " link set lo up") &&
               run("ip -n " + a + " link set " + endA + " up") &&
               run("ip -n " + b + " link set " + endB + " up");
    }
    ~NamespacePair()
    {
        // Deleting a namespace deletes its end of the pair, and with it the other end.
        std::string ignored;
        RunCommand("ip netns del " + a + " 2>&1", ignored);
        RunCommand("ip netns del " + b + " 2>&1", ignored);
    }

    const std::string a;
    const std::string b;
    bool made = false;
    std::string log;

private:
    bool run(const std::string &command)
    {
        std::string output;
        const int status = RunCommand(command + " 2>&1", output);
        log += command + ": " + output + "\n";
        return status == 0;
    }
};

// The driver in one namespace, with the Art-Net settings at their defaults (10.255.255.255 and
// 2.255.255.255, port 6454), and a receiver in the other: every pass reaches it once over each network.
TEST(ArtNetNamespace, ADriverOnTheArtNetNetworksReachesAReceiverOnThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making network namespaces needs root; the loopback tests cover the same bytes";
    std::string output;
    if (RunCommand("ip netns list 2>&1", output) != 0)
        GTEST_SKIP() << "ip netns is not available (" << output
                     << "); the loopback tests cover the same bytes";
    // The loopback guard lets traffic through only when it can tell the test's namespace from the host's,
    // by comparing it with that of process 1; where process 1's is hidden it refuses every packet.
    const char *preload = std::getenv("LD_PRELOAD");
    struct stat init;
    if (preload && std::strstr(preload, "netguard") && stat("/proc/1/ns/net", &init) != 0)
        GTEST_SKIP()
            << "netguard is preloaded and /proc/1/ns/net is not readable here, so the guard cannot see "
               "that the namespaces are the test's own; run the program without it to cover this";
    NamespacePair pair;
    ASSERT_TRUE(pair.made) << pair.log;

    constexpr int kPasses = 3;
    FILE *receiver = popen(("ip netns exec " + pair.b + " " KESTRANE_ARTNET_PEER " receive " +
                            std::to_string(2 * kPasses) + " 20")
                               .c_str(),
                           "r");
    ASSERT_NE(receiver, nullptr);
    char line[128];
    const bool ready = std::fgets(line, sizeof line, receiver) && std::string(line) == "ready\n";
    std::string sender;
    const int sent = ready ? RunCommand("ip netns exec " + pair.a + " " KESTRANE_ARTNET_PEER " send " +
                                            std::to_string(kPasses) + " 2>&1",
                                        sender)
                           : -1;
    std::vector<std::string> received;
    while (std::fgets(line, sizeof line, receiver))
        received.push_back(line);
    EXPECT_EQ(pclose(receiver), 0);
    ASSERT_TRUE(ready) << "the receiver did not start";
    EXPECT_EQ(sent, 0) << sender;
    EXPECT_EQ(sender, "status ''\n");
    // 530 bytes, SubUni 0x15, Net 0, and channel 1 (byte 18) at 128.
    EXPECT_EQ(received, std::vector<std::string>(2 * kPasses, "530 21 0 128\n"));
}
} // namespace
