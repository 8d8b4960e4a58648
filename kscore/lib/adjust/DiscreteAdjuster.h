#pragma once
// The discrete adjuster: a fixed list of choices, each a text and a data value, and the index of
// the selected one (-1: no choice). It crosses as the selected text. The choice list is shared and
// may change under the adjuster (an index class rebuilds it), so the selected index is checked
// against the list wherever it is read.

#include "kscore/lib/adjust/Adjuster.h"
#include "kscore/lib/adjust/DiscreteData.h"

namespace ADJ {

class Discrete : public Adjuster
{
public:
    Discrete(LONG lifetime, DiscreteData *choices, DWORD adjusterId, DWORD messageId);
    Discrete(LONG lifetime, DiscreteData *choices);
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    DiscreteData *Choices() const { return mChoices.get(); }
    LONG SelectedIndex() const { return mSelected; }
    // Applies an index of an undo action by the change protocol.
    void ApplyActionValue(LONG index) { Select(index); }

    // S_FALSE, nothing changed, when no choice has the text.
    HRESULT SetText(const ORX::String &text, DWORD unused) override;
    // The selected choice's text, valid or not; the empty text when no choice is selected.
    HRESULT GetText(ORX::String *text) override;
    HRESULT GetSelectedData(DWORD *data) override;
    // Selects the first choice with the data value, or no choice (-1) when none has it.
    HRESULT SelectData(DWORD data) override;
    HRESULT GetFirstChoice(DWORD *data, ORX::String *text) override;
    HRESULT GetNextChoice(DWORD *data, ORX::String *text) override;
    HRESULT GetChoice(LONG index, DWORD *data, ORX::String *text) override;
    HRESULT SelectIndex(LONG index) override;
    HRESULT GetSelectedIndex(LONG *index) override;
    // S_FALSE, outputs untouched, while no choice is selected.
    HRESULT GetSelectedChoice(DWORD *data, ORX::String *text) override;

    // Each answers null when the change names no choice.
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double, DWORD) override { return nullptr; }
    // A position near 1 means the last choice.
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;
    IAction *MakeSelectDataAction(DWORD data, DWORD unused) override;

    // Selects the choice with the text when there is one.
    void SetText(const ORX::String &text, bool final) override;
    // Choices have no number, position, ticks or steps.
    void SetDouble(double, bool) override {}
    HRESULT SetPosition(double, bool) override { return S_OK; }
    void Increment(LONG, bool) override {}
    void Decrement(LONG, bool) override {}
    double GetDouble() override { return 0.0; }
    double Position() override { return 0.0; }
    LONG TickCount() override { return 0; }
    double TickPosition(LONG) override { return 0.0; }
    ORX::String Units() const override { return {}; }
    // The selected choice's text while valid; else, or with no choice selected, the empty text.
    ORX::String Text() const override;
    bool CanIncrement() const override { return false; }
    bool CanDecrement() const override { return false; }

    // Called after each selection of a real choice, so subclasses can act on it.
    virtual void OnSelect(LONG index, DWORD data);

protected:
    // Stores the index and reports it to the site even while reporting is suspended, then calls
    // OnSelect when the index names a choice.
    void Select(LONG index);

private:
    bool isChoice(LONG index) const { return mChoices && mChoices->IsChoice(index); }
    LONG count() const { return mChoices ? mChoices->Count() : 0; }
    HRESULT giveChoice(LONG index, DWORD *data, ORX::String *text) const;
    IAction *makeIndexAction(LONG index);

    UTIL::RefPtr<DiscreteData> mChoices;
    LONG mSelected = 0;
    LONG mEnumPosition = 0;
};

} // namespace ADJ
