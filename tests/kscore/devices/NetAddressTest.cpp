/*
 * Checks how texts become an IPv4 address and port, with the first octet in the highest byte, and
 * how addresses are written back as text. A refused text still sets the result, to ip 0 and the
 * port, so callers must go by the returned flag.
 */
#include "kscore/devices/NetAddress.h"

#include <gtest/gtest.h>

namespace {
TEST(NetAddress, ReadsAddressColonPortTexts)
{
    struct Case
    {
        const char *text;
        bool valid;
        std::uint32_t ip;
        std::uint16_t port;
    };
    // A port outside 0 to 65535 becomes 0 and is not cut to 16 bits: 70000 would otherwise read as
    // 4464.
    const Case cases[] = {
        {"10.0.0.5:6000", true, 0x0A000005, 6000},
        {"127.0.0.1:6454", true, 0x7F000001, 6454},
        // Without a colon the text is both the address and, by its leading digits, the port.
        {"127.0.0.1", true, 0x7F000001, 127},
        {"8000", false, 0, 8000},
        {"lighting-desk:8000", false, 0, 8000},
        {"10.0.0.5:", true, 0x0A000005, 0},
        {"10.0.0.5:70000", true, 0x0A000005, 0},
        {"10.0.0.5:-1", true, 0x0A000005, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : cases)
    {
        // Starting from 1 and 1 shows that the zeros expected below were really written.
        SocketAddress address{1, 1};
        EXPECT_EQ(net::AddressFromText(c.text, address), c.valid) << c.text;
        EXPECT_EQ(address, (SocketAddress{c.ip, c.port})) << c.text;
    }
}

TEST(NetAddress, BuildsFromPartsAndKnowsTheSpecialAddresses)
{
    SocketAddress address;
    EXPECT_TRUE(net::AddressFromText("2.255.255.255", 6454, address));
    EXPECT_EQ(address, (SocketAddress{0x02FFFFFF, 6454}));
    EXPECT_FALSE(net::AddressFromText("2.255.255", 6454, address));
    EXPECT_EQ(address, (SocketAddress{0, 6454}));
    EXPECT_EQ(net::AddressFrom(0x7F000001, 80).ToText(), "127.0.0.1:80");
    EXPECT_TRUE(net::BroadcastAddress(6454).IsLimitedBroadcast());
    EXPECT_EQ(net::AnyAddress(6454).ToText(), "0.0.0.0:6454");
}
} // namespace
