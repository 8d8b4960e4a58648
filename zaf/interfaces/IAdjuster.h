#pragma once
// Adjusters: typed, observable, undoable property values. An adjuster is always handed out already
// typed (by its site, by enumeration, by the adjuster classes), never found through QueryInterface,
// so IAdjuster has no interface id of its own. Its observable face is ISubject.

#include "platform/OrxString.h"
#include "zaf/interfaces/IAction.h"

class PropertyValue;

// Event ids an adjuster sends on its subject face besides its own message id.
inline constexpr DWORD kAdjusterRangeChanged = 0x8FFF0000;
inline constexpr DWORD kAdjusterStateChanged = 0x8FFF0001;

// How an adjuster's value crosses as a PropertyValue.
enum AdjusterValueKind : LONG
{
    AdjusterKindNone = 0,
    AdjusterKindText = 1,
    AdjusterKindInteger = 2,
    AdjusterKindDouble = 3,
    AdjusterKindDiscreteData = 4,
    AdjusterKindNoValue = 5,
    AdjusterKindDiscreteIndex = 6,
    AdjusterKindPosition = 7,
    // Held and shown one higher than the value that crosses (a count from 0 shown from 1).
    AdjusterKindNBased = 8,
};

// The arguments that no adjuster reads; callers pass 1.
struct IAdjuster : IUnknown
{
    virtual DWORD GetId() = 0;
    virtual HRESULT GetName(ORX::String *name) = 0;
    virtual HRESULT SetText(const ORX::String &text, DWORD unused) = 0;
    virtual HRESULT GetText(ORX::String *text) = 0;
    virtual HRESULT SetValue(const PropertyValue &value) = 0;
    virtual HRESULT SetDouble(double value) = 0;
    virtual HRESULT GetValue(PropertyValue *value) = 0;
    virtual double GetDouble() = 0;
    virtual HRESULT SetPosition(double position, bool final) = 0;
    virtual double GetPosition() = 0;
    // The value's place between the limits, 0..1.
    virtual double Position() = 0;
    virtual LONG TickCount() = 0;
    virtual double TickPosition(LONG tick) = 0;
    // Choices; E_NOTIMPL, outputs untouched, on adjusters without choices.
    virtual HRESULT GetSelectedData(DWORD *data) = 0;
    virtual HRESULT SelectData(DWORD data) = 0;
    virtual HRESULT GetFirstChoice(DWORD *data, ORX::String *text) = 0;
    virtual HRESULT GetNextChoice(DWORD *data, ORX::String *text) = 0;
    virtual HRESULT GetChoice(LONG index, DWORD *data, ORX::String *text) = 0;
    virtual HRESULT SelectIndex(LONG index) = 0;
    virtual HRESULT GetSelectedIndex(LONG *index) = 0;
    virtual HRESULT GetSelectedChoice(DWORD *data, ORX::String *text) = 0;
    // A new action with no reference yet, or null when the change would change nothing.
    virtual IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) = 0;
    virtual IAction *MakeSetDoubleAction(double value, DWORD unused) = 0;
    virtual IAction *MakeSetPositionAction(double position, DWORD unused) = 0;
    virtual IAction *MakeIncrementAction(DWORD unused) = 0;
    virtual IAction *MakeDecrementAction(DWORD unused) = 0;
    virtual IAction *MakeSelectDataAction(DWORD data, DWORD unused) = 0;
    // Class-specific parameters, such as the limits of an integer adjuster ("1, 10").
    virtual HRESULT Configure(const ORX::String &parameters) = 0;
};
