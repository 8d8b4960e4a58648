/*
 * Builds an explorer tree whose nodes get their children from class relations, from a container's
 * items or from a list of attached nodes. Children from relations and containers are made anew for
 * each request and not remembered by the parent, while attached children are listed by plain
 * pointers that ExplicitLink adds and removes. References run upward: a child holds its parent, so
 * the ancestors GetPath walks stay alive. A child that does not exist is answered with S_FALSE,
 * which SUCCEEDED accepts, so callers must compare with S_OK or test the pointer.
 */
#include "host/explorer/ExplorerNodes.h"

#include "host/explorer/UniversalNodeClass.h"
#include "zaf/client/InterfaceContainerWithIEnum.h"

#include <algorithm>

// With a parent of another kind the cast gives null: GetParent then answers null and this node is
// the top of its own path.
ExplorerNodeBase::ExplorerNodeBase(IExplorerNode *parent, const NodeDescription &description,
                                   IUnknown *object, IContainer *container)
    : mObject(object), mContainer(container), mParent(dynamic_cast<ExplorerNodeBase *>(parent)),
      mDescription(description)
{
}

HRESULT ExplorerNodeBase::GetKey(NodeKey *key)
{
    if (!key)
        return E_POINTER;
    *key = mDescription.key;
    return S_OK;
}

DWORD ExplorerNodeBase::GetChildCount()
{
    return classChildCount();
}

HRESULT ExplorerNodeBase::FindChild(const NodeKey *key, IExplorerNode **out)
{
    return findClassChild(key, out);
}

HRESULT ExplorerNodeBase::GetChild(DWORD position, IExplorerNode **out)
{
    return getClassChild(position, out);
}

HRESULT ExplorerNodeBase::EnumChildren(IEnumExplorerNode **out)
{
    return enumClassChildren(out);
}

HRESULT ExplorerNodeBase::GetDisplayInfo(ORX::String *name, DWORD *value1, DWORD *value2)
{
    if (name)
        *name = mDescription.name;
    if (value1)
        *value1 = mDescription.value1;
    if (value2)
        *value2 = mDescription.value2;
    return S_OK;
}

HRESULT ExplorerNodeBase::GetPath(NodePath *path)
{
    if (!path)
        return E_POINTER;
    // The node and its nearest ancestors, up to the path's size, then turned top first.
    path->count = 0;
    // Collects from the node upward: C under B under A is gathered as C, B, A and then reversed.
    // When the path is too deep the topmost ancestors are left out, never the node itself.
    for (ExplorerNodeBase *node = this; node && path->count < NodePath::kMaxKeys; node = node->mParent.get())
        path->keys[path->count++] = node->Key();
    std::reverse(path->keys, path->keys + path->count);
    return S_OK;
}

DWORD ExplorerNodeBase::classChildCount()
{
    UniversalNodeClass *model = UniversalNodeClass::Current();
    // Counts relations, while getClassChild counts the nodes made from them, so a position below
    // this count can still answer S_FALSE.
    return model ? model->CountChildClasses(Key().classId) : 0;
}

HRESULT ExplorerNodeBase::findClassChild(const NodeKey *key, IExplorerNode **out)
{
    if (!out || !key)
        return E_POINTER;
    *out = nullptr;
    UniversalNodeClass *model = UniversalNodeClass::Current();
    // A class-level child is made afresh; a class this node's class has no relation to gives none.
    if (!model || !model->HasRelation(Key().classId, key->classId))
        return S_FALSE;
    // Relation children have no object and the data 0, which ExplicitNode::FindChild relies on to
    // rule out other keys early.
    return model->CreateNode(key->classId, this, nullptr, 0, out);
}

HRESULT ExplorerNodeBase::getClassChild(DWORD position, IExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    UniversalNodeClass *model = UniversalNodeClass::Current();
    if (!model)
        return S_FALSE;
    // Only the child asked for is made; relations whose class makes no node are passed over.
    DWORD made = 0;
    // No upper limit is needed: ChildClassOfRelation ends the walk by answering NoClass.
    for (DWORD i = 0;; ++i)
    {
        const DWORD childClass = model->ChildClassOfRelation(Key().classId, i);
        if (childClass == ExplorerClass::NoClass)
            return S_FALSE;
        // Declared inside the loop so that a node made only to be counted is released before the
        // next one is made.
        COMPtr<IExplorerNode> child;
        model->CreateNode(childClass, this, nullptr, 0, child.put());
        if (!child)
            continue;
        // Counts nodes, not relations. If the first of three relations makes no node, position 1
        // is the node of the third.
        if (made++ == position)
        {
            *out = child.detach();
            return S_OK;
        }
    }
}

HRESULT ExplorerNodeBase::enumClassChildren(IEnumExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    UniversalNodeClass *model = UniversalNodeClass::Current();
    // Unlike the single-child lookups this fails outright without a universal class;
    // ExplicitNode::EnumChildren takes that as having no class children.
    return model ? model->EnumChildNodes(Key().classId, this, out) : E_FAIL;
}

ContainerNode::ContainerNode(IExplorerNode *parent, IExplorerContainerClass *nodeClass,
                             const NodeDescription &description, IContainer *container, IUnknown *object)
    : ExplorerNodeBase(parent, description, object, container), mNodeClass(nodeClass)
{
}

DWORD ContainerNode::GetChildCount()
{
    DWORD count = 0;
    // Without a container the count stays 0, which GetChild also depends on.
    if (GetContainer())
        GetContainer()->GetCount(&count);
    return count;
}

HRESULT ContainerNode::FindChild(const NodeKey *key, IExplorerNode **out)
{
    if (!key)
        return E_POINTER;
    // Only the key's position is used; its class id is not compared with the class of the node
    // that results.
    return GetChild(key->data, out);
}

HRESULT ContainerNode::GetChild(DWORD position, IExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<IUnknown> item;
    // The count is tested first, so a node without a container never gets as far as calling
    // GetItem on null.
    if (position >= GetChildCount() || FAILED(GetContainer()->GetItem(position, item.put())))
        return S_FALSE;
    return createChildNode(item.get(), position, out);
}

HRESULT ContainerNode::EnumChildren(IEnumExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *children = new InterfaceContainerWithIEnum<IExplorerNode, IEnumExplorerNode>;
    // The enumerator's reference is taken over here and passed to the caller by detach at the end;
    // children is only borrowed to fill the list.
    auto snapshot = COMPtr<IEnumExplorerNode>::adopt(children->GetEnumerator());
    const DWORD count = GetChildCount();
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> item;
        COMPtr<IExplorerNode> child;
        // An item that cannot be fetched or makes no node is left out, so a child's place in the
        // enumeration may differ from its position in the container.
        if (SUCCEEDED(GetContainer()->GetItem(i, item.put())) &&
            createChildNode(item.get(), i, child.put()) == S_OK && child)
            children->Add(child.get());
    }
    *out = snapshot.detach();
    return S_OK;
}

DWORD ContainerNode::ChildClassIdFor(IUnknown *item)
{
    // Explicit container nodes have no node class and override this method; for other nodes
    // without one, NoClass is passed on to CreateNode.
    return mNodeClass ? mNodeClass->GetChildClassId(item) : ExplorerClass::NoClass;
}

HRESULT ContainerNode::createChildNode(IUnknown *item, DWORD position, IExplorerNode **out)
{
    UniversalNodeClass *model = UniversalNodeClass::Current();
    if (!model)
        return S_FALSE;
    return model->CreateNode(ChildClassIdFor(item), this, item, position, out);
}

void ExplicitLink::Attach(ExplorerNodeBase &node, IExplorerNode *parent)
{
    // Only an ExplicitNode keeps a list. Under another kind of parent the node joins none, but the
    // observers are still told.
    mParent = dynamic_cast<ExplicitNode *>(parent);
    // Joins before the notice goes out, so an observer that looks through the parent already finds
    // the new node.
    if (mParent)
        mParent->AddExplicitChild(&node);
    UniversalNodeClass *model = UniversalNodeClass::Current();
    if (!model)
        return;
    node.HoldCount();
    NodePath path;
    node.GetPath(&path);
    model->NotifyObservers(INodeClassObserver::kCreated, path);
    node.DropHold();
}

void ExplicitLink::Detach(ExplorerNodeBase &node)
{
    // The plain pointer is still good here, because the node's base holds a counted reference on
    // the same parent. Leaving the list comes before the notice, so observers cannot reach the
    // dying node through its parent.
    if (mParent)
        mParent->RemoveExplicitChild(&node);
    mParent = nullptr;
    UniversalNodeClass *model = UniversalNodeClass::Current();
    if (!model)
        return;
    NodePath path;
    node.GetPath(&path);
    model->NotifyObservers(INodeClassObserver::kDestroyed, path);
}

ExplicitNode::ExplicitNode(IExplorerNode *parent, const NodeDescription &description, IUnknown *object)
    : ExplorerNodeBase(parent, description, object), mGivenParent(parent)
{
}

void ExplicitNode::Attach()
{
    // Kept apart from the constructor so that observers are given a fully built node. The creator
    // has to call it once; a second call would list the node twice.
    mLink.Attach(*this, mGivenParent);
}

ExplicitNode::~ExplicitNode()
{
    // Done in this destructor and not later, while the base's key and parent, which GetPath reads,
    // still exist. Attached children hold a reference on this node, so they have left mChildren
    // before it gets here.
    mLink.Detach(*this);
}

DWORD ExplicitNode::GetChildCount()
{
    return static_cast<DWORD>(mChildren.size()) + classChildCount();
}

HRESULT ExplicitNode::FindChild(const NodeKey *key, IExplorerNode **out)
{
    if (!out || !key)
        return E_POINTER;
    *out = nullptr;
    // Attached children are searched first and by the whole key, so one with the same key as a
    // class child wins.
    for (ExplorerNodeBase *child : mChildren)
        if (child->Key() == *key)
        {
            // The list holds no reference, so the caller's has to be added here.
            child->AddRef();
            *out = child;
            return S_OK;
        }
    // The class relations' children all have the data 0.
    if (key->data != 0)
        return S_FALSE;
    return findClassChild(key, out);
}

HRESULT ExplicitNode::GetChild(DWORD position, IExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (position < mChildren.size())
    {
        mChildren[position]->AddRef();
        *out = mChildren[position];
        return S_OK;
    }
    // Positions go on past the attached children: with two of them, position 3 asks for class
    // child 1.
    return getClassChild(position - static_cast<DWORD>(mChildren.size()), out);
}

HRESULT ExplicitNode::EnumChildren(IEnumExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *children = new InterfaceContainerWithIEnum<IExplorerNode, IEnumExplorerNode>;
    auto snapshot = COMPtr<IEnumExplorerNode>::adopt(children->GetEnumerator());
    for (ExplorerNodeBase *child : mChildren)
        children->Add(child);
    COMPtr<IEnumExplorerNode> classChildren;
    // Failure here is not passed on; the attached children are still returned.
    if (SUCCEEDED(enumClassChildren(classChildren.put())) && classChildren)
    {
        COMPtr<IExplorerNode> child;
        while (classChildren->Next(1, child.put(), nullptr) == S_OK)
        {
            children->Add(child.get());
            // Lets go of this round's node before put() takes in the next; the list has been given
            // it already.
            child.reset();
        }
    }
    *out = snapshot.detach();
    return S_OK;
}

void ExplicitNode::RemoveExplicitChild(ExplorerNodeBase *child)
{
    // Compares addresses only, and does nothing if the child is not listed.
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
}

ExplicitContainerNode::ExplicitContainerNode(IExplorerNode *parent, DWORD childClassId,
                                             const NodeDescription &description, IContainer *container,
                                             IUnknown *object)
    : ContainerNode(parent, nullptr, description, container, object), mGivenParent(parent),
      mChildClassId(childClassId)
{
}

void ExplicitContainerNode::Attach()
{
    mLink.Attach(*this, mGivenParent);
}

ExplicitContainerNode::~ExplicitContainerNode()
{
    // As with ExplicitNode, this must run before the base is destroyed, because the notice needs
    // the node's path.
    mLink.Detach(*this);
}
