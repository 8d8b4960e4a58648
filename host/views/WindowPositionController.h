#pragma once
// The host's window manager: it makes the placement of framework windows persistent (a tracked window
// reports its moves and system commands to its document, and a window being made reads its stored
// placement here) and carries out the window messages that a macro or a Window-menu command sends to a
// view's window: close, maximise, minimise, restore, move and activate. It sits in the application's
// message-handler chain and is published as the class object CLSID_ZAFWindowManager. GUI thread only.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IWindowManager.h"
#include "zaf/interfaces/IZAFApplication.h"

// Answers IWindowManager (also for IUnknown) and IMessageHandler.
class WindowPositionController final : public ComObject<IWindowManager, Mixin<ZAFEventHandler>,
                                                        Mixin<NamedObjectDiags<"WindowPositionController">>,
                                                        Also<IMessageHandler, ZAFMessageHandler>>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    // One reference on each; the returned pointer holds the caller's reference.
    static COMPtr<WindowPositionController> Create(IDocManager *documents, IZAFApplication *application);

    HRESULT TrackWindow(HWND window, const tagWindowContext *context) override;
    HRESULT GetWindowPlacement(const tagWindowContext *context, WindowPositionEntry *entry) override;
    HRESULT Reserved5(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT WindowCommand(DWORD command, DWORD reserved1, DWORD viewClassId, DWORD viewNumber,
                          DWORD reserved2) override;

    // Publishes the controller as the process's window manager; the registration's result and cookie.
    HRESULT Publish(DWORD *cookie);

    // The window of the view id in the document, else the one of no document; with no document given,
    // the document is the active root document. Null when neither is tracked.
    HWND FindTrackedWindow(DWORD viewClassId, DWORD viewNumber, IUnknown *document);

    // Handlers of the window messages: 0 stops the message here, anything else lets it go on.
    LONG MoveTrackedWindow(DWORD viewClassId, DWORD viewNumber, const RECT *rect);
    LONG CloseTrackedWindow(DWORD viewClassId, DWORD viewNumber);
    LONG MaximiseTrackedWindow(DWORD viewClassId, DWORD viewNumber);
    LONG MinimiseTrackedWindow(DWORD viewClassId, DWORD viewNumber);
    LONG RestoreTrackedWindow(DWORD viewClassId, DWORD viewNumber);
    LONG ActivateTrackedView(DWORD viewClassId, DWORD viewNumber, const ORX::String &title);

private:
    WindowPositionController(IDocManager *documents, IZAFApplication *application);
    ~WindowPositionController() override = default;

    void ShowTrackedWindow(DWORD viewClassId, DWORD viewNumber, int command);

    COMPtr<IDocManager> mDocuments;
    COMPtr<IZAFApplication> mApplication;
};
