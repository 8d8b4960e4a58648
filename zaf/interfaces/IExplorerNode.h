#pragma once
// The explorer's node model: one tree of everything that is open, a fixed top node "ROOT", its child
// "Documents", a node for each open document and, below them, the nodes that the libraries' node classes
// make. The tree window knows only these interfaces; the host's universal node class (IUniversalNodeClass,
// class 0x80000020 in the framework's class registry) keeps the node classes, their relations, the
// context-menu items and the observers, and makes every node.
//
// Nodes are reference counted; an operation that makes a node for its caller hands it out with a reference
// unless said otherwise. GUI thread only.

#include "platform/OrxString.h"
#include "zaf/interfaces/ZafIds.h"

#include <vector>

struct IContainer;
struct IDocument;

namespace ExplorerClass {
// The framework class id of the universal node class.
inline constexpr ClassId UniversalNodeClass = 0x80000020;
// Node class ids of the two fixed nodes.
inline constexpr DWORD Root = 0x80120000;
inline constexpr DWORD Documents = 0x80120001;
// The key that stands for no node; callers preset an output key to it.
inline constexpr DWORD NoClass = 0xFFFFFFFF;
} // namespace ExplorerClass

// A node's key: the class that made it and, for a container's child, its position in the container (from
// 0); 0 for a node made from a class relation; the creator's value for an explicit node.
struct NodeKey
{
    DWORD classId = ExplorerClass::NoClass;
    DWORD data = 0;
    bool operator==(const NodeKey &) const = default;
};

// The keys from the top of the tree down to a node; keys[0] is the topmost key collected (the top node's,
// unless the node lies deeper than the path holds).
struct NodePath
{
    static constexpr DWORD kMaxKeys = 256;
    DWORD count = 0;
    NodeKey keys[kMaxKeys];
};

// What a node is made with; the node keeps a copy. The two values are the caller's and are handed back
// unchanged with the name.
struct NodeDescription
{
    ORX::String name;
    DWORD value1 = 0;
    DWORD value2 = 0;
    NodeKey key;
};

struct IExplorerNode;

// Children handed out as a snapshot that holds a reference on each. The snapshot answers no interface id.
struct IEnumExplorerNode : IUnknown
{
    // Up to count nodes from the cursor, each with a reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IExplorerNode **out, ULONG *fetched) = 0;
    // S_FALSE when the skip ran out of nodes.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // E_NOTIMPL.
    virtual HRESULT Clone(IEnumExplorerNode **out) = 0;
};

struct IExplorerNode : IUnknown
{
    static constexpr IID iid = MakeGuid("{F5874523-0E97-4FC7-83D8-5DB048CE1FA9}");
    virtual HRESULT GetKey(NodeKey *key) = 0;
    virtual DWORD GetChildCount() = 0;
    // Null when no child has the key.
    virtual HRESULT FindChild(const NodeKey *key, IExplorerNode **out) = 0;
    // Null when there is no child at the position.
    virtual HRESULT GetChild(DWORD position, IExplorerNode **out) = 0;
    virtual HRESULT EnumChildren(IEnumExplorerNode **out) = 0;
    virtual HRESULT GetDisplayInfo(ORX::String *name, DWORD *value1, DWORD *value2) = 0;
    virtual HRESULT GetPath(NodePath *path) = 0;
    // The model object the node stands for (a cue, a fixture, a document), borrowed; may be null.
    virtual IUnknown *GetObject() = 0;
    // The container whose items are the node's children (container nodes), borrowed; else null.
    virtual IContainer *GetContainer() = 0;
    // Borrowed; null for the top node.
    virtual IExplorerNode *GetParent() = 0;
};

// A kind of node, plugged in by a library. The host asks it to make its nodes, which it makes through the
// universal class's New...Node operations.
struct IExplorerNodeClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{75F8CB07-49DF-4957-BFD3-14C1AC7FD3D2}");
    virtual DWORD GetClassId() = 0;
    // A new node (count 0) for the item (null for a class-level child) at the position under the parent.
    virtual IExplorerNode *CreateNode(IExplorerNode *parent, IUnknown *item, DWORD position) = 0;
    // Yes makes the host attach its "Delete", "Rename" and "Properties..." items to the class's nodes.
    virtual BOOL CanDelete() = 0;
    virtual BOOL CanRename() = 0;
    virtual BOOL HasProperties() = 0;
};

// A node class whose nodes list a container's items.
struct IExplorerContainerClass : IExplorerNodeClass
{
    static constexpr IID iid = MakeGuid("{30E076FA-DA77-4570-95F2-4865EF432333}");
    // The class id of the node that stands for the item.
    virtual DWORD GetChildClassId(IUnknown *item) = 0;
};

// One entry of a node class's context menu.
struct IContextMenuItem : IUnknown
{
    static constexpr IID iid = MakeGuid("{34C08B84-D7B9-40B1-B148-173DAE5605EC}");
    // Runs the item for the node; owner is the calling view's window, root the node's root document (or
    // null).
    virtual HRESULT Execute(HWND owner, IExplorerNode *node, IDocument *root) = 0;
    virtual ORX::String GetText() = 0;
    // The class of the nodes that show the item.
    virtual DWORD GetClassId() = 0;
};

// Told when an explicit node is made (0, after it joined its parent) or destroyed (1, after it left its
// parent); the path is the node's own.
struct INodeClassObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{0B7E52C6-3F4A-4D8E-9C21-6A5D8E3F7B90}");
    static constexpr DWORD kCreated = 0;
    static constexpr DWORD kDestroyed = 1;
    virtual HRESULT Notify(DWORD event, const NodePath *path) = 0;
};

// An entry of a node's context menu as the tree window puts it into its pop-up menu.
struct ContextMenuEntry
{
    UINT commandId = 0;
    ORX::String text;
    bool operator==(const ContextMenuEntry &) const = default;
};

struct IUniversalNodeClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{DC2D57AC-AEFE-4E73-8223-00C518CB03B0}");
    // Walks from the top node along the path's keys (keys[0] is taken to be the top node's); null when a key
    // is not found.
    virtual HRESULT FindNode(const NodePath *path, IExplorerNode **out) = 0;
    // One new child for each relation of the parent class, in the order the relations were added.
    virtual HRESULT EnumChildNodes(DWORD parentClassId, IExplorerNode *parent, IEnumExplorerNode **out) = 0;
    // A node made by the first node class of that id; null when none is registered.
    virtual HRESULT CreateNode(DWORD classId, IExplorerNode *parent, IUnknown *item, DWORD position,
                               IExplorerNode **out) = 0;
    // The number of relations of the parent class.
    virtual DWORD CountChildClasses(DWORD parentClassId) = 0;
    virtual HRESULT AddRelation(DWORD parentClassId, DWORD childClassId) = 0;
    // Keeps the class and makes the host's items its answers ask for.
    virtual HRESULT AddNodeClass(IExplorerNodeClass *nodeClass) = 0;
    virtual HRESULT AddContextMenuItem(IContextMenuItem *item) = 0;
    // Appends the node's items to the menu: command id 100 plus the item's place among all items.
    virtual HRESULT BuildContextMenu(IExplorerNode *node, std::vector<ContextMenuEntry> *menu) = 0;
    // Runs the item of the command id for the node; an id that names no item does nothing.
    virtual HRESULT InvokeContextMenuItem(HWND owner, IExplorerNode *node, UINT commandId) = 0;
    // The two fixed nodes, borrowed.
    virtual IExplorerNode *GetRootNode() = 0;
    virtual IExplorerNode *GetDocumentsNode() = 0;
    // New nodes for the node classes, with no reference (count 0): a plain node; a node over a container
    // whose node class also names its children's classes; an explicit node, kept by its creator and listed
    // under an explicit parent; an explicit node over a container whose children are all of one class.
    // The two explicit kinds tell the observers.
    virtual IExplorerNode *NewPlainNode(IExplorerNode *parent, const NodeDescription *description,
                                        IUnknown *object) = 0;
    virtual IExplorerNode *NewContainerNode(IExplorerNode *parent, IExplorerContainerClass *nodeClass,
                                            const NodeDescription *description, IContainer *container,
                                            IUnknown *object) = 0;
    virtual IExplorerNode *NewExplicitNode(IExplorerNode *parent, const NodeDescription *description,
                                           IUnknown *object) = 0;
    virtual IExplorerNode *NewExplicitContainerNode(IExplorerNode *parent, DWORD childClassId,
                                                    const NodeDescription *description, IContainer *container,
                                                    IUnknown *object) = 0;
    // The observer is kept with a reference until removed.
    virtual HRESULT AddObserver(INodeClassObserver *observer) = 0;
    virtual HRESULT RemoveObserver(INodeClassObserver *observer) = 0;
};
