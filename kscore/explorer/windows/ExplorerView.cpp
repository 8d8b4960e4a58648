/*
 * Joins the tree of a show's nodes to a hosted view of the node selected in it. A selection
 * message, or the tree's callback when the selected place changed, reaches ShowSelected, which
 * finds the node, reads its view class and lets ShowObjectView keep or replace the view. Finished
 * label edits become rename actions that the show executes, and context menus are built and
 * invoked by the node class object. At the end the tree is cleared before the pane is emptied, so
 * the tree cannot fill the pane again.
 */
#include "kscore/explorer/windows/ExplorerView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/explorer/IExplorerDocument.h"
#include "kscore/lib/naming/NameRules.h"
#include "kscore/lib/naming/ReNameAction.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IKSObjects.h"

namespace {
// The show of the document: the explorer document's parent, or the document itself.
COMPtr<IKestraneDocument> showOf(IDocument *document)
{
    if (COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document))
        return show;
    COMPtr<IDocument> parent;
    if (document)
        document->GetParent(parent.put());
    return QueryAs<IKestraneDocument>(parent.get());
}

// The show's node: the explorer document hands it out, a show's framework document keeps it.
COMPtr<IExplorerNode> documentNodeOf(IDocument *document)
{
    COMPtr<IExplorerNode> node;
    if (COMPtr<IExplorerDocument> explorer = QueryAs<IExplorerDocument>(document))
    {
        explorer->GetRootNode(node.put());
        // An explorer document's answer is final: without a root node it does not fall back to the
        // attached object.
        return node;
    }
    COMPtr<IUnknown> held;
    if (document && SUCCEEDED(document->GetAttachedObject(held.put())))
        node = QueryAs<IExplorerNode>(held.get());
    return node;
}

// The result is null when the class object cannot be had, which is why EvContextMenu tests mNodes
// before using it.
COMPtr<IUniversalNodeClass> universalNodeClass()
{
    COMPtr<IUniversalNodeClass> nodes;
    GetZAFClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid, nodes.putVoid());
    return nodes;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ExplorerView, TPaneSplitter)
    EV_WM_DESTROY,
    EV_WM_CONTEXTMENU,
    EV_TVN_SELCHANGED(1, EvSelChanged),
    EV_TVN_ITEMEXPANDING(1, EvItemExpanding),
    EV_TVN_BEGINLABELEDIT(1, EvBeginLabelEdit),
    EV_TVN_ENDLABELEDIT(1, EvEndLabelEdit),
END_RESPONSE_TABLE;
// clang-format on

ExplorerView::ExplorerView(TWindow *parent, IDocument *document, TModule *module)
    : TPaneSplitter(parent, ORX::String(), kBarWidth, module), ViewBase(document), mShow(showOf(document)),
      mNodes(universalNodeClass()), mTree(new ExplorerTree(this, documentNodeOf(document).get())),
      mSite(new WindowSite(this, nullptr))
{
    // Passing false leaves the open view alone when the changed place still holds the object
    // already shown.
    mTree->SetOnSelectedChanged([this] { ShowSelected(false); });
}

ExplorerView::~ExplorerView()
{
    // Members are destroyed in reverse order of declaration, so without this line mShownObject
    // would be let go before the view that works on it.
    mObjectView.reset();
}

void ExplorerView::SetupWindow()
{
    TPaneSplitter::SetupWindow();
    // The tree first becomes the only pane; the second call then splits that pane, so the order
    // matters. At 1000 pixels the tree starts with about 200.
    SplitPane(mTree, nullptr, psNone);
    SplitPane(mTree, mSite, psVertical, kTreeShare);
}

void ExplorerView::EvDestroy()
{
    mTree->Clear();
    ShowObjectView(0, nullptr);
    DefaultProcessing();
}

void ExplorerView::ShowObjectView(ClassId viewClass, IUnknown *object)
{
    // Held as IUnknown because COM compares identity by that pointer: two interfaces of one object
    // may have different addresses. ShowSelected compares against it.
    mShownObject = viewClass != 0 ? COMPtr<IUnknown>(object, IID_IUnknown) : COMPtr<IUnknown>();
    if (mObjectView && viewClass != mObjectViewClass)
    {
        // The site closes and detaches the view while mObjectView still holds it; the reference is
        // dropped last. The class goes back to 0, so a failure further down leaves the pane
        // recorded as empty.
        mSite->CloseHostedView();
        mSite->DetachClientWindow();
        mObjectView.reset();
        mObjectViewClass = 0;
    }
    if (viewClass == 0)
        return;
    if (!mObjectView)
    {
        COMPtr<IDocViewClass> classObject;
        COMPtr<IDocument> document = QueryAs<IDocument>(mShow.get());
        COMPtr<IDocument> root;
        if (document)
            document->GetRootDocument(root.put());
        // On failure mObjectViewClass stays 0, so the next ShowSelected(false) for a node with
        // this class does not match and tries again.
        if (FAILED(GetZAFClassObject(viewClass, IDocViewClass::iid, classObject.putVoid())) || !classObject ||
            FAILED(classObject->CreateView(root ? root.get() : document.get(), mObjectView.put())) ||
            !mObjectView)
            return;
        mObjectViewClass = viewClass;
        if (COMPtr<IClientWindow> window = QueryAs<IClientWindow>(mObjectView.get()))
            mSite->AttachClientWindow(window.get());
    }
    // Reached by a new view and a reused one alike, so going from one cue to another only changes
    // the target.
    mSite->SetObjectViewTarget(object);
}

void ExplorerView::EvSelChanged(NMTREEVIEW &)
{
    // A selection message hands the object over even if the pane already shows it.
    ShowSelected(true);
}

void ExplorerView::ShowSelected(bool again)
{
    // The pane shows what the tree selects now, also when the selection moved because the item selected was
    // deleted (its object left the show): nothing while no item is selected, or the item names no node, so
    // that no view is left working on an object the show no longer holds.
    HTREEITEM item = mTree->GetSelection();
    COMPtr<IExplorerNode> node;
    if (item && mTree->KeyOf(item).classId != ExplorerClass::NoClass)
        node = mTree->FindNode(item);
    // Stays 0 without a node, which makes ShowObjectView empty the pane.
    DWORD viewClass = 0;
    if (node)
        node->GetDisplayInfo(nullptr, nullptr, &viewClass);
    IUnknown *object = node ? node->GetObject() : nullptr;
    // With class 0 on both sides the pane is already empty and the objects need no comparing.
    // Otherwise both class and identity must match: two macros share a class but differ in
    // identity, so the second is handed on.
    if (!again && viewClass == mObjectViewClass &&
        (viewClass == 0 || COMPtr<IUnknown>(object, IID_IUnknown).get() == mShownObject.get()))
        return;
    ShowObjectView(viewClass, object);
}

void ExplorerView::EvItemExpanding(NMTREEVIEW &change)
{
    // The control sends this before it opens the item, so the children are in place when it draws
    // them.
    mTree->FillChildren(change.itemNew.hItem);
}

bool ExplorerView::EvBeginLabelEdit(NMTVDISPINFO &)
{
    // False lets the edit begin; true would cancel it.
    return false;
}

// Every path returns false, so the control never takes the typed text itself. The item's text is
// read from its node instead, which keeps a refused name from staying on screen.
bool ExplorerView::EvEndLabelEdit(NMTVDISPINFO &info)
{
    HTREEITEM item = info.item.hItem;
    // The control passes a null text when the edit was cancelled.
    if (!info.item.pszText || !mShow)
        return false;
    const ORX::String text(info.item.pszText);
    COMPtr<IExplorerNode> node = mTree->FindNode(item);
    COMPtr<INameableObject> named = QueryAs<INameableObject>(node ? node->GetObject() : nullptr);
    if (!named)
        return false;
    if (!HasVisibleCharacter(text))
    {
        MessageBox(ORX::String(kNameWithoutVisibleCharacters), ORX::String("Kestrane"), MB_OK);
        mTree->RefreshText(item);
        return false;
    }
    // Only an object with a type is checked against others of that type; other nameable objects
    // skip this. Text equal to the current name is let through without asking whether it is
    // unique.
    if (COMPtr<IKSObject> object = QueryAs<IKSObject>(named.get()))
    {
        IKSObjects *objects = mShow->GetObjects();
        const IAutoORXString *old = named->GetName();
        const bool same = old && *old == text;
        if (objects && !same && !objects->IsNameUnique(object->GetObjectType(), text))
        {
            MessageBox(ORX::String("The name ") + text +
                           ORX::String(" is not valid because an item already exists with the same name."),
                       ORX::String("Kestrane"), MB_ICONWARNING | MB_OK);
            mTree->RefreshText(item);
            return false;
        }
    }
    // An item of a container is renamed through its container, which tells the tree (and tells it again when
    // the rename is undone).
    NodeKey key = mTree->KeyOf(item);
    IExplorerNode *parent = node->GetParent();
    IContainer *container = parent ? parent->GetContainer() : nullptr;
    // The container's action finds its item by the data of the recorded key, so the key is read
    // before the action runs. The casts give both branches one pointer type.
    COMPtr<IAction> rename(container
                               ? static_cast<IAction *>(new ReNameIndexItemAction(container, key.data, text))
                               : static_cast<IAction *>(new ReNameAction(named.get(), text)));
    mShow->ExecuteAction(rename.get());
    // An item without a container has no container to announce its rename, so its text is read
    // again here.
    mTree->RefreshText(item);
    return false;
}

void ExplorerView::EvContextMenu(HWND window, const TPoint &point)
{
    if (window != mTree->GetHandle() || !mNodes)
    {
        DefaultProcessing();
        return;
    }
    // The Menu key (no point) asks for the selected item's menu, shown below its text.
    HTREEITEM item = nullptr;
    TPoint at = point;
    if (point.x == -1 && point.y == -1)
    {
        item = mTree->GetSelection();
        TRect text;
        if (!item || !mTree->GetItemRect(item, text))
            return;
        // TrackPopupMenu takes screen coordinates, while the item's rectangle is in the tree's
        // client coordinates. The mouse branch converts the other way for the hit test.
        at = ClientToScreen(mTree->GetHandle(), TPoint(text.left, text.bottom));
    }
    else
    {
        const TPoint client = ScreenToClient(mTree->GetHandle(), point);
        item = mTree->HitTest(POINT{client.x, client.y});
    }
    COMPtr<IExplorerNode> node = item ? mTree->FindNode(item) : COMPtr<IExplorerNode>();
    if (!node)
        return;
    std::vector<ContextMenuEntry> entries;
    mNodes->BuildContextMenu(node.get(), &entries);
    if (entries.empty())
        return;
    TPopupMenu menu;
    for (const ContextMenuEntry &entry : entries)
        menu.AppendMenu(MF_STRING, entry.commandId, entry.text);
    // With TPM_RETURNCMD the call returns the chosen id instead of posting a command, and 0 when
    // the menu is dismissed, so an entry with id 0 could not be invoked. The node is held by its
    // pointer while the menu is open.
    const int chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at, GetHandle());
    if (chosen > 0)
        mNodes->InvokeContextMenuItem(GetHandle(), node.get(), static_cast<UINT>(chosen));
}
