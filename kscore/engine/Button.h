#pragma once
// A show button (show object type 10): its label is its name. A new button for position i of a page is
// "Button " and i + 1, Momentary, up. The least form of a button (see IKSButton.h): it has no actions to
// play yet, so going down, up or being pressed changes its down flag alone.

#include "kscore/engine/IKSButton.h"
#include "kscore/lib/naming/NameableObject.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IKSObject.h"

class Button final : public ComObject<NameableObject, IKSButton, IKSObject>
{
public:
    static constexpr LONG kObjectType = 10;

    // The button at a 0-based position of its page; no reference yet.
    explicit Button(DWORD position);

    // 0 Momentary, 1 Toggle; a Momentary button is up. Other values are refused with false.
    bool SetType(DWORD type);

    // IKSButton
    DWORD GetType() override { return mType; }
    bool IsDown() override { return mDown; }
    HRESULT Down() override;
    HRESULT Up() override;
    HRESULT Press() override { return S_OK; }
    HRESULT GetLabel(ORX::String *out) override;
    HRESULT SetLabel(const ORX::String &label) override;
    // Through the operator windows.
    HRESULT ShowProperties(HWND parent, DWORD value) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

private:
    ~Button() override = default;

    DWORD mType = kMomentary;
    bool mDown = false;
};
