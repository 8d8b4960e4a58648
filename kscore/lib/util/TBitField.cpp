/*
 * Keeps a growable set of bits in 32-bit words, bit i being bit i % 32 of word i / 32. Methods
 * that change a bit or a range first grow the array through EnsureWords, while the queries leave
 * its size alone. FindFirst and FindNext share a stored scan position, so a walk starts with
 * FindFirst.
 */
#include "kscore/lib/util/TBitField.h"

#include <algorithm>
#include <bit>

namespace {
constexpr DWORD kAllOnes = ~DWORD(0);

DWORD WordOf(DWORD bit)
{
    return bit / 32;
}

DWORD MaskOf(DWORD bit)
{
    return DWORD(1) << (bit % 32);
}

DWORD RoundUp(std::uint64_t n, DWORD block)
{
    // The sum is taken in 64 bits so it cannot wrap: 5 words in blocks of 4 become 8.
    return static_cast<DWORD>((n + block - 1) / block * block);
}
} // namespace

// A block of 0 becomes 1, which keeps RoundUp from dividing by zero.
TBitField::TBitField(DWORD bits, DWORD block) : blockWords(std::max<DWORD>(block, 1))
{
    EnsureWords(static_cast<DWORD>((std::uint64_t(bits) + 31) / 32));
}

TBitField::TBitField(const TBitField &other)
    : words(other.words), bitCount(other.bitCount), blockWords(other.blockWords)
{
}

TBitField &TBitField::operator=(const TBitField &other)
{
    words = other.words;
    bitCount = other.bitCount;
    // The scan restarts, since the old position belonged to the replaced bits. blockWords is not
    // taken over.
    scanWord = 0;
    scanBit = 0;
    return *this;
}

void TBitField::EnsureWords(DWORD n)
{
    if (n <= words.size())
        return;
    words.resize(RoundUp(n, blockWords), 0);
    bitCount = std::uint64_t(words.size()) * 32;
}

bool TBitField::Set(DWORD i)
{
    return SetTo(i, true);
}

bool TBitField::Clear(DWORD i)
{
    return SetTo(i, false);
}

bool TBitField::SetTo(DWORD i, bool value)
{
    // Clearing a bit past the end grows the array too.
    EnsureWords(WordOf(i) + 1);
    if (value)
        words[WordOf(i)] |= MaskOf(i);
    else
        words[WordOf(i)] &= ~MaskOf(i);
    return value;
}

bool TBitField::Toggle(DWORD i)
{
    EnsureWords(WordOf(i) + 1);
    words[WordOf(i)] ^= MaskOf(i);
    return (words[WordOf(i)] & MaskOf(i)) != 0;
}

bool TBitField::IsSet(DWORD i) const
{
    // A bit past the end reads as 0.
    return WordOf(i) < words.size() && (words[WordOf(i)] & MaskOf(i)) != 0;
}

void TBitField::ClearAll()
{
    std::fill(words.begin(), words.end(), 0);
}

void TBitField::SetAll()
{
    // Covers the words added by rounding up as well, so CountSet may then exceed the size asked
    // for.
    std::fill(words.begin(), words.end(), kAllOnes);
}

void TBitField::Invert()
{
    for (DWORD &w : words)
        w = ~w;
}

void TBitField::SetRange(DWORD first, DWORD last)
{
    ApplyRange(first, last, RangeOp::Set);
}

void TBitField::ClearRange(DWORD first, DWORD last)
{
    ApplyRange(first, last, RangeOp::Clear);
}

void TBitField::ToggleRange(DWORD first, DWORD last)
{
    ApplyRange(first, last, RangeOp::Toggle);
}

void TBitField::ApplyRange(DWORD first, DWORD last, RangeOp op)
{
    // Comes before the order test, so an empty range can still grow the array.
    EnsureWords(WordOf(last) + 1);
    if (first > last)
        return;
    const DWORD firstWord = WordOf(first);
    const DWORD lastWord = WordOf(last);
    // For 5..10 the masks are 0xFFFFFFE0 and 0x7FF. Both apply when the range lies in one word,
    // leaving 0x7E0.
    const DWORD firstMask = kAllOnes << (first % 32);
    const DWORD lastMask = kAllOnes >> (31 - last % 32);
    for (DWORD w = firstWord; w <= lastWord; ++w)
    {
        DWORD mask = kAllOnes;
        if (w == firstWord)
            mask &= firstMask;
        if (w == lastWord)
            mask &= lastMask;
        switch (op)
        {
        case RangeOp::Set:
            words[w] |= mask;
            break;
        case RangeOp::Clear:
            words[w] &= ~mask;
            break;
        case RangeOp::Toggle:
            words[w] ^= mask;
            break;
        }
    }
}

DWORD TBitField::FindFirst(bool value)
{
    scanWord = 0;
    scanBit = 0;
    return Scan(value);
}

DWORD TBitField::FindNext(bool value)
{
    // Steps past the bit found last, where Scan left the position.
    if (++scanBit == 32)
    {
        scanBit = 0;
        ++scanWord;
    }
    return Scan(value);
}

DWORD TBitField::Scan(bool value)
{
    // A word with this value holds no match and is skipped whole.
    const DWORD hopeless = value ? 0 : kAllOnes;
    while (scanWord < words.size())
    {
        const DWORD w = words[scanWord];
        if (w != hopeless)
        {
            for (; scanBit < 32; ++scanBit)
            {
                if (((w >> scanBit) & 1) == DWORD(value))
                    return scanWord * 32 + scanBit;
            }
        }
        // Only the first word is entered midway; later ones start at bit 0.
        scanBit = 0;
        ++scanWord;
    }
    return kNone;
}

DWORD TBitField::FindLast(bool value) const
{
    const DWORD hopeless = value ? 0 : kAllOnes;
    // Testing before the decrement lets the unsigned index stop after word 0, and an empty array
    // gives kNone.
    for (std::size_t w = words.size(); w-- > 0;)
    {
        if (words[w] == hopeless)
            continue;
        for (int bit = 31; bit >= 0; --bit)
        {
            if (((words[w] >> bit) & 1) == DWORD(value))
                return static_cast<DWORD>(w * 32 + bit);
        }
    }
    return kNone;
}

DWORD TBitField::CountSet() const
{
    DWORD n = 0;
    for (DWORD w : words)
        n += static_cast<DWORD>(std::popcount(w));
    return n;
}
