/*
 * Answers the version query with one fixed key, never a version.
 */
#include "kscore/document/ShowStreamReference.h"

HRESULT ShowStreamReference::GetVersion(DWORD *key)
{
    if (!key)
        return E_POINTER;
    *key = kShowDocumentKey;
    return S_OK;
}
