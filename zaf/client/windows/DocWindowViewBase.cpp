#include "zaf/client/windows/DocWindowViewBase.h"

DocWindowViewBase::DocWindowViewBase(IDocViewClass *viewClass, IDocument *document, TModule *module)
    : OwlExtClientWindowBase(module), DocViewBase(viewClass, document), ZAFObjectDiags("DocWindowViewBase")
{
}

HRESULT DocWindowViewBase::Close()
{
    // Leaving the document may free the view, so it holds itself for the call.
    COMPtr<IDocView> self(this);
    if (!IsClosing())
        CloseWindowPart();
    return DocViewBase::Close();
}

HRESULT DocWindowViewBase::QueryMore(REFIID iid, void **out)
{
    if (iid == IClientWindow::iid)
        return HandOut(static_cast<IClientWindow *>(this), out);
    return DocViewBase::QueryMore(iid, out);
}
