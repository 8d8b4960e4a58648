/*
 * Fans each change out to a list of member adjusters and answers questions from the first one. The
 * setters pass the value to the members in the order they were added, and each member runs its own
 * change protocol. The Make calls go through compose, which asks every member for its own action
 * and packs the results into one CompositeAction, changing no value yet. GetText alone compares
 * the members; the other getters look no further than the first.
 */
#include "kscore/lib/adjust/CompositeAdjuster.h"

#include "zaf/client/CompositeAction.h"

CompositeAdjuster::CompositeAdjuster(LONG lifetime, DWORD adjusterId)
    : Adjuster(lifetime, AdjusterKindNone, adjusterId, 0)
{
}

CompositeAdjuster::~CompositeAdjuster() = default;

void CompositeAdjuster::AddAdjuster(IAdjuster *member)
{
    if (!member)
        return;
    mMembers.Add(member);
    // The size is 1 also for the first member added after RemoveAll, so a refilled composite takes
    // a new name. Until then it keeps the old one.
    if (mMembers.GetSize() == 1)
    {
        ORX::String name;
        member->GetName(&name);
        SetName(name);
    }
}

void CompositeAdjuster::RemoveAll()
{
    mMembers.RemoveAll();
}

// Like the other setters, this gives S_OK whatever the members answer, and also when there are
// none. A member that refuses the text does not stop those after it.
HRESULT CompositeAdjuster::SetText(const ORX::String &text, DWORD unused)
{
    for (DWORD i = 0; i < mMembers.GetSize(); ++i)
        mMembers[i]->SetText(text, unused);
    return S_OK;
}

HRESULT CompositeAdjuster::SetDouble(double value)
{
    for (DWORD i = 0; i < mMembers.GetSize(); ++i)
        mMembers[i]->SetDouble(value);
    return S_OK;
}

HRESULT CompositeAdjuster::SetPosition(double position, bool)
{
    for (DWORD i = 0; i < mMembers.GetSize(); ++i)
        mMembers[i]->SetPosition(position, false);
    return S_OK;
}

HRESULT CompositeAdjuster::SelectData(DWORD data)
{
    for (DWORD i = 0; i < mMembers.GetSize(); ++i)
        mMembers[i]->SelectData(data);
    return S_OK;
}

HRESULT CompositeAdjuster::SelectIndex(LONG index)
{
    for (DWORD i = 0; i < mMembers.GetSize(); ++i)
        mMembers[i]->SelectIndex(index);
    return S_OK;
}

HRESULT CompositeAdjuster::GetText(ORX::String *text)
{
    if (!text)
        return E_POINTER;
    *text = ORX::String();
    if (!first())
        return S_OK;
    ORX::String common;
    first()->GetText(&common);
    // Members showing "50", "50" and "75" leave the text empty, the third ending the loop. An
    // empty result can therefore mean differing members, no members, or members that all show
    // nothing.
    for (DWORD i = 1; i < mMembers.GetSize(); ++i)
    {
        ORX::String other;
        mMembers[i]->GetText(&other);
        if (other != common)
            return S_OK;
    }
    *text = common;
    return S_OK;
}

// Differing members are not detected here: with 10 and 20 the answer is 10.
double CompositeAdjuster::GetDouble()
{
    return first() ? first()->GetDouble() : 0.0;
}

double CompositeAdjuster::Position()
{
    return first() ? first()->Position() : 0.0;
}

LONG CompositeAdjuster::TickCount()
{
    return first() ? first()->TickCount() : 0;
}

double CompositeAdjuster::TickPosition(LONG tick)
{
    return first() ? first()->TickPosition(tick) : 0.0;
}

HRESULT CompositeAdjuster::GetSelectedData(DWORD *data)
{
    return first() ? first()->GetSelectedData(data) : E_NOTIMPL;
}

// The place in the enumeration is kept by the first member, not here. GetNextChoice carries on
// from it, so anything else enumerating that member directly moves the same place.
HRESULT CompositeAdjuster::GetFirstChoice(DWORD *data, ORX::String *text)
{
    return first() ? first()->GetFirstChoice(data, text) : E_NOTIMPL;
}

HRESULT CompositeAdjuster::GetNextChoice(DWORD *data, ORX::String *text)
{
    return first() ? first()->GetNextChoice(data, text) : E_NOTIMPL;
}

HRESULT CompositeAdjuster::GetChoice(LONG index, DWORD *data, ORX::String *text)
{
    return first() ? first()->GetChoice(index, data, text) : E_NOTIMPL;
}

HRESULT CompositeAdjuster::GetSelectedIndex(LONG *index)
{
    return first() ? first()->GetSelectedIndex(index) : E_NOTIMPL;
}

HRESULT CompositeAdjuster::GetSelectedChoice(DWORD *data, ORX::String *text)
{
    return first() ? first()->GetSelectedChoice(data, text) : E_NOTIMPL;
}

ORX::String CompositeAdjuster::Units() const
{
    // Units belongs to the Adjuster class, so a member that implements only the interface yields
    // an empty text.
    auto *member = dynamic_cast<Adjuster *>(first());
    return member ? member->Units() : ORX::String();
}

ORX::String CompositeAdjuster::Text() const
{
    // With no members the cast of a null pointer gives null, and the code falls through to the
    // empty text. A member that is not an Adjuster is read through its interface instead.
    if (auto *member = dynamic_cast<Adjuster *>(first()))
        return member->Text();
    ORX::String text;
    if (first())
        first()->GetText(&text);
    return text;
}

// Each member builds its action from its own present state, so undo can return members to
// different values. Two Discrete members at index 1 and 4 that both go to 2 give the actions 1 to
// 2 and 4 to 2. A null from a member means it has nothing to do and is left out.
template <class Make> IAction *CompositeAdjuster::compose(Make make)
{
    auto *composite = new CompositeAction(Name());
    for (DWORD i = 0; i < mMembers.GetSize(); ++i)
    {
        if (IAction *action = make(mMembers[i]))
            composite->Add(action);
    }
    return composite;
}

IAction *CompositeAdjuster::MakeSetTextAction(const ORX::String &text, DWORD unused)
{
    return compose([&](IAdjuster *member) { return member->MakeSetTextAction(text, unused); });
}

IAction *CompositeAdjuster::MakeSetDoubleAction(double value, DWORD unused)
{
    return compose([&](IAdjuster *member) { return member->MakeSetDoubleAction(value, unused); });
}

IAction *CompositeAdjuster::MakeSetPositionAction(double position, DWORD unused)
{
    return compose([&](IAdjuster *member) { return member->MakeSetPositionAction(position, unused); });
}

// Every member steps from where it stands rather than to a common value: Discrete members at 1 and
// 4 go to 2 and 5, and one already at its last choice adds no action.
IAction *CompositeAdjuster::MakeIncrementAction(DWORD unused)
{
    return compose([&](IAdjuster *member) { return member->MakeIncrementAction(unused); });
}

IAction *CompositeAdjuster::MakeDecrementAction(DWORD unused)
{
    return compose([&](IAdjuster *member) { return member->MakeDecrementAction(unused); });
}

// The data value is passed on, not an index, so members whose lists hold the same data at
// different places can still make the same choice.
IAction *CompositeAdjuster::MakeSelectDataAction(DWORD data, DWORD unused)
{
    return compose([&](IAdjuster *member) { return member->MakeSelectDataAction(data, unused); });
}
