#include "kscore/module/ModuleEntry.h"

#include "kscore/document/cues/pages/CueSheet.h"
#include "kscore/engine/EngineClassObjects.h"
#include "kscore/explorer/ExplorerDocument.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/module/ShowExchangeCommands.h"
#include "kscore/module/ShowPlanDialogs.h"
#include "kscore/module/ShowViewClasses.h"
#include "kscore/module/SplashWindow.h"
#include "kscore/plan/LightItems.h"
#include "kscore/windows/HotKeyWindow.h"
#include "platform/Module.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/Diagnostics.h"

#include <memory>
#include <type_traits>

namespace {
// The splash closes itself; the module frees it when the library goes (or a later entry replaces it).
std::unique_ptr<SplashWindow> sSplash;

// The splash when SplashScreen.bmp lies in the program's folder (not the library's), painted before the
// entry returns. A program without the window layer's application shows none.
void showSplash()
{
    const std::string path = GetModuleDirFilePath("SplashScreen", "bmp");
    if (!FileExists(path) || !TWindow::GetApplication())
        return;
    sSplash = std::make_unique<SplashWindow>(nullptr, path);
    if (sSplash->Create())
        WriteDiagnosticLine("KSCore splash: ", path);
}
} // namespace

BOOL KSCoreDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    ClientLibraryDllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH)
    {
        sSplash.reset();
        RemoveHotKeyWindows();
    }
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    // The show document class makes these when it is made; a show read before it is made needs them too.
    RegisterEngineClassObjects();
    RegisterEntryViewClasses();
    // The show's objects in the explorer, with the host's node model that the framework started first.
    RegisterExplorerNodeClasses();
    // Every show carries its explorer document beside it from now on.
    RegisterExplorerDocumentClass();
    // Fixture types read and write their symbols as symbol files from now on.
    InstallShowExchanges();
    WriteDiagnosticLine("KSCore module entry: class objects registered");
    // A cue's properties open its sheet from now on.
    InstallCuePropertySheet();
    // Every fixture made or read from now on has its light item on the show's plan.
    InstallLightItems();
    // The plan renumbers fixtures through the editing dialogs' Re-number Fixtures dialog.
    InstallPlanDialogs();
    // The live show takes its hot keys from the desktop through a hidden window; a program without the
    // window layer's application keeps them in its tables only.
    if (TWindow::GetApplication())
        InstallHotKeyWindows();
    showSplash();
    return TRUE;
}

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return KSCoreDllMain(instance, reason, reserved);
}

// The platform's loader calls it through this type.
static_assert(std::is_same_v<decltype(&DllMain), LibraryEntry>);
