#pragma once
// The host's explorer node model: the one process-wide object (class 0x80000020 in the framework's class
// registry, "UniversalNodeClass") that keeps the node classes the libraries plug in, the relations between
// them (nodes of one class have a child of another), the context-menu items and the observers (the tree
// windows), owns the fixed nodes "ROOT" and "Documents", and makes every node of the tree.
//
// The newest one alive is the process's own, which the nodes ask for classes and relations and explicit
// nodes tell of their birth and death. GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IExplorerNode.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <vector>

class UniversalNodeClass final : public ComObject<IUniversalNodeClass, IZAFClassObject>
{
public:
    UniversalNodeClass();

    // The process's universal class, borrowed; null when none exists.
    static UniversalNodeClass *Current();
    // Each observer in the order they were added, with the path.
    void NotifyObservers(DWORD event, const NodePath &path);

    // IUniversalNodeClass
    HRESULT FindNode(const NodePath *path, IExplorerNode **out) override;
    HRESULT EnumChildNodes(DWORD parentClassId, IExplorerNode *parent, IEnumExplorerNode **out) override;
    HRESULT CreateNode(DWORD classId, IExplorerNode *parent, IUnknown *item, DWORD position,
                       IExplorerNode **out) override;
    DWORD CountChildClasses(DWORD parentClassId) override;
    HRESULT AddRelation(DWORD parentClassId, DWORD childClassId) override;
    HRESULT AddNodeClass(IExplorerNodeClass *nodeClass) override;
    HRESULT AddContextMenuItem(IContextMenuItem *item) override;
    HRESULT BuildContextMenu(IExplorerNode *node, std::vector<ContextMenuEntry> *menu) override;
    HRESULT InvokeContextMenuItem(HWND owner, IExplorerNode *node, UINT commandId) override;
    IExplorerNode *GetRootNode() override { return mRoot.get(); }
    IExplorerNode *GetDocumentsNode() override { return mDocuments.get(); }
    IExplorerNode *NewPlainNode(IExplorerNode *parent, const NodeDescription *description,
                                IUnknown *object) override;
    IExplorerNode *NewContainerNode(IExplorerNode *parent, IExplorerContainerClass *nodeClass,
                                    const NodeDescription *description, IContainer *container,
                                    IUnknown *object) override;
    IExplorerNode *NewExplicitNode(IExplorerNode *parent, const NodeDescription *description,
                                   IUnknown *object) override;
    IExplorerNode *NewExplicitContainerNode(IExplorerNode *parent, DWORD childClassId,
                                            const NodeDescription *description, IContainer *container,
                                            IUnknown *object) override;
    HRESULT AddObserver(INodeClassObserver *observer) override;
    HRESULT RemoveObserver(INodeClassObserver *observer) override;

    // IZAFClassObject: 0x80000020, no category, "UniversalNodeClass".
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    // The child class of the relation at the index among the parent class's relations (in the order they
    // were added); NoClass beyond the last.
    DWORD ChildClassOfRelation(DWORD parentClassId, DWORD index) const;
    // Whether the parent class has a relation to the child class.
    bool HasRelation(DWORD parentClassId, DWORD childClassId) const;

private:
    struct NodeRelation
    {
        DWORD parentClassId;
        DWORD childClassId;
    };

    ~UniversalNodeClass() override;

    InterfaceArray<IExplorerNodeClass> mNodeClasses{32};
    InterfaceArray<IContextMenuItem> mItems{32};
    InterfaceArray<INodeClassObserver> mObservers{32};
    std::vector<NodeRelation> mRelations;
    COMPtr<IExplorerNode> mRoot;
    COMPtr<IExplorerNode> mDocuments;
};

// Makes the process's universal class and registers it with the factory, as the host does at start-up.
HRESULT RegisterUniversalNodeClass(IObjectFactory *factory);
