/*
 * Makes the explorer document a thin link to the show: it looks up its parent document's attached
 * object on each request and stores no node itself. The class id computed here serves both the
 * class's constructor and the check for an earlier registration, so the two agree.
 */
#include "kscore/explorer/ExplorerDocument.h"

#include "zaf/client/FrameworkServices.h"

KestraneExplorer::KestraneExplorer(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : ComObjectMore(site, documentClass, root)
{
    SetName(ORX::String("Explorer"));
}

HRESULT KestraneExplorer::GetRootNode(IExplorerNode **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The show's framework document keeps the show's node.
    IDocument *show = GetParentDocument();
    // A show that is absent or has no node attached yet is no error: the caller gets S_FALSE and a
    // null node.
    COMPtr<IUnknown> held;
    if (!show || FAILED(show->GetAttachedObject(held.put())) || !held)
        return S_FALSE;
    COMPtr<IExplorerNode> node = QueryAs<IExplorerNode>(held.get());
    if (!node)
        return S_FALSE;
    *out = node.detach();
    return S_OK;
}

ClassId KestraneExplorerClass::GetExplorerDocumentClassId()
{
    // Zero means not known yet: while the category is still 0 nothing is stored and the next call
    // asks again. A category of 3 would give 0x00030008.
    static ClassId id = 0;
    if (!id)
    {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        if (category)
            id = (static_cast<ClassId>(category) << 16) | 8;
    }
    return id;
}

KestraneExplorerClass::KestraneExplorerClass()
    : ZAFDocumentClass(ORX::String("Kestrane Document"), &kExplorerDocumentClassGuid,
                       &kShowCustomDocumentCategory, GetExplorerDocumentClassId(), DocClassFlag::NoFileTypes,
                       0, 0)
{
}

HRESULT KestraneExplorerClass::OnClassesRegistered(IDocumentClass *owner)
{
    ZAFDocumentClass::OnClassesRegistered(owner);
    // Without a framework class no views are added, and the result is still S_OK.
    if (IDocumentClass *framework = GetFrameworkDocClass())
        framework->AddViewClasses(&kExplorerViewClassKey);
    return S_OK;
}

HRESULT RegisterExplorerDocumentClass()
{
    IObjectFactory *factory = GetObjectFactory();
    if (!factory)
        return E_FAIL;
    // Once is enough.
    COMPtr<IUnknown> registered;
    // A lookup that succeeds with a null object counts as not registered.
    if (SUCCEEDED(factory->GetClassObject(KestraneExplorerClass::GetExplorerDocumentClassId(), IID_IUnknown,
                                          registered.putVoid())) &&
        registered)
        return S_FALSE;
    const COMPtr<IUnknown> documentClass(static_cast<ICustomDocClass2 *>(new KestraneExplorerClass));
    return factory->RegisterClassObject(documentClass.get());
}
