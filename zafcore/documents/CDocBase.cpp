/*
 * Provides the base of a document: it owns views and child documents, runs undoable actions and
 * tells its observers of changes. Init ties it to a manager, a class and a site; a site that is
 * itself a document becomes the parent, and so documents form a tree. View creation goes down this
 * tree, while closing and activation climb to the root first. Client behaviour is reached by
 * querying the controlling object for optional interfaces, so an aggregating document can take
 * part without deriving from this class.
 */
#include "zafcore/documents/CDocBase.h"

#include "platform/com/ComEnum.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IStoredChanges.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zafcore/documents/DocEnumerators.h"

#include <set>

namespace {
// The GUID whose category the document messages carry before they take their class's.
constexpr GUID kDocumentMessageFamily = MakeGuid("{12DD8B00-F6B7-11D2-B853-008048C36FE8}");

constexpr WORD kUndoIndex = 0xF000;
constexpr WORD kRedoIndex = 0xF001;

WORD CategoryOf(const GUID *family)
{
    // Stays 0 when there is no id factory or no GUID, so callers still build an id, with an empty
    // upper half.
    WORD category = 0;
    if (IDynamicIdFactory *ids = GetDynamicIdFactory(); ids && family)
        ids->GetId(family, &category);
    return category;
}

// Adds up the views of the documents it visits.
class DocViewCounter final : public StaticComObject<IDocumentAction, AnswersNothing>
{
public:
    HRESULT Execute(IDocument *document) override
    {
        // Preset to zero so that a document which fails to report its views adds nothing to the
        // total.
        DWORD count = 0;
        document->GetViewCount(&count);
        total += count;
        return S_OK;
    }

    DWORD total = 0;
};
} // namespace

CDocBase::CDocBase(IUnknown *outer)
    : ComAggregate(outer),
      mChildren(outer), mTable{EventTableHead(), MessageEntry<&CDocBase::OnUndo>(nullptr),
                               MessageEntry<&CDocBase::OnRedo>(nullptr),
                               MessageEntry<&CDocBase::OnCreateView>(&FixedId<kCreateViewMessage>),
                               EventTableEnd()}
{
    // Undo and redo get their ids at run time because the category comes from the id factory.
    // Entry 0 is the table head, so they are entries 1 and 2; the order of the initializer must
    // keep matching these indexes. A category of 0x0012 gives 0x0012F000 and 0x0012F001.
    const WORD category = CategoryOf(&kDocumentMessageFamily);
    mTable[1].id = (static_cast<DWORD>(category) << 16) | kUndoIndex;
    mTable[2].id = (static_cast<DWORD>(category) << 16) | kRedoIndex;
}

IUnknown *CDocBase::FindInterface(REFIID iid)
{
    // The site interface is answered by the child list, not by this object: children are sited on
    // mChildren.
    if (iid == IDocumentSite::iid)
        return &mChildren;
    return ComAggregate::FindInterface(iid);
}

HRESULT CDocBase::Init(IDocManager *manager, IDocumentClass *documentClass, IDocumentSite *site)
{
    if (!manager || !documentClass || !site)
        return E_POINTER;
    mManager = manager;
    COMPtr<IZAFApplication> application;
    manager->GetApplication(application.put());
    mApplication = application.get();
    mClass = documentClass;
    mSite = site;
    // Null when the site is not a document. That marks this document as a root, where
    // GetRootDocument stops climbing.
    mParent = QueryAs<IDocument>(site);

    const GUID *classGuid = nullptr;
    COMPtr<ICustomDocClass2> custom = QueryAs<ICustomDocClass2>(documentClass);
    // A class with its own GUID moves undo and redo to that category, so the ids differ between
    // document classes. Without one, the ids set in the constructor stay in force.
    if (custom && SUCCEEDED(custom->GetClassGuid(&classGuid)) && classGuid)
    {
        const WORD category = CategoryOf(classGuid);
        mTable[1].id = (static_cast<DWORD>(category) << 16) | kUndoIndex;
        mTable[2].id = (static_cast<DWORD>(category) << 16) | kRedoIndex;
    }
    return S_OK;
}

const EventTableEntry *CDocBase::FindEventEntry(const EventTrigger &trigger)
{
    // The document's own table is searched before the base handler's, so an entry here wins for a
    // trigger both would match.
    if (const EventTableEntry *entry = FindEventTableEntry(mTable, trigger))
        return entry;
    return ZAFEventHandler::FindEventEntry(trigger);
}

void CDocBase::ForEachEventEntry(TableEntryAction &action)
{
    ForEachEventTableEntry(mTable, action);
    ZAFEventHandler::ForEachEventEntry(action);
}

LONG CDocBase::OnUndo()
{
    Undo();
    return 1;
}

LONG CDocBase::OnRedo()
{
    Redo();
    return 1;
}

LONG CDocBase::OnCreateView(DWORD viewClassId)
{
    COMPtr<IDocView> view;
    // 0 reports a created view and 1 anything else. The pointer is tested too, because MakeView
    // can answer S_OK without handing out a view.
    return CreateViewDefault(viewClassId, view.put()) == S_OK && view ? 0 : 1;
}

HRESULT CDocBase::Execute(IAction *action)
{
    const HRESULT result = Executor::Execute(action);
    // The custom document is told whatever the result was, and its own answer does not alter the
    // result returned.
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(Controller()))
        custom->OnActionExecuted(action);
    return result;
}

void CDocBase::OnActionFlagged()
{
    ZAFSubject::Notify(DocumentEvent::HistoryChanged, nullptr);
}

void CDocBase::OnForward(SHORT forward)
{
    // Only ever raises the flag: a zero argument leaves an earlier modification standing. Clearing
    // goes through SetModified.
    mModified = mModified || forward != 0;
}

HRESULT CDocBase::GetDocumentClass(IDocumentClass **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IDocumentClass>(mClass).detach();
    return S_OK;
}

HRESULT CDocBase::GetDocManager(IDocManager **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IDocManager>(mManager).detach();
    return S_OK;
}

HRESULT CDocBase::GetApplication(IZAFApplication **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IZAFApplication>(mApplication).detach();
    return S_OK;
}

// A root document answers S_OK with a null parent, so callers must test the pointer and not just
// the result.
HRESULT CDocBase::GetParent(IDocument **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IDocument>(mParent).detach();
    return S_OK;
}

HRESULT CDocBase::GetRootDocument(IDocument **out)
{
    if (!out)
        return E_POINTER;
    // Starts at this document, so a document without a parent is its own root and the result is
    // not null.
    COMPtr<IDocument> root(static_cast<IDocument *>(this));
    for (;;)
    {
        COMPtr<IDocument> parent;
        root->GetParent(parent.put());
        if (!parent)
            break;
        root = parent;
    }
    *out = root.detach();
    return S_OK;
}

HRESULT CDocBase::IsModified(SHORT *modified)
{
    if (!modified)
        return E_POINTER;
    // The flag covers the undo history and whoever set it; what was written straight into a stored object
    // the client document finds by comparing what it would store with its file.
    bool changed = mModified;
    // The comparison of stored content is asked for only when the flag is clear, as a set flag
    // already settles the answer. Only S_OK counts as changed; S_FALSE and failures do not.
    if (!changed)
        if (COMPtr<IStoredChanges> stored = QueryAs<IStoredChanges>(Controller()))
            changed = stored->HasStoredChanges() == S_OK;
    *modified = changed ? static_cast<SHORT>(0xFFFF) : 0;
    return S_OK;
}

HRESULT CDocBase::SetModified(SHORT modified)
{
    mModified = modified != 0;
    // Unmodified: what the document holds now is what its file holds.
    if (!mModified)
        if (COMPtr<IStoredChanges> stored = QueryAs<IStoredChanges>(Controller()))
            stored->TakeStoredBaseline();
    return S_OK;
}

COMPtr<IClientWindowSiteClass> CDocBase::HostSiteClass()
{
    // Stays null when the class object cannot be had; AddView then creates the view without a
    // site.
    COMPtr<IClientWindowSiteClass> sites;
    GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, sites.putVoid());
    return sites;
}

// Numbers are unique per view class within this document, so views of two classes may both be
// number 0. A wanted number is honoured if free; otherwise the lowest free one is used. With 0, 1
// and 3 taken, wanting 5 gives 5, and wanting 3 gives 2.
DWORD CDocBase::FreeViewNumber(ClassId viewClassId, const DWORD *wanted) const
{
    std::set<DWORD> taken;
    for (DWORD i = 0; i < mViews.GetSize(); ++i)
    {
        COMPtr<IDocViewClass> viewClass;
        ClassId id = 0;
        DWORD number = 0;
        // A view that cannot tell its class or number is left out and reserves no number.
        if (SUCCEEDED(mViews[i]->GetViewClass(viewClass.put())) && viewClass &&
            SUCCEEDED(viewClass->GetClassId(&id)) && id == viewClassId &&
            SUCCEEDED(mViews[i]->GetViewNumber(&number)))
            taken.insert(number);
    }
    if (wanted && !taken.contains(*wanted))
        return *wanted;
    DWORD number = 0;
    // Ends because the set is finite: at most one step is made for each number taken.
    while (taken.contains(number))
        ++number;
    return number;
}

HRESULT CDocBase::AddView(IDocViewClass *viewClass, IClientWindowSiteClass *siteClass, const DWORD *wanted,
                          IDocView **out)
{
    COMPtr<IDocView> view;
    // Nothing has been listed or attached yet, so S_FALSE leaves the document as it was and
    // MakeView can go on to the children.
    if (FAILED(viewClass->CreateView(static_cast<IDocument *>(this), view.put())) || !view)
        return S_FALSE;
    DWORD flags = 0;
    viewClass->GetFlags(&flags);
    ClassId viewClassId = 0;
    viewClass->GetClassId(&viewClassId);
    // Numbered before it is listed and sited: its site keys the window's placement by the number.
    view->SetViewNumber(FreeViewNumber(viewClassId, wanted));
    // Listed before the site is created, so a call back into this document from CreateSite already
    // finds the view.
    mViews.Add(view.get());
    if (siteClass)
    {
        COMPtr<IClientWindowSite> site;
        siteClass->CreateSite((flags & ViewClassFlag::SiteFlag) != 0, view.get(), site.put());
    }
    // Message handling and observing are both optional for a view. RemoveView undoes these two
    // registrations by the same queries, so a registration added here needs its counterpart there.
    if (COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(view.get()))
        ZAFMessageHandler::AddHandler(handler.get());
    if (COMPtr<IObserver> observer = QueryAs<IObserver>(view.get()))
        ZAFSubject::Attach(observer.get());
    *out = view.detach();
    return S_OK;
}

HRESULT CDocBase::CreateView(DWORD viewClassId, IClientWindowSiteClass *siteClass, IDocView **out)
{
    return MakeView(viewClassId, siteClass, nullptr, out);
}

HRESULT CDocBase::CreateNumberedView(DWORD viewClassId, DWORD number, IDocView **out)
{
    return MakeView(viewClassId, HostSiteClass().get(), &number, out);
}

// Tries this document's own class first, then the children in list order, each of which repeats
// the search in its own subtree. The first view produced ends it; S_FALSE means that no document
// in the subtree made one.
HRESULT CDocBase::MakeView(DWORD viewClassId, IClientWindowSiteClass *siteClass, const DWORD *wanted,
                           IDocView **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IDocViewClass> viewClass;
    if (mClass && SUCCEEDED(mClass->GetViewClass(viewClassId, viewClass.put())) && viewClass)
    {
        DWORD flags = 0;
        viewClass->GetFlags(&flags);
        COMPtr<IDocView> existing;
        // When a single-view class already has its view here, the answer is S_OK but *out stays
        // null: the view found goes into the local reference only. Callers that need a view must
        // check the pointer.
        if ((flags & ViewClassFlag::SingleView) && FindView(viewClassId, existing.put()) == S_OK)
            return S_OK;
        if (AddView(viewClass.get(), siteClass, wanted, out) == S_OK)
            return S_OK;
    }
    // The wanted number is not passed on, so a view made by a child gets the lowest number free in
    // that child.
    for (DWORD i = 0; i < mChildren.Documents().GetSize() && !*out; ++i)
        COMPtr<IDocument>(mChildren.Documents()[i])->CreateView(viewClassId, siteClass, out);
    return *out ? S_OK : S_FALSE;
}

HRESULT CDocBase::CreateViewDefault(DWORD viewClassId, IDocView **out)
{
    return CreateView(viewClassId, HostSiteClass().get(), out);
}

HRESULT CDocBase::CreateDefaultView()
{
    COMPtr<IEnumViewClasses> classes;
    if (!mClass || FAILED(mClass->EnumViewClasses(classes.put())) || !classes)
        return E_FAIL;
    COMPtr<IDocViewClass> viewClass;
    for (;;)
    {
        COMPtr<IDocViewClass> next;
        ULONG fetched = 0;
        // Reaching the end of the list without a class flagged as default fails, and no other
        // class is picked instead.
        if (classes->Next(1, next.put(), &fetched) != S_OK || !next)
            return E_FAIL;
        DWORD flags = 0;
        next->GetFlags(&flags);
        if (flags & ViewClassFlag::DefaultView)
        {
            viewClass = next;
            break;
        }
    }
    COMPtr<IDocView> view;
    // Goes to AddView directly, so the single-view check of MakeView does not apply and the
    // children are not tried.
    return AddView(viewClass.get(), HostSiteClass().get(), nullptr, view.put());
}

// Having no value means the sites could not be listed, which is different from an empty vector,
// where they were listed and none showed a view of this tree.
std::optional<std::vector<COMPtr<IDocView>>> CDocBase::SitedViewsOf(IDocument *root)
{
    COMPtr<IClientWindowSiteClass> siteClass = HostSiteClass();
    COMPtr<IEnumClientWindowSite> sites;
    if (!root || !siteClass || FAILED(siteClass->EnumSites(sites.put())) || !sites)
        return std::nullopt;
    std::vector<COMPtr<IDocView>> views;
    ForEach(sites.get(), [&](IClientWindowSite *site) {
        COMPtr<IUnknown> window;
        site->GetClientWindow(window.put());
        COMPtr<IDocView> view = QueryAs<IDocView>(window.get());
        // The enumeration can also yield windows of other documents, so a view is kept only if the
        // root or one of its descendants owns it.
        if (view && (root->HasView(view.get()) == S_OK || root->HasViewInChildren(view.get()) == S_OK))
            views.push_back(view);
        return true;
    });
    return views;
}

HRESULT CDocBase::QueryCloseView(DWORD, SHORT *mayClose)
{
    if (!mayClose)
        return E_POINTER;
    *mayClose = 1;
    COMPtr<IDocument> root;
    GetRootDocument(root.put());
    const std::optional<std::vector<COMPtr<IDocView>>> sited = SitedViewsOf(root.get());
    // Only the last sited view of the whole tree leads to the question whether the document may
    // close. With two views open, closing one is allowed at once; with one left, the root's custom
    // document decides. If the sites cannot be listed, closing is allowed without asking.
    if (!sited || sited->size() != 1)
        return S_OK;
    COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(root.get());
    return custom ? custom->QueryClose(mayClose) : S_OK;
}

HRESULT CDocBase::RemoveView(IDocView *view)
{
    if (!view)
        return E_POINTER;
    // Holds the view through the whole removal, as the handler, observer and view lists may give
    // up their references on the way.
    COMPtr<IDocView> keep(view);
    // Sent before the view is detached, so the view being removed is still among the observers
    // notified.
    ZAFSubject::Notify(DocumentEvent::ViewRemoving, nullptr);
    if (COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(view))
        ZAFMessageHandler::RemoveHandler(handler.get());
    if (COMPtr<IObserver> observer = QueryAs<IObserver>(view))
        ZAFSubject::Detach(observer.get());
    if (!mViews.Remove(view))
        return E_FAIL;
    if (mActivation == view)
        mActivation = nullptr;
    COMPtr<IDocument> root;
    GetRootDocument(root.put());
    DocViewCounter counter;
    // Views are counted over the whole tree, not just here: a root with no views and a child with
    // one totals 1 and stays open. At 0 the root closes; if it is already closing, the mClosing
    // test makes that nested call return at once.
    root->Visit(&counter);
    if (counter.total == 0)
        root->Close();
    return S_OK;
}

HRESULT CDocBase::EnumChildDocuments(IEnumDocuments **out)
{
    return mChildren.EnumDocuments(out);
}

HRESULT CDocBase::EnumViews(IEnumViews **out)
{
    return EnumerateViews(mViews, out);
}

HRESULT CDocBase::HasViewOf(DWORD viewClassId, SHORT *has)
{
    // Looks only at this document's own views; children are not searched.
    if (!has)
        return E_POINTER;
    COMPtr<IDocView> view;
    const bool found = FindView(viewClassId, view.put()) == S_OK;
    *has = found ? 1 : 0;
    return found ? S_OK : S_FALSE;
}

HRESULT CDocBase::FindView(DWORD viewClassId, IDocView **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Several views may share a class; the first in list order is returned.
    for (DWORD i = 0; i < mViews.GetSize(); ++i)
    {
        COMPtr<IDocViewClass> viewClass;
        ClassId id = 0;
        if (SUCCEEDED(mViews[i]->GetViewClass(viewClass.put())) && viewClass &&
            SUCCEEDED(viewClass->GetClassId(&id)) && id == viewClassId)
        {
            *out = COMPtr<IDocView>(mViews[i]).detach();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CDocBase::Close()
{
    // Closing views leads back here through RemoveView once the tree has no views left, so a
    // repeated call must do nothing. The flag is set before any other step for that reason.
    if (mClosing)
        return S_OK;
    mClosing = true;
    // Views, children and the site may drop the last outside reference during the steps below;
    // this one keeps the object alive until the method returns.
    COMPtr<IUnknown> keep(Controller());
    Clear();
    while (mViews.GetSize() > 0)
    {
        COMPtr<IDocView> first(mViews[0]);
        first->Close();
        // A view whose Close already took it off the list leaves another view, or none, in front.
        // One that is still first is removed here, so the list shrinks on each pass and the loop
        // ends.
        if (mViews.GetSize() > 0 && mViews[0] == first.get())
            mViews.RemoveAt(0);
    }
    mChildren.CloseAll();
    mAttached.reset();
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(Controller()))
        custom->Close();
    // Kept until the views are closed, because RemoveView climbs through the parent to count the
    // views of the whole tree. From here on this document counts as its own root.
    mParent.reset();
    // The class keeps its current document without a reference: a closed document must not stay
    // there. Another document made current while this one closed (the one its window handed the front to)
    // stays current: its commands reach it.
    if (mClass)
        mClass->ForgetCurrentDocument(static_cast<IDocument *>(this));
    if (mSite)
        mSite->RemoveDocument(static_cast<IDocument *>(this));
    return S_OK;
}

HRESULT CDocBase::Activate(IDocView *view)
{
    // Remembered for comparison in RemoveView, which clears it when that view goes.
    mActivation = view;
    if (mSite)
        mSite->SetCurrentDocument(static_cast<IDocument *>(this));
    COMPtr<IDocument> root;
    // The root is made current, not this document alone, so the classes of all documents in the
    // tree are updated together.
    GetRootDocument(root.put());
    return root->MakeCurrent();
}

HRESULT CDocBase::GetViewCount(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = mViews.GetSize();
    return S_OK;
}

HRESULT CDocBase::Visit(IDocumentAction *action)
{
    if (!action)
        return E_POINTER;
    // Parents come before their children, and the action's result is ignored, so an action cannot
    // stop the walk early.
    action->Execute(static_cast<IDocument *>(this));
    for (DWORD i = 0; i < mChildren.Documents().GetSize(); ++i)
        COMPtr<IDocument>(mChildren.Documents()[i])->Visit(action);
    return S_OK;
}

HRESULT CDocBase::MakeCurrent()
{
    // Each document registers with its own class, so a class used by several documents of the tree
    // ends with the last one visited.
    if (mClass)
        mClass->SetCurrentDocument(static_cast<IDocument *>(this));
    for (DWORD i = 0; i < mChildren.Documents().GetSize(); ++i)
        COMPtr<IDocument>(mChildren.Documents()[i])->MakeCurrent();
    return S_OK;
}

HRESULT CDocBase::HasView(IDocView *view)
{
    return mViews.Find(view) >= 0 ? S_OK : S_FALSE;
}

// Covers the descendants at any depth but not this document's own views; callers wanting the whole
// subtree combine it with HasView, as SitedViewsOf does.
HRESULT CDocBase::HasViewInChildren(IDocView *view)
{
    for (DWORD i = 0; i < mChildren.Documents().GetSize(); ++i)
    {
        COMPtr<IDocument> child(mChildren.Documents()[i]);
        if (child->HasView(view) == S_OK || child->HasViewInChildren(view) == S_OK)
            return S_OK;
    }
    return S_FALSE;
}

HRESULT CDocBase::SetAttachedObject(IUnknown *object)
{
    // Replaces any earlier object, and null clears it. Close also resets it.
    mAttached = object;
    return S_OK;
}

HRESULT CDocBase::GetAttachedObject(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IUnknown>(mAttached).detach();
    return S_OK;
}

// The string is a literal with static lifetime: the caller must neither free nor change it.
HRESULT CDocBase::GetTypeName(const char **name)
{
    if (!name)
        return E_POINTER;
    *name = "class CDocBase *";
    return S_OK;
}
