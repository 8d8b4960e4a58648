#pragma once
// The four kinds of explorer node the universal node class makes for the node classes: plain nodes (their
// children come from the class relations of their key's class), container nodes (one child per item of a
// container, keyed by position, built only when asked for), explicit nodes (long-lived nodes that their
// creators keep, listed under an explicit parent and announced to the observers) and explicit container
// nodes.
//
// A node holds its object, its container and its parent; a parent holds no reference on its explicit
// children, which leave its list when they die. Nodes reach the node classes and relations through the
// process's universal node class; with none (after it is gone) they have no class-made children.
// GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IExplorerNode.h"

#include <vector>

class ExplicitNode;

class ExplorerNodeBase : public ComObject<IExplorerNode>
{
public:
    // The parent is kept only when it is one of these nodes.
    ExplorerNodeBase(IExplorerNode *parent, const NodeDescription &description, IUnknown *object,
                     IContainer *container = nullptr);

    HRESULT GetKey(NodeKey *key) override;
    // The number of relations of the key's class.
    DWORD GetChildCount() override;
    // A class-level child of a class that is a child class of this node's.
    HRESULT FindChild(const NodeKey *key, IExplorerNode **out) override;
    // The position-th child the relations give (made alone, not the whole list).
    HRESULT GetChild(DWORD position, IExplorerNode **out) override;
    HRESULT EnumChildren(IEnumExplorerNode **out) override;
    HRESULT GetDisplayInfo(ORX::String *name, DWORD *value1, DWORD *value2) override;
    HRESULT GetPath(NodePath *path) override;
    IUnknown *GetObject() override { return mObject.get(); }
    IContainer *GetContainer() override { return mContainer.get(); }
    IExplorerNode *GetParent() override { return mParent.get(); }

    const NodeKey &Key() const { return mDescription.key; }

protected:
    friend class ExplicitLink;
    ~ExplorerNodeBase() override = default;

    // The children that the class relations give.
    HRESULT findClassChild(const NodeKey *key, IExplorerNode **out);
    HRESULT getClassChild(DWORD position, IExplorerNode **out);
    DWORD classChildCount();
    // Starts the snapshot over the class relations' children; null without a universal class.
    HRESULT enumClassChildren(IEnumExplorerNode **out);

private:
    COMPtr<IUnknown> mObject;
    COMPtr<IContainer> mContainer;
    COMPtr<ExplorerNodeBase> mParent;
    NodeDescription mDescription;
};

// A node over a container: one child per item, keyed {child class, position}; a child found again by its key
// stands for whatever item is at that position now.
class ContainerNode : public ExplorerNodeBase
{
public:
    // The node class names the class of each item's node.
    ContainerNode(IExplorerNode *parent, IExplorerContainerClass *nodeClass,
                  const NodeDescription &description, IContainer *container, IUnknown *object);

    // The container's item count.
    DWORD GetChildCount() override;
    // The child at the key's position.
    HRESULT FindChild(const NodeKey *key, IExplorerNode **out) override;
    // Null beyond the last item.
    HRESULT GetChild(DWORD position, IExplorerNode **out) override;
    HRESULT EnumChildren(IEnumExplorerNode **out) override;

    // The class id of the node that stands for the item.
    virtual DWORD ChildClassIdFor(IUnknown *item);

protected:
    ~ContainerNode() override = default;

private:
    HRESULT createChildNode(IUnknown *item, DWORD position, IExplorerNode **out);

    // Not counted: the class outlives its nodes in the universal class's list.
    IExplorerContainerClass *mNodeClass;
};

// How an explicit node joins its explicit parent's list and leaves it, and tells the observers.
class ExplicitLink
{
public:
    // Joins the parent's list (when the parent is an explicit node) and tells the observers the node was
    // made; the node's count is held up meanwhile, so an observer that takes and drops it does not delete
    // it.
    void Attach(ExplorerNodeBase &node, IExplorerNode *parent);
    // Leaves the parent's list and tells the observers the node is being destroyed.
    void Detach(ExplorerNodeBase &node);

private:
    ExplicitNode *mParent = nullptr;
};

class ExplicitNode final : public ExplorerNodeBase
{
public:
    ExplicitNode(IExplorerNode *parent, const NodeDescription &description, IUnknown *object);
    // Joins the parent and tells the observers; called once the node is made.
    void Attach();

    // The explicit children in the order they joined, then those the class relations give.
    DWORD GetChildCount() override;
    HRESULT FindChild(const NodeKey *key, IExplorerNode **out) override;
    HRESULT GetChild(DWORD position, IExplorerNode **out) override;
    HRESULT EnumChildren(IEnumExplorerNode **out) override;

    void AddExplicitChild(ExplorerNodeBase *child) { mChildren.push_back(child); }
    void RemoveExplicitChild(ExplorerNodeBase *child);

private:
    ~ExplicitNode() override;

    IExplorerNode *mGivenParent;
    // Not counted: each child leaves the list when it dies.
    std::vector<ExplorerNodeBase *> mChildren;
    ExplicitLink mLink;
};

// An explicit node over a container whose items' nodes are all of one class.
class ExplicitContainerNode final : public ContainerNode
{
public:
    ExplicitContainerNode(IExplorerNode *parent, DWORD childClassId, const NodeDescription &description,
                          IContainer *container, IUnknown *object);
    void Attach();

    DWORD ChildClassIdFor(IUnknown *) override { return mChildClassId; }

private:
    ~ExplicitContainerNode() override;

    IExplorerNode *mGivenParent;
    DWORD mChildClassId;
    ExplicitLink mLink;
};
