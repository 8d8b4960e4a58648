/*
 * Shows a show's backup settings on a property page and turns the user's edits into one action.
 * The constructor copies the settings into four adjusters owned by the page, and the controls edit
 * those copies, not the show. MakeChangeAction() then compares the copies with the show's present
 * settings and carries out the difference. The order of BackupSettings::kIds ties the ids, the
 * values and the adjusters together, so all of them have to change together.
 */
#include "kscore/dialogs/BackupOptions.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/AdjusterCheckBox.h"
#include "kscore/lib/windows/AdjusterEdit.h"

namespace {
namespace BackupId = BackupOptionsId;

const DialogItem kBackupItems[] = {
    {"button", BackupId::AutomaticBackups, "Automatically back up show files", 14, 14, 160, 10,
     WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", BackupId::KeepHistory, "Keep Back Up History", 14, 30, 160, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Backup Location 1:", 14, 54, 100, 8, SS_LEFT},
    {"edit", BackupId::Location1, "", 14, 65, 270, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", BackupId::Browse1, "...", 290, 65, 20, 12, WS_TABSTOP},
    {"static", -1, "Backup Location 2:", 14, 90, 100, 8, SS_LEFT},
    {"edit", BackupId::Location2, "", 14, 101, 270, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", BackupId::Browse2, "...", 290, 101, 20, 12, WS_TABSTOP},
};
const DialogResource kBackupPage{"Backup", 0, 0, 326, 166, WS_CHILD, 8, kBackupItems};

// What a show made new holds, shown when the show has no settings to read.
constexpr bool kDefaultOn = true;
} // namespace

BackupOptions::BackupOptions(KSPropertySheet *sheet, IKestraneDocument *document, TModule *module)
    : KSPropertyPageBase(sheet, kBackupPage, "Backup", module),
      mAutomaticBackups(BackupSettings::kIds[0], kDefaultOn),
      mKeepHistory(BackupSettings::kIds[1], kDefaultOn), mLocation1(BackupSettings::kIds[2]),
      mLocation2(BackupSettings::kIds[3])
{
    // With no document, or one without this interface, mSite stays null and the page shows its
    // defaults.
    if (document)
        document->QueryInterface(IAdjusterSite::iid, mSite.putVoid());
    BackupSettings shown;
    if (mSite && BackupSettings::Read(*mSite.get(), shown))
    {
        mAutomaticBackups.SetValue(shown.values[0]);
        mKeepHistory.SetValue(shown.values[1]);
        mLocation1.SetValue(shown.values[2]);
        mLocation2.SetValue(shown.values[3]);
    }
    else
        mSite.reset();
    new AdjusterCheckBox(this, BackupId::AutomaticBackups, &mAutomaticBackups);
    new AdjusterCheckBox(this, BackupId::KeepHistory, &mKeepHistory);
    // The two edits are kept because their text has to be committed later; the check boxes need no
    // such step here.
    mLocation1Edit = new ADJEdit(this, BackupId::Location1, &mLocation1);
    mLocation2Edit = new ADJEdit(this, BackupId::Location2, &mLocation2);
}

BackupOptions::~BackupOptions() = default;

BackupSettings BackupOptions::edited()
{
    // Must follow the order of kIds, since the loop pairs adjuster n with value n.
    Adjuster *const adjusters[] = {&mAutomaticBackups, &mKeepHistory, &mLocation1, &mLocation2};
    BackupSettings settings;
    for (std::size_t n = 0; n < settings.values.size(); ++n)
        settings.values[n] = adjusters[n]->ValueAsBinStruct();
    return settings;
}

IAction *BackupOptions::MakeChangeAction()
{
    if (!mSite)
        return nullptr;
    // A folder typed and not yet left is what the user sees: it counts.
    if (IsCreated())
    {
        mLocation1Edit->Commit();
        mLocation2Edit->Commit();
    }
    // Read again now, not taken from the constructor, so the action's old values are those the
    // show holds at this moment.
    BackupSettings before;
    if (!BackupSettings::Read(*mSite.get(), before))
        return nullptr;
    BackupSettings after = edited();
    // Unchanged settings give no action, so the caller has to accept null.
    if (after == before)
        return nullptr;
    auto *action = new BackupSettingsAction(mSite.get(), std::move(before), std::move(after));
    SHORT flags = 0;
    // Carried out here, so the caller receives an action that has already taken effect.
    action->Execute(&flags);
    return action;
}

BackupOptions *CreateBackupOptionsPage(KSPropertySheet *sheet, IKestraneDocument *document, TModule *module)
{
    return new BackupOptions(sheet, document, module);
}
