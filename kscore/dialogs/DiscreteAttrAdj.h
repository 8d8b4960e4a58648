#pragma once
// A choice list in front of one attribute's adjuster: the named values of a fixture type's attribute
// (gobo slots, colour-wheel positions), ascending by data value, offered as choices. The choice shown is
// always the one the attribute's raw value falls in (the last choice whose data value is not above it,
// the first when every choice is above it), so it follows every change of the value, undone ones too.
// Picking a choice sets the raw value to the choice's data value: directly through the select operations,
// or as the attribute adjuster's own action through the action makers, so a live adjuster makes it the
// show's undoable step. The attribute's adjuster is not inverted: its shown value is its raw value.

#include "kscore/lib/adjust/DiscreteAdjuster.h"
#include "kscore/model/KSAttributeAdjuster.h"
#include "platform/com/COMPtr.h"

class DiscreteAttrAdj final : public ADJ::Discrete
{
public:
    // Counted; takes the inner adjuster's id as its adjuster and message id, and its name. Holds one
    // reference to the inner adjuster.
    DiscreteAttrAdj(ADJ::DiscreteData *choices, KSAttributeAdjuster *inner);

    // The choice a raw value falls in; -1 without choices.
    static LONG ChoiceOf(const ADJ::DiscreteData *choices, DWORD raw);

    KSAttributeAdjuster *Inner() const { return mInner.get(); }
    // The choice of the inner adjuster's raw value now.
    LONG Current() const;

    HRESULT GetText(ORX::String *text) override;
    ORX::String Text() const override;
    HRESULT GetSelectedData(DWORD *data) override;
    HRESULT GetSelectedIndex(LONG *index) override;
    HRESULT GetSelectedChoice(DWORD *data, ORX::String *text) override;

    // Each the inner adjuster's action for the choice's data value; null when the change names no choice
    // or the value is already the choice's.
    IAction *MakeSelectDataAction(DWORD data, DWORD unused) override;
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;

    // A choice selected directly stores its data value in the inner adjuster, which tells its observers.
    void OnSelect(LONG index, DWORD data) override;

private:
    IAction *makeChoiceAction(LONG index);

    COMPtr<KSAttributeAdjuster> mInner;
};
