/*
 * Hands its parent and document to the base classes and ignores objects it is given.
 */
#include "kscore/module/PendingViewWindow.h"

PendingViewWindow::PendingViewWindow(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document)
{
}

HRESULT PendingViewWindow::SetObject(IUnknown *)
{
    return S_OK;
}
