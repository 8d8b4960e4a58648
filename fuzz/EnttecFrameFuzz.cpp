// Fuzz target: any bytes received from an Enttec-protocol widget, fed to the message reader in blocks cut
// where the first bytes say (as reads from the serial port cut them). A crash, a sanitizer report or a trap
// is a finding: a message longer than the reader takes, messages that depend on where the blocks were cut,
// or a message that is not in the bytes received as its frame. A run:
//     bin/EnttecFrameFuzz -max_total_time=60 /tmp/enttec-corpus

#include "kscore/devices/EnttecMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
using Message = std::pair<std::uint8_t, std::vector<std::uint8_t>>;

std::vector<Message> Receive(const std::vector<std::uint8_t> &bytes, const std::vector<std::size_t> &cuts)
{
    std::vector<Message> messages;
    EnttecReceiver receiver([&](std::uint8_t label, const std::vector<std::uint8_t> &data) {
        messages.emplace_back(label, data);
    });
    std::size_t at = 0;
    for (std::size_t cut : cuts)
    {
        const std::size_t count = std::min(cut, bytes.size() - at);
        // Each block in a buffer of its own size, so a read past a block is seen.
        const std::vector<std::uint8_t> block(bytes.begin() + at, bytes.begin() + at + count);
        receiver.Feed(block.data(), block.size());
        at += count;
    }
    const std::vector<std::uint8_t> rest(bytes.begin() + at, bytes.end());
    receiver.Feed(rest.data(), rest.size());
    return messages;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte: how many block lengths follow (at most 15); each length byte is one block.
    if (size == 0)
        return 0;
    const std::size_t cutCount = std::min<std::size_t>(data[0] & 0x0F, size - 1);
    const std::vector<std::size_t> cuts(data + 1, data + 1 + cutCount);
    const std::vector<std::uint8_t> bytes(data + 1 + cutCount, data + size);

    const std::vector<Message> whole = Receive(bytes, {});
    if (Receive(bytes, cuts) != whole)
        __builtin_trap();
    for (const auto &[label, message] : whole)
    {
        if (message.size() > EnttecReceiver::kMaxData)
            __builtin_trap();
        const std::vector<std::uint8_t> frame = MakeEnttecMessage(label, message.data(), message.size());
        if (std::search(bytes.begin(), bytes.end(), frame.begin(), frame.end()) == bytes.end())
            __builtin_trap();
    }
    return 0;
}
