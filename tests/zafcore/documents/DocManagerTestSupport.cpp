/*
 * Gives document-manager tests scripted documents, document classes, views and sites that record
 * how they are called. FakeDocClass::CreateDocument makes each FakeDocument, keeps it in `made`
 * and passes on its own log pointer, so class and documents append to one ordered list of events.
 * Public fields such as nextOpenResult, mayClose and handles set answers ahead of the call that
 * reads them. A test that made documents has to reach ReleaseClasses, or neither they nor their
 * class are freed. Framework registers the shared FakeSiteClass instance, whose fields keep their
 * values from one test to the next.
 */
#include "tests/zafcore/documents/DocManagerTestSupport.h"

#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/core/ZAFFrameWork.h"
#include "zafcore/documents/DocEnumerators.h"
#include "zafcore/documents/FileTypeCollection.h"

namespace doctest {
IObjectFactory *Framework()
{
    // The static's initializer runs on the first call only, so repeated calls do not register the
    // site class again.
    static IObjectFactory *const factory = [] {
        IObjectFactory *objects = TestFramework();
        objects->RegisterClassObject(static_cast<IZAFClassObject *>(&FakeSiteClass::Sites()));
        return objects;
    }();
    return factory;
}

HRESULT FakeFileType::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IID_IUnknown)
        return HandOut(static_cast<IDocFileDescr *>(this), out);
    return E_NOINTERFACE;
}

ULONG FakeFileType::Release()
{
    // The count starts at 0, not 1: whoever creates the object must take a reference before
    // anything releases one, or the unsigned count wraps round instead of reaching 0.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FakeFileType::GetExtension(IAutoORXString *extension)
{
    *extension = mExtension;
    return S_OK;
}

HRESULT FakeFileType::GetDescription(IAutoORXString *description)
{
    *description = mExtension + " files";
    return S_OK;
}

HRESULT FakeFileType::GetFlags(DWORD *flags)
{
    *flags = mFlags;
    return S_OK;
}

HRESULT FakeFileType::GetFormat(DWORD *format)
{
    *format = 0;
    return S_OK;
}

HRESULT FakeFileType::GetSecondFlags(DWORD *flags)
{
    *flags = 0;
    return S_OK;
}

FakeDocument::FakeDocument(FakeDocClass *documentClass, IDocumentSite *site, std::vector<std::string> *log)
    : mClass(static_cast<IDocumentClass *>(documentClass)), mSite(site), mLog(log)
{
    // When the site is itself a FakeDocument, it answers IDocument and becomes the parent. The
    // parent is kept as a plain pointer without a reference, so a child does not keep its parent
    // alive through it; Close clears it.
    COMPtr<IDocument> siteDocument = QueryAs<IDocument>(site);
    parent = siteDocument.get();
}

HRESULT FakeDocument::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    // IUnknown is always answered with the IDocument face, because COM identity needs the same
    // pointer on every such query and this object has several IUnknown bases.
    if (iid == IID_IUnknown || iid == IDocument::iid)
        return HandOut(static_cast<IDocument *>(this), out);
    if (iid == IFileDocument::iid)
        return HandOut(static_cast<IFileDocument *>(this), out);
    if (iid == IDocumentSite::iid)
        return HandOut(static_cast<IDocumentSite *>(this), out);
    if (iid == IMessageHandler::iid)
        return HandOut(static_cast<IMessageHandler *>(this), out);
    if (iid == ICustomDocument::iid)
        return HandOut(static_cast<ICustomDocument *>(&mCustom), out);
    return E_NOINTERFACE;
}

ULONG FakeDocument::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
    {
        // Parks the count far from zero during destruction. If a member's release makes something
        // take and drop a reference to this document, the count goes to 0x40000001 and back, and
        // the delete is not entered twice.
        mRefs = 0x40000000;
        delete this;
    }
    return left;
}

void FakeDocument::Log(const std::string &event)
{
    // The prefix is the title at the moment of the event. After SetUntitledNumber(3), InitNew logs
    // "Untitled 3:init new", while earlier entries keep the old title.
    if (mLog)
        mLog->push_back(title.narrow() + ":" + event);
}

HRESULT FakeDocument::GetDocumentClass(IDocumentClass **out)
{
    *out = mClass.get();
    mClass->AddRef();
    return S_OK;
}

HRESULT FakeDocument::GetParent(IDocument **out)
{
    *out = parent;
    if (parent)
        parent->AddRef();
    return S_OK;
}

HRESULT FakeDocument::CreateDefaultView()
{
    Log("default view");
    return S_OK;
}

HRESULT FakeDocument::RestoreViews()
{
    Log("restore views");
    return S_OK;
}

HRESULT FakeDocument::Close()
{
    // A second call, including one made from within the first, does nothing, so "custom close" is
    // logged once per document. The flag is set before any outside call for that reason. Neither
    // QueryClose nor mayClose is consulted here.
    if (closed)
        return S_OK;
    closed = true;
    // Leaving the site may drop the last outside reference; this one keeps the object alive until
    // the method returns.
    COMPtr<IDocument> keep(static_cast<IDocument *>(this));
    // The loop advances because a closing child calls RemoveDocument on its site, which shrinks
    // this array. A child has to have been created with this document as its site. Children finish
    // first, so their "custom close" entries come before the parent's.
    while (children.GetSize() > 0)
        children[0]->Close();
    mCustom.Close();
    parent = nullptr;
    mSite->RemoveDocument(this);
    return S_OK;
}

HRESULT FakeDocument::GetFileName(ORX::String *path)
{
    *path = fileName;
    return S_OK;
}

HRESULT FakeDocument::SetUntitledNumber(DWORD number)
{
    untitledNumber = number;
    title = ORX::String("Untitled ") + ORX::String(std::to_string(number));
    return S_OK;
}

// The arguments are recorded and logged even when the scripted result is a failure, but fileName
// then keeps its earlier value. The file type is stored without a reference, so openedAs is usable
// only while someone else holds that type.
HRESULT FakeDocument::Open(ORX::String path, IDocFileDescr *fileType, DWORD flags)
{
    openedAs = fileType;
    openFlags = flags;
    Log("open " + path.narrow());
    if (SUCCEEDED(openResult))
        fileName = path;
    return openResult;
}

HRESULT FakeDocument::AddDocument(IDocument *document)
{
    // Refusing duplicates means that one RemoveDocument is enough to take a document out of the
    // list.
    if (children.Find(document) >= 0)
        return E_FAIL;
    children.Add(document);
    return S_OK;
}

HRESULT FakeDocument::RemoveDocument(IDocument *document)
{
    return children.Remove(document) ? S_OK : E_FAIL;
}

LONG FakeDocument::HandleMessage(IMessage *message)
{
    // A null message is neither logged nor stored, yet the caller still gets `handles` as the
    // answer.
    if (message)
    {
        Log("message");
        messages.push_back(COMPtr<IMessage>(message));
    }
    return handles;
}

HRESULT FakeDocument::Custom::GetTitle(ORX::String *title)
{
    *title = mOwner.title;
    return S_OK;
}

HRESULT FakeDocument::Custom::QueryClose(SHORT *mayClose)
{
    mOwner.Log("query close");
    *mayClose = mOwner.mayClose;
    return S_OK;
}

HRESULT FakeDocument::Custom::Close()
{
    mOwner.Log("custom close");
    return S_OK;
}

// Having no history is a success with a null pointer, so callers must test the pointer and not
// just the result.
HRESULT FakeDocument::Custom::GetUndoHistory(IUndoHistory **out)
{
    *out = mOwner.history.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT FakeDocument::Custom::InitNew()
{
    mOwner.Log("init new");
    return S_OK;
}

FakeDocClass::FakeDocClass(ORX::String name, DWORD flags, DWORD maxDocuments, std::vector<std::string> *log)
    : mName(std::move(name)), mFlags(flags), mMax(maxDocuments), mLog(log)
{
}

HRESULT FakeDocClass::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IDocumentClass::iid)
        return HandOut(static_cast<IDocumentClass *>(this), out);
    if (iid == ICustomDocClass::iid || iid == ICustomDocClass2::iid)
        return HandOut(static_cast<ICustomDocClass2 *>(this), out);
    if (iid == IZAFClassObject::iid)
        return HandOut(static_cast<IZAFClassObject *>(this), out);
    return E_NOINTERFACE;
}

ULONG FakeDocClass::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
    {
        // Guards against a second delete in the same way as FakeDocument::Release.
        mRefs = 0x40000000;
        delete this;
    }
    return left;
}

void FakeDocClass::Log(const std::string &event)
{
    if (mLog)
        mLog->push_back(mName.narrow() + ":" + event);
}

// Only S_FALSE from the action ends the walk, and it is passed on to the caller; a failure code
// does not stop it. The action must not change viewClasses, since that would invalidate the
// running iteration.
HRESULT FakeDocClass::VisitViewClasses(IViewClassAction *action)
{
    for (const COMPtr<IDocViewClass> &viewClass : viewClasses)
        if (action->Execute(viewClass.get()) == S_FALSE)
            return S_FALSE;
    return S_OK;
}

// Lists direct child classes only; a grandchild is reached by asking the child in turn.
HRESULT FakeDocClass::EnumCustomClasses(IEnumDocumentClasses **out)
{
    InterfaceArray<IDocumentClass> classes;
    for (const COMPtr<FakeDocClass> &child : childClasses)
        classes.Add(static_cast<IDocumentClass *>(child.get()));
    return EnumerateDocumentClasses(classes, out);
}

HRESULT FakeDocClass::EnumFileTypes(DWORD mask, IEnumDocFileDescr **out)
{
    COMPtr<FileTypeCollection> collection(new FileTypeCollection);
    for (DWORD i = 0; i < mFileTypes.GetSize(); ++i)
    {
        DWORD flags = 0;
        mFileTypes[i]->GetFlags(&flags);
        // A type needs every bit of the mask. With mask 0x3, flags 0x7 pass (0x7 & 0x3 is 0x3) but
        // flags 0x1 do not; a mask of 0 lets all types through.
        if ((flags & mask) == mask)
            collection->Add(mFileTypes[i]);
    }
    return collection->HandOut(out);
}

HRESULT FakeDocClass::AddFileType(IDocFileDescr *fileType)
{
    mFileTypes.Add(fileType);
    return S_OK;
}

// The manager's shut-down ends here: like the framework's classes, the class lets go of what it holds.
// Its documents hold it, so keeping them would keep both for good.
HRESULT FakeDocClass::ReleaseClasses()
{
    Log("release classes");
    // Dropping the documents can release their references to this class, so the caller must hold
    // one of its own for the rest of the method to run on a live object.
    made.clear();
    // Each child has to clear its own `made` list before it is let go; otherwise its documents
    // would still hold it after childClasses is emptied.
    for (const COMPtr<FakeDocClass> &child : childClasses)
        child->ReleaseClasses();
    childClasses.clear();
    viewClasses.clear();
    return S_OK;
}

HRESULT FakeDocClass::PublishClassObject(SHORT publish)
{
    Log(publish ? "publish" : "revoke");
    return S_OK;
}

HRESULT FakeDocClass::GetClassId(ClassId *id)
{
    *id = classId;
    return S_OK;
}

HRESULT FakeDocClass::GetCategory(const GUID **itsCategory)
{
    *itsCategory = category;
    return S_OK;
}

HRESULT FakeDocClass::GetClassName(ORX::String *name)
{
    *name = mName;
    return S_OK;
}

HRESULT FakeDocClass::GetName(ORX::String *name)
{
    *name = mName;
    return S_OK;
}

HRESULT FakeDocClass::GetFlags(DWORD *flags)
{
    *flags = mFlags;
    return S_OK;
}

// The argument is recorded even when makesNothing forces a failure. The new document is not added
// to the site here; that is left to the caller, who receives a reference separate from the one in
// `made`.
HRESULT FakeDocClass::CreateDocument(IDocManager *, IDocumentSite *site, DWORD argument, IUnknown **out)
{
    *out = nullptr;
    lastArgument = argument;
    if (makesNothing)
        return E_FAIL;
    COMPtr<FakeDocument> document(new FakeDocument(this, site, mLog));
    // Numbered before it joins the list: a class named "Text" with two documents made so far
    // titles the next "Text 3". Numbering starts again at 1 after ReleaseClasses.
    document->title = mName + " " + ORX::String(std::to_string(made.size() + 1));
    // Copied at creation, so changing nextOpenResult later affects only documents made afterwards.
    document->openResult = nextOpenResult;
    made.push_back(document);
    *out = static_cast<IDocument *>(document.get());
    (*out)->AddRef();
    return S_OK;
}

HRESULT FakeDocClass::OnClassesRegistered(IDocumentClass *)
{
    Log("registered");
    return S_OK;
}

HRESULT FakeDocClass::OnShutdown()
{
    Log("shutdown");
    return S_OK;
}

// The limit is only reported. CreateDocument does not check it, so enforcing it is up to the
// caller.
HRESULT FakeDocClass::GetMaxDocuments(DWORD *count)
{
    *count = mMax;
    return S_OK;
}

HRESULT FakeDocClass::ClassNotify()
{
    Log("notify");
    return S_OK;
}

// Hands out the address of a member, which is valid only as long as this class object lives.
HRESULT FakeDocClass::GetClassGuid(const GUID **itsGuid)
{
    *itsGuid = &guid;
    return S_OK;
}

HRESULT FakeView::GetViewId(ViewId *itsId)
{
    *itsId = id;
    return S_OK;
}

HRESULT FakeView::GetDocument(IDocument **out)
{
    *out = mDocument.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

namespace {
// The active site: it holds the site class's window.
class ActiveSite final : public ComObject<IClientWindowSite>
{
public:
    // Takes its own reference to the window, so a site already handed out keeps its window when
    // the test changes FakeSiteClass::window.
    explicit ActiveSite(IUnknown *window) : mWindow(window) {}
    HRESULT GetOwner(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetClientWindow(IUnknown **out) override
    {
        *out = mWindow.get();
        if (*out)
            (*out)->AddRef();
        return S_OK;
    }
    HRESULT GetParentWindow(HWND *) override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT DetachClientWindow() override { return E_NOTIMPL; }

private:
    COMPtr<IUnknown> mWindow;
};
} // namespace

FakeSiteClass &FakeSiteClass::Sites()
{
    // One instance serves the whole process, and its AddRef and Release return fixed numbers
    // without freeing it. A test that sets hasActiveSite or window should put them back, or later
    // tests see them.
    static FakeSiteClass sites;
    return sites;
}

HRESULT FakeSiteClass::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IZAFClassObject::iid)
        return HandOut(static_cast<IZAFClassObject *>(this), out);
    if (iid == IClientWindowSiteClass::iid)
        return HandOut(static_cast<IClientWindowSiteClass *>(this), out);
    return E_NOINTERFACE;
}

HRESULT FakeSiteClass::GetClassId(ClassId *id)
{
    *id = ZafClass::ViewSiteClass;
    return S_OK;
}

HRESULT FakeSiteClass::GetCategory(const GUID **category)
{
    *category = nullptr;
    return S_OK;
}

HRESULT FakeSiteClass::GetClassName(ORX::String *name)
{
    *name = "ZAF View Site";
    return S_OK;
}

HRESULT FakeSiteClass::GetActiveSite(IClientWindowSite **out)
{
    *out = nullptr;
    // Each call makes a new site, so two calls give different objects for the same window. Without
    // an active site the result is still S_OK, with a null pointer.
    if (hasActiveSite)
    {
        *out = new ActiveSite(window.get());
        (*out)->AddRef();
    }
    return S_OK;
}

HRESULT FakeApplication::QueryInterface(REFIID iid, void **out)
{
    // The message handler is a separate member object, so its id is answered here before the base
    // class handles the rest.
    if (iid == IMessageHandler::iid)
        return HandOut(static_cast<IMessageHandler *>(&mHandler), out);
    return ComObject<ApplicationStub>::QueryInterface(iid, out);
}

LONG FakeApplication::Handler::HandleMessage(IMessage *message)
{
    // Null messages are stored too, so the list has one entry per call. The fixed answer 1 differs
    // from FakeDocument, where the test chooses it.
    mOwner.messages.push_back(COMPtr<IMessage>(message));
    return 1;
}

HRESULT FakeApplication::GetDocManager(IDocManager **out)
{
    *out = manager.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT FakeApplication::AddPostRegNotify(IUnknown *object)
{
    // Stored without a reference: tests can compare these pointers, but may use the objects only
    // while something else keeps them alive.
    postRegistered.push_back(object);
    return S_OK;
}
} // namespace doctest
