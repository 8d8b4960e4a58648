/*
 * Carries a scene selection over the clipboard as a block of bytes. Create writes the selection
 * into a memory stream and keeps a copy of the bytes in mForm; GetData gives each asker a new
 * global block filled from it. On the way back ReadSceneSelection copies the bytes out of the data
 * object and parses them into a new selection on the given map, which PasteSceneSelection applies
 * to a scene. Both directions depend on the one registered clipboard format and fail when it could
 * not be registered.
 */
#include "kscore/engine/SceneDataObject.h"

#include "kscore/engine/SceneSelection.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComEnum.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/XORX.h"

#include <cstring>

namespace {

// The medium types are bits, so a request for TYMED_HGLOBAL together with others still matches.
// The zero test keeps a failed registration from matching a request whose format is also 0.
bool IsOurFormat(const FORMATETC *format)
{
    return format->cfFormat != 0 && format->cfFormat == SceneDataAttributesFormat() &&
           format->dwAspect == DVASPECT_CONTENT && (format->tymed & TYMED_HGLOBAL) != 0;
}

// The bytes of the data object's rendering of the format; the medium is let go whatever happens.
HRESULT RenderedBytes(IDataObject *data, std::vector<char> *bytes)
{
    FORMATETC format;
    format.cfFormat = SceneDataAttributesFormat();
    STGMEDIUM medium;
    HRESULT hr = format.cfFormat ? data->GetData(&format, &medium) : DV_E_FORMATETC;
    if (FAILED(hr))
        return hr;
    // Stays the answer when the medium is not a global block or cannot be locked; the medium is
    // released on these paths too, since a successful GetData hands it to the caller.
    hr = DV_E_FORMATETC;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        const auto *start = static_cast<const char *>(GlobalLock(medium.hGlobal));
        if (start)
        {
            // GlobalSize can be larger than the size asked of GlobalAlloc, so extra bytes may
            // follow the end of the form.
            bytes->assign(start, start + GlobalSize(medium.hGlobal));
            hr = S_OK;
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return hr;
}

} // namespace

CLIPFORMAT SceneDataAttributesFormat()
{
    // Registered once, at the first call; later calls return the same value, a failed 0 included.
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("SceneDataAttributes"));
    return format;
}

HRESULT SceneDataObject::Create(ISceneSelection *selection, IDataObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!selection)
        return E_INVALIDARG;
    if (!SceneDataAttributesFormat())
        return E_FAIL;
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    if (!streams)
        return E_FAIL;
    COMPtr<IBinOutStream> stream;
    HRESULT hr = streams->CreateMemory(256, stream.put());
    if (FAILED(hr) || !stream)
        return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = selection->Write(stream.get())))
        return hr;
    COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(stream.get());
    char *data = nullptr;
    DWORD length = 0;
    if (!buffer || FAILED(hr = buffer->GetBuffer(&data, &length)))
        return buffer ? hr : E_FAIL;
    // The bytes are copied into the object, so mForm does not depend on the stream, which is let
    // go on return.
    return HandOut(static_cast<IDataObject *>(new SceneDataObject(std::vector<char>(data, data + length))),
                   reinterpret_cast<void **>(out));
}

HRESULT SceneDataObject::GetData(FORMATETC *format, STGMEDIUM *medium)
{
    if (!format || !medium)
        return E_POINTER;
    if (!IsOurFormat(format))
        return DV_E_FORMATETC;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, mForm.size());
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(block), mForm.data(), mForm.size());
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // A null pUnkForRelease leaves the block to the receiver, who frees it through
    // ReleaseStgMedium; the object keeps no track of it.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT SceneDataObject::GetDataHere(FORMATETC *, STGMEDIUM *)
{
    return E_NOTIMPL;
}

HRESULT SceneDataObject::QueryGetData(FORMATETC *format)
{
    if (!format)
        return E_POINTER;
    return IsOurFormat(format) ? S_OK : DV_E_FORMATETC;
}

HRESULT SceneDataObject::GetCanonicalFormatEtc(FORMATETC *, FORMATETC *)
{
    return E_NOTIMPL;
}

HRESULT SceneDataObject::SetData(FORMATETC *, STGMEDIUM *, BOOL)
{
    return E_NOTIMPL;
}

HRESULT SceneDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    FORMATETC format;
    format.cfFormat = SceneDataAttributesFormat();
    using FormatEnum = ComEnumOver<IEnumFORMATETC, ComEnumSnapshot<tagFORMATETC>>;
    return FormatEnum::Create(std::vector<tagFORMATETC>{format}, out);
}

HRESULT SceneDataObject::DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *)
{
    return E_NOTIMPL;
}

HRESULT SceneDataObject::DUnadvise(DWORD)
{
    return E_NOTIMPL;
}

HRESULT SceneDataObject::EnumDAdvise(IEnumSTATDATA **)
{
    return E_NOTIMPL;
}

HRESULT ReadSceneSelection(IDataObject *data, IChannelMap *map, ISceneSelection **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!data || !map)
        return E_INVALIDARG;
    std::vector<char> bytes;
    HRESULT hr = RenderedBytes(data, &bytes);
    if (FAILED(hr))
        return hr;
    IBinInStreamClass *streams = GetBinInStreamClass();
    if (!streams)
        return E_FAIL;
    COMPtr<ISceneSelection> selection;
    if (FAILED(hr = CreateSceneSelection(map, selection.put())))
        return hr;
    try
    {
        COMPtr<IBinInStream> stream;
        hr = streams->CreateOnBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), stream.put());
        if (FAILED(hr) || !stream)
            return FAILED(hr) ? hr : E_FAIL;
        // A selection that fails halfway is dropped by its COMPtr, and the caller's pointer is
        // still null.
        if (FAILED(hr = selection->Read(stream.get())))
            return hr;
    }
    catch (const XORX &error)
    {
        // The stream refuses a damaged header by throwing: one more damaged form.
        return FAILED(error.hr) ? error.hr : E_FAIL;
    }
    *out = selection.detach();
    return S_OK;
}

HRESULT PasteSceneSelection(IDataObject *data, IScene *scene)
{
    if (!scene)
        return E_INVALIDARG;
    COMPtr<ISceneSelection> selection;
    // The whole form is read into a separate selection first, and ApplySelection runs only when
    // that succeeded. Null data or a scene without a map comes back as E_INVALIDARG.
    const HRESULT hr = ReadSceneSelection(data, scene->GetChannelMap(), selection.put());
    return FAILED(hr) ? hr : scene->ApplySelection(selection.get());
}
