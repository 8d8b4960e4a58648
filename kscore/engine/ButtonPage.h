#pragma once
// A named page of show buttons (show object type 11, "Button Page"): a new page holds 32 buttons, button i
// at position i labelled "Button " and i + 1.

#include "kscore/engine/IKSButton.h"
#include "kscore/lib/naming/NameableObject.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IKSObject.h"

class ButtonPage final : public ComObject<NameableObject, IButtonPage, IKSObject>
{
public:
    static constexpr LONG kObjectType = 11;
    static constexpr DWORD kButtonCount = 32;

    // A page of that name with 32 new buttons, no reference yet. Without a framework to make the buttons'
    // container the page has no buttons (GetButtons answers E_FAIL).
    explicit ButtonPage(const ORX::String &name);

    // IButtonPage
    using NameableObject::GetName;
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetButtons(IContainer **out) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

private:
    ~ButtonPage() override = default;

    COMPtr<IContainer> mButtons;
};
