#pragma once
// The text adjuster: free text such as the name of a show object. A change of its text runs the
// same change protocol as every other adjuster (the site and the observers are told), so a rename
// reaches the views that show the name.

#include "kscore/lib/adjust/Adjuster.h"

namespace ADJ {

class StringAdjuster : public Adjuster
{
public:
    StringAdjuster(LONG lifetime, DWORD adjusterId, DWORD messageId);
    // Static lifetime, the message id equal to the adjuster id. Pass an unsigned id (5u, a DWORD
    // constant): a plain int picks the lifetime form below.
    explicit StringAdjuster(DWORD adjusterId);
    // Ids 0.
    explicit StringAdjuster(LONG lifetime);
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    // The stored text, also while the adjuster is not valid.
    const ORX::String &Value() const { return mValue; }
    // Stores the text and marks the adjuster valid without telling the site or the observers: a record
    // reader restores its object's state before anyone can have seen the old one.
    void AssignSilently(const ORX::String &text);
    // Applies a text of an undo action by the change protocol.
    void ApplyActionValue(const ORX::String &text) { SetText(text, true); }

    void SetText(const ORX::String &text, bool final) override;
    // The text while valid, else the empty text.
    ORX::String Text() const override;
    // Null when the text equals the current one.
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;

    // A text has no number, position, ticks or steps.
    void SetDouble(double, bool) override {}
    HRESULT SetPosition(double, bool) override { return S_OK; }
    void Increment(LONG, bool) override {}
    void Decrement(LONG, bool) override {}
    double GetDouble() override { return 0.0; }
    double Position() override { return 0.0; }
    LONG TickCount() override { return 0; }
    double TickPosition(LONG) override { return 0.0; }
    ORX::String Units() const override { return {}; }
    bool CanIncrement() const override { return false; }
    bool CanDecrement() const override { return false; }
    IAction *MakeSetDoubleAction(double, DWORD) override { return nullptr; }
    IAction *MakeSetPositionAction(double, DWORD) override { return nullptr; }
    IAction *MakeIncrementAction(DWORD) override { return nullptr; }
    IAction *MakeDecrementAction(DWORD) override { return nullptr; }

private:
    ORX::String mValue;
};

} // namespace ADJ
