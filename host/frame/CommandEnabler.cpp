/*
 * Stores what a handler says about a command, so that the caller can read it afterwards.
 */
#include "host/frame/CommandEnabler.h"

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
