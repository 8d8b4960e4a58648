#pragma once
// The class object of document parts (class 0x80000011): it makes a document part aggregated into a
// client document (a CRootDocBase for a top-level document, else a CDocBase) and joins it to the manager
// of the document class's application, the class and the site.

#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IDocument.h"

class CDocBaseClass final : public ZAFClassObjectBase<IDocumentBaseClass>
{
public:
    CDocBaseClass();

    // root non-zero makes the part of a top-level document. E_POINTER without an outer object, a class
    // or a site; E_FAIL when the class gives no document manager.
    HRESULT CreateDocumentBase(IUnknown *documentClass, IDocumentSite *site, IUnknown *outer, BYTE root,
                               IUnknown **out) override;
};
