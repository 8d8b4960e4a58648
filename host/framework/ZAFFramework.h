#pragma once
// The host's one application object: the window layer's application that also answers the host's two
// small application faces. Its constructor wires the host together in a fixed order (the framework's
// application and document manager, the host's class objects, the running-object entry, the registry
// root and the installation of the extensions); Start opens the main frame and the first documents;
// its destructor takes everything down in the order the framework's clean-up relies on.

#include "host/app/AppFrameWorkApplication.h"
#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TPrinter.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IExtensionManager.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <memory>
#include <string>

// The category under which extensions register their document classes.
inline constexpr GUID DocumentClassCategory = MakeGuid("{0AE13F61-6A62-11D3-80B3-005004AD3C53}");
// The application's running-object entry.
inline constexpr CLSID CLSID_ZAFApplication = MakeGuid("{A9EEAAD6-CD80-43CB-AE24-859BBFBDBD6D}");

class ApplicationUI;
class GlobalViewManager;
class WindowPositionController;

// The printer face of the host application object.
class OwlApp
{
public:
    // The application's printer, made on first use.
    virtual TPrinter *GetPrinter() = 0;

protected:
    OwlApp() = default;
    ~OwlApp() = default;
};

// A page setup without a paper size takes the device's paper (tenths of a millimetre) in the page
// setup's unit, thousandths of an inch or hundredths of a millimetre, lying as the device's orientation has
// it.
void TakeDevicePaperSize(TPrintDialog::TData &setup);

class ZAFFramework : public AppFrameWorkApplication, public OwlApp, public TApplication
{
public:
    // The interface version every extension must implement: 1.0.
    static constexpr DWORD kRequiredInterfaceVersion = 0x00010000;

    // folder: the program's folder as the host sees it (with a trailing '/'): the lighting core and the
    // "Extensions" folder are found there; the program's own folder when empty. settingsFolder: where the
    // user's "ZAF.ini" is (with a trailing '/'); the user's settings folder (UserSettingsFolder) when empty.
    explicit ZAFFramework(const std::string &folder = {}, const std::string &settingsFolder = {});
    ~ZAFFramework() override;

    // Reads the options of the command line; false means the program must end now with ExitStatus().
    bool ProcessCommandLineOptions(const char *commandLine);
    // Publishes the class objects, opens the main frame and the first documents: the files of the
    // command line (their bytes as given), else the documents open at the last end, else a new document.
    // A file of the command line that cannot be opened is told to the user. 0 on success.
    int Start(const std::vector<std::string> &files = {});
    // true when the document manager opened the document at the path (with its recorded views); the
    // manager's answer goes to result when given (E_FAIL without a path or a manager).
    bool OpenFile(const ORX::String &path, HRESULT *result = nullptr);
    // The same for a file the user named (on the command line, or a later start's), its bytes as given;
    // one that cannot be opened is told to the user (ReportUnopenedFile).
    bool OpenNamedFile(const std::string &path);
    // Tells the user in a message box that the named file could not be opened, and why, as File, Open tells
    // it for the manager's answer (OpenFailureText): too many documents, already open, unreadable.
    void ReportUnopenedFile(const std::string &path, HRESULT result);
    // Called by the main frame for files dropped on it, in the order they were dropped; one that cannot be
    // opened is told to the user.
    void OnDropFiles(const std::vector<ORX::String> &paths);

    // The exit code of a run that the options ended: 0 after register or unregister, non-zero when the
    // program cannot do what the options asked.
    int ExitStatus() const { return mExitStatus; }
    bool IsNormalRun() const { return mNormalRun; }
    bool IsMainWindowVisible() const { return mMainWindowVisible; }
    const ORX::String &RegistryRoot() const { return mRegistryRoot; }

    IZAFApplication *Application() const { return mApplication.get(); }
    IDocManager *DocManager() const { return mDocManager.get(); }
    IExtensionManager *ExtensionManager() const { return mExtensionManager.get(); }

    TPrinter *GetPrinter() override;

    HINSTANCE GetModuleHandle() override;
    HWND GetMainWindowHandle() override;
    HWND GetClientWindowHandle() override;

protected:
    void InitMainWindow() override;
    // Ended from outside: the main frame, while it stands (a close that went through has kept what it keeps
    // and closed every document), keeps the open documents for the next start and has each keep its unsaved
    // changes.
    void EndingFromOutside() override;
    // The display went away under the running program: the same as an end from outside, the frame keeping
    // what it keeps without its windows; Qt ends the process right after, and the engines and drivers stop
    // before anything static goes.
    void DisplayLost() override;

private:
    void LoadExtensions();
    void RegisterClassObjects();
    void RevokeClassObjects();

    std::string mFolder;
    std::string mSettingsFolder;
    COMPtr<IZAFApplication> mApplication;
    COMPtr<IDocManager> mDocManager;
    COMPtr<IExtensionManager> mExtensionManager;
    COMPtr<ApplicationUI> mApplicationUI;
    COMPtr<WindowPositionController> mWindowManager;
    std::unique_ptr<TPrinter> mPrinter;
    DWORD mRunningObjectCookie = 0;
    DWORD mWindowManagerCookie = 0;
    int mExitStatus = 0;
    ORX::String mRegistryRoot;
    bool mNormalRun = true;
    bool mMainWindowVisible = true;
    bool mClassObjectsPublished = false;
};
