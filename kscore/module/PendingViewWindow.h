#pragma once
// The window of a view whose own window is not built yet: an empty child window of the view's site, so the
// view can be opened, arranged and closed like any other. It answers none of the framework's events and
// takes any object to show without showing it.

#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

class PendingViewWindow : public TWindow, public ViewBase
{
public:
    PendingViewWindow(TWindow *parent, IDocument *document, TModule *module);

    HRESULT SetObject(IUnknown *object);
};
