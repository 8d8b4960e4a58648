/*
 * Carries out two menu commands on a tree node: deletion goes through the container of the node's
 * parent, while properties are shown by the node's own object.
 */
#include "host/explorer/HostContextMenuItems.h"

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IPropertiesUI.h"

HRESULT DeleteCMI::Execute(HWND, IExplorerNode *node, IDocument *)
{
    if (!node)
        return E_POINTER;
    IExplorerNode *parent = node->GetParent();
    IContainer *container = parent ? parent->GetContainer() : nullptr;
    if (!container)
        return S_FALSE;
    // The container is on the parent, so the node's key data is what tells it which item to
    // delete.
    NodeKey key;
    node->GetKey(&key);
    return container->Delete(key.data);
}

HRESULT PropertiesCMI::Execute(HWND owner, IExplorerNode *node, IDocument *root)
{
    if (!node)
        return E_POINTER;
    COMPtr<IPropertiesUI> properties = QueryAs<IPropertiesUI>(node->GetObject());
    if (!properties)
        return S_FALSE;
    return properties->ShowProperties(owner, root);
}
