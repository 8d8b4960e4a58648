// Two instances on the real wire: each in a network namespace of the test's own, joined by a veth pair,
// announces its server by the beacon, finds the other's in its map and sends it a command by name.

#include "tests/common/TestSupport.h"
#include "tests/kscore/devices/NetworkNamespaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
// The lines a peer printed, in order of text: its find and its receipt come in either order.
std::vector<std::string> sortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(RemoteNamespace, TwoInstancesFindEachOtherAndDeliverGo)
{
    const std::string blocker = NamespacePair::Blocker();
    if (!blocker.empty())
        GTEST_SKIP() << blocker << "; the loopback test of two instances covers the same path";
    NamespacePair pair;
    ASSERT_TRUE(pair.made) << pair.log;

    FILE *alpha = popen((pair.Exec(pair.a, KESTRANE_REMOTE_PEER " Alpha Bravo 20") + " 2>&1").c_str(), "r");
    ASSERT_NE(alpha, nullptr);
    std::string bravoSaid;
    const int bravoStatus =
        RunCommand(pair.Exec(pair.b, KESTRANE_REMOTE_PEER " Bravo Alpha 20") + " 2>&1", bravoSaid);
    std::string alphaSaid;
    char line[512];
    while (std::fgets(line, sizeof line, alpha))
        alphaSaid += line;
    const int alphaStatus = pclose(alpha);

    EXPECT_EQ(alphaStatus, 0) << alphaSaid;
    EXPECT_EQ(bravoStatus, 0) << bravoSaid;
    // Each found the other at its end of the pair, and the line arrived as "Go": the LF of its CR LF did
    // not begin a next line.
    EXPECT_EQ(sortedLines(alphaSaid), (std::vector<std::string>{"found 10.0.0.2:1234", "received Go"}))
        << alphaSaid;
    EXPECT_EQ(sortedLines(bravoSaid), (std::vector<std::string>{"found 10.0.0.1:1234", "received Go"}))
        << bravoSaid;
}
} // namespace
