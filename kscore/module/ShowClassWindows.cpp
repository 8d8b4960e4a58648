/*
 * Fills two tables of callbacks, through which the show document class and its shows open dialogs
 * without naming them. The callbacks turn window handles into TWindow pointers and, where a dialog
 * works on a show, query the IUnknown they get for IKestraneDocument. The openers are built in
 * layers: InstallShowCommandWindows goes first, then its two command callbacks are wrapped, so
 * that the commands handled here are caught and the rest fall through to it.
 */
#include "kscore/module/ShowClassWindows.h"

#include "kscore/dialogs/ChooseInterfaceDlg.h"
#include "kscore/dialogs/FixtureEditors.h"
#include "kscore/dialogs/FixtureLibraryDlg.h"
#include "kscore/dialogs/OrganizerDialog.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/engine/IEffectClass.h"
#include "kscore/engine/IKSButton.h"
#include "kscore/module/AboutDialog.h"
#include "kscore/module/ShowExchangeCommands.h"
#include "kscore/windows/ButtonProperties.h"
#include "kscore/windows/CommandDialog.h"
#include "kscore/windows/KestranePallete.h"
#include "kscore/windows/PeriodicStepSourceDialog.h"
#include "kscore/windows/SequencePropertiesDialog.h"
#include "kscore/windows/SetupPatchDialog.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/ShellOpen.h"
#include "platform/owl/WindowHandles.h"

// The table is built afresh and returned by value. None of its callbacks captures anything, so it
// can be copied and can outlive this call; the show document class takes it when it is created.
KestraneDocumentClass::Windows ShowClassWindows()
{
    KestraneDocumentClass::Windows windows;
    windows.interfaceChooser = [](HWND parent) -> std::unique_ptr<IInterfaceChooser> {
        return std::make_unique<DialogInterfaceChooser>(GetWindowPtr(parent));
    };
    windows.about = [](HWND parent) { ShowAboutDialog(GetWindowPtr(parent), nullptr, nullptr); };
    // The order of the arguments changes on the way: the callback gets the show before inUse, the
    // dialog takes it after inUse, with a null in the place behind the library.
    windows.fixtureLibrary = [](HWND parent, IContainer *library, IUnknown *show,
                                const std::function<bool(IFixtureClass *)> &inUse,
                                const std::function<bool(HWND)> &available) {
        RunFixtureLibraryDlg(GetWindowPtr(parent), library, nullptr, inUse, show, available);
    };
    windows.fixturePalette = &ShowFixturePalleteForShow;
    windows.importSymbols = &ImportSymbolFiles;
    windows.notice = [](HWND parent, const ORX::String &text) {
        MessageBox(parent, text, ORX::String("Kestrane"), MB_OK | MB_ICONSTOP);
    };
    windows.openAddress = [](const ORX::String &address) { return ShellOpen(address); };
    return windows;
}

OperatorWindowOpeners ShowWindowOpeners()
{
    OperatorWindowOpeners openers;
    // Must run before the copies below are taken, since they pick up what it leaves in the two
    // command members.
    InstallShowCommandWindows(openers);
    // The command window, the palletes and the patch dialog are windows of the core's own; the dialogs
    // answer the other commands.
    auto dialogs = openers.showCommandWindow;
    // Both callbacks are copied out before their members are replaced. The wrappers call these
    // copies for commands they do not know; a call through the member would lead back into the
    // wrapper itself.
    auto hasDialog = openers.hasShowCommandWindow;
    openers.showCommandWindow = [dialogs](HWND parent, IUnknown *show, WORD command) -> HRESULT {
        if (command == ShowCommand::CommandWindow)
            return ShowCommandWindow(parent, show);
        // The temporary COMPtr lives until the whole return expression is done, so its document is
        // held while the call runs.
        if (command == ShowCommand::Palletes)
            return ShowKestranePallete(GetWindowPtr(parent),
                                       COMPtr<IKestraneDocument>(QueryAs<IKestraneDocument>(show)).get());
        // A show that does not answer IKestraneDocument arrives there as null and comes back as
        // E_NOTIMPL, unlike Patch below, which answers E_INVALIDARG.
        if (IsShowExchangeCommand(command))
            return RunShowExchangeCommand(
                parent, COMPtr<IKestraneDocument>(QueryAs<IKestraneDocument>(show)).get(), command);
        if (command == ShowCommand::Patch)
        {
            COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
            if (!document)
                return E_INVALIDARG;
            RunSetupPatchDialog(GetWindowPtr(parent), document.get());
            return S_OK;
        }
        return dialogs(parent, show, command);
    };
    openers.buttonProperties = [](HWND parent, IUnknown *show, IUnknown *button) -> HRESULT {
        COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
        COMPtr<IKSButton> face = QueryAs<IKSButton>(button);
        if (!document || !face)
            return E_INVALIDARG;
        return ShowButtonPropertiesSheet(GetWindowPtr(parent), document.get(), face.get());
    };
    openers.sequenceProperties = [](HWND parent, IUnknown *show, IUnknown *sequence) -> HRESULT {
        COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
        return ShowSequencePropertiesWindow(GetWindowPtr(parent), sequence, document.get());
    };
    openers.periodicStepSourceProperties = [](HWND parent, IUnknown *, IUnknown *stepSource) -> HRESULT {
        return RunPeriodicStepSourceDialog(GetWindowPtr(parent), stepSource);
    };
    openers.organize = [](HWND parent, IUnknown *show, const ORX::String &caption,
                          IContainer *items) -> HRESULT {
        COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
        if (!document || !items)
            return E_INVALIDARG;
        RunOrganizerDialog(GetWindowPtr(parent), caption, items, document.get());
        return S_OK;
    };
    // The caller owns the effect class it gets: detach gives up the pointer without releasing it.
    // When none is chosen, *chosen is null and the answer S_FALSE, which SUCCEEDED also accepts,
    // so a caller has to compare with S_OK or test the pointer.
    openers.chooseEffectType = [](HWND parent, IEffectClass **chosen) -> HRESULT {
        if (!chosen)
            return E_POINTER;
        *chosen = ChooseEffectClass(parent ? GetWindowPtr(parent) : nullptr).detach();
        return *chosen ? S_OK : S_FALSE;
    };
    openers.fixturePalette = &RunFixturePalleteForShow;
    openers.multipleFixtureProperties = &RunMultipleFixturePropertiesForShow;
    openers.fixtureTypeEditor = &RunFixtureTypeEditorForShow;
    // Has to name the same commands as showCommandWindow above. Patch, for one, answers true here
    // without hasDialog being asked; a command added only above would be reported as having a
    // window only if hasDialog happened to know it.
    openers.hasShowCommandWindow = [hasDialog](WORD command) {
        return command == ShowCommand::CommandWindow || command == ShowCommand::Palletes ||
               command == ShowCommand::Patch || IsShowExchangeCommand(command) || hasDialog(command);
    };
    return openers;
}
