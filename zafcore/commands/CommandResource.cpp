/*
 * Decodes the bytes of a command resource: the fixed fields first, then the texts in sequence,
 * with one running offset that a successful text read moves on.
 */
#include "zafcore/commands/CommandResource.h"

namespace {
constexpr std::size_t kFixedSize = 5;

WORD u16At(const std::vector<BYTE> &bytes, std::size_t at)
{
    // Low byte first: 0x34, 0x12 gives 0x1234. The caller makes sure that at + 1 is within the
    // bytes.
    return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

// Reads a NUL-ended UTF-16 text at *at and moves *at past its NUL; false when no NUL comes in time.
bool readText(const std::vector<BYTE> &bytes, std::size_t *at, std::u16string *text)
{
    // Both bytes of a unit must exist, so an odd byte at the end is not read.
    for (std::size_t i = *at; i + 1 < bytes.size(); i += 2)
    {
        const char16_t c = u16At(bytes, i);
        if (c == 0)
        {
            *at = i + 2;
            return true;
        }
        *text += c;
    }
    return false;
}
} // namespace

std::optional<CommandResourceFields> ReadCommandResource(const std::vector<BYTE> &bytes)
{
    if (bytes.size() < kFixedSize)
        return std::nullopt;
    CommandResourceFields fields;
    fields.bitmapId = u16At(bytes, 0);
    fields.key = bytes[2];
    fields.modifiers = u16At(bytes, 3);
    std::size_t at = kFixedSize;
    if (!readText(bytes, &at, &fields.menuPath) || !readText(bytes, &at, &fields.caption) ||
        !readText(bytes, &at, &fields.description))
        return std::nullopt;
    return fields;
}
