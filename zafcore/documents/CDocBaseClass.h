#pragma once
// The class object of document parts (class 0x80000011): it makes a CDocBase aggregated into a client
// document and joins it to the manager of the document class's application, the class and the site.

#include "zafcore/core/ClassObjectBase.h"
#include "zafcore/interfaces/IDocument.h"

class CDocBaseClass final : public ZAFClassObjectBase<IDocumentBaseClass>
{
public:
    CDocBaseClass();

    // E_POINTER without an outer object, a class or a site; E_NOTIMPL for the part of a top-level
    // document that keeps its file (root non-zero); E_FAIL when the class gives no document manager.
    HRESULT CreateDocumentBase(IUnknown *documentClass, IDocumentSite *site, IUnknown *outer, BYTE root,
                               IUnknown **out) override;
};
