/*
 * Builds the host's object graph in the constructor, runs it from Start and takes it apart in the
 * destructor. The core application supplies the document manager, and the steps that depend on
 * that manager are skipped when there is none. ProcessCommandLineOptions comes before Start and
 * can end the run by clearing mNormalRun and setting the exit status. Command-line, dropped and
 * remembered files all pass through OpenFile; a refusal of the first two is also told to the user,
 * while a remembered one leaves only a diagnostic line. The two cookies and mClassObjectsPublished
 * carry over to the teardown what was registered.
 */
#include "host/framework/ZAFFramework.h"

#include "host/app/CustomApp.h"
#include "host/clipboard/DataObjectBaseClass.h"
#include "host/contexts/ZAFContextClass.h"
#include "host/documents/CommandLineFiles.h"
#include "host/documents/OpenDocumentsList.h"
#include "host/explorer/UniversalNodeClass.h"
#include "host/extensions/ExtensionManager.h"
#include "host/frame/ZAFMainWindow.h"
#include "host/macros/MacroRecorder.h"
#include "host/macros/MessageEditor.h"
#include "host/macros/windows/EditActionDialog.h"
#include "host/macros/windows/MacroProgressDlg.h"
#include "host/macros/windows/NewMessageDialog.h"
#include "host/macros/windows/WindowMacroDialogs.h"
#include "host/printing/ZAFPrinter.h"
#include "host/ui/ApplicationUI.h"
#include "host/ui/MdiArrangement.h"
#include "host/views/GlobalViewManager.h"
#include "host/views/WindowPositionController.h"
#include "platform/ComRuntime.h"
#include "platform/Module.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/Profile.h"
#include "platform/RegularFile.h"
#include "platform/RunningObjects.h"
#include "platform/VersionInfo.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/SoundPlayback.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/TStatusBar.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/DocumentOfFile.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFClassObject.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IObjectServices.h"
#include "zaf/interfaces/IZAFAppPrivate.h"

#include <cstdio>
#include <cstring>

ZAFFramework::ZAFFramework(const std::string &folder, const std::string &settingsFolder)
    : TApplication(""), mFolder(folder.empty() ? ProgramFolder() : folder),
      mSettingsFolder(settingsFolder.empty() ? UserSettingsFolder() : settingsFolder)
{
    // Set before anything else is built and cleared as the destructor's last step, so the host
    // application can be found throughout both.
    SetHostApplication(this);
    IObjectFactory *factory = GetObjectFactory();

    RegisterMessageEditor(factory, nullptr, &ChooseMacroStep, &RunEditActionDialog);

    AppServices services;
    ReadProgramVersionBlock(&services.version);
    // The folder is copied into the lambda, so making the extension manager does not depend on
    // this object's member.
    services.makeExtensionManager = [folder = mFolder](IZAFApplication *application) {
        COMPtr<IExtensionManager> manager;
        CreateExtensionManager(application, manager.put(), folder);
        return manager;
    };
    // The printer is fetched through GetPrinter at each use instead of being stored, so it is
    // still made only when first needed and its paper size is looked at again each time. Both
    // lambdas hold a bare this.
    services.makePrinter = [this] {
        return COMPtr<IZAFPrinter>(new ZAFPrinter(this, [this]() -> TPrinter & { return *GetPrinter(); }));
    };
    COMPtr<IUnknown> customApp;
    (new CustomApp(services))->QueryInterface(IID_IUnknown, customApp.putVoid());
    // mDocManager stays null when the object lacks this interface; the later blocks and methods
    // test for that.
    if (COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(customApp.get()))
    {
        core->Initialize();
        core->GetDocManager(mDocManager.put());
    }
    mApplication = QueryAs<IZAFApplication>(customApp.get());

    RegisterContextClass(factory, mApplication.get());
    factory->RegisterClassObject(CreateDataObjectClass());
    RegisterMacroRecorder(factory, nullptr);
    // The explorer's node model, which the core's documents and node classes find by its class id.
    RegisterUniversalNodeClass(factory);
    RegisterStaticClassObjects();

    // Every write a user names a file for asks this manager whether an open document keeps the file.
    if (mDocManager)
        SetOpenDocumentFileQuestion([manager = mDocManager.get()](const std::string &path) {
            // The capture takes no reference on the manager, so the destructor withdraws this
            // question before it releases mDocManager.
            return static_cast<bool>(FindDocumentOfFile(manager, ORX::String::FromBytes(path)));
        });
    if (COMPtr<IZAFAppPrivate> application = QueryAs<IZAFAppPrivate>(mApplication.get()))
    {
        application->SetDocumentManager(mDocManager.get());
        COMPtr<GlobalViewManager> views = GlobalViewManager::Create(mApplication.get());
        application->SetGlobalViewManager(static_cast<IGlobalViewManager *>(views.get()));
    }
    if (mDocManager)
    {
        ApplicationUIServices uiServices;
        uiServices.macros.dialogs = std::make_shared<WindowMacroDialogs>();
        uiServices.macros.playSound = [](const ORX::String &path) {
            // The macro goes on either way.
            std::string reason;
            if (!PlaySoundFile(path, &reason))
                WriteDiagnosticLine("Cannot play the sound ", path.narrow(), ": ", reason);
        };
        mApplicationUI = ApplicationUI::Create(mApplication.get(), std::move(uiServices));
        // Added before LoadExtensions runs, because that method ends by sending the
        // post-registration notification.
        mApplication->AddPostRegNotify(static_cast<IApplicationUI *>(mApplicationUI.get()));
        mApplication->SetApplicationUI(static_cast<IApplicationUI *>(mApplicationUI.get()));
    }

    // A weak registration does not keep the application alive, so the entry has to be revoked
    // through its cookie before the object goes.
    RegisterActiveObject(mApplication.get(), CLSID_ZAFApplication, ACTIVEOBJECT_WEAK, &mRunningObjectCookie);

    mWindowManager = WindowPositionController::Create(mDocManager.get(), mApplication.get());
    if (COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(mApplication.get()))
    {
        if (mWindowManager)
            handler->AddHandler(
                QueryAs<IMessageHandler>(static_cast<IWindowManager *>(mWindowManager.get())).get());
        if (mApplicationUI)
            handler->AddHandler(
                QueryAs<IMessageHandler>(static_cast<IApplicationUI *>(mApplicationUI.get())).get());
    }
    // The cookie stays 0 when there is no window manager, and RevokeClassObjects takes 0 as
    // nothing to revoke.
    if (mWindowManager)
        mWindowManager->Publish(&mWindowManagerCookie);

    mApplication->GetRegistryRoot(&mRegistryRoot);
    mApplication->GetExtensionManager(mExtensionManager.put());
    ORX::String product;
    mApplication->GetName(&product);
    // The base class was constructed with an empty name because the product name can be asked only
    // once the application object exists.
    SetName(product);

    // Comes last: it needs the extension manager fetched above, and extensions that are installed
    // now find the document manager, the user interface and the window manager already in place.
    LoadExtensions();
}

ZAFFramework::~ZAFFramework()
{
    SetOpenDocumentFileQuestion({});
    // The windows go first, while every service they talk to is still there.
    delete SetMainWindow(nullptr);
    // Still needs mDocManager, which is asked here for its registration interface, so the manager
    // is released only near the end.
    RevokeClassObjects();
    if (IRunningComponentRegistry *components = GetRunningComponentRegistry())
        components->RemoveAll();
    if (COMPtr<IZAFAppPrivate> application = QueryAs<IZAFAppPrivate>(mApplication.get()))
        application->Shutdown();
    mApplication.reset();
    if (mApplicationUI)
        mApplicationUI->Reserved3();
    mApplicationUI.reset();
    mWindowManager.reset();
    // Every class object is released while all libraries are still loaded.
    GetObjectFactory()->RemoveAll();
    if (IObjectServices *services = GetObjectServices())
        services->TouchAll();
    // Must follow the emptying of the factory: class objects that come from extension libraries
    // need their code loaded while they are released.
    if (mExtensionManager)
        mExtensionManager->Shutdown();
    mExtensionManager.reset();
    GetZAFFrameWork()->Cleanup();
    // The class objects this module kept without a reference went with the cleanup.
    ForgetFrameworkServices();
    mPrinter.reset();
    mDocManager.reset();
    SetHostApplication(nullptr);
}

void ZAFFramework::LoadExtensions()
{
    if (mExtensionManager)
    {
        mExtensionManager->SetShowErrors(0);
        // The core library goes in before the wildcard pass, so it is already installed when the
        // extensions arrive.
        mExtensionManager->InstallExtension(L"libKSCore.so", kRequiredInterfaceVersion, 0);
        mExtensionManager->InstallExtensions(L"Extensions/*.so", kRequiredInterfaceVersion, 0);
    }
    // Extensions enter their document classes under this category, so the manager can collect them
    // only after the installation above.
    if (mDocManager)
        mDocManager->RegisterDocumentClasses(&DocumentClassCategory);
    if (COMPtr<IZAFAppPrivate> application = QueryAs<IZAFAppPrivate>(mApplication.get()))
        application->NotifyPostRegistration();
}

bool ZAFFramework::ProcessCommandLineOptions(const char *commandLine)
{
    // A null command line is read as an empty one, which gives no tokens and lets the run go on.
    const char *position = commandLine ? commandLine : "";
    char token[MAX_PATH];
    while (NextCommandLineToken(position, token, false))
    {
        // "--" ends the options: what follows are files, whatever they start with.
        if (std::strcmp(token, "--") == 0)
            break;
        // Only '-' starts an option: a '/' starts an absolute path here. A bare "-" names nothing.
        if (token[0] != '-' || token[1] == '\0')
            continue;
        const char *option = token + 1;
        // Words without a dash and options of other names are passed over, so "-register" takes
        // effect behind a file name too, as long as no "--" comes first.
        if (OptionNames(option, "register") || OptionNames(option, "unregister"))
        {
            // Nothing is entered in any registry: the program's classes live in its own process.
            WriteDiagnosticLine("Nothing to register or unregister: ", option);
            mNormalRun = false;
            mExitStatus = 0;
            return false;
        }
        if (OptionNames(option, "automation"))
        {
            // There is no automation object to publish, and a hidden program that no client can
            // reach would only linger: say so and end.
            std::fprintf(stderr, "kestrane: automation is not available\n");
            WriteBootLog("Automation is not available");
            mMainWindowVisible = false;
            mNormalRun = false;
            // Non-zero because the request was not carried out, whereas register and unregister
            // end with 0.
            mExitStatus = 1;
            return false;
        }
    }
    return true;
}

void ZAFFramework::RegisterClassObjects()
{
    // Set even when the manager has no registration interface; it records that Start got this far,
    // and RevokeClassObjects reads it.
    mClassObjectsPublished = true;
    if (COMPtr<IObjectRegistration> registration = QueryAs<IObjectRegistration>(mDocManager.get()))
        registration->PublishDocumentClasses();
}

void ZAFFramework::RevokeClassObjects()
{
    if (mRunningObjectCookie)
        RevokeActiveObject(mRunningObjectCookie, nullptr);
    // Each cookie is zeroed once it is used, so a second call revokes nothing twice.
    mRunningObjectCookie = 0;
    if (mWindowManagerCookie)
        CoRevokeClassObject(mWindowManagerCookie);
    mWindowManagerCookie = 0;
    // The cookies above come from the constructor and are given back in every run; the document
    // classes are published only by Start, so a run ended by its options has none to revoke.
    if (!mClassObjectsPublished || !mNormalRun)
        return;
    if (COMPtr<IObjectRegistration> registration = QueryAs<IObjectRegistration>(mDocManager.get()))
        registration->RevokeDocumentClasses();
    mClassObjectsPublished = false;
}

int ZAFFramework::Start(const std::vector<std::string> &files)
{
    RegisterClassObjects();
    // On failure the published class objects stay as they are, and the destructor revokes them.
    if (const int status = TApplication::Start(); status != 0)
        return status;
    if (mDocManager)
        mDocManager->NotifyDocumentClasses();

    int opened = 0;
    for (const std::string &file : files)
        opened += OpenNamedFile(file) ? 1 : 0;
    // One opened file is enough to leave the last session alone. With two files named and one
    // refused, opened is 1 and the start ends here; with both refused it is 0 and the remembered
    // documents are tried.
    if (opened > 0)
        return 0;

    std::vector<ORX::String> paths;
    std::vector<OpenDocumentsList::Unreadable> unreadable;
    const OpenDocumentsList remembered(mSettingsFolder);
    remembered.ReadOpenDocuments(paths, &unreadable);
    for (const OpenDocumentsList::Unreadable &entry : unreadable)
        WriteDiagnosticLine(
            "Open documents: ", entry.key, " of ", PrintableFileName(remembered.Path()),
            " is not a name that can be read, so it is skipped: ", PrintableFileName(entry.value));
    // A remembered list with at least one readable path ends the start here, whatever OpenFile
    // answers for each path.
    if (!paths.empty())
    {
        for (const ORX::String &path : paths)
            OpenFile(path);
        return 0;
    }

    if (mDocManager)
    {
        COMPtr<IDocument> document;
        if (SUCCEEDED(mDocManager->NewDocument(nullptr, document.put())) && document)
            document->CreateDefaultView();
    }
    // Tiling needs the client window, so this follows the base class's Start and the creation of
    // the view.
    if (HWND client = GetClientWindowHandle())
    {
        TileWindows(client, MDITILE_VERTICAL);
        // The one new show fills the frame, also once the frame's size changes: tiled alone it would keep
        // the frame's first size. Restored, it is the tiled window again.
        const auto *area = dynamic_cast<TMDIClient *>(GetWindowPtr(client));
        // With two or more children the tiling stands.
        if (area && area->GetMDIChildren().size() == 1)
            ::SendMessage(client, WM_MDIMAXIMIZE,
                          reinterpret_cast<WPARAM>(area->GetMDIChildren().front()->GetHandle()), 0);
    }
    return 0;
}

bool ZAFFramework::OpenFile(const ORX::String &path, HRESULT *result)
{
    // Remains the answer when the path is empty or there is no document manager; neither case
    // writes a diagnostic line.
    HRESULT opened = E_FAIL;
    if (!path.empty() && mDocManager)
    {
        COMPtr<IDocument> document;
        opened = mDocManager->OpenDocument(path, 0, OpenFlag::RestoreViews, document.put());
        // std::dec follows the code because std::hex would otherwise stay in force on the stream.
        if (FAILED(opened))
            WriteDiagnosticLine("Opening ", PrintableFileName(path.narrow()), " failed (0x", std::hex,
                                static_cast<unsigned>(opened), std::dec, ")");
    }
    if (result)
        *result = opened;
    // Any success code counts as opened, not only S_OK; a caller that needs the difference reads
    // result.
    return SUCCEEDED(opened);
}

bool ZAFFramework::OpenNamedFile(const std::string &path)
{
    HRESULT result = S_OK;
    if (OpenFile(ORX::String::FromBytes(path), &result))
        return true;
    ReportUnopenedFile(path, result);
    return false;
}

void ZAFFramework::ReportUnopenedFile(const std::string &path, HRESULT result)
{
    // The document told the user why its file does not open, in a box of its own: one failure, one box.
    if (result == ZAF_E_OPENFAILURETOLD)
    {
        WriteDiagnosticLine("The document told the user ", PrintableFileName(path), " could not be opened");
        return;
    }
    ORX::String caption;
    if (mApplication)
        mApplication->GetName(&caption);
    const ORX::String reason = OpenFailureText(result);
    // Written before the box because MessageBox returns only once the user dismisses it. A log
    // with this line but not the closing one below means the box was still up.
    WriteDiagnosticLine("Telling the user ", PrintableFileName(path),
                        " could not be opened: ", PrintableFileName(reason.narrow()));
    MessageBox(GetMainWindowHandle(), ORX::String::FromBytes(path) + ORX::String("\n") + reason, caption,
               MB_OK | MB_ICONSTOP);
    WriteDiagnosticLine("The user was told ", PrintableFileName(path), " could not be opened");
}

void ZAFFramework::OnDropFiles(const std::vector<ORX::String> &paths)
{
    // A dropped file is opened as File, Open opens it, and one that is refused is told the same way.
    for (const ORX::String &path : paths)
    {
        // The path is opened as it came and narrowed only for the report.
        HRESULT result = S_OK;
        if (!OpenFile(path, &result))
            ReportUnopenedFile(path.narrow(), result);
    }
}

void ZAFFramework::InitMainWindow()
{
    if (mMainWindowVisible)
        WriteBootLog("Showing main window");
    else
    {
        WriteBootLog("Hiding main window");
        // Has to be set before the frame is shown, since the show command decides how it first
        // appears.
        SetCmdShow(SW_HIDE);
    }
    ORX::String caption;
    if (mApplication)
        mApplication->GetName(&caption);
    MainWindowServices services;
    services.iniFolder = mSettingsFolder;
    // The bare this holds because the destructor deletes the main window before it releases any
    // service.
    services.dropFiles = [this](const DroppedFiles &paths) { OnDropFiles(paths); };
    services.macroPlayer.progress = [](IMacroPlayer *player, HWND parent) {
        return COMPtr<IMacroPlayerProgress>(MacroProgressDlg::Make(player, parent));
    };
    // The frame adopts the MDI client, and SetMainWindow below takes the frame; the destructor
    // deletes what SetMainWindow(nullptr) hands back.
    auto *frame = new ZAFMainWindow(mApplication.get(), caption, 0, *new TTestAppMDIClient(this), true, this,
                                    std::move(services));
    frame->Insert(*new TStatusBar(frame), TDecoratedFrame::Bottom);
    SetMainWindow(frame);
}

void ZAFFramework::EndingFromOutside()
{
    WriteBootLog("Ended from outside");
    // The cast gives null both without a main window and for one of another type; IsCreated also
    // rules out a frame object whose window does not stand.
    if (auto *frame = dynamic_cast<ZAFMainWindow *>(GetMainWindow()); frame && frame->IsCreated())
        frame->EndingFromOutside();
}

void ZAFFramework::DisplayLost()
{
    WriteBootLog("The display went away");
    EndingFromOutside();
}

TPrinter *ZAFFramework::GetPrinter()
{
    if (!mPrinter)
        mPrinter = std::make_unique<TPrinter>();
    // Repeated at every call, not just when the printer is made, because the setup may have gained
    // its device mode since. A paper size already set is left alone.
    TakeDevicePaperSize(mPrinter->GetSetup());
    return mPrinter.get();
}

void TakeDevicePaperSize(TPrintDialog::TData &setup)
{
    const DEVMODE *device = setup.GetDevMode();
    // One non-zero side is enough to count as a chosen size, and without a device mode there is
    // nothing to take it from.
    if (setup.PaperSize.x != 0 || setup.PaperSize.y != 0 || !device)
        return;
    // The page setup's paper lies as the device turns it.
    const bool landscape = device->dmOrientation == DMORIENT_LANDSCAPE;
    // The device mode gives the sheet upright in tenths of a millimetre, so landscape swaps the
    // sides: A4, 2100 by 2970, becomes 2970 across and 2100 down.
    const SHORT across = landscape ? device->dmPaperLength : device->dmPaperWidth;
    const SHORT down = landscape ? device->dmPaperWidth : device->dmPaperLength;
    if (setup.PageSetupFlags & PSD_INTHOUSANDTHSOFINCHES)
    {
        // A tenth of a millimetre is 100/25.4 thousandths of an inch, and the cast drops the
        // fraction: 2100 gives 8267 and 2970 gives 11692. The product is computed as int, so it
        // does not overflow SHORT.
        setup.PaperSize.x = static_cast<int>(across * 100 / 25.4);
        setup.PaperSize.y = static_cast<int>(down * 100 / 25.4);
    }
    else
    {
        // Tenths to hundredths of a millimetre: 2100 becomes 21000.
        setup.PaperSize.x = across * 10;
        setup.PaperSize.y = down * 10;
    }
}

HINSTANCE ZAFFramework::GetModuleHandle()
{
    return TModule::GetHandle();
}

HWND ZAFFramework::GetMainWindowHandle()
{
    // Null until InitMainWindow has set the frame; a message box raised by then simply has no
    // owner window.
    return GetMainWindow() ? GetMainWindow()->GetHandle() : nullptr;
}

HWND ZAFFramework::GetClientWindowHandle()
{
    // Null when there is no main window, when it is not a frame or when the frame has no client;
    // Start then skips the tiling.
    auto *frame = dynamic_cast<TFrameWindow *>(GetMainWindow());
    return frame && frame->GetClientWindow() ? frame->GetClientWindow()->GetHandle() : nullptr;
}
