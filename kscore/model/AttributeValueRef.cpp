/*
 * Reads and writes one value of 8, 16 or 32 bits through its address, converting to and from
 * normalised values, percentages, raw numbers and text. Reads of the number go through Stored and
 * writes through store, both guarded by usable. The object holds an address and owns nothing, so
 * the block must outlive it.
 */
#include "kscore/model/AttributeValueRef.h"

#include "kscore/lib/naming/LevelTexts.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "kscore/model/AttributeTypes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

bool AttributeValueRef::usable() const
{
    return mValue && IsWidthCode(mWidth);
}

DWORD AttributeValueRef::Stored() const
{
    return usable() ? ReadStoredValue(mWidth, mValue) : 0;
}

void AttributeValueRef::store(DWORD stored)
{
    if (usable())
        WriteStoredValue(mWidth, mValue, stored);
}

DWORD AttributeValueRef::GetRaw() const
{
    return Stored();
}

ORX::String AttributeValueRef::LevelText() const
{
    // Tests the address alone, since the 8-bit branch dereferences it; a code that is no width
    // goes on to GetPercent and shows "0".
    if (!mValue)
        return {};
    if (mWidth == kImpl8)
        return ORX::String(::LevelText(*mValue));
    return ORX::String(std::to_string(GetPercent()));
}

ORX::String AttributeValueRef::RawText() const
{
    return ORX::String(std::to_string(GetRaw()));
}

DWORD AttributeValueRef::GetNormalised() const
{
    return usable() ? WidenValue(mWidth, Stored()) : 0;
}

void AttributeValueRef::SetNormalised(DWORD normalised)
{
    // For a code that is no width NarrowValue gives 0, but store then writes nothing.
    store(NarrowValue(mWidth, normalised));
}

void AttributeValueRef::Assign(const AttributeValueRef &other)
{
    // Goes through the normalised form so that widths may differ: an 8-bit 128 becomes 0x80808080
    // and is stored at 16 bits as 0x8080.
    if (usable())
        SetNormalised(other.GetNormalised());
}

LONG AttributeValueRef::GetPercent() const
{
    if (!usable())
        return 0;
    const DWORD v = Stored();
    switch (mWidth)
    {
    case kImpl32:
        // Done in double because v * 100 does not fit 32 bits. Half the divisor is added so that
        // the cast rounds to nearest.
        return static_cast<LONG>((static_cast<double>(v) * 100.0 + 2147483648.0) / 4294967295.0);
    case kImpl16:
        // At most 65535 * 100 + 32768 = 6586268, so DWORD arithmetic is enough here.
        return static_cast<LONG>((v * 100u + 32768u) / 65535u);
    default:
        return static_cast<LONG>((v * 100u + 128u) / 255u);
    }
}

DWORD AttributeValueRef::SetPercent(LONG percent)
{
    if (!usable())
        return 0;
    // Every width clamps to 0..100 %; a 32-bit value would otherwise wrap above 100 %.
    const long long p = std::clamp<long long>(percent, 0, 100);
    DWORD stored = 0;
    switch (mWidth)
    {
    case kImpl32:
        // Truncated, not rounded: 50 % is 2147483647.5 and is stored as 2147483647.
        stored = static_cast<DWORD>(static_cast<long long>(p / 100.0 * 4294967295.0));
        break;
    case kImpl16:
        // Adding 50 before dividing by 100 rounds: 50 % gives 3276800 / 100 = 32768.
        stored = static_cast<DWORD>((p * 65535 + 50) / 100);
        break;
    default:
        stored = PercentToLevel(static_cast<long>(p));
        break;
    }
    store(stored);
    return stored;
}

DWORD AttributeValueRef::AddRaw(LONG delta)
{
    if (!usable() || mWidth == kImpl32)
        return 0;
    const long long maximum = mWidth == kImpl16 ? 65535 : 255;
    // Summed in 64 bits so that a negative result is clamped instead of wrapping: 10 with delta
    // -20 gives 0, and an 8-bit 250 with delta 10 gives 255.
    const auto stored =
        static_cast<DWORD>(std::clamp<long long>(static_cast<long long>(Stored()) + delta, 0, maximum));
    store(stored);
    return stored;
}

DWORD AttributeValueRef::SetRaw(DWORD value)
{
    if (!usable())
        return 0;
    // Held at the maximum because WriteStoredValue keeps just the low bytes: 256 at 8 bits would
    // otherwise be stored as 0.
    const DWORD stored = mWidth == kImpl16  ? std::min<DWORD>(value, 65535)
                         : mWidth == kImpl8 ? std::min<DWORD>(value, 255)
                                            : value;
    store(stored);
    return stored;
}

void AttributeValueRef::SetFromText(const ORX::String &text, bool raw)
{
    if (!usable())
        return;
    // Text without a leading number reads as 0, and that 0 is stored.
    const long long number = std::strtoll(text.narrow().c_str(), nullptr, 10);
    // Clamped before the cast, which would otherwise drop the high bits of a long number.
    const auto value = static_cast<LONG>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
    if (raw)
        SetRaw(static_cast<DWORD>(value));
    else
        SetPercent(value);
}
