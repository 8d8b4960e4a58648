#include "kscore/dialogs/BackupSettingsAction.h"

#include "kscore/document/BackupFolder.h"
#include "kscore/document/KestraneDocument.h"

const std::array<DWORD, 4> BackupSettings::kIds = {
    KestraneDocument::kAutomaticBackupsId, KestraneDocument::kKeepBackupHistoryId,
    KestraneDocument::kBackupLocation1Id, KestraneDocument::kBackupLocation2Id};

bool BackupSettings::Read(IAdjusterSite &site, BackupSettings &out)
{
    for (std::size_t n = 0; n < kIds.size(); ++n)
        if (site.GetAdjusterValue(kIds[n], &out.values[n]) != S_OK)
            return false;
    return true;
}

BackupSettingsAction::BackupSettingsAction(IAdjusterSite *site, BackupSettings before, BackupSettings after)
    : ActionBase("Change backup options"), mSite(site), mBefore(std::move(before)), mAfter(std::move(after))
{
}

bool BackupSettingsAction::DoIt()
{
    write(mAfter);
    // A first folder the user chose here is where the backups go from now on.
    if (mAfter.values[kLocation1] != mBefore.values[kLocation1])
    {
        // Taken the first time only: the page does the action once before the history does it again.
        if (!mUserFolderBefore)
            mUserFolderBefore = BackupFolder::Read();
        BackupFolder::Store(mAfter.values[kLocation1].AsString());
    }
    return true;
}

void BackupSettingsAction::UndoIt()
{
    write(mBefore);
    if (mUserFolderBefore)
        BackupFolder::Store(*mUserFolderBefore);
}

void BackupSettingsAction::write(const BackupSettings &settings)
{
    for (std::size_t n = 0; n < BackupSettings::kIds.size(); ++n)
        mSite->SetAdjusterValue(BackupSettings::kIds[n], settings.values[n]);
}
