/*
 * Turns a class GUID or a file path into a tree of open documents, using the classes registered
 * beforehand. NewDocument and OpenDocument pick a class from mClasses, check its limit and let
 * CreateDocumentTree make the documents, which mSite lists and connects as message handlers.
 * Closing goes through CloseAndUnlist, or through the site's CloseAll at shutdown, and both leave
 * the document off the list. The active view is not stored here: it is asked of the window site
 * class, and the active document and its root are followed from it.
 */
#include "zafcore/documents/DocManager.h"

#include "zaf/client/DocumentOfFile.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/documents/DocEnumerators.h"
#include "zafcore/documents/FileTypeCollection.h"

#include <cstring>

namespace {
// Messages with this flag are offered to every open top-level document.
constexpr DWORD kToAllDocuments = 0x10;

// COM promises one fixed pointer per object only for IID_IUnknown, so both sides are queried for
// it before they are compared; two interface pointers to one object may differ. Two nulls count as
// the same, a null and an object do not.
bool SameObject(IUnknown *a, IUnknown *b)
{
    if (!a || !b)
        return a == b;
    COMPtr<IUnknown> first(a, IID_IUnknown);
    COMPtr<IUnknown> second(b, IID_IUnknown);
    return first.get() == second.get();
}

// The extension of a path's file name with its dot, empty when the name has none.
ORX::String ExtensionOf(const ORX::String &path)
{
    // Only a dot after the last slash belongs to the file name: "/a.b/c" has its slash at 4 and
    // its dot at 2, so it has no extension, while "/a/b.tar.gz" gives ".gz".
    const std::size_t slash = path.ReverseFind(u'/');
    const std::size_t dot = path.ReverseFind(u'.');
    if (dot == ORX::String::npos || (slash != ORX::String::npos && dot < slash))
        return {};
    return path.Mid(dot);
}

// Descriptors name their extension without the dot; a dot given anyway does not take part.
ORX::String WithoutDot(const ORX::String &extension)
{
    return extension.StartsWith(ORX::String(".")) ? extension.Mid(1) : extension;
}

// The caller checks out for null beforehand and must look at the pointer afterwards, since S_OK
// comes back even when there is no object. An object leaves with one more reference, which the
// receiver releases.
template <class I> HRESULT HandOutOrNull(I *object, I **out)
{
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}

// Looks for a view class by name while the document classes visit their view classes. It lives on
// the stack of the search, so its references are not counted.
class FindViewClassAction final : public StaticComObject<IViewClassAction, AnswersNothing>
{
public:
    explicit FindViewClassAction(const ORX::String &name) : mName(name) {}

    HRESULT Execute(IDocViewClass *viewClass) override
    {
        ORX::String name;
        if (viewClass && SUCCEEDED(viewClass->GetName(&name)) && name == mName)
        {
            found = viewClass;
            // S_FALSE sets a match apart from the S_OK given for a view class that is passed over.
            return S_FALSE;
        }
        return S_OK;
    }

    // Holds its own reference, so the match stays valid after the visit; FindViewClass detaches it
    // and passes that reference to its caller.
    COMPtr<IDocViewClass> found;

private:
    ORX::String mName;
};
} // namespace

HRESULT ZafCoreDocManager::QueryMore(REFIID iid, void **out)
{
    // The manager does not derive from IDocumentSite, so its part mSite answers instead. The part
    // counts its references on the manager, so whoever holds the site keeps the manager alive.
    if (iid == IDocumentSite::iid)
        return ::HandOut(static_cast<IDocumentSite *>(&mSite), out);
    return E_NOINTERFACE;
}

HRESULT ZafCoreDocManager::GetApplication(IZAFApplication **out)
{
    if (!out)
        return E_POINTER;
    return HandOutOrNull(mApplication, out);
}

// Fetched on first use and kept. While the class object cannot be had, mSiteClass stays null and
// the next call tries again. The returned pointer is borrowed from the member.
IClientWindowSiteClass *ZafCoreDocManager::SiteClass()
{
    if (!mSiteClass)
        GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, mSiteClass.putVoid());
    return mSiteClass.get();
}

// Goes from the active site to its client window and asks that window for IDocView. A missing
// site, or a window that is no view, gives S_FALSE with null; callers must compare with S_OK,
// because SUCCEEDED accepts S_FALSE too.
HRESULT ZafCoreDocManager::GetActiveView(IDocView **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IClientWindowSiteClass *sites = SiteClass();
    if (!sites)
        return S_FALSE;
    COMPtr<IClientWindowSite> site;
    if (FAILED(sites->GetActiveSite(site.put())) || !site)
        return S_FALSE;
    COMPtr<IUnknown> window;
    if (FAILED(site->GetClientWindow(window.put())) || !window)
        return S_FALSE;
    return SUCCEEDED(window->QueryInterface(IDocView::iid, reinterpret_cast<void **>(out))) && *out ? S_OK
                                                                                                    : S_FALSE;
}

HRESULT ZafCoreDocManager::GetActiveDocument(IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IDocView> view;
    if (GetActiveView(view.put()) != S_OK || !view)
        return S_FALSE;
    if (FAILED(view->GetDocument(out)) || !*out)
    {
        *out = nullptr;
        return S_FALSE;
    }
    return S_OK;
}

HRESULT ZafCoreDocManager::GetActiveRootDocument(IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IDocument> document;
    if (GetActiveDocument(document.put()) != S_OK || !document)
        return S_FALSE;
    // Climbs until a document has no parent: from a grandchild, two passes move up and the third
    // finds no parent and stops at the root. A failing GetParent also counts as the top.
    for (;;)
    {
        COMPtr<IDocument> parent;
        if (FAILED(document->GetParent(parent.put())) || !parent)
            break;
        document = parent;
    }
    *out = document.detach();
    return S_OK;
}

COMPtr<ICustomDocClass> ZafCoreDocManager::CustomOf(IDocumentClass *documentClass)
{
    return QueryAs<ICustomDocClass>(documentClass);
}

ORX::String ZafCoreDocManager::NameOf(IDocumentClass *documentClass)
{
    ORX::String name;
    if (COMPtr<ICustomDocClass> custom = CustomOf(documentClass))
        custom->GetName(&name);
    return name;
}

// The result is borrowed from mClasses and carries no reference, so a caller that keeps it must
// take one.
IDocumentClass *ZafCoreDocManager::FindByName(const ORX::String &name) const
{
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
        if (NameOf(mClasses[i]) == name)
            return mClasses[i];
    return nullptr;
}

HRESULT ZafCoreDocManager::RegisterDocumentClass(IDocumentClass *documentClass)
{
    if (!documentClass)
        return E_POINTER;
    // A class without its client face could neither be named nor make documents.
    if (!CustomOf(documentClass) || FindByName(NameOf(documentClass)))
        return E_FAIL;
    mClasses.Add(documentClass);
    // Without an application the class is still listed, but it is not put down for the
    // post-registration notice, so SetApplication belongs before registration.
    if (mApplication)
        mApplication->AddPostRegNotify(documentClass);
    return S_OK;
}

HRESULT ZafCoreDocManager::RegisterDocumentClasses(const GUID *category)
{
    if (IObjectFactory *factory = GetObjectFactory())
    {
        COMPtr<IEnumClassObjects> classObjects;
        if (SUCCEEDED(factory->EnumClassObjects(category, classObjects.put())) && classObjects)
        {
            // The classes are gathered before the first is registered, so the enumeration is over
            // by the time registration calls into the classes and the application.
            std::vector<COMPtr<IDocumentClass>> found;
            for (;;)
            {
                COMPtr<IZAFClassObject> classObject;
                ULONG fetched = 0;
                if (classObjects->Next(1, classObject.put(), &fetched) != S_OK || !classObject)
                    break;
                if (COMPtr<IDocumentClass> documentClass = QueryAs<IDocumentClass>(classObject.get()))
                    found.push_back(documentClass);
            }
            // The result is dropped on purpose of the loop: a class whose name is taken is refused
            // and the remaining ones still get their turn.
            for (const COMPtr<IDocumentClass> &documentClass : found)
                RegisterDocumentClass(documentClass.get());
        }
    }
    // Runs over the whole list, so classes registered by earlier calls are notified again, and
    // this happens even when the category brought nothing new.
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
        if (COMPtr<ICustomDocClass> custom = CustomOf(mClasses[i]))
            custom->OnClassesRegistered(nullptr);
    return S_OK;
}

HRESULT ZafCoreDocManager::GetDocumentClassCount(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = mClasses.GetSize();
    return S_OK;
}

HRESULT ZafCoreDocManager::FindDocumentClass(ORX::String name, IDocumentClass **out)
{
    if (!out)
        return E_POINTER;
    HandOutOrNull(FindByName(name), out);
    return *out ? S_OK : E_FAIL;
}

HRESULT ZafCoreDocManager::GetDocumentClass(const GUID *classGuid, IDocumentClass **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!classGuid)
        return E_FAIL;
    // A class that lacks ICustomDocClass2 or gives no GUID is passed over here; FindDocumentClass
    // can still reach it by name.
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
    {
        COMPtr<ICustomDocClass2> custom = QueryAs<ICustomDocClass2>(mClasses[i]);
        const GUID *guid = nullptr;
        if (custom && SUCCEEDED(custom->GetClassGuid(&guid)) && guid &&
            std::memcmp(guid, classGuid, sizeof(GUID)) == 0)
            return mClasses[i]->QueryInterface(IDocumentClass::iid, reinterpret_cast<void **>(out));
    }
    return E_FAIL;
}

HRESULT ZafCoreDocManager::EnumDocumentClasses(IEnumDocumentClasses **out)
{
    return EnumerateDocumentClasses(mClasses, out);
}

HRESULT ZafCoreDocManager::EnumFileTypes(DWORD mask, IEnumDocFileDescr **out)
{
    if (!out)
        return E_POINTER;
    COMPtr<FileTypeCollection> collection(new FileTypeCollection);
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
    {
        COMPtr<ICustomDocClass> custom = CustomOf(mClasses[i]);
        DWORD classFlags = 0;
        // The flag hides a class from this list only. OpenDocument does not look at it when it
        // matches extensions.
        if (!custom || FAILED(custom->GetFlags(&classFlags)) || (classFlags & DocClassFlag::NoFileTypes))
            continue;
        COMPtr<IEnumDocFileDescr> fileTypes;
        if (FAILED(mClasses[i]->EnumFileTypes(mask, fileTypes.put())) || !fileTypes)
            continue;
        for (;;)
        {
            COMPtr<IDocFileDescr> fileType;
            ULONG fetched = 0;
            if (fileTypes->Next(1, fileType.put(), &fetched) != S_OK || !fileType)
                break;
            DWORD flags = 0;
            // Each bit of the mask must be set: with mask 3, a file type with flags 1 is left out
            // and one with flags 7 is kept. A mask of 0 lets all types through.
            if (SUCCEEDED(fileType->GetFlags(&flags)) && (flags & mask) == mask)
                collection->Add(fileType.get());
        }
    }
    return collection->HandOut(out);
}

// When several classes carry the flag, the one registered first wins. Null when none does, which
// makes NewDocument without a GUID fail.
IDocumentClass *ZafCoreDocManager::DefaultClass() const
{
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
    {
        COMPtr<ICustomDocClass> custom = CustomOf(mClasses[i]);
        DWORD flags = 0;
        if (custom && SUCCEEDED(custom->GetFlags(&flags)) && (flags & DocClassFlag::DefaultClass))
            return mClasses[i];
    }
    return nullptr;
}

// Counts only documents listed in mSite, so child documents do not use up a limit. With a maximum
// of 1 and one open, 1 < 1 is false and the limit is reached. A class that reports no maximum
// leaves allowed at 0 and gets no document at all.
HRESULT ZafCoreDocManager::CheckLimit(IDocumentClass *documentClass) const
{
    DWORD open = 0;
    for (DWORD i = 0; i < mSite.Documents().GetSize(); ++i)
    {
        COMPtr<IDocumentClass> itsClass;
        if (SUCCEEDED(mSite.Documents()[i]->GetDocumentClass(itsClass.put())) &&
            SameObject(itsClass.get(), documentClass))
            ++open;
    }
    DWORD allowed = 0;
    if (COMPtr<ICustomDocClass> custom = CustomOf(documentClass))
        custom->GetMaxDocuments(&allowed);
    return open < allowed ? S_OK : ZAF_E_TOOMANYDOCUMENTS;
}

// Calls itself for each custom class with the new document as the site, so the tree mirrors the
// class tree. It ends at classes without custom classes, so a class must not be reachable from
// itself. A child that cannot be made is left out without failing its parent.
COMPtr<IDocument> ZafCoreDocManager::CreateDocumentTree(IDocumentClass *documentClass, IDocumentSite *site,
                                                        DWORD argument)
{
    COMPtr<ICustomDocClass> custom = CustomOf(documentClass);
    if (!custom)
        return {};
    COMPtr<IUnknown> made;
    if (FAILED(custom->CreateDocument(this, site, argument, made.put())) || !made)
        return {};
    COMPtr<IDocument> document = QueryAs<IDocument>(made.get());
    if (!document)
        return {};
    // Listed before its children are made, so the document is already connected to its parent's
    // message handlers while the levels below it are built.
    site->AddDocument(document.get());

    COMPtr<IEnumDocumentClasses> children;
    COMPtr<IDocumentSite> childSite = QueryAs<IDocumentSite>(document.get());
    if (childSite && SUCCEEDED(documentClass->EnumCustomClasses(children.put())) && children)
    {
        for (;;)
        {
            COMPtr<IDocumentClass> childClass;
            ULONG fetched = 0;
            if (children->Next(1, childClass.put(), &fetched) != S_OK || !childClass)
                break;
            CreateDocumentTree(childClass.get(), childSite.get(), argument);
        }
    }
    return document;
}

HRESULT ZafCoreDocManager::NewDocument(const GUID *classGuid, IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IDocumentClass> documentClass;
    if (classGuid)
        GetDocumentClass(classGuid, documentClass.put());
    else
        documentClass = DefaultClass();
    if (!documentClass)
        return E_FAIL;
    if (HRESULT limit = CheckLimit(documentClass.get()); FAILED(limit))
        return limit;
    COMPtr<IDocument> document = CreateDocumentTree(documentClass.get(), &mSite, 0);
    if (!document)
        return E_FAIL;
    // The counter goes up only for file documents, the first getting 1, and closing a document
    // does not free its number.
    if (COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document.get()))
        file->SetUntitledNumber(++mUntitledCounter);
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get()))
        custom->InitNew();
    *out = document.detach();
    return S_OK;
}

HRESULT ZafCoreDocManager::OpenDocument(ORX::String path, DWORD argument, DWORD flags, IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (path.empty())
        return E_FAIL;
    // Another spelling of an open document's path (a link to its file among them) is that document too:
    // a second copy of it would save over the first's work.
    if (FindDocumentOfFile(this, path))
        return ZAF_E_ALREADYOPEN;

    // Both sides lose their dot and are put in upper case, so "/a/b.txt" matches a descriptor that
    // says "TXT" or ".Txt". An empty extension skips the search and ends in E_FAIL.
    const ORX::String extension = WithoutDot(ExtensionOf(path)).ToUpper();
    COMPtr<IDocumentClass> documentClass;
    COMPtr<IDocFileDescr> fileType;
    for (DWORD i = 0; i < mClasses.GetSize() && !documentClass && !extension.empty(); ++i)
    {
        COMPtr<IEnumDocFileDescr> fileTypes;
        if (FAILED(mClasses[i]->EnumFileTypes(FileTypeFlag::Open, fileTypes.put())) || !fileTypes)
            continue;
        for (;;)
        {
            COMPtr<IDocFileDescr> candidate;
            ULONG fetched = 0;
            if (fileTypes->Next(1, candidate.put(), &fetched) != S_OK || !candidate)
                break;
            ORX::String itsExtension;
            if (SUCCEEDED(candidate->GetExtension(&itsExtension)) &&
                WithoutDot(itsExtension).ToUpper() == extension)
            {
                documentClass = mClasses[i];
                fileType = candidate;
                // Leaves only the inner loop; the outer one ends because documentClass is now set.
                // The class registered first therefore wins a shared extension.
                break;
            }
        }
    }
    if (!documentClass)
        return E_FAIL;
    if (HRESULT limit = CheckLimit(documentClass.get()); FAILED(limit))
        return limit;
    COMPtr<IDocument> document = CreateDocumentTree(documentClass.get(), &mSite, argument);
    if (!document)
        return E_FAIL;

    // The document reads the file itself, so it must be made and listed before it is known whether
    // the file can be opened.
    COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document.get());
    const HRESULT opened = file ? file->Open(path, fileType.get(), flags) : E_FAIL;
    if (FAILED(opened))
    {
        // A document that could not be read must neither stay listed nor count against its class.
        CloseAndUnlist(document.get());
        return opened;
    }
    // Views come only after a successful Open, so they are made on a document that has its
    // content. Both flags may be set, and then the default view comes first.
    if (flags & OpenFlag::DefaultView)
        document->CreateDefaultView();
    if (flags & OpenFlag::RestoreViews)
        document->RestoreViews();
    *out = document.detach();
    return S_OK;
}

void ZafCoreDocManager::CloseAndUnlist(IDocument *document)
{
    // The list may hold the last reference; without this one the document could be gone after
    // Close, before the list is searched for it.
    COMPtr<IDocument> keep(document);
    document->Close();
    if (mSite.Documents().Find(document) >= 0)
        mSite.RemoveDocument(document);
}

bool ZafCoreDocManager::CloseDocument(IDocument *document)
{
    if (!document)
        return false;
    // A document without ICustomDocument closes unasked, as the answer starts at yes. A failing
    // QueryClose counts as a refusal.
    SHORT mayClose = 1;
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document))
        if (FAILED(custom->QueryClose(&mayClose)))
            mayClose = 0;
    if (!mayClose)
        return false;
    CloseAndUnlist(document);
    return true;
}

// An active child document closes its whole root document. With nothing active, root is null and
// CloseDocument's refusal becomes S_FALSE.
HRESULT ZafCoreDocManager::CloseActiveDocument()
{
    COMPtr<IDocument> root;
    GetActiveRootDocument(root.put());
    return CloseDocument(root.get()) ? S_OK : S_FALSE;
}

HRESULT ZafCoreDocManager::CloseAllDocuments()
{
    // Index 0 is taken each time because a closed document leaves the list. The first refusal
    // stops the loop, and documents closed before it stay closed.
    while (mSite.Documents().GetSize() > 0)
        if (!CloseDocument(mSite.Documents()[0]))
            return S_FALSE;
    return S_OK;
}

HRESULT ZafCoreDocManager::Shutdown()
{
    // Closing documents and releasing classes may drop outside references to the manager, so it
    // holds itself until the end.
    COMPtr<IDocManager> keep(this);
    // Documents go first, while their classes are still listed, and are not asked: QueryClose
    // plays no part here.
    mSite.CloseAll();
    DetachChildren();
    while (mClasses.GetSize() > 0)
    {
        // Keeps the class alive past RemoveAt. It hears of the shutdown before it releases its
        // view and child classes, and leaves the list last.
        COMPtr<IDocumentClass> first(mClasses[0]);
        if (COMPtr<ICustomDocClass> custom = CustomOf(first.get()))
            custom->OnShutdown();
        first->ReleaseClasses();
        mClasses.RemoveAt(0);
    }
    return S_OK;
}

HRESULT ZafCoreDocManager::EnumDocuments(IEnumDocuments **out)
{
    return mSite.EnumDocuments(out);
}

HRESULT ZafCoreDocManager::FindViewClass(ORX::String name, IDocViewClass **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
    {
        FindViewClassAction action(name);
        mClasses[i]->VisitViewClasses(&action);
        if (action.found)
        {
            *out = action.found.detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT ZafCoreDocManager::FindDocumentByTitle(ORX::String title, IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (DWORD i = 0; i < mSite.Documents().GetSize(); ++i)
    {
        ORX::String itsTitle;
        COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(mSite.Documents()[i]);
        if (custom && SUCCEEDED(custom->GetTitle(&itsTitle)) && itsTitle == title)
            return HandOutOrNull(mSite.Documents()[i], out);
    }
    // No match is still S_OK, with null, unlike FindViewClass and FindDocumentClass, which give
    // E_FAIL; callers must test the pointer.
    return S_OK;
}

HRESULT ZafCoreDocManager::NotifyDocumentClasses()
{
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
        if (COMPtr<ICustomDocClass> custom = CustomOf(mClasses[i]))
            custom->ClassNotify();
    return S_OK;
}

HRESULT ZafCoreDocManager::PublishDocumentClasses()
{
    // Results are dropped, so a class that cannot be published does not keep the later ones from
    // their turn.
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
        mClasses[i]->PublishClassObject(1);
    return S_OK;
}

HRESULT ZafCoreDocManager::RevokeDocumentClasses()
{
    for (DWORD i = 0; i < mClasses.GetSize(); ++i)
        mClasses[i]->PublishClassObject(0);
    return S_OK;
}

LONG ZafCoreDocManager::HandleMessage(IMessage *message)
{
    if (!message)
        return 0;
    DWORD flags = 0;
    message->GetFlags(&flags);
    // The base class passes the message to the child handlers, which are the documents that mSite
    // connected. If GetFlags sets nothing, flags stays 0 and the message takes the active root's
    // path.
    if (flags & kToAllDocuments)
        return ZAFEventHandler::HandleMessage(message);
    COMPtr<IDocument> root;
    // 0 means not handled, and is also the answer when no document is active or the root is no
    // message handler.
    if (GetActiveRootDocument(root.put()) != S_OK || !root)
        return 0;
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(root.get());
    return handler ? handler->HandleMessage(message) : 0;
}
