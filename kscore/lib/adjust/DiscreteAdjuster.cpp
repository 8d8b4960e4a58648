/*
 * Keeps the index of one selected entry in a list of choices and lets callers pick it by text,
 * data, index or position. The direct setters translate their argument to an index and end in
 * Select, which stores it and notifies. The Make calls translate in the same way but end in
 * makeIndexAction, which only records the old and new index for a later do or undo. The list may
 * be null, in which case the lookups give -1.
 */
#include "kscore/lib/adjust/DiscreteAdjuster.h"

#include "kscore/lib/adjust/AdjusterAction.h"

namespace ADJ {

namespace {
using DiscreteAction = AdjusterAction<Discrete, LONG>;
}

Discrete::Discrete(LONG lifetime, DiscreteData *choices, DWORD adjusterId, DWORD messageId)
    : Adjuster(lifetime, AdjusterKindText, adjusterId, messageId), mChoices(choices)
{
}

Discrete::Discrete(LONG lifetime, DiscreteData *choices) : Discrete(lifetime, choices, 0, 0) {}

// Takes any index, -1 included, and notifies even when the index is unchanged. The index is stored
// before the notification so that whoever reads the adjuster then sees the new choice. OnSelect
// comes last and is skipped for an index that is no choice.
void Discrete::Select(LONG index)
{
    MarkValid();
    mSelected = index;
    NotifyChangedAlways(false);
    if (isChoice(index))
        OnSelect(index, mChoices->GetData(index));
}

void Discrete::OnSelect(LONG, DWORD) {}

HRESULT Discrete::SetText(const ORX::String &text, DWORD)
{
    const LONG index = mChoices ? mChoices->FindText(text) : -1;
    if (index < 0)
        return S_FALSE;
    Select(index);
    return S_OK;
}

void Discrete::SetText(const ORX::String &text, bool)
{
    // The DWORD argument selects the other overload; a bool here would call this method again
    // without end.
    SetText(text, DWORD{1});
}

HRESULT Discrete::GetText(ORX::String *text)
{
    if (!text)
        return E_POINTER;
    *text = mChoices ? mChoices->GetText(mSelected) : ORX::String();
    return S_OK;
}

ORX::String Discrete::Text() const
{
    // Unlike GetText, this shows nothing while the adjuster is not valid, even if an index is
    // stored.
    if (!IsValid() || !mChoices)
        return {};
    return mChoices->GetText(mSelected);
}

HRESULT Discrete::giveChoice(LONG index, DWORD *data, ORX::String *text) const
{
    if (!isChoice(index))
        return S_FALSE;
    const DWORD value = mChoices->GetItem(index, text);
    if (data)
        *data = value;
    return S_OK;
}

HRESULT Discrete::GetSelectedData(DWORD *data)
{
    if (!data)
        return E_POINTER;
    // On S_FALSE *data is left as the caller had it.
    if (!isChoice(mSelected))
        return S_FALSE;
    *data = mChoices->GetData(mSelected);
    return S_OK;
}

HRESULT Discrete::SelectData(DWORD data)
{
    // Data not in the list clears the selection to -1, whereas SetText and SelectIndex keep the
    // old one when they find no match.
    Select(mChoices ? mChoices->FindData(data) : -1);
    return S_OK;
}

HRESULT Discrete::GetFirstChoice(DWORD *data, ORX::String *text)
{
    if (count() == 0)
        return S_FALSE;
    mEnumPosition = 0;
    return giveChoice(mEnumPosition, data, text);
}

HRESULT Discrete::GetNextChoice(DWORD *data, ORX::String *text)
{
    if (mEnumPosition >= count())
        return S_FALSE;
    // With three choices, GetFirstChoice gives 0 and the next calls 1 and 2; then the position
    // becomes 3, which is no choice, and later calls stop at the test above. GetFirstChoice must
    // come first, as the position is otherwise left from the last enumeration.
    ++mEnumPosition;
    return giveChoice(mEnumPosition, data, text);
}

HRESULT Discrete::GetChoice(LONG index, DWORD *data, ORX::String *text)
{
    return giveChoice(index, data, text);
}

HRESULT Discrete::SelectIndex(LONG index)
{
    if (!isChoice(index))
        return S_FALSE;
    Select(index);
    return S_OK;
}

HRESULT Discrete::GetSelectedIndex(LONG *index)
{
    if (!index)
        return E_POINTER;
    *index = mSelected;
    return S_OK;
}

HRESULT Discrete::GetSelectedChoice(DWORD *data, ORX::String *text)
{
    return giveChoice(mSelected, data, text);
}

IAction *Discrete::makeIndexAction(LONG index)
{
    if (!isChoice(index))
        return nullptr;
    // The old index is read now, so the action must be made before the selection changes. It can
    // be -1 when nothing was selected.
    return new DiscreteAction(this, mSelected, index);
}

IAction *Discrete::MakeSetTextAction(const ORX::String &text, DWORD)
{
    return makeIndexAction(mChoices ? mChoices->FindText(text) : -1);
}

IAction *Discrete::MakeSetPositionAction(double position, DWORD)
{
    return makeIndexAction(mChoices ? mChoices->IndexAtPosition(position) : -1);
}

IAction *Discrete::MakeIncrementAction(DWORD)
{
    // With three choices, index 2 gives no action, while -1 steps to 0. An empty list with -1
    // selected stops here too, as -1 >= -1.
    if (mSelected >= count() - 1)
        return nullptr;
    return makeIndexAction(mSelected + 1);
}

IAction *Discrete::MakeDecrementAction(DWORD)
{
    if (mSelected <= 0)
        return nullptr;
    return makeIndexAction(mSelected - 1);
}

IAction *Discrete::MakeSelectDataAction(DWORD data, DWORD)
{
    return makeIndexAction(mChoices ? mChoices->FindData(data) : -1);
}

} // namespace ADJ
