#include "kscore/dialogs/DiscreteAttrAdj.h"

DiscreteAttrAdj::DiscreteAttrAdj(ADJ::DiscreteData *choices, KSAttributeAdjuster *inner)
    : ADJ::Discrete(CountedLifetime, choices, inner ? inner->GetId() : 0, inner ? inner->GetId() : 0),
      mInner(inner)
{
    if (mInner)
        SetName(mInner->Name());
}

LONG DiscreteAttrAdj::ChoiceOf(const ADJ::DiscreteData *choices, DWORD raw)
{
    if (!choices || choices->Count() == 0)
        return -1;
    for (LONG i = 0; i < choices->Count(); ++i)
        if (choices->GetData(i) > raw)
            return i > 0 ? i - 1 : 0;
    return choices->Count() - 1;
}

LONG DiscreteAttrAdj::Current() const
{
    return ChoiceOf(Choices(), mInner ? mInner->Raw() : 0);
}

HRESULT DiscreteAttrAdj::GetText(ORX::String *text)
{
    if (!text)
        return E_POINTER;
    *text = Text();
    return S_OK;
}

ORX::String DiscreteAttrAdj::Text() const
{
    return Choices() ? Choices()->GetText(Current()) : ORX::String();
}

HRESULT DiscreteAttrAdj::GetSelectedData(DWORD *data)
{
    return GetSelectedChoice(data, nullptr);
}

HRESULT DiscreteAttrAdj::GetSelectedIndex(LONG *index)
{
    if (!index)
        return E_POINTER;
    *index = Current();
    return S_OK;
}

HRESULT DiscreteAttrAdj::GetSelectedChoice(DWORD *data, ORX::String *text)
{
    const LONG current = Current();
    if (!Choices() || !Choices()->IsChoice(current))
        return S_FALSE;
    if (data)
        *data = Choices()->GetData(current);
    if (text)
        *text = Choices()->GetText(current);
    return S_OK;
}

IAction *DiscreteAttrAdj::makeChoiceAction(LONG index)
{
    if (!mInner || !Choices() || !Choices()->IsChoice(index))
        return nullptr;
    return mInner->MakeSetDoubleAction(static_cast<double>(Choices()->GetData(index)), 1);
}

IAction *DiscreteAttrAdj::MakeSelectDataAction(DWORD data, DWORD)
{
    return makeChoiceAction(Choices() ? Choices()->FindData(data) : -1);
}

IAction *DiscreteAttrAdj::MakeSetTextAction(const ORX::String &text, DWORD)
{
    return makeChoiceAction(Choices() ? Choices()->FindText(text) : -1);
}

IAction *DiscreteAttrAdj::MakeSetPositionAction(double position, DWORD)
{
    return makeChoiceAction(Choices() ? Choices()->IndexAtPosition(position) : -1);
}

IAction *DiscreteAttrAdj::MakeIncrementAction(DWORD)
{
    return makeChoiceAction(Current() + 1);
}

IAction *DiscreteAttrAdj::MakeDecrementAction(DWORD)
{
    const LONG current = Current();
    return current > 0 ? makeChoiceAction(current - 1) : nullptr;
}

void DiscreteAttrAdj::OnSelect(LONG, DWORD data)
{
    if (mInner)
        mInner->SetRaw(data, true);
}
