#pragma once
// Where Art-Net traffic goes: the poll's broadcast address, the two networks every universe is sent to,
// the local address the node replies are received on, and the UDP port of all of them. Stored per user
// in the registry under HKCU "SOFTWARE\Kestrane\Art-Net", so a test (or a site with another network
// plan) points them elsewhere; a missing or unreadable value keeps its default.

#include "platform/IUdpSocket.h"

#include <cstdint>

struct ArtNetSettings
{
    std::uint32_t pollIp = 0x0AFFFFFF;         // 10.255.255.255
    std::uint32_t firstOutputIp = 0x0AFFFFFF;  // 10.255.255.255
    std::uint32_t secondOutputIp = 0x02FFFFFF; // 2.255.255.255
    std::uint32_t listenIp = 0;                // every local address
    std::uint16_t port = 6454;

    SocketAddress PollAddress() const { return {pollIp, port}; }
    SocketAddress FirstOutputAddress() const { return {firstOutputIp, port}; }
    SocketAddress SecondOutputAddress() const { return {secondOutputIp, port}; }
    SocketAddress ListenAddress() const { return {listenIp, port}; }

    // The stored settings over the defaults. Addresses are dotted-quad texts (values "PollAddress",
    // "OutputAddress", "SecondOutputAddress", "ListenAddress"), the port a number ("Port", 1 to 65535).
    static ArtNetSettings Load();
    // Writes every value; false when the registry refused.
    bool Store() const;
};
