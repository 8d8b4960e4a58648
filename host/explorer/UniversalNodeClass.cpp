/*
 * Keeps the registries behind the explorer tree and turns them into nodes and menus. Libraries
 * register node classes and parent-child relations; an enumeration walks the relations of a parent
 * class and has the matching node class make each child. Menu items sit in one append-only list
 * whose positions double as command ids, so a built menu and a later invocation rely on the same
 * list. Changes reach the observers through NotifyObservers, which works on a copy of their list.
 */
#include "host/explorer/UniversalNodeClass.h"

#include "host/explorer/ExplorerNodes.h"
#include "host/explorer/HostContextMenuItems.h"
#include "zaf/client/InterfaceContainerWithIEnum.h"
#include "zaf/interfaces/IDocument.h"

#include <vector>

namespace {
// Command ids of the context-menu items start here.
constexpr UINT kFirstCommand = 100;

// The live universal classes, newest last.
std::vector<UniversalNodeClass *> &LiveClasses()
{
    // Created on first use. The pointers are borrowed: the constructor adds them and the
    // destructor removes them.
    static std::vector<UniversalNodeClass *> live;
    return live;
}
} // namespace

UniversalNodeClass::UniversalNodeClass()
{
    // Listed before the nodes are made, so that Current() already finds this object while
    // NewExplicitNode attaches them.
    LiveClasses().push_back(this);
    // The fixed nodes: "Documents" is the top node's first explicit child.
    const NodeDescription root{ORX::String("ROOT"), 0, 0, {ExplorerClass::Root, 0}};
    mRoot = COMPtr<IExplorerNode>(NewExplicitNode(nullptr, &root, nullptr));
    const NodeDescription documents{ORX::String("Documents"), 0, 0, {ExplorerClass::Documents, 0}};
    mDocuments = COMPtr<IExplorerNode>(NewExplicitNode(mRoot.get(), &documents, nullptr));
}

// The object leaves the list first, so Current() no longer hands it out while it is going; then
// the child node is released before its parent.
UniversalNodeClass::~UniversalNodeClass()
{
    // The nodes let go below tell nobody: the observers are going too.
    std::erase(LiveClasses(), this);
    mDocuments.reset();
    mRoot.reset();
}

UniversalNodeClass *UniversalNodeClass::Current()
{
    return LiveClasses().empty() ? nullptr : LiveClasses().back();
}

void UniversalNodeClass::NotifyObservers(DWORD event, const NodePath &path)
{
    // An observer may remove itself (or another) while it is told.
    const InterfaceArray<INodeClassObserver> observers(mObservers);
    // The copy keeps its own size, so an observer added during the round is first told of the next
    // event.
    for (DWORD i = 0; i < observers.GetSize(); ++i)
        observers[i]->Notify(event, &path);
}

HRESULT UniversalNodeClass::FindNode(const NodePath *path, IExplorerNode **out)
{
    if (!out || !path)
        return E_POINTER;
    *out = nullptr;
    if (path->count == 0 || path->count > NodePath::kMaxKeys)
        return E_INVALIDARG;
    // Key 0 stands for the root and is not compared: a path of 1 key yields the root, and with 3
    // keys, keys[1] is looked up under the root and keys[2] under the child found. A null child
    // ends the walk, which then answers S_FALSE.
    COMPtr<IExplorerNode> current(mRoot.get());
    for (DWORD i = 1; i < path->count && current; ++i)
    {
        COMPtr<IExplorerNode> child;
        current->FindChild(&path->keys[i], child.put());
        current = std::move(child);
    }
    if (!current)
        return S_FALSE;
    *out = current.detach();
    return S_OK;
}

HRESULT UniversalNodeClass::EnumChildNodes(DWORD parentClassId, IExplorerNode *parent,
                                           IEnumExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    auto *children = new InterfaceContainerWithIEnum<IExplorerNode, IEnumExplorerNode>;
    // The enumerator's reference is taken over here and passed to the caller at the end. A parent
    // class without relations still gets S_OK and an enumerator, with no children added.
    auto snapshot = COMPtr<IEnumExplorerNode>::adopt(children->GetEnumerator());
    // The loop runs over a copy because CreateNode calls into plugged-in classes, and an
    // AddRelation from there could reallocate mRelations under the iterator.
    for (const NodeRelation &relation : std::vector<NodeRelation>(mRelations))
    {
        if (relation.parentClassId != parentClassId)
            continue;
        COMPtr<IExplorerNode> child;
        // S_FALSE would pass a SUCCEEDED test, so the result is compared with S_OK; a relation
        // whose class makes no node is left out.
        if (CreateNode(relation.childClassId, parent, nullptr, 0, child.put()) == S_OK && child)
            children->Add(child.get());
    }
    *out = snapshot.detach();
    return S_OK;
}

HRESULT UniversalNodeClass::CreateNode(DWORD classId, IExplorerNode *parent, IUnknown *item, DWORD position,
                                       IExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The first class with the id decides: if it makes no node, the answer is S_FALSE and later
    // classes are not asked.
    for (DWORD i = 0; i < mNodeClasses.GetSize(); ++i)
    {
        if (mNodeClasses[i]->GetClassId() != classId)
            continue;
        COMPtr<IExplorerNode> node(mNodeClasses[i]->CreateNode(parent, item, position));
        if (!node)
            return S_FALSE;
        *out = node.detach();
        return S_OK;
    }
    return S_FALSE;
}

DWORD UniversalNodeClass::CountChildClasses(DWORD parentClassId)
{
    DWORD count = 0;
    for (const NodeRelation &relation : mRelations)
        if (relation.parentClassId == parentClassId)
            ++count;
    return count;
}

DWORD UniversalNodeClass::ChildClassOfRelation(DWORD parentClassId, DWORD index) const
{
    // The index counts down only on relations of the parent class, because && skips the decrement
    // for others. With relations (1,5), (2,6), (1,7), parent 1 and index 1, the first lowers the
    // index to 0, the second is passed over and the third returns 7.
    for (const NodeRelation &relation : mRelations)
        if (relation.parentClassId == parentClassId && index-- == 0)
            return relation.childClassId;
    return ExplorerClass::NoClass;
}

bool UniversalNodeClass::HasRelation(DWORD parentClassId, DWORD childClassId) const
{
    for (const NodeRelation &relation : mRelations)
        if (relation.parentClassId == parentClassId && relation.childClassId == childClassId)
            return true;
    return false;
}

HRESULT UniversalNodeClass::AddRelation(DWORD parentClassId, DWORD childClassId)
{
    // Duplicates are kept: a pair added twice counts twice and gives two children in an
    // enumeration.
    mRelations.push_back({parentClassId, childClassId});
    return S_OK;
}

HRESULT UniversalNodeClass::AddNodeClass(IExplorerNodeClass *nodeClass)
{
    if (!nodeClass)
        return E_POINTER;
    mNodeClasses.Add(nodeClass);
    const DWORD id = nodeClass->GetClassId();
    // The order of these three checks is the order in which the items appear in the menu.
    if (nodeClass->CanDelete())
        AddContextMenuItem(COMPtr<IContextMenuItem>(new DeleteCMI(id)).get());
    if (nodeClass->CanRename())
        AddContextMenuItem(COMPtr<IContextMenuItem>(new RenameCMI(id)).get());
    if (nodeClass->HasProperties())
        AddContextMenuItem(COMPtr<IContextMenuItem>(new PropertiesCMI(id)).get());
    return S_OK;
}

HRESULT UniversalNodeClass::AddContextMenuItem(IContextMenuItem *item)
{
    if (!item)
        return E_POINTER;
    // Items are only appended; removing or reordering them would shift the command ids of menus
    // already built.
    mItems.Add(item);
    return S_OK;
}

HRESULT UniversalNodeClass::BuildContextMenu(IExplorerNode *node, std::vector<ContextMenuEntry> *menu)
{
    if (!node || !menu)
        return E_POINTER;
    NodeKey key;
    node->GetKey(&key);
    // An item's command id is its place among all items, whatever node the menu is for.
    for (DWORD i = 0; i < mNodeClasses.GetSize(); ++i)
    {
        // A node whose class was not registered gets no entries. Entries are appended, so what the
        // menu already holds stays.
        if (mNodeClasses[i]->GetClassId() != key.classId)
            continue;
        // With items 0 to 2 for one class and 3 and 4 for another, a node of the second gets
        // commands 103 and 104.
        for (DWORD n = 0; n < mItems.GetSize(); ++n)
            if (mItems[n]->GetClassId() == key.classId)
                menu->push_back({kFirstCommand + n, mItems[n]->GetText()});
    }
    return S_OK;
}

HRESULT UniversalNodeClass::InvokeContextMenuItem(HWND owner, IExplorerNode *node, UINT commandId)
{
    // The lower bound is tested first because the subtraction is unsigned, and 99 - 100 would wrap
    // to a huge value. With 5 items, 100 to 104 are accepted.
    if (commandId < kFirstCommand || commandId - kFirstCommand >= mItems.GetSize())
        return S_FALSE;
    // The root document of the nearest node up the tree whose object is a document.
    COMPtr<IDocument> root;
    // The search starts at the node itself and goes on past a document that yields no root; if it
    // finds none, the item is executed with a null root.
    for (IExplorerNode *up = node; up && !root; up = up->GetParent())
        if (COMPtr<IDocument> document = QueryAs<IDocument>(up->GetObject()))
            document->GetRootDocument(root.put());
    COMPtr<IContextMenuItem> item(mItems[commandId - kFirstCommand]);
    return item->Execute(owner, node, root.get());
}

IExplorerNode *UniversalNodeClass::NewPlainNode(IExplorerNode *parent, const NodeDescription *description,
                                                IUnknown *object)
{
    if (!description)
        return nullptr;
    return new ExplorerNodeBase(parent, *description, object);
}

IExplorerNode *UniversalNodeClass::NewContainerNode(IExplorerNode *parent, IExplorerContainerClass *nodeClass,
                                                    const NodeDescription *description, IContainer *container,
                                                    IUnknown *object)
{
    if (!description)
        return nullptr;
    return new ContainerNode(parent, nodeClass, *description, container, object);
}

IExplorerNode *UniversalNodeClass::NewExplicitNode(IExplorerNode *parent, const NodeDescription *description,
                                                   IUnknown *object)
{
    if (!description)
        return nullptr;
    auto *node = new ExplicitNode(parent, *description, object);
    // Attach is a step of its own after the constructor, so the node is fully built when it runs.
    // Plain and container nodes above are not attached.
    node->Attach();
    return node;
}

IExplorerNode *UniversalNodeClass::NewExplicitContainerNode(IExplorerNode *parent, DWORD childClassId,
                                                            const NodeDescription *description,
                                                            IContainer *container, IUnknown *object)
{
    if (!description)
        return nullptr;
    auto *node = new ExplicitContainerNode(parent, childClassId, *description, container, object);
    node->Attach();
    return node;
}

HRESULT UniversalNodeClass::AddObserver(INodeClassObserver *observer)
{
    if (!observer)
        return E_POINTER;
    // There is no check for duplicates: an observer added twice is told twice.
    mObservers.Add(observer);
    return S_OK;
}

HRESULT UniversalNodeClass::RemoveObserver(INodeClassObserver *observer)
{
    return mObservers.Remove(observer) ? S_OK : S_FALSE;
}

HRESULT UniversalNodeClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ExplorerClass::UniversalNodeClass;
    return S_OK;
}

HRESULT UniversalNodeClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT UniversalNodeClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("UniversalNodeClass");
    return S_OK;
}

HRESULT RegisterUniversalNodeClass(IObjectFactory *factory)
{
    if (!factory)
        return E_POINTER;
    // The local reference ends on return, so the model lives on only through references taken
    // during registration; without one it is destroyed here and leaves the live list.
    COMPtr<UniversalNodeClass> model(new UniversalNodeClass);
    return factory->RegisterClassObject(static_cast<IZAFClassObject *>(model.get()));
}
