#pragma once
// The framework part of every document, aggregated into the client document: its place in the
// document tree (manager, class, site, parent, child documents), its views, its modified flag, its
// undo history, its subject and its message handling. The document counts as modified while the flag is
// set (an action run forward, or a caller's SetModified) or while a client document that answers
// IStoredChanges finds that what it stores differs from its file; clearing the flag tells that client that
// what it holds now is what its file holds. Close takes down its views, its child documents
// and its references, so that the last release of the client document frees it.
//
// Its messages: (category of the class GUID << 16) | 0xF000 undoes, | 0xF001 redoes (both let the
// message go on), 0x80010000 makes a view of the class id it carries. The category is the one of the
// document's own class.

#include "platform/com/COMPtr.h"
#include "platform/com/PolyObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IDocManager.h"
#include "zafcore/documents/DocumentSite.h"
#include "zafcore/undo/Executor.h"

#include <optional>
#include <vector>

// Events the document's subject notifies.
namespace DocumentEvent {
inline constexpr DWORD HistoryChanged = 0x80050002;
inline constexpr DWORD ViewRemoving = 0x80050003;
} // namespace DocumentEvent

inline constexpr DWORD kCreateViewMessage = 0x80010000;

class CDocBase
    : public ComAggregate<IDocument, Mixin<ZAFEventHandler>, Mixin<ZAFSubject>, Mixin<Executor>,
                          Also<ISubject, ZAFSubject>, Also<IMessageHandler, ZAFMessageHandler>,
                          Also<IObserver, ZAFEventHandler>, Also<IZAFCommandHandler, ZAFEventHandler>>
{
public:
    // Aggregated into the client document (outer, required).
    explicit CDocBase(IUnknown *outer);

    // Once, by the class object: keeps the manager, the class and the site, takes the parent from the
    // site and the message category from the class's GUID.
    HRESULT Init(IDocManager *manager, IDocumentClass *documentClass, IDocumentSite *site);

    HRESULT GetDocumentClass(IDocumentClass **out) override;
    HRESULT GetDocManager(IDocManager **out) override;
    HRESULT GetApplication(IZAFApplication **out) override;
    HRESULT GetParent(IDocument **out) override;
    HRESULT GetRootDocument(IDocument **out) override;
    HRESULT IsModified(SHORT *modified) override;
    HRESULT SetModified(SHORT modified) override;
    HRESULT CreateView(DWORD viewClassId, IClientWindowSiteClass *siteClass, IDocView **out) override;
    HRESULT CreateViewDefault(DWORD viewClassId, IDocView **out) override;
    HRESULT CreateDefaultView() override;
    HRESULT QueryCloseView(DWORD reserved, SHORT *mayClose) override;
    HRESULT Reserved14(void *) override { return E_FAIL; }
    HRESULT RemoveView(IDocView *view) override;
    HRESULT EnumChildDocuments(IEnumDocuments **out) override;
    HRESULT EnumViews(IEnumViews **out) override;
    HRESULT HasViewOf(DWORD viewClassId, SHORT *has) override;
    HRESULT FindView(DWORD viewClassId, IDocView **out) override;
    HRESULT Close() override;
    HRESULT Activate(IDocView *view) override;
    HRESULT GetViewCount(DWORD *count) override;
    HRESULT Visit(IDocumentAction *action) override;
    HRESULT MakeCurrent() override;
    HRESULT Reserved25(void *, void *, void *) override { return E_FAIL; }
    HRESULT Reserved26(void *) override { return E_FAIL; }
    HRESULT SaveToStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT LoadFromStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT RestoreViews() override { return E_NOTIMPL; }
    HRESULT HasView(IDocView *view) override;
    HRESULT HasViewInChildren(IDocView *view) override;
    HRESULT SetAttachedObject(IUnknown *object) override;
    HRESULT GetAttachedObject(IUnknown **out) override;
    HRESULT GetTypeName(const char **name) override;

    // The history's own execution, then the client document hears of the action.
    HRESULT Execute(IAction *action) override;

    const EventTableEntry *FindEventEntry(const EventTrigger &trigger) override;
    void ForEachEventEntry(TableEntryAction &action) override;

protected:
    ~CDocBase() override = default;
    // The listed interfaces, and IDocumentSite through the child documents' site, which shares the count.
    IUnknown *FindInterface(REFIID iid) override;

    // CreateViewDefault, but a view that this document's own class makes takes the number when no view of
    // its class holds it: a window brought back from the stored positions keeps the entry it came from.
    HRESULT CreateNumberedView(DWORD viewClassId, DWORD number, IDocView **out);
    // The host's client-window site class, or null.
    static COMPtr<IClientWindowSiteClass> HostSiteClass();
    // The views of root's tree (its own and its child documents') that stand in a site of the host's class,
    // in the sites' order; nothing when the host has no site class.
    static std::optional<std::vector<COMPtr<IDocView>>> SitedViewsOf(IDocument *root);

private:
    void OnActionFlagged() override;
    void OnFirstExecute() override {}
    void OnForward(SHORT forward) override;

    LONG OnUndo();
    LONG OnRedo();
    LONG OnCreateView(DWORD viewClassId);

    // CreateView with the number a view of this document's own class should take (none: the first free).
    HRESULT MakeView(DWORD viewClassId, IClientWindowSiteClass *siteClass, const DWORD *wanted,
                     IDocView **out);
    // Makes a view of the view class, lists and numbers it and connects it; S_FALSE when the view
    // class made none.
    HRESULT AddView(IDocViewClass *viewClass, IClientWindowSiteClass *siteClass, const DWORD *wanted,
                    IDocView **out);
    // A view keeps its number for its life, and no two views of one class share one: the wanted number
    // when no view of the class holds it, else the lowest free one. The number keys the view's window in
    // the stored positions, so a number that moved under a window would leave its entry behind.
    DWORD FreeViewNumber(ClassId viewClassId, const DWORD *wanted) const;

    DocumentSite mChildren;
    COMPtr<IDocument> mParent;
    COMPtr<IDocManager> mManager;
    IZAFApplication *mApplication = nullptr;
    COMPtr<IDocumentClass> mClass;
    COMPtr<IDocumentSite> mSite;
    COMPtr<IUnknown> mAttached;
    InterfaceArray<IDocView> mViews{8};
    IDocView *mActivation = nullptr;
    bool mModified = false;
    bool mClosing = false;
    EventTableEntry mTable[5];
};
