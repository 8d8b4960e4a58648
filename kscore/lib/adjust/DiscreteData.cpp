/*
 * Keeps the choices as two parallel vectors, one of texts and one of data values, that grow and
 * empty together, so one index serves both. Lookups by index test it with IsChoice first, and the
 * searches are linear and stop at the first match.
 */
#include "kscore/lib/adjust/DiscreteData.h"

#include <algorithm>

namespace ADJ {

void DiscreteData::AddItem(const ORX::String &text, DWORD data)
{
    mTexts.push_back(text);
    mData.push_back(data);
}

DWORD DiscreteData::GetItem(LONG index, ORX::String *text) const
{
    if (text)
        *text = GetText(index);
    return GetData(index);
}

DWORD DiscreteData::GetData(LONG index) const
{
    return IsChoice(index) ? mData[index] : 0;
}

ORX::String DiscreteData::GetText(LONG index) const
{
    return IsChoice(index) ? mTexts[index] : ORX::String();
}

LONG DiscreteData::FindText(const ORX::String &text) const
{
    const auto found = std::find(mTexts.begin(), mTexts.end(), text);
    return found == mTexts.end() ? -1 : static_cast<LONG>(found - mTexts.begin());
}

LONG DiscreteData::FindData(DWORD data) const
{
    const auto found = std::find(mData.begin(), mData.end(), data);
    return found == mData.end() ? -1 : static_cast<LONG>(found - mData.begin());
}

void DiscreteData::Clear()
{
    mTexts.clear();
    mData.clear();
}

LONG DiscreteData::IndexAtPosition(double position) const
{
    // The negated test also turns away a NaN position, for which both comparisons are false.
    if (!(position >= 0.0 && position <= 1.0) || Count() == 0)
        return -1;
    // With 4 choices, 0.3 gives 1.7 and so index 1, while 1.0 gives 4.5, cut to 4 and held to 3.
    const auto index = static_cast<LONG>(position * Count() + 0.5);
    return std::min(index, Count() - 1);
}

} // namespace ADJ
