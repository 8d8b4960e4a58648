#pragma once
// A key that the user binds to an action: a modifier word and a key word. The accelerator word of a
// command uses the same modifier bits (key << 16 | modifiers).

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "zaf/interfaces/IBinStream.h"

class ShortcutKey
{
public:
    // Modifier bits.
    static constexpr DWORD Ctrl = 0x1;
    static constexpr DWORD Shift = 0x2;
    static constexpr DWORD Alt = 0x4;
    // The key word is a function-key number (1 for F1).
    static constexpr DWORD FunctionKey = 0x8;
    // The key word is a virtual-key code; without either bit it is a character (1 to 26: A to Z).
    static constexpr DWORD VirtualKey = 0x10;

    ShortcutKey() = default;
    ShortcutKey(DWORD modifiers, DWORD key) : mModifiers(modifiers), mKey(key) {}
    // Ctrl and the character, taken as a signed 8-bit number.
    explicit ShortcutKey(char character);

    DWORD Modifiers() const { return mModifiers; }
    DWORD Key() const { return mKey; }

    // The accelerator word of a command: key << 16 | modifiers, each cut to 16 bits.
    DWORD Accelerator() const { return (mKey & 0xFFFF) << 16 | (mModifiers & 0xFFFF); }
    static ShortcutKey FromAccelerator(DWORD accelerator)
    {
        return {accelerator & 0xFFFF, accelerator >> 16};
    }

    // "Ctrl+", "Shift+", "Alt+" for the modifiers, then "F" and the number of a function key, the
    // name of a known virtual key (nothing for others), or the character (A to Z for 1 to 26).
    ORX::String GetText() const;

    // Stream form: the modifier word, then the key word, each a u32. Write answers the first failure,
    // else the stream's status; Read changes the key only when both words were read.
    HRESULT Write(IBinOutStream *stream) const;
    HRESULT Read(IBinInStream *stream);

    friend bool operator==(const ShortcutKey &, const ShortcutKey &) = default;

private:
    DWORD mModifiers = 0;
    DWORD mKey = 0;
};
