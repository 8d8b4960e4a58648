#pragma once
// One adjuster standing for the same property of several objects: a control bound to it shows what the
// first member shows (the text only when every member shows the same text), sends each change to every
// member, and turns each edit into one undoable CompositeAction holding one action per member.
//
// The composite stores no value and never runs the change protocol itself; its members do, each telling
// its own site and observers. A composite without members answers as an adjuster without a value.

#include "kscore/lib/adjust/Adjuster.h"
#include "zaf/client/InterfaceArray.h"

class CompositeAdjuster : public Adjuster
{
public:
    // Value kind none, message id 0, no members.
    CompositeAdjuster(LONG lifetime, DWORD adjusterId);
    CompositeAdjuster(const CompositeAdjuster &) = delete;
    CompositeAdjuster &operator=(const CompositeAdjuster &) = delete;
    ~CompositeAdjuster() override;

    // Appends the member with a reference; the first member gives the composite its name.
    void AddAdjuster(IAdjuster *member);
    // Lets every member go.
    void RemoveAll();
    DWORD MemberCount() const { return mMembers.GetSize(); }
    IAdjuster *Member(DWORD index) const { return mMembers.At(index); }

    // To every member.
    HRESULT SetText(const ORX::String &text, DWORD unused) override;
    HRESULT SetDouble(double value) override;
    // Every member's SetPosition with the final flag false.
    HRESULT SetPosition(double position, bool final) override;
    HRESULT SelectData(DWORD data) override;
    HRESULT SelectIndex(LONG index) override;

    // The first member's text, or the empty text when another member's text differs from it.
    HRESULT GetText(ORX::String *text) override;
    // The first member's answers.
    double GetDouble() override;
    double Position() override;
    LONG TickCount() override;
    double TickPosition(LONG tick) override;
    HRESULT GetSelectedData(DWORD *data) override;
    HRESULT GetFirstChoice(DWORD *data, ORX::String *text) override;
    HRESULT GetNextChoice(DWORD *data, ORX::String *text) override;
    HRESULT GetChoice(LONG index, DWORD *data, ORX::String *text) override;
    HRESULT GetSelectedIndex(LONG *index) override;
    HRESULT GetSelectedChoice(DWORD *data, ORX::String *text) override;
    ORX::String Units() const override;
    ORX::String Text() const override;

    // One CompositeAction named as the composite, holding the action each member makes for the same
    // change (members that would not change give none); made also when no member gives one.
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double value, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;
    // A choice made in a combo box is one undo step like every other edit.
    IAction *MakeSelectDataAction(DWORD data, DWORD unused) override;

    // The composite stores nothing: these do nothing, and it cannot step.
    void SetDouble(double, bool) override {}
    void Increment(LONG, bool) override {}
    void Decrement(LONG, bool) override {}
    void SetText(const ORX::String &, bool) override {}
    bool CanIncrement() const override { return false; }
    bool CanDecrement() const override { return false; }
    using Adjuster::SetDouble;
    using Adjuster::SetText;

private:
    IAdjuster *first() const { return mMembers.GetSize() > 0 ? mMembers.At(0) : nullptr; }
    template <class Make> IAction *compose(Make make);

    InterfaceArray<IAdjuster> mMembers{32};
};
