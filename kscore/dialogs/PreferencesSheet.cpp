#include "kscore/dialogs/PreferencesSheet.h"

#include "kscore/dialogs/BackupOptions.h"
#include "kscore/dialogs/DocumentProtectionPage.h"
#include "kscore/dialogs/EngineSetupWatch.h"
#include "kscore/dialogs/KeysPage.h"
#include "kscore/dialogs/ShowDialogs.h"
#include "kscore/document/KestraneDocument.h"

PreferencesSheet::PreferencesSheet(TWindow *parent, IUnknown *undoHistory, TModule *module)
    : KSPropertySheet(parent, "Preferences", undoHistory, ORX::String("Preferences"), 0, false,
                      PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP, module)
{
}

void PreferencesSheet::Commit(CompositeAction *action)
{
    if (action->SubActionCount() > 0)
        KSPropertySheet::Commit(action);
}

int RunPreferences(TWindow *parent, KestraneDocument &show, TModule *module)
{
    COMPtr<IUndoHistory> history;
    show.GetUndoHistory(history.put());
    PreferencesSheet sheet(parent, history.get(), module);
    DWORD level = show.GetProtectionLevel();
    CreateKeysPage(&sheet, show, module);
    CreateDocumentProtectionPage(&sheet, &level, module);
    CreateBackupOptionsPage(&sheet, &show, module);
    CreateDMXInSetupPage(&sheet, static_cast<IKestraneDocument *>(&show), module);
    // The DMX In page hands its routing straight to the engine, outside the undo history.
    EngineSetupWatch setup(show);
    const int result = sheet.Execute();
    setup.MarkShowIfChanged();
    // The level is kept in the show file: a new one is a change of the show, to be saved or asked about.
    if (result == IDOK && level != show.GetProtectionLevel())
    {
        show.SetProtectionLevel(level);
        show.SetModified(true);
    }
    return result;
}
