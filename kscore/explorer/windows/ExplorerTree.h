#pragma once
// The tree of one show in the explorer: the show's folders at the top, each folder's objects below it and
// the objects' own children (sequences' steps, pages' submasters) below them. Children are put in when
// their parent is first opened, and the tree follows every change of the containers it shows one node at a
// time: an inserted object gets its one item, a removed one loses its item, a changed one has its text read
// again, and only the positions recorded for the items after the change move (their texts stay as they
// were, so a step that moved keeps the number of its old text). An explicit node made or destroyed below
// the show's node (the host tells every tree) gets or loses its one item in the same way: the other items
// stay as they are, opened or closed. GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/owl/TTreeWindow.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IExplorerNode.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class InputForwarding;

class ExplorerTree : public TTreeWindow
{
public:
    // The tree of the node's children (the show's node); the control has id 1.
    ExplorerTree(TWindow *parent, IExplorerNode *documentNode);
    ~ExplorerTree() override;

    void SetupWindow() override;

    // The node an item shows, found again from the show's node along the recorded keys; null for none.
    COMPtr<IExplorerNode> FindNode(HTREEITEM item);
    // The key recorded for the item ({NoClass, 0} for none).
    NodeKey KeyOf(HTREEITEM item) const;
    // Reads the node's text again into its item.
    void RefreshText(HTREEITEM item);
    // Puts in the item's children when they are not there yet (its first opening).
    void FillChildren(HTREEITEM item);
    // The child item at the position under the parent (TVI_ROOT: the top); null past the last.
    HTREEITEM ChildAt(HTREEITEM parent, DWORD position) const;
    // Lets every container go and empties the tree; later changes of the show do not reach it.
    void Clear();
    // The host's notice of an explicit node made (INodeClassObserver::kCreated) or destroyed
    // (kDestroyed), with the node's path; a path that does not pass through the show's node is not the
    // tree's.
    void NodeChanged(DWORD event, const NodePath &path);
    // Told when the selected item's place in its container changed: it may hold another object now (an entry
    // recorded anew), while the selection stays where it was.
    void SetOnSelectedChanged(std::function<void()> changed) { mOnSelectedChanged = std::move(changed); }

    void EvDestroy();
    // A right click selects the item it is on; the menu request that follows it (and the Menu key's) is
    // left to the parent, which hears it with the tree's handle.
    void EvRButtonDown(UINT modifiers, const TPoint &point);

private:
    class Watch;
    class Notices;
    struct Record
    {
        NodeKey key;
        COMPtr<Watch> watch;
        bool filled = false;
    };

    // The node's item at the position among the parent's children (null parent: the top).
    HTREEITEM InsertNode(HTREEITEM parent, DWORD position, IExplorerNode *node);
    // The item and those below it leave the records and their parent's list (the control keeps them).
    void Unlist(HTREEITEM item);
    // The same, and the item leaves the control.
    void RemoveItem(HTREEITEM item);
    void ForgetSubtree(HTREEITEM item);
    void Renumber(HTREEITEM parent, DWORD from);
    HTREEITEM ItemOfWatch(const Watch *watch) const;
    // The child item of the parent (null: the top) whose recorded key is the key; null when none is.
    HTREEITEM ChildWithKey(HTREEITEM parent, const NodeKey &key) const;

    // What a container's watch hears.
    void Inserted(const Watch *watch, DWORD position);
    void Removed(const Watch *watch, DWORD position);
    void Reset(const Watch *watch);
    void Changed(const Watch *watch, DWORD position);

    COMPtr<IExplorerNode> mDocumentNode;
    // The host's node model, which tells the tree of explicit nodes until the tree is cleared.
    COMPtr<IUniversalNodeClass> mNodes;
    COMPtr<Notices> mNotices;
    std::unique_ptr<InputForwarding> mInput;
    std::map<HTREEITEM, Record> mRecords;
    // Each item's children in order (the top's under null): a child is found by its position and the
    // positions after a change are renumbered without walking the items one sibling at a time.
    std::map<HTREEITEM, std::vector<HTREEITEM>> mChildren;
    std::function<void()> mOnSelectedChanged;

    DECLARE_RESPONSE_TABLE(ExplorerTree);
};
