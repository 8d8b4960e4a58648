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

IUnknown *DocWindowViewBase::FindInterface(REFIID iid)
{
    if (iid == IClientWindow::iid)
        return static_cast<IClientWindow *>(this);
    return DocViewBase::FindInterface(iid);
}
