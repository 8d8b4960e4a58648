/*
 * Shows a show's nodes in a tree control and keeps the items in step with the containers behind
 * them. Apart from the document node no node is kept: each item has a record with its key, and
 * FindNode walks those keys down from the document node when a node is needed. An item over a
 * container has a Watch that reports changes by position, while Notices brings the host's news of
 * single nodes by path. Children are put in by FillChildren; until then changes only touch the
 * item's has-children mark. Records, sibling lists and control items must change together, because
 * positions, keys and handles are looked up across all three.
 */
#include "kscore/explorer/windows/ExplorerTree.h"

#include "platform/com/ComObject.h"
#include "platform/owl/InputForwarding.h"
#include "platform/owl/Screen.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <vector>

// Hears one container's changes for the item that shows it.
class ExplorerTree::Watch final : public ComObject<IContainerObserver>
{
public:
    // Listening starts at once, so the container must not be null. It is kept so that Stop can
    // sign off from the same one.
    Watch(ExplorerTree &tree, HTREEITEM item, IContainer *container)
        : mTree(&tree), mItem(item), mContainer(container)
    {
        mContainer->AddObserver(this);
    }

    HTREEITEM Item() const { return mItem; }
    // The container lets the watch go; nothing reaches the tree afterwards.
    void Stop()
    {
        // The tree is cleared first, so a notice that arrives during the sign-off goes nowhere.
        // Moving the container out keeps it alive through the call and makes a second Stop do
        // nothing.
        mTree = nullptr;
        if (COMPtr<IContainer> container = std::move(mContainer))
            container->RemoveObserver(this);
    }

    HRESULT OnItemInserted(IContainer *, DWORD position, IUnknown *) override
    {
        if (mTree)
            mTree->Inserted(this, position);
        return S_OK;
    }
    HRESULT OnItemRemoved(IContainer *, DWORD position, IUnknown *) override
    {
        if (mTree)
            mTree->Removed(this, position);
        return S_OK;
    }
    HRESULT OnReset(IContainer *) override
    {
        if (mTree)
            mTree->Reset(this);
        return S_OK;
    }
    HRESULT OnItemChanged(IContainer *, DWORD position, DWORD) override
    {
        if (mTree)
            mTree->Changed(this, position);
        return S_OK;
    }

private:
    ExplorerTree *mTree;
    HTREEITEM mItem;
    COMPtr<IContainer> mContainer;
};

// Hears the host's notices of explicit nodes for the tree, until stopped.
class ExplorerTree::Notices final : public ComObject<INodeClassObserver>
{
public:
    // Holds a plain pointer to the tree, so Stop has to be called before the tree goes; Clear does
    // that.
    explicit Notices(ExplorerTree &tree) : mTree(&tree) {}
    void Stop() { mTree = nullptr; }
    HRESULT Notify(DWORD event, const NodePath *path) override
    {
        if (mTree && path)
            mTree->NodeChanged(event, *path);
        return S_OK;
    }

private:
    ExplorerTree *mTree;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(ExplorerTree, TTreeWindow)
    EV_WM_DESTROY,
    EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;
// clang-format on

ExplorerTree::ExplorerTree(TWindow *parent, IExplorerNode *documentNode)
    : TTreeWindow(parent, 1, 0, 0, 0, 0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS),
      mDocumentNode(documentNode)
{
    // Without the universal class mNodes stays null, and the tree follows changes through its
    // watches alone.
    GetZAFClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid, mNodes.putVoid());
    if (mNodes)
    {
        mNotices = COMPtr<Notices>(new Notices(*this));
        mNodes->AddObserver(mNotices.get());
    }
}

ExplorerTree::~ExplorerTree()
{
    // Covers a tree whose window was never destroyed through EvDestroy; after an earlier Clear
    // there is nothing left to do.
    Clear();
}

void ExplorerTree::SetupWindow()
{
    // The base class comes first, since items can only be inserted once the control is set up.
    TTreeWindow::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    if (!mDocumentNode)
        return;
    COMPtr<IEnumExplorerNode> folders;
    if (FAILED(mDocumentNode->EnumChildren(folders.put())) || !folders)
        return;
    // The folders are top-level items, listed under the null handle. The size of the list before
    // each insertion is the next free position: 0, 1, 2 and so on.
    for (COMPtr<IExplorerNode> folder; folders->Next(1, folder.put(), nullptr) == S_OK; folder.reset())
        InsertNode(nullptr, static_cast<DWORD>(mChildren[nullptr].size()), folder.get());
}

void ExplorerTree::EvDestroy()
{
    // Done while the window handle is still valid, so that the control can be emptied as well.
    Clear();
    mInput.reset();
    DefaultProcessing();
}

void ExplorerTree::EvRButtonDown(UINT, const TPoint &point)
{
    // The item under the pointer is selected before the default processing, so whatever that sets
    // off finds it as the selection. A click beside the items leaves the selection alone.
    if (HTREEITEM item = HitTest(POINT{point.x, point.y}))
        SelectItem(item);
    DefaultProcessing();
}

// The observers are stopped before the records go, so no notice arrives for an item without one.
// The control is emptied last: a selection change it reports on the way then finds no key. May be
// called repeatedly.
void ExplorerTree::Clear()
{
    if (mNotices)
    {
        mNotices->Stop();
        if (mNodes)
            mNodes->RemoveObserver(mNotices.get());
        mNotices.reset();
    }
    for (auto &[item, record] : mRecords)
        if (record.watch)
            record.watch->Stop();
    mRecords.clear();
    mChildren.clear();
    if (GetHandle())
        DeleteAll();
}

// An unknown item gives an empty key and, unlike a lookup with [], adds no record.
NodeKey ExplorerTree::KeyOf(HTREEITEM item) const
{
    auto found = mRecords.find(item);
    return found != mRecords.end() ? found->second.key : NodeKey{};
}

// Collects the handles from the item up to its folder, then follows their keys the other way. For
// the third step of the second effect the keys are {Effects, 0}, {Sequence, 1}, {SequenceStep, 2}.
// A key that finds no child ends the walk with null.
COMPtr<IExplorerNode> ExplorerTree::FindNode(HTREEITEM item)
{
    std::vector<HTREEITEM> chain;
    for (HTREEITEM up = item; up; up = GetParentItem(up))
        chain.push_back(up);
    COMPtr<IExplorerNode> node = mDocumentNode;
    for (auto at = chain.rbegin(); at != chain.rend() && node; ++at)
    {
        const NodeKey key = KeyOf(*at);
        COMPtr<IExplorerNode> child;
        node->FindChild(&key, child.put());
        node = child;
    }
    // With a null item the loop does not run and node is still the document node, which must not
    // be returned for "no item".
    return item ? node : COMPtr<IExplorerNode>();
}

void ExplorerTree::RefreshText(HTREEITEM item)
{
    ORX::String text;
    if (COMPtr<IExplorerNode> node = FindNode(item))
    {
        node->GetDisplayInfo(&text, nullptr, nullptr);
        SetItemText(item, text);
    }
}

// The top level goes by TVI_ROOT in the control but by null in mChildren; both are accepted here.
HTREEITEM ExplorerTree::ChildAt(HTREEITEM parent, DWORD position) const
{
    auto found = mChildren.find(parent == TVI_ROOT ? nullptr : parent);
    return found != mChildren.end() && position < found->second.size() ? found->second[position] : nullptr;
}

HTREEITEM ExplorerTree::InsertNode(HTREEITEM parent, DWORD position, IExplorerNode *node)
{
    ORX::String text;
    NodeKey key;
    node->GetDisplayInfo(&text, nullptr, nullptr);
    node->GetKey(&key);
    std::vector<HTREEITEM> &siblings = mChildren[parent];
    // A position past the end means append: 7 among three siblings becomes 3, and the item goes
    // after siblings[2].
    position = std::min<DWORD>(position, static_cast<DWORD>(siblings.size()));
    HTREEITEM after = position == 0 ? TVI_FIRST : siblings[position - 1];
    HTREEITEM item = InsertItem(parent ? parent : TVI_ROOT, text, 0, after);
    // A refused item is neither listed nor recorded, so the list keeps matching the control.
    if (!item)
        return nullptr;
    siblings.insert(siblings.begin() + position, item);
    Record &record = mRecords[item];
    record.key = key;
    // The watch starts with the item, not with its opening, so that an unopened item can still
    // learn of its first child. A node without a container gets no watch, and FillChildren passes
    // it over.
    if (IContainer *container = node->GetContainer())
    {
        record.watch = COMPtr<Watch>(new Watch(*this, item, container));
        DWORD count = 0;
        container->GetCount(&count);
        SetHasChildren(item, count > 0);
    }
    return item;
}

void ExplorerTree::FillChildren(HTREEITEM item)
{
    auto found = mRecords.find(item);
    if (found == mRecords.end() || found->second.filled || !found->second.watch)
        return;
    // Set before the children go in, so that another call for this item meanwhile returns at once.
    // Reset clears it to have the children listed anew.
    found->second.filled = true;
    COMPtr<IExplorerNode> node = FindNode(item);
    COMPtr<IEnumExplorerNode> children;
    if (!node || FAILED(node->EnumChildren(children.put())) || !children)
        return;
    for (COMPtr<IExplorerNode> child; children->Next(1, child.put(), nullptr) == S_OK; child.reset())
        InsertNode(item, static_cast<DWORD>(mChildren[item].size()), child.get());
}

void ExplorerTree::ForgetSubtree(HTREEITEM item)
{
    if (auto children = mChildren.find(item); children != mChildren.end())
    {
        // The list is taken out before the descent, because each nested call erases from mChildren
        // as well.
        const std::vector<HTREEITEM> below = std::move(children->second);
        mChildren.erase(children);
        for (HTREEITEM child : below)
            ForgetSubtree(child);
    }
    auto found = mRecords.find(item);
    if (found == mRecords.end())
        return;
    if (found->second.watch)
        found->second.watch->Stop();
    mRecords.erase(found);
}

// Takes the item out of the records but leaves it in the control. It must run before Delete, since
// the control is asked for the parent; for a folder that is null, the key of the top-level list.
void ExplorerTree::Unlist(HTREEITEM item)
{
    std::vector<HTREEITEM> &siblings = mChildren[GetParentItem(item)];
    std::erase(siblings, item);
    ForgetSubtree(item);
}

void ExplorerTree::RemoveItem(HTREEITEM item)
{
    Unlist(item);
    Delete(item);
}

// Keys hold positions, so after a shift each later item would name its neighbour's node. If the
// item at 1 of four leaves, those with 2 and 3 become 1 and 2.
void ExplorerTree::Renumber(HTREEITEM parent, DWORD from)
{
    const std::vector<HTREEITEM> &children = mChildren[parent];
    for (DWORD position = from; position < children.size(); ++position)
        mRecords[children[position]].key.data = position;
}

// The handle alone is not enough, as the control could give it out again for a new item; the
// record must also hold this very watch.
HTREEITEM ExplorerTree::ItemOfWatch(const Watch *watch) const
{
    HTREEITEM item = watch->Item();
    auto found = mRecords.find(item);
    return found != mRecords.end() && found->second.watch.get() == watch ? item : nullptr;
}

void ExplorerTree::Inserted(const Watch *watch, DWORD position)
{
    HTREEITEM parent = ItemOfWatch(watch);
    if (!parent)
        return;
    // Children not shown yet are put in whole when the item is opened.
    if (!mRecords[parent].filled)
    {
        SetHasChildren(parent, true);
        return;
    }
    COMPtr<IExplorerNode> node = FindNode(parent);
    COMPtr<IExplorerNode> child;
    if (!node || node->GetChild(position, child.put()) != S_OK || !child)
        return;
    InsertNode(parent, position, child.get());
    // The new item already has its key from the node; only those pushed down after it need a new
    // one.
    Renumber(parent, position + 1);
}

void ExplorerTree::Removed(const Watch *watch, DWORD position)
{
    HTREEITEM parent = ItemOfWatch(watch);
    if (!parent || !mRecords[parent].filled)
        return;
    // The records are whole again (the items after it renumbered) before the item leaves the control: its
    // going may move the selection, and the view then finds the node of the item selected by its key.
    HTREEITEM child = ChildAt(parent, position);
    if (child)
        Unlist(child);
    Renumber(parent, position);
    if (child)
        Delete(child);
}

void ExplorerTree::Reset(const Watch *watch)
{
    HTREEITEM parent = ItemOfWatch(watch);
    if (!parent)
        return;
    // Every child leaves the records before any leaves the control: while they go one by one, the selection
    // may pass over the others, which then name no node.
    const std::vector<HTREEITEM> children = mChildren[parent];
    // The loop runs over a copy because Unlist removes each child from mChildren[parent] itself.
    for (HTREEITEM child : children)
        Unlist(child);
    for (HTREEITEM child : children)
        Delete(child);
    // An item that was open is filled again at once, for which the flag has to be cleared first.
    // One that was never filled only gets its mark set below.
    if (mRecords[parent].filled)
    {
        mRecords[parent].filled = false;
        FillChildren(parent);
    }
    COMPtr<IExplorerNode> node = FindNode(parent);
    SetHasChildren(parent, node && node->GetChildCount() > 0);
}

void ExplorerTree::Changed(const Watch *watch, DWORD position)
{
    HTREEITEM parent = ItemOfWatch(watch);
    if (!parent || !mRecords[parent].filled)
        return;
    HTREEITEM child = ChildAt(parent, position);
    if (!child)
        return;
    RefreshText(child);
    // The selection has not moved, so the control reports nothing; the callback is run here to let
    // the view catch up with the changed object.
    if (child == GetSelection() && mOnSelectedChanged)
        mOnSelectedChanged();
}

// A null parent searches the folders at the top level.
HTREEITEM ExplorerTree::ChildWithKey(HTREEITEM parent, const NodeKey &key) const
{
    auto children = mChildren.find(parent);
    if (children == mChildren.end())
        return nullptr;
    for (HTREEITEM child : children->second)
        if (KeyOf(child) == key)
            return child;
    return nullptr;
}

void ExplorerTree::NodeChanged(DWORD event, const NodePath &path)
{
    if (!mDocumentNode || !GetHandle() ||
        (event != INodeClassObserver::kCreated && event != INodeClassObserver::kDestroyed))
        return;
    NodePath own;
    // Only paths below the show's own node matter; an equal or shorter one is that node itself or
    // lies elsewhere. With two own keys and a path of four, keys[2] leads to the parent and
    // keys[3] names the node. The upper limit keeps the indexes inside the array.
    if (FAILED(mDocumentNode->GetPath(&own)) || own.count == 0 || path.count <= own.count ||
        path.count > NodePath::kMaxKeys)
        return;
    for (DWORD i = 0; i < own.count; ++i)
        if (!(path.keys[i] == own.keys[i]))
            return;
    // Down the items along the keys below the show's node (which has no item) to the node's parent.
    HTREEITEM parent = nullptr;
    for (DWORD i = own.count; i + 1 < path.count; ++i)
        if (!(parent = ChildWithKey(parent, path.keys[i])))
            return;
    const NodeKey &key = path.keys[path.count - 1];
    HTREEITEM existing = ChildWithKey(parent, key);
    if (event == INodeClassObserver::kDestroyed)
    {
        // The item may be missing already, for instance when the container's watch took it out
        // first.
        if (existing)
            RemoveItem(existing);
        return;
    }
    // Keeps a node that a watch has already put in from appearing twice.
    if (existing)
        return;
    // Children not shown yet come in whole when the parent is opened (a parent that lists no container
    // shows none).
    if (parent && !mRecords[parent].filled)
    {
        if (mRecords[parent].watch)
            SetHasChildren(parent, true);
        return;
    }
    // The top level has no item and no record, so its node is the document node itself.
    COMPtr<IExplorerNode> parentNode = parent ? FindNode(parent) : mDocumentNode;
    if (!parentNode)
        return;
    // The item goes where the node stands among its parent's children, where a tree opened later shows it.
    const DWORD count = parentNode->GetChildCount();
    // The notice gives a key but no position, so the children are searched for that key. If none
    // has it, nothing is inserted.
    for (DWORD position = 0; position < count; ++position)
    {
        COMPtr<IExplorerNode> child;
        NodeKey childKey;
        if (parentNode->GetChild(position, child.put()) == S_OK && child &&
            SUCCEEDED(child->GetKey(&childKey)) && childKey == key)
        {
            InsertNode(parent, position, child.get());
            return;
        }
    }
}
