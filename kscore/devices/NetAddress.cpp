/*
 * Reads socket addresses from settings text by splitting at the first colon and leaving the dotted
 * quad to SocketAddress::FromText.
 */
#include "kscore/devices/NetAddress.h"

#include "kscore/lib/util/NumberScan.h"

#include <string>

namespace net {
namespace {
std::uint16_t portFromText(std::string_view text)
{
    const int port = LeadingInt(text);
    // Checked before narrowing, so that 70000 becomes port 0 instead of wrapping to 4464.
    return port > 0 && port <= 0xFFFF ? static_cast<std::uint16_t>(port) : 0;
}
} // namespace

bool AddressFromText(std::string_view addressText, std::uint16_t port, SocketAddress &address)
{
    if (SocketAddress::FromText(std::string(addressText), port, address))
        return true;
    address = SocketAddress{0, port};
    return false;
}

bool AddressFromText(std::string_view text, SocketAddress &address)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return AddressFromText(text, portFromText(text), address);
    return AddressFromText(text.substr(0, colon), portFromText(text.substr(colon + 1)), address);
}
} // namespace net
