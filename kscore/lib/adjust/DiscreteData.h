#pragma once
// The choice list of discrete adjusters: pairs of a display text and a 32-bit data value, shared
// by every adjuster that offers the same choices.

#include "kscore/lib/adjust/RefCountBase.h"
#include "platform/OrxString.h"

#include <vector>

namespace ADJ {

class DiscreteData : public UTIL::RefCountBase
{
public:
    void AddItem(const ORX::String &text, DWORD data);
    // The data value of the choice and its text; 0 and the empty text when the index is no choice.
    DWORD GetItem(LONG index, ORX::String *text) const;
    // 0 when the index is no choice.
    DWORD GetData(LONG index) const;
    // The empty text when the index is no choice.
    ORX::String GetText(LONG index) const;
    // The index of the first choice with exactly this text, or -1.
    LONG FindText(const ORX::String &text) const;
    // The index of the first choice with this data value, or -1.
    LONG FindData(DWORD data) const;
    void Clear();

    LONG Count() const { return static_cast<LONG>(mTexts.size()); }
    bool IsChoice(LONG index) const { return index >= 0 && index < Count(); }
    // The choice a position 0..1 stands for: the integer part of position x count + 0.5, where a
    // position near 1 that rounds to one past the last choice means the last choice. -1 for a
    // position outside [0, 1] or an empty list.
    LONG IndexAtPosition(double position) const;

private:
    std::vector<ORX::String> mTexts;
    std::vector<DWORD> mData;
};

} // namespace ADJ
