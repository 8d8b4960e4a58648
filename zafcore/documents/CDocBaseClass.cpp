/*
 * Joins a new document part to the framework: the document class leads to its application, the
 * application to the document manager, and Init gets that manager together with the class and the
 * site. Nothing is allocated until the whole chain has answered.
 */
#include "zafcore/documents/CDocBaseClass.h"

#include "zaf/interfaces/IZAFApplication.h"
#include "zafcore/documents/CDocBase.h"
#include "zafcore/documents/RootDocBase.h"

CDocBaseClass::CDocBaseClass()
    : ZAFClassObjectBase(ZafClass::DocumentPart, ClassNameOf(typeid(CDocBaseClass)))
{
}

HRESULT CDocBaseClass::CreateDocumentBase(IUnknown *documentClass, IDocumentSite *site, IUnknown *outer,
                                          BYTE root, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!documentClass || !site || !outer)
        return E_POINTER;
    COMPtr<IDocumentClass> frameworkClass = QueryAs<IDocumentClass>(documentClass);
    COMPtr<IZAFApplication> application;
    COMPtr<IDocManager> manager;
    if (!frameworkClass || FAILED(frameworkClass->GetApplication(application.put())) || !application ||
        FAILED(application->GetDocManager(manager.put())) || !manager)
        return E_FAIL;
    CDocBase *part = root ? new CRootDocBase(outer) : new CDocBase(outer);
    // The part's own reference keeps it alive while it joins the tree.
    COMPtr<IUnknown> inner(part->InnerUnknown());
    const HRESULT result = part->Init(manager.get(), frameworkClass.get(), site);
    // Leaving here releases the reference that inner holds, and *out is still null, so the caller
    // has nothing to give back.
    if (FAILED(result))
        return result;
    *out = inner.detach();
    return S_OK;
}
