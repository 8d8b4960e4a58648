#include "host/frame/CommandEnabler.h"

HRESULT CommandEnabler::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IZAFCommandEnabler::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IZAFCommandEnabler *>(this);
    AddRef();
    return S_OK;
}

HRESULT CommandEnabler::SetText(const char16_t *text)
{
    mText = ORX::String(text ? text : u"");
    return S_OK;
}

HRESULT CommandEnabler::Enable(SHORT enabled)
{
    mEnabled = enabled != 0;
    return S_OK;
}

HRESULT CommandEnabler::SetCheck(DWORD state)
{
    mCheck = state;
    return S_OK;
}
