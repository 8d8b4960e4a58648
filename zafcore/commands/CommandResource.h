#pragma once
// The record of a command resource (ResourceType::ZafCommand): u16 bitmap resource id, u8 key, u16
// modifier word, then the menu path, the caption and the description as NUL-ended UTF-16 texts;
// little-endian and packed. Anything after the third text is not read.

#include "platform/Types.h"

#include <optional>
#include <string>
#include <vector>

struct CommandResourceFields
{
    WORD bitmapId = 0;
    // A key code: the byte widened without a sign, so codes from 0x80 up stay key codes.
    WORD key = 0;
    WORD modifiers = 0;
    std::u16string menuPath;
    std::u16string caption;
    std::u16string description;
};

// Nothing when the record is shorter than its fixed fields or a text runs off its end without a NUL.
std::optional<CommandResourceFields> ReadCommandResource(const std::vector<BYTE> &bytes);
