/*
 * Turns a page's Title and Write into calls with an out parameter, answering E_POINTER when there
 * is nowhere to put the result.
 */
#include "host/config/ConfigInfo.h"

#include <sstream>

HRESULT ConfigInfo::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = Title();
    return S_OK;
}

HRESULT ConfigInfo::GetText(ORX::String *text, DWORD mode)
{
    if (!text)
        return E_POINTER;
    std::ostringstream stream;
    Write(stream, mode);
    *text = ORX::String(stream.str());
    return S_OK;
}
