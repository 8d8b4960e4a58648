#include "kscore/engine/ButtonPage.h"

#include "kscore/engine/Button.h"
#include "zaf/client/FrameworkServices.h"

ButtonPage::ButtonPage(const ORX::String &name) : ComObject(name)
{
    if (!CreateContainer(mButtons.put()) || !mButtons)
        return;
    for (DWORD i = 0; i < kButtonCount; ++i)
    {
        COMPtr<Button> button(new Button(i));
        if (FAILED(mButtons->Append(static_cast<IKSButton *>(button.get()))))
        {
            mButtons.reset();
            return;
        }
    }
}

HRESULT ButtonPage::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = Name();
    return S_OK;
}

HRESULT ButtonPage::GetButtons(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IContainer>(mButtons).detach();
    return mButtons ? S_OK : E_FAIL;
}
