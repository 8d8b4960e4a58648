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

HRESULT ExtensionInfoEnumerator::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown)
        return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IUnknown *>(this);
    return S_OK;
}

ULONG ExtensionInfoEnumerator::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ExtensionInfoEnumerator::Next(ULONG count, IExtensionInfo **out, ULONG *fetched)
{
    if (!out && count > 0)
        return E_POINTER;
    ULONG delivered = 0;
    for (; delivered < count && mPosition < mInfos.size(); ++delivered, ++mPosition)
    {
        out[delivered] = mInfos[mPosition].get();
        out[delivered]->AddRef();
    }
    if (fetched)
        *fetched = delivered;
    return delivered == count ? S_OK : S_FALSE;
}

HRESULT ExtensionInfoEnumerator::Skip(ULONG count)
{
    std::size_t left = mInfos.size() - mPosition;
    mPosition += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
}

HRESULT ExtensionInfoEnumerator::Reset()
{
    mPosition = 0;
    return S_OK;
}

HRESULT ExtensionInfoEnumerator::Clone(IEnumExtensionInfo **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}
