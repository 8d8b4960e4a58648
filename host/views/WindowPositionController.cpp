/*
 * Finds framework windows by view class id and number, and moves, closes, shows or activates them.
 * A command comes in either as a message through the event table or as a direct WindowCommand
 * call, and both routes look the window up with FindTrackedWindow. Activation names its document
 * by title, while the other commands work on the active root document. Placement is separate from
 * this: TrackWindow attaches the alias to a window, and GetWindowPlacement reads a stored position
 * from the root document.
 */
#include "host/views/WindowPositionController.h"

#include "host/views/PersistentWndAlias.h"
#include "host/views/TrackedWindows.h"
#include "platform/ComRuntime.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowPos.h"
#include "zaf/client/EventEntryInvokers.h"
#include "zaf/interfaces/IDocument.h"

namespace {
constexpr IdGetter CloseViewMsgId = &FixedId<ViewWindowMessage::Close>;
} // namespace

// clang-format off
EventTableEntry WindowPositionController::sEventTable[] = {
    EventTableHead(),
    InvokerMessageEntry(MoveViewMsgId,
        &EventEntryInvoker<WindowPositionController, &WindowPositionController::MoveTrackedWindow>),
    InvokerMessageEntry(CloseViewMsgId,
        &EventEntryInvoker2<WindowPositionController, &WindowPositionController::CloseTrackedWindow>),
    InvokerMessageEntry(MaximiseViewMsgId,
        &EventEntryInvoker2<WindowPositionController, &WindowPositionController::MaximiseTrackedWindow>),
    InvokerMessageEntry(MinimiseViewMsgId,
        &EventEntryInvoker2<WindowPositionController, &WindowPositionController::MinimiseTrackedWindow>),
    InvokerMessageEntry(RestoreViewMsgId,
        &EventEntryInvoker2<WindowPositionController, &WindowPositionController::RestoreTrackedWindow>),
    InvokerMessageEntry(ActivateViewMsgId,
        &EventEntryStringInvoker<WindowPositionController, &WindowPositionController::ActivateTrackedView>),
    EventTableEnd(),
};
// clang-format on

COMPtr<WindowPositionController> WindowPositionController::Create(IDocManager *documents,
                                                                  IZAFApplication *application)
{
    return COMPtr<WindowPositionController>(new WindowPositionController(documents, application));
}

WindowPositionController::WindowPositionController(IDocManager *documents, IZAFApplication *application)
    : mDocuments(documents), mApplication(application)
{
}

// A window without a context is not attached, and the caller still gets S_OK, so the result does
// not tell whether the window is followed.
HRESULT WindowPositionController::TrackWindow(HWND window, const tagWindowContext *context)
{
    if (context)
        PersistentWndAlias::Attach(window, *context);
    return S_OK;
}

// Goes from the context's document to its root and asks the root for its positions. A missing link
// on the way gives E_FAIL with the entry left as the caller passed it; after that the result is
// whatever GetPosition returns.
HRESULT WindowPositionController::GetWindowPlacement(const tagWindowContext *context,
                                                     WindowPositionEntry *entry)
{
    if (!context)
        return E_FAIL;
    COMPtr<IDocument> document(context->document, IDocument::iid);
    if (!document)
        return E_FAIL;
    COMPtr<IDocument> root;
    // The position is looked up in the root, so a view on a nested document is found by its class
    // id and number in the root's positions.
    if (FAILED(document->GetRootDocument(root.put())) || !root)
        return E_FAIL;
    COMPtr<IWindowPositions> positions(root.get(), IWindowPositions::iid);
    if (!positions)
        return E_FAIL;
    return positions->GetPosition(context->viewClassId, context->viewNumber, entry);
}

// The direct counterpart of the event table. Move and activate have no case here, as the
// parameters carry neither a rectangle nor a title. The result is S_OK even for an unknown command
// or a view that has no window, so it cannot be used to learn whether something happened.
HRESULT WindowPositionController::WindowCommand(DWORD command, DWORD, DWORD viewClassId, DWORD viewNumber,
                                                DWORD)
{
    switch (command)
    {
    case WindowManagerCommand::Close:
        CloseTrackedWindow(viewClassId, viewNumber);
        break;
    case WindowManagerCommand::Maximise:
        ShowTrackedWindow(viewClassId, viewNumber, SW_SHOWMAXIMIZED);
        break;
    case WindowManagerCommand::Minimise:
        ShowTrackedWindow(viewClassId, viewNumber, SW_SHOWMINIMIZED);
        break;
    case WindowManagerCommand::Restore:
        ShowTrackedWindow(viewClassId, viewNumber, SW_SHOWNORMAL);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT WindowPositionController::Publish(DWORD *cookie)
{
    // The controller itself is registered, not a factory that makes one, so whoever asks for the
    // class object gets this instance. COM holds a reference on it until the cookie is revoked,
    // which keeps the controller alive that long.
    return CoRegisterClassObject(CLSID_ZAFWindowManager, static_cast<IWindowManager *>(this), CLSCTX_ALL,
                                 REGCLS_MULTIPLEUSE, cookie);
}

HWND WindowPositionController::FindTrackedWindow(DWORD viewClassId, DWORD viewNumber, IUnknown *document)
{
    // Declared outside the condition because document becomes a plain pointer into it; the
    // reference has to last through the lookup below.
    COMPtr<IDocument> active;
    if (!document && mDocuments && SUCCEEDED(mDocuments->GetActiveRootDocument(active.put())))
        document = active.get();
    TrackedWindows &tracked = TrackedWindows::Instance();
    if (HWND window = tracked.Find(document, viewClassId, viewNumber))
        return window;
    // Tried second, so that a document's own view wins over a window with the same id that belongs
    // to no document.
    return tracked.Find(nullptr, viewClassId, viewNumber);
}

// The rectangle must not be null, as it is read without a check once the window is found. A view
// without a window ends the message here with 0.
LONG WindowPositionController::MoveTrackedWindow(DWORD viewClassId, DWORD viewNumber, const RECT *rect)
{
    TWindow *window = GetWindowPtr(FindTrackedWindow(viewClassId, viewNumber, nullptr));
    if (!window)
        return 0;
    // MoveWindow takes a size, not the far corner: a rectangle of 100, 50, 500, 350 places the
    // window at 100, 50 with a width of 400 and a height of 300.
    window->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, true);
    return 1;
}

LONG WindowPositionController::CloseTrackedWindow(DWORD viewClassId, DWORD viewNumber)
{
    // WM_CLOSE lets the window's own handler decide whether to close. As it is sent and not
    // posted, the handler has run by the time this returns, and the window may be gone.
    if (HWND window = FindTrackedWindow(viewClassId, viewNumber, nullptr))
        ::SendMessage(window, WM_CLOSE, 0, 0);
    return 1;
}

LONG WindowPositionController::MaximiseTrackedWindow(DWORD viewClassId, DWORD viewNumber)
{
    ShowTrackedWindow(viewClassId, viewNumber, SW_SHOWMAXIMIZED);
    return 1;
}

LONG WindowPositionController::MinimiseTrackedWindow(DWORD viewClassId, DWORD viewNumber)
{
    ShowTrackedWindow(viewClassId, viewNumber, SW_SHOWMINIMIZED);
    return 1;
}

LONG WindowPositionController::RestoreTrackedWindow(DWORD viewClassId, DWORD viewNumber)
{
    ShowTrackedWindow(viewClassId, viewNumber, SW_SHOWNORMAL);
    return 1;
}

LONG WindowPositionController::ActivateTrackedView(DWORD viewClassId, DWORD viewNumber,
                                                   const ORX::String &title)
{
    COMPtr<IDocument> document;
    // An unknown title leaves document null, and FindTrackedWindow then falls back to the active
    // root document. The reset makes that hold whatever the failed call left in the pointer.
    if (mDocuments && FAILED(mDocuments->FindDocumentByTitle(title, document.put())))
        document.reset();
    HWND window = FindTrackedWindow(viewClassId, viewNumber, document.get());
    if (!window)
        return 1;
    // A view in a frame of its own comes in front as a top-level window does, which makes its site the active
    // one; the MDI client activates only its own children.
    if (!dynamic_cast<TMDIChild *>(GetWindowPtr(window)))
    {
        BringWindowToTop(window);
        return 1;
    }
    HWND client = nullptr;
    if (mApplication && SUCCEEDED(mApplication->GetMDIClient(&client)) && client)
        ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    return 1;
}

void WindowPositionController::ShowTrackedWindow(DWORD viewClassId, DWORD viewNumber, int command)
{
    // The lookup gives a null handle for an untracked view; the command is dropped when no TWindow
    // comes back for the handle.
    if (TWindow *window = GetWindowPtr(FindTrackedWindow(viewClassId, viewNumber, nullptr)))
        window->Show(command);
}
