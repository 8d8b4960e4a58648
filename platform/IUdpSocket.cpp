/*
 * Converts between IPv4 text and the host-order address and port that SocketAddress holds, leaving
 * the parsing to inet_pton.
 */
#include "platform/IUdpSocket.h"

#include <arpa/inet.h>

bool SocketAddress::FromText(const std::string &text, std::uint16_t port, SocketAddress &address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    // inet_pton answers in network order; the shifts in IpText need host order.
    address = SocketAddress{ntohl(parsed.s_addr), port};
    return true;
}

std::string SocketAddress::ToText() const
{
    return IpText() + ":" + std::to_string(port);
}

std::string SocketAddress::IpText() const
{
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
           std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF);
}
