/*
 * Connects the main frame to the framework: its menu and keys, its commands, its placement and its
 * closing. The constructor attaches two observers whose callbacks call Rebuild, which does nothing
 * until the window exists; SetupWindow then makes the first menu. Commands are offered to mRouter
 * first and go to the base frame when it declines them. The placement is read in the constructor,
 * and it is written together with the list of open documents when the frame is closed or the
 * program is ended from outside.
 */
#include "host/frame/ZAFMainWindow.h"

#include "host/contexts/CommandsInEffect.h"
#include "host/contexts/CurrentContext.h"
#include "host/contexts/ZAFContextClass.h"
#include "host/documents/OpenDocumentsList.h"
#include "host/frame/FramePlacement.h"
#include "host/frame/NotificationObserver.h"
#include "host/frame/OpenDocumentPaths.h"
#include "host/menus/OwlMenu.h"
#include "host/views/ClientWindowSiteClass.h"
#include "host/views/ViewSite.h"
#include "platform/Module.h"
#include "platform/Profile.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/WindowPlacement.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IMessage.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(ZAFMainWindow, TDecoratedMDIFrame)
    EV_WM_CLOSE,
    EV_WM_ACTIVATE,
    EV_MESSAGE(WM_POWERBROADCAST, EvPowerBroadcast),
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;
// clang-format on

ZAFMainWindow::ZAFMainWindow(IZAFApplication *application, const ORX::String &title, UINT menuResourceId,
                             TTestAppMDIClient &client, bool trackMenuSelection, TModule *module,
                             MainWindowServices services)
    : TDecoratedMDIFrame(title, menuResourceId, client, trackMenuSelection, module),
      mApplication(application), mServices(std::move(services)), mRouter(GetZAFCommandClass())
{
    ClientWindowSiteClass *sites = nullptr;
    if (IObjectFactory *factory = GetObjectFactory(); factory && application)
    {
        ClientWindowSiteClass::Register(&client, application, module, &sites);
        // Takes over the reference that Register hands out, without adding one.
        mSiteClass = COMPtr<ClientWindowSiteClass>::adopt(sites);
    }

    // This callback and the one below capture the bare frame pointer, so both observers must be
    // detached before the frame is gone.
    mContext = COMPtr<CurrentContext>(new CurrentContext([this] { Rebuild(); }));
    mApplicationSubject = QueryAs<ISubject>(application);
    if (mApplicationSubject)
        mApplicationSubject->Attach(mContext.get());
    mCommandsObserver = COMPtr<NotificationObserver>(
        new NotificationObserver({CommandsChangedEvent}, [this](DWORD, void *) { Rebuild(); }));
    mCommandsSubject = QueryAs<ISubject>(GetZAFCommandClass());
    if (mCommandsSubject)
        mCommandsSubject->Attach(mCommandsObserver.get());

    // Has to come before RestorePlacement, which looks for the record under this root.
    if (mApplication)
        mApplication->GetRegistryRoot(&mRegistryRoot);
    RestorePlacement();
}

// The observers are detached before Destroy, so that a change reported while the window is being
// torn down no longer reaches Rebuild.
ZAFMainWindow::~ZAFMainWindow()
{
    if (mApplicationSubject)
        mApplicationSubject->Detach(mContext.get());
    if (mCommandsSubject)
        mCommandsSubject->Detach(mCommandsObserver.get());
    Destroy();
}

IUnknown *ZAFMainWindow::CurrentContextObject() const
{
    return mContext ? mContext->Get() : nullptr;
}

void ZAFMainWindow::SetupWindow()
{
    TDecoratedMDIFrame::SetupWindow();
    WriteDiagnosticLine("ZAFMainWindow::SetupWindow");
    // The flag is set before the attempt, so the player is tried once even if the window is set up
    // again or the framework's services were not there the first time.
    if (!mMacroPlayerMade && mApplication)
    {
        // The player's progress display is owned by the frame, so it is made once the frame's window
        // exists; it and its class object stay registered for the life of the process.
        mMacroPlayerMade = true;
        COMPtr<IMessageHandler> target = QueryAs<IMessageHandler>(mApplication.get());
        if (IObjectFactory *factory = GetObjectFactory(); factory && target)
        {
            CreateMacroPlayer(factory, GetHandle(), target.get(), nullptr, mServices.macroPlayer);
            RegisterMacroPlayerClass(factory, GetHandle(), mServices.macroPlayer);
        }
    }
    Rebuild();
}

void ZAFMainWindow::Rebuild()
{
    if (!IsCreated())
        return;
    // Everything is collected before anything is replaced, so a failure leaves the present menu
    // and keys as they are.
    CommandsInEffect effect;
    if (FAILED(CollectCommandsInEffect(GetZAFContextClass(), GetZAFCommandClass(), CurrentContextObject(),
                                       effect)))
        return;
    SetMenuFromTree(*this, *effect.menu.get());
    // A key sends WM_COMMAND with notification code 1, as the system sends an accelerator's command.
    effect.accelerators.Install(*this);
}

bool ZAFMainWindow::CanClose()
{
    COMPtr<IDocManager> documents;
    if (!mApplication || FAILED(mApplication->GetDocManager(documents.put())) || !documents)
        return true;
    // Only S_OK lets the frame close. S_FALSE is a success code too, but it keeps the frame open
    // just as a failure does. Without a document manager there is nothing to ask.
    return documents->CloseAllDocuments() == S_OK;
}

LRESULT ZAFMainWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // Menu items and accelerators come without a control window. A control's notification has one,
    // and goes to the base frame even if its id happens to fall in the framework's range.
    if (!hWndCtl && mRouter.Execute(id))
        return 0;
    return TDecoratedMDIFrame::EvCommand(id, hWndCtl, notifyCode);
}

void ZAFMainWindow::EvCommandEnable(TCommandEnabler &commandEnabler)
{
    if (!mRouter.Enable(commandEnabler))
        TDecoratedMDIFrame::EvCommandEnable(commandEnabler);
}

int ZAFMainWindow::GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const
{
    if (!mRouter.IsFrameworkWindowId(id))
        return 0;
    // The cast relies on THintText using the same numbers as HintType; any other value gives an
    // empty text.
    const ORX::String text = mRouter.HintText(id, static_cast<int>(hintType));
    if (buffer && size > 0)
    {
        // One place is kept for the terminator: with a size of 10 and a text of 25, nine
        // characters are copied and 25 is returned, which tells the caller that the text was cut.
        const std::size_t copied = std::min(text.length(), static_cast<std::size_t>(size - 1));
        std::copy_n(text.utf16(), copied, buffer);
        buffer[copied] = 0;
    }
    return static_cast<int>(text.length());
}

// Runs from the constructor, because Attr has its effect when the window is created.
void ZAFMainWindow::RestorePlacement()
{
    const FramePlacement placement = RestoreFramePlacement(mRegistryRoot, FirstStartPlacement(GetWorkArea()));
    Attr.X = placement.x;
    Attr.Y = placement.y;
    Attr.W = placement.w;
    Attr.H = placement.h;
    // A record that leaves the size to the system gets most of the screen, not the window system's small
    // default: the playback panel's buttons and the mimic need the room.
    if (placement.w == CW_USEDEFAULT || placement.h == CW_USEDEFAULT)
    {
        // The stored corner is replaced along with the size, so that the whole rectangle lies
        // inside the work area.
        const TRect rect = DefaultFrameRect(GetWorkArea());
        Attr.X = rect.left;
        Attr.Y = rect.top;
        Attr.W = rect.Width();
        Attr.H = rect.Height();
    }
    TApplication *application = GetApplication();
    // Only a normal start is turned into a maximised one; a start that asks for another state,
    // such as minimised, keeps it.
    if (placement.maximized && application && application->GetCmdShow() == SW_SHOWNORMAL)
        application->SetCmdShow(SW_SHOWMAXIMIZED);
}

void ZAFMainWindow::StorePlacement()
{
    FramePlacement placement;
    // The Attr values stand only if GetWindowPlacement fails.
    placement.x = Attr.X;
    placement.y = Attr.Y;
    placement.w = Attr.W;
    placement.h = Attr.H;
    // Asked separately, since the normal rectangle read below does not tell whether the frame is
    // maximised.
    placement.maximized = IsZoomed(GetHandle()) != FALSE;
    // The normal placement, also while the frame is maximised.
    WINDOWPLACEMENT current;
    if (GetWindowPlacement(GetHandle(), &current))
    {
        const RECT &normal = current.rcNormalPosition;
        placement.x = normal.left;
        placement.y = normal.top;
        // The record holds sizes, not edges: left 100 and right 1300 are stored as X 100 and W
        // 1200.
        placement.w = normal.right - normal.left;
        placement.h = normal.bottom - normal.top;
    }
    StoreFramePlacement(mRegistryRoot, placement);
}

void ZAFMainWindow::RecordOpenDocuments()
{
    COMPtr<IDocManager> documents;
    if (mApplication)
        mApplication->GetDocManager(documents.put());
    const std::string folder = mServices.iniFolder.empty() ? UserSettingsFolder() : mServices.iniFolder;
    OpenDocumentsList(folder).WriteOpenDocuments(CollectOpenDocumentPaths(documents.get()));
}

// Both records are made before DefaultProcessing, which can lead to the documents being closed and
// the window destroyed; after that there would be no paths to collect and no handle to ask. They
// are also written when the close is then called off.
void ZAFMainWindow::EvClose()
{
    WriteDiagnosticLine("ZAFMainWindow::EvClose");
    StorePlacement();
    RecordOpenDocuments();
    DefaultProcessing();
}

// Unlike EvClose, this closes neither the documents nor the window.
void ZAFMainWindow::EndingFromOutside()
{
    WriteDiagnosticLine("ZAFMainWindow::EndingFromOutside");
    // The list first: it is quick, and the backups after it may be cut short by a second signal.
    RecordOpenDocuments();
    StorePlacement();
    COMPtr<IDocManager> documents;
    if (mApplication)
        mApplication->GetDocManager(documents.put());
    KeepUnsavedChangesOfOpenDocuments(documents.get());
}

void ZAFMainWindow::EvActivate(UINT state, bool, HWND)
{
    // The base frame handles the activation first, and the views are then brought forward on top
    // of its result. Losing the activation raises nothing.
    DefaultProcessing();
    if (state != WA_INACTIVE)
        ViewSite::FrontToMainFrame(GetHandle());
}

void ZAFMainWindow::MenuBarPressed()
{
    ViewSite::FrontToMainFrame(GetHandle());
}

LRESULT ZAFMainWindow::EvPowerBroadcast(WPARAM wParam, LPARAM)
{
    // The || binds tighter than the ?:, so both suspend events are answered with a denial and
    // every other power event with 1.
    return wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMSUSPEND ? BROADCAST_QUERY_DENY : 1;
}

LRESULT ZAFMainWindow::EvDropFiles(WPARAM, LPARAM lParam)
{
    // The files come in lParam as a pointer to DroppedFiles. Those dropped on the MDI client
    // arrive here too, forwarded by its own EvDropFiles.
    const auto *paths = reinterpret_cast<const DroppedFiles *>(lParam);
    if (paths && mServices.dropFiles)
        mServices.dropFiles(*paths);
    return 0;
}
