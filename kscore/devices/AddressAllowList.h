#pragma once
// The peers the remote-control side talks to: a list of IPv4 addresses and networks as a setting writes
// it, "127.0.0.0/8, 10.0.0.2" (commas or spaces between entries; an address without a prefix length is
// that one address). Entries that are not addresses are left out and named by Invalid(). An empty list
// allows nobody.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AddressAllowList
{
public:
    AddressAllowList() = default;
    explicit AddressAllowList(std::string_view text);

    // Loopback only: the default of every remote-control setting.
    static AddressAllowList Loopback() { return AddressAllowList("127.0.0.0/8"); }

    bool Allows(std::uint32_t ip) const;
    // The entries that were not read, as written.
    const std::vector<std::string> &Invalid() const { return mInvalid; }
    std::size_t Size() const { return mNetworks.size(); }

private:
    struct Network
    {
        std::uint32_t ip;
        std::uint32_t mask;
    };
    std::vector<Network> mNetworks;
    std::vector<std::string> mInvalid;
};
