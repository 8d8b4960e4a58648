/*
 * Joins OLE data objects to the Qt clipboard in both directions. OleSetClipboard wraps a data
 * object in a ClipboardMimeData, gives it to Qt and remembers it in gOffered. The other calls
 * compare that pointer with what the clipboard holds now, to tell this process's live object from
 * any other data. A paste gets the live object itself when it is still there, else a PastedData
 * that reads the clipboard at each GetData.
 */
#include "platform/owl/OleClipboard.h"

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/ClipboardMimeData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QThread>

#include <cstring>
#include <vector>

namespace {

// The data this process put on the clipboard; the clipboard owns it, so it turns null when the
// clipboard deletes it for other data.
QPointer<ClipboardMimeData> gOffered;

// Null when the application is not a QGuiApplication (a plain QCoreApplication fails the cast) or
// the caller is on a thread other than the application's; the entry points turn that into
// CO_E_NOTINITIALIZED.
QClipboard *GuiClipboard()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

// Our data while it is the clipboard's; null once something else replaced it.
ClipboardMimeData *CurrentOffer(QClipboard *clipboard)
{
    // Both tests count: the QPointer tells that the offer still exists, the comparison that the
    // clipboard still holds it.
    if (!gOffered || clipboard->mimeData() != gOffered.data())
        return nullptr;
    return gOffered.data();
}

HRESULT OfferedFormats(IDataObject *dataObject, std::vector<FORMATETC> *formats)
{
    COMPtr<IEnumFORMATETC> enumerator;
    const HRESULT hr = dataObject->EnumFormatEtc(DATADIR_GET, enumerator.put());
    if (FAILED(hr))
        return hr;
    // A success code without an enumerator is treated as a failure, so the loop below has one to
    // call.
    if (!enumerator)
        return E_FAIL;
    FORMATETC format;
    ULONG fetched = 0;
    // Asks for one format at a time; the first answer other than S_OK with one format fetched ends
    // the list, and what was gathered stands.
    while (enumerator->Next(1, &format, &fetched) == S_OK && fetched == 1)
        formats->push_back(format);
    return S_OK;
}

// Another program's data (or this process's once flushed), read from the clipboard when asked. Only the
// registered formats can be had: the text formats keep to the clipboard's text.
class PastedData final : public ComObject<IDataObject>
{
public:
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        QClipboard *clipboard = GuiClipboard();
        if (!clipboard)
            return CO_E_NOTINITIALIZED;
        const QMimeData *data = clipboard->mimeData();
        const QString type = ClipboardMimeType(format->cfFormat);
        // The tymed field is a set of bits: a reader that accepts several media passes as long as
        // TYMED_HGLOBAL is among them.
        if (format->cfFormat == CF_TEXT || format->cfFormat == CF_UNICODETEXT || type.isEmpty() || !data ||
            !data->hasFormat(type) || !(format->tymed & TYMED_HGLOBAL) ||
            format->dwAspect != DVASPECT_CONTENT)
            return DV_E_FORMATETC;
        const QByteArray bytes = data->data(type);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(bytes.size()));
        if (!block)
            return E_OUTOFMEMORY;
        if (!bytes.isEmpty())
            std::memcpy(GlobalLock(block), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // With no pUnkForRelease the block belongs to the receiver, and ReleaseStgMedium frees it.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    // Formats can be neither tested nor listed on this object: a reader has to try GetData and
    // take DV_E_FORMATETC for a no.
    HRESULT QueryGetData(FORMATETC *) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
};

} // namespace

HRESULT OleGetClipboard(IDataObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    QClipboard *clipboard = GuiClipboard();
    if (!clipboard)
        return CO_E_NOTINITIALIZED;
    // The live object is handed out without going through MIME data, so the reader is not held to
    // the HGLOBAL formats PastedData can give.
    if (ClipboardMimeData *offer = CurrentOffer(clipboard))
        return HandOut(offer->DataObject(), reinterpret_cast<void **>(out));
    return HandOut(static_cast<IDataObject *>(new PastedData), reinterpret_cast<void **>(out));
}

HRESULT OleSetClipboard(IDataObject *dataObject)
{
    QClipboard *clipboard = GuiClipboard();
    if (!clipboard)
        return CO_E_NOTINITIALIZED;
    if (!dataObject)
    {
        clipboard->clear();
        return S_OK;
    }
    // Gathered before the clipboard is touched, which is why a failing enumerator costs nothing
    // that was on it.
    std::vector<FORMATETC> formats;
    const HRESULT hr = OfferedFormats(dataObject, &formats);
    if (FAILED(hr))
        return hr;
    auto *offer = new ClipboardMimeData(dataObject, std::move(formats));
    // Qt takes ownership of the offer here, so it is not deleted in this function; gOffered only
    // watches it.
    clipboard->setMimeData(offer);
    gOffered = offer;
    return S_OK;
}

HRESULT OleFlushClipboard()
{
    QClipboard *clipboard = GuiClipboard();
    if (!clipboard)
        return CO_E_NOTINITIALIZED;
    // Render finishes before setMimeData starts, while the offer still exists. Afterwards the
    // clipboard holds other data, so CurrentOffer answers null and later pastes go through
    // PastedData.
    if (ClipboardMimeData *offer = CurrentOffer(clipboard))
        clipboard->setMimeData(offer->Render());
    return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject *dataObject)
{
    QClipboard *clipboard = GuiClipboard();
    if (!clipboard)
        return CO_E_NOTINITIALIZED;
    const ClipboardMimeData *offer = CurrentOffer(clipboard);
    // A null argument answers S_FALSE, even when the clipboard is empty.
    return dataObject && offer && offer->DataObject() == dataObject ? S_OK : S_FALSE;
}
