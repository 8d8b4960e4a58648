/*
 * Fills the table of callbacks through which a show asks its questions and opens its dialogs. A
 * show command goes from showCommandWindow to OpenWindow, which checks the show and the command,
 * and on to RunWindow, which picks the dialog. HasWindow answers beforehand which commands have
 * one, so its list and the cases of RunWindow must agree. The command dialogs and the DMX-in setup
 * run under an EngineSetupWatch, which has to be made before the dialog and asked after it.
 */
#include "kscore/dialogs/ShowCommandWindows.h"

#include "kscore/dialogs/ChannelOrganizerDialog.h"
#include "kscore/dialogs/ChannelPropertiesDlg.h"
#include "kscore/dialogs/ChannelTestDialog.h"
#include "kscore/dialogs/ChooseCOMPortDlg.h"
#include "kscore/dialogs/ChooseObjectDialog.h"
#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/EditProfilesDialog.h"
#include "kscore/dialogs/EngineSetupWatch.h"
#include "kscore/dialogs/InterfacesDialog.h"
#include "kscore/dialogs/NetworkSetupDialog.h"
#include "kscore/dialogs/ObjectsDialog.h"
#include "kscore/dialogs/PreferencesSheet.h"
#include "kscore/dialogs/RunShowDialog.h"
#include "kscore/dialogs/SetupMovers.h"
#include "kscore/dialogs/SetupPeriodicStepSourcesDlg.h"
#include "kscore/dialogs/ShowDialogs.h"
#include "kscore/dialogs/ShowPropertiesDialog.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/dialogs/VariablesViewer.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/objects/IVariables.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/WindowHandles.h"

namespace {

const ORX::String kCaption("Kestrane");

// The adjusters the object lists show and the categories of the classes they add.
constexpr DWORD kPositionNameAdjuster = 0x80118018;
constexpr DWORD kModulatorNameAdjuster = 0x80118015;
constexpr GUID kPositionCategory = MakeGuid("{04C986B2-3DE2-473A-9F72-60DEE06B2473}");
constexpr GUID kModulatorCategory = MakeGuid("{114066EA-5EA1-4480-9BDB-BFEB03E413C8}");

// Must name the same commands as RunWindow. One missing here is turned away by OpenWindow even if
// RunWindow has a case for it; one missing there is offered and then ends in E_NOTIMPL.
bool HasWindow(WORD command)
{
    switch (command)
    {
    case ShowCommand::Positions:
    case ShowCommand::Modulators:
    case ShowCommand::Preferences:
    case ShowCommand::Interfaces:
    case ShowCommand::LoadSubpage:
    case ShowCommand::ShowProperties:
    case ShowCommand::ChannelTest:
    case ShowCommand::OrganizeChannels:
    case ShowCommand::Network:
    case ShowCommand::RunShow:
    case ShowCommand::Profiles:
    case ShowCommand::EventSources:
    case ShowCommand::SetupMovers:
        return true;
    default:
        return false;
    }
}

// The result tells whether the window could be run, not how the user left it: a cancelled dialog
// still gives S_OK. The document comes in three forms, kestrane, document and show, because the
// dialogs take different ones; OpenWindow derives all of them from one object.
HRESULT RunWindow(KestraneDocument &kestrane, IKestraneDocument *document, HWND parent, IUnknown *show,
                  WORD command, TModule *module)
{
    TWindow *owner = parent ? GetWindowPtr(parent) : nullptr;
    // May be null. Interfaces then fails, while LoadSubpage still runs its dialog, drops the name
    // and answers S_OK.
    LightingEngine *engine = document->GetLightingEngine();
    switch (command)
    {
    case ShowCommand::Positions:
        // Nothing the list changes goes on the undo history; the show finds the change itself when it
        // compares what it stores with its file, and a name set back is no change.
        RunObjectsDialog(owner, document->GetPositions(), ORX::String("Positions"), kPositionNameAdjuster,
                         kPositionCategory, show, module);
        break;
    case ShowCommand::Modulators:
        RunObjectsDialog(owner, document->GetModulators(), ORX::String("Modulators"), kModulatorNameAdjuster,
                         kModulatorCategory, show, module);
        break;
    case ShowCommand::Preferences:
        RunPreferences(owner, kestrane, module);
        break;
    case ShowCommand::Interfaces:
        // The dialog works on the engine itself, so without one there is nothing to open.
        if (!engine)
            return E_FAIL;
        RunInterfacesDialog(owner, engine->Pass());
        break;
    case ShowCommand::LoadSubpage: {
        // The engine is handed the name the dialog left, also after Cancel (empty then).
        ORX::String name;
        RunLoadSubPageDlg(owner, document, &name, module);
        if (engine)
            engine->Pages().LoadSubmasterPage(name);
        break;
    }
    case ShowCommand::ShowProperties:
        RunShowPropertiesDialog(owner, document, module);
        break;
    case ShowCommand::ChannelTest:
        RunChannelTestDialog(owner, document, module);
        break;
    case ShowCommand::OrganizeChannels:
        RunChannelOrganizerDialog(owner, document, module);
        break;
    case ShowCommand::Network:
        // A show made without the process's list of servers has no server to set up.
        if (!kestrane.RemoteServer())
            return E_FAIL;
        RunNetworkSetupDialog(owner, kestrane.RemoteServer(), module);
        break;
    case ShowCommand::RunShow:
        return ShowRunShowPanel(owner, document, module);
    case ShowCommand::Profiles:
        // Nothing the profiles dialog changes goes on the undo history: the show finds the change by
        // comparing.
        RunEditProfilesDialog(owner, document, module);
        break;
    case ShowCommand::EventSources:
        // This window is not modal: the call returns while it is still open, and gives E_FAIL when
        // it could not be made.
        return ShowEventSources(owner, document, module);
    case ShowCommand::SetupMovers:
        RunSetupMovers(owner, document, module);
        break;
    default:
        // OpenWindow has already turned away commands that HasWindow does not list, so this is
        // reached only if the two lists differ.
        return E_NOTIMPL;
    }
    return S_OK;
}

HRESULT OpenWindow(HWND parent, IUnknown *show, WORD command, TModule *module)
{
    // The pointer holds the show until the function returns, so the document stays alive while a
    // modal dialog runs.
    COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
    // An object that is no show document and a command without a window get the same answer, and
    // no dialog is opened.
    if (!document || !HasWindow(command))
        return E_NOTIMPL;
    // The show document is the one class that answers its main face.
    KestraneDocument &kestrane = static_cast<KestraneDocument &>(*document.get());
    // The interface list and the DMX-in routing are the show's, but their dialogs write them straight into
    // the engine: whichever dialog ran, a change of either is a change of the show, to be saved or asked
    // about on closing.
    EngineSetupWatch setup(kestrane);
    // The result is kept rather than returned at once, so that the check for changes below runs
    // for a failed command too.
    const HRESULT result = RunWindow(kestrane, document.get(), parent, show, command, module);
    setup.MarkShowIfChanged();
    return result;
}

} // namespace

// The callbacks copy the module pointer, so the module must live as long as the openers are used.
// Calling this again replaces the callbacks, except a notice or warning already set.
void InstallShowCommandWindows(OperatorWindowOpeners &openers, TModule *module)
{
    // Answers the id of the button pressed, such as IDYES or IDCANCEL; the flags decide which
    // buttons there are.
    openers.ask = [](HWND parent, const ORX::String &text, UINT flags) {
        return MessageBox(parent, text, kCaption, flags);
    };
    // Width and limit are not neighbours in the dialog's call: the width goes before the module
    // and the limit after it.
    openers.textPrompt = [module](HWND parent, const ORX::String &caption, const ORX::String &prompt,
                                  ORX::String &text, DWORD width, DWORD limit) {
        return RunTextStringDialog(parent ? GetWindowPtr(parent) : nullptr, caption, prompt, text,
                                   static_cast<int>(width), module, static_cast<int>(limit));
    };
    // On OK the chosen object goes out together with its reference, which the caller must release.
    // On Cancel *chosen is not written, so the caller must set it beforehand if it reads it either
    // way.
    openers.chooseObject = [module](HWND parent, const ORX::String &caption, const ORX::String &label,
                                    IContainer *objects, IUnknown **chosen) {
        COMPtr<IUnknown> object;
        if (!RunChooseObjectDialog(parent ? GetWindowPtr(parent) : nullptr, caption, label, objects, object,
                                   module))
            return IDCANCEL;
        *chosen = object.detach();
        return IDOK;
    };
    openers.showCommandWindow = [module](HWND parent, IUnknown *show, WORD command) {
        return OpenWindow(parent, show, command, module);
    };
    openers.hasShowCommandWindow = &HasWindow;
    // Turns the dialog's result into yes or no: anything but IDOK counts as no choice.
    openers.chooseComPort = [](HWND parent, int &port) {
        return ChooseCOMPort(parent ? GetWindowPtr(parent) : nullptr, port) == IDOK;
    };
    // S_OK means that the viewer was run; an object that is no variable directory gives
    // E_INVALIDARG and no window.
    openers.variablesViewer = [module](HWND parent, IUnknown *variables) -> HRESULT {
        COMPtr<IVariableDir> directory = QueryAs<IVariableDir>(variables);
        if (!directory)
            return E_INVALIDARG;
        RunVariablesViewer(parent ? GetWindowPtr(parent) : nullptr, directory.get(), module);
        return S_OK;
    };
    openers.dmxInSetup = [module](HWND parent, IUnknown *show) {
        COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
        // A missing document and a missing engine both end as a null engine, so the one test below
        // covers both.
        LightingEngine *engine = document ? document->GetLightingEngine() : nullptr;
        if (!engine)
            return E_FAIL;
        // This dialog does not pass through OpenWindow, so it needs its own watch, made before the
        // dialog opens so that it has the earlier state to compare with.
        EngineSetupWatch setup(static_cast<KestraneDocument &>(*document.get()));
        RunDMXInSetupDialog(parent ? GetWindowPtr(parent) : nullptr, &engine->Face(), module);
        setup.MarkShowIfChanged();
        return S_OK;
    };
    openers.channelProperties = [module](HWND parent, IUnknown *show, bool modal) {
        COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
        return ShowChannelProperties(parent ? GetWindowPtr(parent) : nullptr, document.get(), module, modal);
    };
    // A notice set earlier, for instance by a caller that wants no message box, is kept; the same
    // goes for the warning below.
    if (!openers.notice)
        openers.notice = [](HWND parent, const ORX::String &text) {
            MessageBox(parent, text, kCaption, MB_OK);
        };
    if (!openers.warning)
        openers.warning = [](HWND parent, const ORX::String &text) {
            MessageBox(parent, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
        };
}
