/*
 * Writes and reads a submaster page as a version, a name and an entries container that saves and
 * loads itself. Load reads into a scratch container and touches the page only after the last read
 * and the count check, so a read that fails changes neither the name nor the entries. The stream
 * constructor runs the same Load and keeps its result for ReadResult.
 */
#include "kscore/engine/SubMasterPage.h"

#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"

namespace {

constexpr GUID kLightingObjectFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");

} // namespace

SubMasterPage::SubMasterPage(IBinInStream *stream) : SubMasterPage()
{
    // A newer version does not end up in the result: Load throws for it, and the exception leaves
    // the constructor.
    mReadResult = Load(stream);
}

ClassId SubMasterPage::SubMasterPageClassId()
{
    static const ClassId id = [] {
        DWORD made = 0;
        MakeDynamicId(&made, kLightingObjectFamily, kClassIndex);
        return static_cast<ClassId>(made);
    }();
    return id;
}

HRESULT SubMasterPage::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = SubMasterPageClassId();
    return S_OK;
}

HRESULT SubMasterPage::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The container and its persistent form are found before the first write, so a page without
    // entries fails with nothing written to the stream.
    COMPtr<IContainer> entries;
    if (FAILED(Slots(entries.put())))
        return E_FAIL;
    const COMPtr<IPersistObject> form = QueryAs<IPersistObject>(entries.get());
    if (!form)
        return E_FAIL;
    ORX::String name = Name();
    if (const HRESULT hr = stream->WriteUInt32(kVersion); FAILED(hr))
        return hr;
    if (const HRESULT hr = stream->WriteString(&name); FAILED(hr))
        return hr;
    return form->Save(stream);
}

HRESULT SubMasterPage::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    if (const HRESULT hr = stream->ReadUInt32(&version); FAILED(hr))
        return hr;
    if (version > kVersion)
        throw XORX(kNewerVersion, nullptr);
    ORX::String name;
    if (const HRESULT hr = stream->ReadString(&name); FAILED(hr))
        return hr;
    // The entries are read into a list of their own, so that a damaged one leaves the page's as they were.
    COMPtr<IContainer> read;
    COMPtr<IContainer> entries;
    if (!CreateContainer(read.put()) || !read || FAILED(Slots(entries.put())))
        return E_FAIL;
    const COMPtr<IPersistObject> form = QueryAs<IPersistObject>(read.get());
    if (!form)
        return E_FAIL;
    if (const HRESULT hr = form->Load(stream); FAILED(hr))
        return hr;
    DWORD count = 0;
    if (FAILED(read->GetCount(&count)) || count != kEntryCount)
        return STG_E_DOCFILECORRUPT;
    // The items are replaced inside the page's own container instead of swapping the container, so
    // a holder that got it from GetEntries sees the loaded entries.
    for (DWORD i = 0; i < kEntryCount; ++i)
    {
        COMPtr<IUnknown> entry;
        read->GetItem(i, entry.put());
        entries->Replace(i, entry.get());
    }
    SetName(&name);
    return S_OK;
}
