/*
 * Builds a document around a framework part that shares its reference count, and splits the work
 * between the two. The constructor makes the part; afterwards messages, events and unanswered
 * interface queries reach it through mFrameworkDocument. GetDocumentObject fetches the part's
 * interfaces, and the getters cache what it finds as borrowed pointers, which must not be
 * released. Undo goes through FindHistory, which climbs from this document to its ancestors.
 */
#include "zaf/client/ZAFDocument.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IExplorerNode.h"

ZAFDocument::ZAFDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : mParent(QueryAs<IDocument>(site).get()), mClass(documentClass),
      mFrameworkClass(QueryAs<IDocumentClass>(documentClass))
{
    // The framework part takes and drops references on this object while it is made.
    HoldCount();
    // The flag records whether an id was really given, as the id's value alone does not tell; the
    // destructor gives back only an id that was allocated.
    if (IUniqueIdAllocator *ids = GetUniqueIdAllocator())
        mHoldsUniqueId = SUCCEEDED(ids->AllocateId(&mUniqueId));
    COMPtr<IDocumentBaseClass> parts;
    if (site && documentClass &&
        SUCCEEDED(GetZAFClassObject(ZafClass::DocumentPart, IDocumentBaseClass::iid, parts.putVoid())) &&
        parts)
    {
        // This runs in the base constructor, so a virtual call that the part makes back reaches
        // ZAFDocument's version, not an override of the derived class, whose part of the object
        // does not exist yet.
        if (FAILED(parts->CreateDocumentBase(documentClass, site, static_cast<ICustomDocument *>(this), root,
                                             mFrameworkDocument.put())))
            mFrameworkDocument.reset();
    }
    // References the part keeps stay; the creator takes its own.
    DropHold();
}

ZAFDocument::~ZAFDocument()
{
    if (mHoldsUniqueId)
        if (IUniqueIdAllocator *ids = GetUniqueIdAllocator())
            ids->ReleaseId(mUniqueId);
    // Reset in the body rather than left to member destruction, so that the part goes last of the
    // three and while the cached pointers and the name still exist.
    mClass.reset();
    mFrameworkClass.reset();
    mFrameworkDocument.reset();
}

HRESULT ZAFDocument::QueryMore(REFIID iid, void **out)
{
    // A query that comes before the part is stored finds mFrameworkDocument null and gets
    // E_NOINTERFACE.
    return mFrameworkDocument ? mFrameworkDocument->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT ZAFDocument::GetTitle(ORX::String *title)
{
    if (!title)
        return E_POINTER;
    *title = mName;
    return S_OK;
}

HRESULT ZAFDocument::QueryClose(SHORT *mayClose)
{
    if (!mayClose)
        return E_POINTER;
    *mayClose = 1;
    return S_OK;
}

HRESULT ZAFDocument::Close()
{
    return E_NOTIMPL;
}

HRESULT ZAFDocument::Reserved6(IUnknown **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ZAFDocument::Reserved7(IUnknown **out)
{
    if (out)
        *out = nullptr;
    return S_OK;
}

HRESULT ZAFDocument::GetUndoHistory(IUndoHistory **out)
{
    if (!out)
        return E_POINTER;
    // The flag lets a miss be remembered too: a child document is asked once, while the other
    // cached pointers are looked up again as long as they are null.
    if (!mHistoryAsked)
    {
        mHistory = static_cast<IUndoHistory *>(GetDocumentObject(IUndoHistory::iid));
        mHistoryAsked = true;
    }
    *out = mHistory;
    if (mHistory)
        mHistory->AddRef();
    return S_OK;
}

HRESULT ZAFDocument::InitNew()
{
    return S_OK;
}

HRESULT ZAFDocument::OnActionExecuted(IAction *)
{
    return S_OK;
}

HRESULT ZAFDocument::Subscribe(IUnknown *subject)
{
    if (!mFrameworkObserver)
        mFrameworkObserver = static_cast<IObserver *>(GetDocumentObject(IObserver::iid));
    if (mFrameworkObserver)
        mFrameworkObserver->Subscribe(subject);
    return ZAFEventHandler::Subscribe(subject);
}

HRESULT ZAFDocument::Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data)
{
    if (!mFrameworkObserver)
        mFrameworkObserver = static_cast<IObserver *>(GetDocumentObject(IObserver::iid));
    if (mFrameworkObserver)
        mFrameworkObserver->Notify(subject, eventId, cookie, data);
    return ZAFEventHandler::Notify(subject, eventId, cookie, data);
}

LONG ZAFDocument::HandleMessage(IMessage *message)
{
    // Any non-zero answer is turned into 1 and keeps the message from the framework document.
    if (ZAFEventHandler::HandleMessage(message) != 0)
        return 1;
    if (!mFrameworkHandler)
        mFrameworkHandler = static_cast<IMessageHandler *>(GetDocumentObject(IMessageHandler::iid));
    return mFrameworkHandler ? mFrameworkHandler->HandleMessage(message) : 0;
}

void *ZAFDocument::GetDocumentObject(REFIID iid)
{
    if (!mFrameworkDocument)
        return nullptr;
    // The reference that the query gives is this object's. The count is held up around the query so
    // that handing the reference back cannot end an object that nobody holds yet (in a constructor).
    HoldCount();
    // The query goes to the part and not to this object, which answers IMessageHandler and
    // IObserver itself: HandleMessage and Notify would otherwise call themselves.
    void *found = nullptr;
    if (FAILED(mFrameworkDocument->QueryInterface(iid, &found)) || !found)
        found = nullptr;
    else
        static_cast<IUnknown *>(found)->Release();
    DropHold();
    return found;
}

IDocument *ZAFDocument::GetDocument()
{
    if (!mDocument)
        mDocument = static_cast<IDocument *>(GetDocumentObject(IDocument::iid));
    return mDocument;
}

ISubject *ZAFDocument::GetSubject()
{
    if (!mSubject)
        mSubject = static_cast<ISubject *>(GetDocumentObject(ISubject::iid));
    return mSubject;
}

void ZAFDocument::SetName(const ORX::String &name)
{
    mName = name;
}

HRESULT ZAFDocument::NotifyObservers(DWORD eventId, void *data)
{
    ISubject *subject = GetSubject();
    return subject ? subject->Notify(eventId, data) : E_FAIL;
}

void ZAFDocument::SetModified(bool modified)
{
    // True is passed as 0xFFFF, which is -1 in a SHORT; IsModified tests for non-zero, so 1 and -1
    // both read as modified.
    if (IDocument *document = GetDocument())
        document->SetModified(modified ? static_cast<SHORT>(0xFFFF) : 0);
}

bool ZAFDocument::IsModified()
{
    SHORT modified = 0;
    if (IDocument *document = GetDocument())
        document->IsModified(&modified);
    return modified != 0;
}

IUndoHistory *ZAFDocument::FindHistory()
{
    COMPtr<IUndoHistory> own;
    GetUndoHistory(own.put());
    if (own)
        return own.get();
    for (COMPtr<IDocument> ancestor(mParent); ancestor;)
    {
        COMPtr<IUndoHistory> history;
        if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(ancestor.get()))
            custom->GetUndoHistory(history.put());
        // The reference is dropped on return, so the pointer is good only while the ancestor
        // lives.
        if (history)
            return history.get();
        // A fresh pointer each round: when GetParent gives no parent it stays null and ends the
        // loop.
        COMPtr<IDocument> parent;
        ancestor->GetParent(parent.put());
        ancestor = parent;
    }
    return nullptr;
}

HRESULT ZAFDocument::AttachExplorerNode(DWORD nodeClassId)
{
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IUniversalNodeClass> nodes;
    if (!factory ||
        FAILED(factory->GetClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid,
                                       nodes.putVoid())) ||
        !nodes)
        return E_FAIL;
    // Fetched before the node is made, so a document without a framework part leaves no node
    // behind.
    IDocument *document = GetDocument();
    if (!document)
        return E_FAIL;
    const NodeDescription description{ORX::String("Document"), 0, 0, {nodeClassId, mUniqueId}};
    COMPtr<IExplorerNode> node(nodes->NewExplicitNode(nodes->GetDocumentsNode(), &description,
                                                      static_cast<ICustomDocument *>(this)));
    if (!node)
        return E_FAIL;
    return document->SetAttachedObject(node.get());
}

HRESULT ZAFDocument::Execute(IAction *action)
{
    if (!action)
        return E_POINTER;
    IUndoHistory *history = FindHistory();
    // With no history in the tree the action is not run at all.
    return history ? history->Execute(action) : E_FAIL;
}

IZAFApplication *ZAFDocument::GetWindowProvider()
{
    // Only a found application is cached; after a miss the next call asks again.
    if (!mApplication)
    {
        COMPtr<IZAFApplication> application;
        if (IDocument *document = GetDocument())
            document->GetApplication(application.put());
        // The application outlives every document.
        mApplication = application.get();
    }
    return mApplication;
}

IUnknown *ZAFDocument::GetSiteItem()
{
    IZAFApplication *application = GetWindowProvider();
    COMPtr<IUnknown> item;
    if (application)
        application->GetApplicationUI(item.put());
    return item.get();
}

IDocument *ZAFDocument::GetRootDocument()
{
    IDocument *document = GetDocument();
    if (!document)
        return nullptr;
    COMPtr<IDocument> root;
    document->GetRootDocument(root.put());
    // The root of the tree lives at least as long as this document.
    return root.get();
}
