#pragma once
// A named page of show buttons (show object type 11, "Button Page"): a new page holds 32 buttons, button i
// at position i labelled "Button " and i + 1.

#include "kscore/engine/IKSButton.h"
#include "kscore/engine/NamedPage.h"

class ButtonPage final : public NamedPage<IButtonPage, 11>
{
public:
    static constexpr DWORD kButtonCount = kSlotCount;

    // A page of that name with 32 new buttons, no reference yet. Without a framework to make the buttons'
    // container the page has no buttons (GetButtons answers E_FAIL).
    explicit ButtonPage(const ORX::String &name);

    // IButtonPage
    HRESULT GetButtons(IContainer **out) override { return Slots(out); }

private:
    ~ButtonPage() override = default;
};
