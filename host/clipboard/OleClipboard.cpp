/*
 * Offers an OLE data object through Qt's clipboard by wrapping it in a ClipboardMimeData.
 * OleSetClipboard lists the object's formats, gives the wrapper to the clipboard and remembers it
 * in gOffered. The flush and the is-current test find the wrapper again through CurrentOffer,
 * which checks it against what the clipboard holds at that moment. Each of the three needs the
 * QGuiApplication and its thread, and otherwise returns CO_E_NOTINITIALIZED.
 */
#include "host/clipboard/OleClipboard.h"

#include "host/clipboard/ClipboardMimeData.h"
#include "platform/com/COMPtr.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>

#include <vector>

namespace {

// The data this process put on the clipboard; the clipboard owns it, so it turns null when the
// clipboard deletes it for other data.
QPointer<ClipboardMimeData> gOffered;

QClipboard *GuiClipboard()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Qt's clipboard belongs to the GUI thread, so a call from any other thread is turned away
    // before touching it.
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

// Our data while it is the clipboard's; null once something else replaced it.
ClipboardMimeData *CurrentOffer(QClipboard *clipboard)
{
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
    if (!enumerator)
        return E_FAIL;
    FORMATETC format;
    ULONG fetched = 0;
    // Takes one record at a time; the first result other than S_OK ends the list and is not
    // reported, so the formats read before it still count.
    while (enumerator->Next(1, &format, &fetched) == S_OK && fetched == 1)
        formats->push_back(format);
    return S_OK;
}

} // namespace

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
    std::vector<FORMATETC> formats;
    const HRESULT hr = OfferedFormats(dataObject, &formats);
    if (FAILED(hr))
        return hr;
    auto *offer = new ClipboardMimeData(dataObject, std::move(formats));
    clipboard->setMimeData(offer);
    gOffered = offer;
    return S_OK;
}

HRESULT OleFlushClipboard()
{
    QClipboard *clipboard = GuiClipboard();
    if (!clipboard)
        return CO_E_NOTINITIALIZED;
    // Render's result takes the offer's place on the clipboard, so after a flush the data object
    // no longer tests as current.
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
    return dataObject && offer && offer->DataObject() == dataObject ? S_OK : S_FALSE;
}
