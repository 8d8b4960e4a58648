#pragma once
// A document view that is a window: the document-view base with the window part. Closing the view
// closes its window part first. Made with no reference.

#include "zaf/client/DocViewBase.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/client/windows/OwlExtClientWindowBase.h"

class DocWindowViewBase : public OwlExtClientWindowBase, public DocViewBase, public ZAFObjectDiags
{
public:
    DocWindowViewBase(IDocViewClass *viewClass, IDocument *document, TModule *module);

    // The document view's identity, which also answers IClientWindow. Forwarded by hand: the window part
    // and the diagnostics are built from the view's own arguments, before the view part.
    HRESULT QueryInterface(REFIID iid, void **out) override { return DocViewBase::QueryInterface(iid, out); }
    ULONG AddRef() override { return DocViewBase::AddRef(); }
    ULONG Release() override { return DocViewBase::Release(); }

    // The window part, unless it is closing already, then the view leaves its document.
    HRESULT Close() override;

protected:
    ~DocWindowViewBase() override = default;
    HRESULT QueryMore(REFIID iid, void **out) override;
};
