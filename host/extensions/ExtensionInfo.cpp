/*
 * Answers queries about one extension from values taken from its entry at construction. Each
 * getter refuses a null out pointer with E_POINTER, and the text getters share one helper for
 * this.
 */
#include "host/extensions/ExtensionInfo.h"

#include <algorithm>

namespace {
HRESULT answer(ORX::String *out, const ORX::String &value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}
} // namespace

// The class id is held as a pointer into the entry, so the entry must outlive this object. The
// flags are worked out once, here, and do not follow a later change of the entry.
ExtensionInfo::ExtensionInfo(const ExtensionEntry &entry)
    : mTitle(entry.Title()), mPath(entry.Path()), mErrorText(entry.ErrorText()), mClassId(&entry.ClassId()),
      mFlags(entry.Failed() ? FlagFailed : 0), mVersion(entry.FileVersion())
{
    SetDiagnosticName("ExtensionInfo");
}

HRESULT ExtensionInfo::GetTitle(ORX::String *title)
{
    return answer(title, mTitle);
}

HRESULT ExtensionInfo::GetVersion(DWORD *mostSignificant, DWORD *leastSignificant)
{
    // Both halves are required; if either pointer is null, neither is written.
    if (!mostSignificant || !leastSignificant)
        return E_POINTER;
    *mostSignificant = mVersion.high;
    *leastSignificant = mVersion.low;
    return S_OK;
}

HRESULT ExtensionInfo::GetInfoText1(ORX::String *text)
{
    return answer(text, {});
}
HRESULT ExtensionInfo::GetInfoText2(ORX::String *text)
{
    return answer(text, {});
}
HRESULT ExtensionInfo::GetInfoText3(ORX::String *text)
{
    return answer(text, {});
}
HRESULT ExtensionInfo::GetPath(ORX::String *path)
{
    return answer(path, mPath);
}

// Succeeds with a null object, so callers must test the pointer and not just the result.
HRESULT ExtensionInfo::GetExtensionObject(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT ExtensionInfo::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = mFlags;
    return S_OK;
}

HRESULT ExtensionInfo::GetClassId(const GUID **classId)
{
    if (!classId)
        return E_POINTER;
    *classId = mClassId;
    return S_OK;
}

HRESULT ExtensionInfo::GetErrorText(ORX::String *text)
{
    return answer(text, mErrorText);
}
