/*
 * Fills a view with a mimic window and resizes it along with the view. The mimic is made only when
 * the document answers as a show, so mMimic may be null.
 */
#include "kscore/module/MimicViewWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/windows/MimicWindow.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(MimicViewWindow, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

MimicViewWindow::MimicViewWindow(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document)
{
    if (COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document))
        mMimic = new MimicWindow(this, kMimicFlags, show->GetChannelMimic(), show.get(), module);
}

// The mimic comes from the document given at construction, so the object is ignored.
HRESULT MimicViewWindow::SetObject(IUnknown *)
{
    return S_OK;
}

void MimicViewWindow::EvSize(UINT, const TSize &size)
{
    if (mMimic)
        mMimic->MoveWindow(0, 0, size.cx, size.cy, true);
}
