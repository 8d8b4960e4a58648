#include "kscore/engine/ButtonPage.h"

#include "kscore/engine/Button.h"

ButtonPage::ButtonPage(const ORX::String &name) : NamedPage(name)
{
    for (DWORD i = 0; i < kButtonCount; ++i)
    {
        COMPtr<Button> button(new Button(i));
        FillSlot(i, static_cast<IKSButton *>(button.get()));
    }
}
