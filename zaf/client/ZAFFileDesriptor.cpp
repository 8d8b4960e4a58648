/*
 * Keeps the five values given at construction and answers one per getter; there is no setter, so
 * they stay the same for the descriptor's life.
 */
#include "zaf/client/ZAFFileDesriptor.h"

// Both strings are taken by value and moved into the members, so a caller that passes a temporary
// pays for no further copy.
ZAFFileDesriptor::ZAFFileDesriptor(DWORD format, ORX::String extension, ORX::String description, DWORD flags,
                                   DWORD second)
    : mFormat(format), mExtension(std::move(extension)), mDescription(std::move(description)), mFlags(flags),
      mSecond(second)
{
}

HRESULT ZAFFileDesriptor::GetExtension(IAutoORXString *extension)
{
    if (!extension)
        return E_POINTER;
    *extension = mExtension;
    return S_OK;
}

HRESULT ZAFFileDesriptor::GetDescription(IAutoORXString *description)
{
    if (!description)
        return E_POINTER;
    *description = mDescription;
    return S_OK;
}

HRESULT ZAFFileDesriptor::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = mFlags;
    return S_OK;
}

HRESULT ZAFFileDesriptor::GetFormat(DWORD *format)
{
    if (!format)
        return E_POINTER;
    *format = mFormat;
    return S_OK;
}

HRESULT ZAFFileDesriptor::GetSecondFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = mSecond;
    return S_OK;
}
