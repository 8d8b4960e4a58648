#include "kscore/engine/Button.h"

#include "kscore/engine/OperatorWindows.h"

#include <string>

Button::Button(DWORD position) : ComObject(ORX::String("Button " + std::to_string(position + 1))) {}

bool Button::SetType(DWORD type)
{
    if (type != kMomentary && type != kToggle)
        return false;
    mType = type;
    if (type == kMomentary)
        mDown = false;
    return true;
}

HRESULT Button::Down()
{
    mDown = true;
    return S_OK;
}

HRESULT Button::Up()
{
    mDown = false;
    return S_OK;
}

HRESULT Button::GetLabel(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = Name();
    return S_OK;
}

HRESULT Button::SetLabel(const ORX::String &label)
{
    ORX::String text(label);
    return NameableObject::SetName(&text);
}

HRESULT Button::ShowProperties(HWND parent, DWORD)
{
    return OpenButtonProperties(parent, static_cast<IKSButton *>(this));
}
