#pragma once
// The window of the show's design views until their own panels come: the mimic window over the show's
// live channel mimic, filling the view, with its button column and command line. The side tabs, the
// submaster window and the button bar wait for the design view's panels, which give them the room they
// take. A view of a document that is not a show stays empty.

#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

class MimicWindow;

class MimicViewWindow : public TWindow, public ViewBase
{
public:
    // The mimic window's parts in this view.
    static constexpr DWORD kMimicFlags = 0x28;

    MimicViewWindow(TWindow *parent, IDocument *document, TModule *module);

    // Null for a document that is not a show.
    MimicWindow *GetMimicWindow() const { return mMimic; }
    HRESULT SetObject(IUnknown *object);

    DECLARE_RESPONSE_TABLE(MimicViewWindow);

private:
    void EvSize(UINT sizeType, const TSize &size);

    MimicWindow *mMimic = nullptr;
};
