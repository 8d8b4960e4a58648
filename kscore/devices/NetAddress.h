#pragma once
// Socket addresses as the remote-control and driver settings write them: "10.0.0.5:6000", an address
// and a port, a 32-bit address, or the broadcast and any addresses.

#include "platform/IUdpSocket.h"

#include <cstdint>
#include <string_view>

namespace net {
// An address text, a colon and a port. Without a colon the whole text is read both as the address and,
// by its leading digits, as the port. An address that is not a dotted quad reads as 0.0.0.0; false then,
// with the port still read.
bool AddressFromText(std::string_view text, SocketAddress &address);
// A dotted-quad address text and a port; false (address 0.0.0.0) when the text is not one.
bool AddressFromText(std::string_view addressText, std::uint16_t port, SocketAddress &address);
inline SocketAddress AddressFrom(std::uint32_t ip, std::uint16_t port)
{
    return SocketAddress{ip, port};
}
inline SocketAddress BroadcastAddress(std::uint16_t port)
{
    return SocketAddress{0xFFFFFFFFu, port};
}
inline SocketAddress AnyAddress(std::uint16_t port)
{
    return SocketAddress{0, port};
}
} // namespace net
