#pragma once
// The adjuster of one attribute value inside a scene-data block: it reads and writes the value in place,
// in the attribute's own scale (0..255, 0..65535 or 0..4294967295 by its width), through an
// AttributeValueRef. Inverted, it shows and takes the width's maximum minus the stored value, so a
// Cyan value can be edited as Red (a slider up is less cyan, more red).
//
// The reference points into scene data that the adjuster does not own: its owner lets it go before the
// block. Undoable edits become AttributeActions, which write the block without telling the observers.

#include "kscore/lib/adjust/Adjuster.h"
#include "kscore/model/AttributeValueRef.h"

class KSAttributeAdjuster : public Adjuster
{
public:
    KSAttributeAdjuster(LONG lifetime, DWORD adjusterId, DWORD messageId, const AttributeValueRef &value,
                        const ORX::String &name);
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    // Stores the flag and reports a change (not final): the shown value changes with it.
    void SetInverted(bool inverted);
    bool IsInverted() const { return mInverted; }
    const AttributeValueRef &ValueRef() const { return mValue; }

    // 255, 65535 or 4294967295 by the width; 0 for a reference that holds no value.
    DWORD Maximum() const;
    // The stored value, whatever the inversion.
    DWORD Raw() const { return mValue.Stored(); }
    // Stores a raw value (at most the width's maximum), whatever the inversion, and reports the change.
    void SetRaw(DWORD raw, bool final);
    // What the adjuster shows: the stored value, or the maximum minus it when inverted.
    DWORD Shown() const;

    // Setters of the shown value: each is clamped to 0..maximum.
    void SetDouble(double value, bool final) override;
    void SetText(const ORX::String &text, bool final) override;
    // p within 0..1 as a percentage, rounded to the nearest step of the width.
    HRESULT SetPosition(double position, bool final) override;
    void Increment(LONG count, bool final) override;
    void Decrement(LONG count, bool final) override;
    double GetDouble() override { return Shown(); }
    // The stored value's place in the width's range, turned round when inverted; 0 without a value.
    double Position() override;
    LONG TickCount() override { return 10; }
    double TickPosition(LONG tick) override { return tick * 0.1; }
    ORX::String Units() const override { return {}; }
    ORX::String Text() const override;
    bool CanIncrement() const override { return Shown() < Maximum(); }
    bool CanDecrement() const override { return Shown() > 0; }

    // Each answers null when the new value is the present one; the position action takes the whole
    // percentage p x 100 cut toward zero.
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double value, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;

private:
    DWORD clamped(long long shown) const;
    DWORD fromDouble(double shown) const;
    DWORD fromText(const ORX::String &text) const;
    // The normalised form of a shown value as it is stored: complemented when inverted.
    DWORD packed(DWORD shown) const;
    void storeShown(DWORD shown, bool final);
    IAction *makeAction(DWORD shown);

    AttributeValueRef mValue;
    bool mInverted = false;
};
