/*
 * Reads a setting's text into masked IPv4 networks and checks addresses against them. Networks are
 * stored with their mask already applied, so Allows needs one AND and one comparison for each.
 */
#include "kscore/devices/AddressAllowList.h"

#include "platform/IUdpSocket.h"

#include <charconv>

namespace {
bool readEntry(const std::string &entry, std::uint32_t &ip, std::uint32_t &mask)
{
    const std::size_t slash = entry.find('/');
    SocketAddress address;
    if (!SocketAddress::FromText(entry.substr(0, slash), 0, address))
        return false;
    int bits = 32;
    if (slash != std::string::npos)
    {
        const char *first = entry.data() + slash + 1;
        const char *last = entry.data() + entry.size();
        const auto [end, error] = std::from_chars(first, last, bits);
        if (error != std::errc() || end != last || first == last || bits < 0 || bits > 32)
            return false;
    }
    // A length of 8 shifts by 24 and gives 0xFF000000. Length 0 is handled apart, as shifting a
    // 32-bit value by 32 is undefined.
    mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
    ip = address.ip & mask;
    return true;
}
} // namespace

AddressAllowList::AddressAllowList(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t end = text.find_first_of(", \t", at);
        const std::string entry(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        // The comma and the space in ", " each end an entry, which leaves an empty one between
        // them.
        if (entry.empty())
            continue;
        Network network{};
        if (readEntry(entry, network.ip, network.mask))
            mNetworks.push_back(network);
        else
            mInvalid.push_back(entry);
    }
}

bool AddressAllowList::Allows(std::uint32_t ip) const
{
    for (const Network &network : mNetworks)
    {
        if ((ip & network.mask) == network.ip)
            return true;
    }
    return false;
}
