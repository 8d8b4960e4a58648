#pragma once
// A growable set of bits with searches for set and clear bits and range operations. Bit i is bit
// (i mod 32) of word i / 32; bits beyond the field read as clear, and changing one grows the
// field in blocks of blockWords words.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

class TBitField
{
public:
    static constexpr DWORD kNone = ~DWORD(0);
    static constexpr DWORD kDefaultBlockWords = 32;

    TBitField() = default;
    // A block of 0 words counts as 1.
    explicit TBitField(DWORD bits, DWORD block = kDefaultBlockWords);
    TBitField(const TBitField &other);
    // Takes the other field's size and bits; keeps its own growth block.
    TBitField &operator=(const TBitField &other);
    virtual ~TBitField() = default;

    // Each answers the bit's new value, growing the field when the bit lies beyond it.
    bool Set(DWORD i);
    bool Clear(DWORD i);
    bool SetTo(DWORD i, bool value);
    bool Toggle(DWORD i);
    bool IsSet(DWORD i) const;

    void ClearAll();
    void SetAll();
    void Invert();
    // Bits first to last inclusive; nothing changes when first lies after last (the field may
    // still grow to hold last).
    void SetRange(DWORD first, DWORD last);
    void ClearRange(DWORD first, DWORD last);
    void ToggleRange(DWORD first, DWORD last);

    // The lowest bit equal to value, or kNone. Starts a search that FindNext continues.
    DWORD FindFirst(bool value);
    DWORD FindNext(bool value);
    // The highest bit equal to value, or kNone.
    DWORD FindLast(bool value) const;
    DWORD CountSet() const;

    // Grows the field to at least n words, rounded up to the growth block; new words are clear.
    void EnsureWords(DWORD n);

    std::uint64_t BitCount() const { return bitCount; }
    DWORD WordCount() const { return static_cast<DWORD>(words.size()); }
    DWORD BlockWords() const { return blockWords; }

private:
    enum class RangeOp
    {
        Set,
        Clear,
        Toggle
    };
    void ApplyRange(DWORD first, DWORD last, RangeOp op);
    DWORD Scan(bool value);

    std::vector<DWORD> words;
    // 64 bits wide: a field grown to hold bit 0xFFFFFFFF has 2^32 bits.
    std::uint64_t bitCount = 0;
    DWORD scanWord = 0;
    DWORD scanBit = 0;
    DWORD blockWords = kDefaultBlockWords;
};
