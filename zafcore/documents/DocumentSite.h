#pragma once
// The list of documents at one place of the document tree: a document's child documents (or the open
// top-level documents) in order of creation, and the current one. It is a part of its owner: the
// owner answers its QueryInterface, AddRef and Release, and when the owner is a message handler the
// listed documents' handlers become its child handlers.

#include "platform/com/ComPart.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IDocument.h"

class DocumentSite final : public ComPart<IDocumentSite>
{
public:
    explicit DocumentSite(IUnknown *owner) : ComPart(owner) {}
    ~DocumentSite() = default;

    // E_FAIL when the document is listed already.
    HRESULT AddDocument(IDocument *document) override;
    // E_FAIL when the document was not listed. The current document stops being current here, so the
    // site never keeps a pointer to a document it let go.
    HRESULT RemoveDocument(IDocument *document) override;
    HRESULT EnumDocuments(IEnumDocuments **out) override;
    HRESULT SetCurrentDocument(IDocument *document) override;
    // S_FALSE when the owner or the document is no message handler.
    HRESULT ConnectDocument(IDocument *document) override;
    HRESULT DisconnectDocument(IDocument *document) override;

    // Closes the first listed document until none is left; each close takes its document off the
    // list, and one that does not is taken off here, so the loop always ends.
    void CloseAll();

    const InterfaceArray<IDocument> &Documents() const { return mDocuments; }
    IDocument *CurrentDocument() const { return mCurrent; }

private:
    InterfaceArray<IDocument> mDocuments{8};
    IDocument *mCurrent = nullptr;
};
