/*
 * Keeps the owner's document list and its message handlers in step: adding connects a document's
 * handler to the owner's, and removing undoes it. CloseAll empties the list through the documents'
 * own Close.
 */
#include "zafcore/documents/DocumentSite.h"

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IMessage.h"
#include "zafcore/documents/DocEnumerators.h"

HRESULT DocumentSite::AddDocument(IDocument *document)
{
    if (!document)
        return E_POINTER;
    if (mDocuments.Find(document) >= 0)
        return E_FAIL;
    ConnectDocument(document);
    mDocuments.Add(document);
    return S_OK;
}

HRESULT DocumentSite::RemoveDocument(IDocument *document)
{
    if (!document)
        return E_POINTER;
    // The list may hold the last reference, and the document is still needed until the removal is
    // done.
    COMPtr<IDocument> keep(document);
    DisconnectDocument(document);
    if (mCurrent == document)
        mCurrent = nullptr;
    return mDocuments.Remove(document) ? S_OK : E_FAIL;
}

HRESULT DocumentSite::EnumDocuments(IEnumDocuments **out)
{
    return EnumerateDocuments(mDocuments, out);
}

HRESULT DocumentSite::SetCurrentDocument(IDocument *document)
{
    // Kept without a reference, which is why RemoveDocument must clear it.
    mCurrent = document;
    return S_OK;
}

HRESULT DocumentSite::ConnectDocument(IDocument *document)
{
    COMPtr<IMessageHandler> own = QueryAs<IMessageHandler>(controller());
    COMPtr<IMessageHandler> its = QueryAs<IMessageHandler>(document);
    return own && its ? own->AddHandler(its.get()) : S_FALSE;
}

HRESULT DocumentSite::DisconnectDocument(IDocument *document)
{
    COMPtr<IMessageHandler> own = QueryAs<IMessageHandler>(controller());
    COMPtr<IMessageHandler> its = QueryAs<IMessageHandler>(document);
    return own && its ? own->RemoveHandler(its.get()) : S_FALSE;
}

void DocumentSite::CloseAll()
{
    while (mDocuments.GetSize() > 0)
    {
        COMPtr<IDocument> first(mDocuments[0]);
        first->Close();
        // Close may already have removed the document, and then another stands at index 0 that
        // must not be dropped unclosed.
        if (mDocuments.GetSize() > 0 && mDocuments[0] == first.get())
            RemoveDocument(first.get());
    }
}
