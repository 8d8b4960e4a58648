#pragma once
// The client base of every document type: the controlling object of an aggregate whose framework
// document part (a child or a root document, made by class 0x80000011) lives inside it. It answers
// the framework's custom-document face, routes commands, observer events and messages through the
// event table of its most derived class, and hands every interface it does not answer itself to the
// framework document.
//
// A document is made with no reference; the framework part takes and drops references on it while
// it is made, so the count is held up until the constructor is done. Pointers into the framework
// part are fetched on first use and kept without a reference: they point into this very object.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IZAFApplication.h"

class ZAFDocument
    : public ComObject<ICustomDocument, Mixin<ZAFEventHandler>, Also<IMessageHandler, ZAFMessageHandler>,
                       Also<IZAFCommandHandler, ZAFEventHandler>, Also<IObserver, ZAFEventHandler>>
{
public:
    ZAFDocument(const ZAFDocument &) = delete;
    ZAFDocument &operator=(const ZAFDocument &) = delete;

    // The name.
    HRESULT GetTitle(ORX::String *title) override;
    // 1: the document may close.
    HRESULT QueryClose(SHORT *mayClose) override;
    // Told when the document closes; nothing to do by default (E_NOTIMPL).
    HRESULT Close() override;
    HRESULT Reserved6(IUnknown **out) override;
    HRESULT Reserved7(IUnknown **out) override;
    // The framework document's own undo history with a reference, or null (a child document has none).
    HRESULT GetUndoHistory(IUndoHistory **out) override;
    // A new document: nothing to fill by default.
    HRESULT InitNew() override;
    HRESULT OnActionExecuted(IAction *action) override;

    // The framework document's observer first, then the event table.
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;
    // The document's own handling (filter, event table, child handlers) first; a message it leaves
    // goes to the framework document, whose answer is returned.
    LONG HandleMessage(IMessage *message) override;

    // Whether the framework document part could be made; a document without one is unusable.
    bool HasFrameworkDocument() const { return static_cast<bool>(mFrameworkDocument); }

    // Interface iid of the framework document without a reference (it points into this object), or
    // null when the part does not answer it.
    void *GetDocumentObject(REFIID iid);
    // Borrowed pointers into the framework document, fetched once.
    IDocument *GetDocument();
    ISubject *GetSubject();

    const ORX::String &GetName() const { return mName; }
    DWORD GetUniqueId() const { return mUniqueId; }
    // The parent document (borrowed), null for a top-level document.
    IDocument *GetParentDocument() const { return mParent; }
    ICustomDocClass *GetDocumentClass() const { return mClass.get(); }
    IDocumentClass *GetFrameworkDocumentClass() const { return mFrameworkClass.get(); }

    // The subject's notification of the event with the data's address.
    HRESULT NotifyObservers(DWORD eventId, void *data);
    void SetModified(bool modified);
    bool IsModified();
    // Runs an undoable action through the undo history that the Edit menu's Undo uses for this
    // document: its own, or else its nearest ancestor's. E_FAIL when the tree has none.
    HRESULT Execute(IAction *action);

    // Gives the framework document the document's node in the explorer: an explicit node named "Document"
    // under the explorer's "Documents" node, keyed {node class, the document's unique id}, that stands for
    // this document. The framework document keeps it (replacing an earlier one) and lets it go when it
    // closes. E_FAIL when the process has no explorer node model.
    HRESULT AttachExplorerNode(DWORD nodeClassId);

    // The application that parents the document's dialogs (its main window), borrowed.
    IZAFApplication *GetWindowProvider();
    // The application's user-interface object, borrowed; null when there is none.
    IUnknown *GetSiteItem();
    // The topmost document of the tree, borrowed (this document's own when it has no parent).
    IDocument *GetRootDocument();

protected:
    // Makes the framework document part inside this object, listed at the site (the document manager,
    // or the parent document's site). root non-zero asks for the part of a top-level document.
    ZAFDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);
    ~ZAFDocument() override;

    // Ids it does not answer go to the framework document it wraps, when there is one.
    HRESULT QueryMore(REFIID iid, void **out) override;

    void SetName(const ORX::String &name);

private:
    // The document's own undo history, or the nearest ancestor's; borrowed, null when none has one.
    IUndoHistory *FindHistory();

    ORX::String mName;
    COMPtr<IUnknown> mFrameworkDocument;
    IMessageHandler *mFrameworkHandler = nullptr;
    IObserver *mFrameworkObserver = nullptr;
    ISubject *mSubject = nullptr;
    IDocument *mDocument = nullptr;
    IUndoHistory *mHistory = nullptr;
    bool mHistoryAsked = false;
    IZAFApplication *mApplication = nullptr;
    IDocument *mParent = nullptr;
    COMPtr<ICustomDocClass> mClass;
    COMPtr<IDocumentClass> mFrameworkClass;
    DWORD mUniqueId = 0;
    bool mHoldsUniqueId = false;
};
