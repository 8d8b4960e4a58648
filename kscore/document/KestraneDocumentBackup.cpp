// The show document's backups and its close query.

#include "kscore/document/BackupFolder.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/ShowBackup.h"
#include "kscore/engine/OperatorWindows.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/interfaces/IApplicationUI.h"

namespace CloseQuestion {
// The message box's flags and answers as the window layer's message boxes know them.
constexpr UINT kYesNoCancel = 0x3;
constexpr UINT kYesNo = 0x4;
constexpr UINT kExclamation = 0x30;
constexpr int kYes = 6;
constexpr int kNo = 7;
} // namespace CloseQuestion

// Counts the action before the base class handles it. backupMark() takes the count in, so a tick
// can see that an action has run even where the names on the undo history read the same as before.
HRESULT KestraneDocument::OnActionExecuted(IAction *action)
{
    ++mActionsRun;
    return ComObjectMore::OnActionExecuted(action);
}

// Gathers what BackupTick compares from one tick to the next. The action count covers edits run as
// actions, the digest covers those written straight into a stored object. Without an undo history
// the four fields about it keep the values of a new BackupMark.
KestraneDocument::BackupMark KestraneDocument::backupMark()
{
    BackupMark mark;
    mark.actions = mActionsRun;
    // This writes the whole show to a memory storage, so a mark is not cheap to take; BackupTick
    // asks for one only after its quicker tests.
    mark.stored = StoredDigestNow();
    COMPtr<IUndoHistory> history;
    if (SUCCEEDED(GetUndoHistory(history.put())) && history)
    {
        // Compared with S_OK rather than tested for success, because S_FALSE is a success code
        // too.
        mark.canUndo = history->CanUndo() == S_OK;
        mark.canRedo = history->CanRedo() == S_OK;
        history->GetUndoName(&mark.undoName);
        history->GetRedoName(&mark.redoName);
    }
    return mark;
}

// Writes a backup when the show is open, has a path, is modified and differs from the mark of the
// last backup written.
void KestraneDocument::BackupTick()
{
    if (mClosed || mAutomaticBackups.Value() == 0)
        return;
    const ORX::String path = GetPath();
    if (path.empty())
        return;
    if (!IsModified())
    {
        // Whatever changes the show next is new to the backup.
        mLastBackup.reset();
        return;
    }
    const BackupMark mark = backupMark();
    // If the last backup was written after 5 actions and nothing has been edited since, the marks
    // are equal and no second copy is made; a sixth action makes them differ.
    if (mLastBackup && *mLastBackup == mark)
        return;
    ShowBackup backup(
        BackupFolder::Read(), ShowBackup::ShowNameOf(path),
        // A copy is always a new file: one that came under its name meanwhile is never written over.
        [this](const ORX::String &copy) { return SaveAs(copy, kShowFileType, kSaveAsNewFile, 0); },
        [](const std::string &line) { WriteDiagnosticLine(line); });
    const bool written =
        mKeepBackupHistory.Value() != 0 ? backup.WriteNumbered() : backup.WriteLastAndPrevious();
    // The mark is kept only after a successful write, so a failed backup is tried again on the
    // next tick.
    if (written)
        mLastBackup = mark;
}

// Relies on BackupTick and so on its conditions: a show without a path, or one with automatic
// backups set to 0, gets no copy here.
HRESULT KestraneDocument::KeepUnsavedChanges()
{
    WriteDiagnosticLine("KestraneDocument::KeepUnsavedChanges: the program ends without asking");
    BackupTick();
    return S_OK;
}

HRESULT KestraneDocument::QueryClose(SHORT *mayClose)
{
    if (!mayClose)
        return E_POINTER;
    ORX::String title;
    GetTitle(&title);
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    const bool canAsk = openers && openers->ask;
    // As a SHORT this is -1, the value of VARIANT_TRUE. The decision travels in mayClose; the
    // HRESULT is S_OK for a refusal as well.
    constexpr SHORT kMayClose = static_cast<SHORT>(0xFFFF);
    if (IsModified())
    {
        if (!canAsk)
        {
            // Nobody can be asked whether the changes may go: they stay.
            WriteDiagnosticLine("KestraneDocument::QueryClose: ", title.narrow(),
                                " has unsaved changes and no window to ask; it stays open");
            *mayClose = 0;
            return S_OK;
        }
        const ORX::String question =
            ORX::String("Do you want to save the changes to ") + title + ORX::String("?");
        WriteDiagnosticLine("KestraneDocument::QueryClose: asks whether to save the changes to ",
                            title.narrow());
        switch (
            openers->ask(parentWindow(), question, CloseQuestion::kYesNoCancel | CloseQuestion::kExclamation))
        {
        case CloseQuestion::kYes:
            *mayClose = saveBeforeClose() ? kMayClose : 0;
            break;
        case CloseQuestion::kNo:
            *mayClose = kMayClose;
            break;
        // Cancel lands here, as does an answer that is neither yes nor no: in doubt the show stays
        // open.
        default:
            *mayClose = 0;
            break;
        }
        return S_OK;
    }
    // The reverse of the modified case: an unchanged show loses nothing by closing, so it may go
    // without a question.
    if (!canAsk)
    {
        *mayClose = kMayClose;
        return S_OK;
    }
    const ORX::String question = ORX::String("Are you sure you would like to close ") + title;
    WriteDiagnosticLine("KestraneDocument::QueryClose: asks whether to close the unchanged ", title.narrow());
    *mayClose =
        openers->ask(parentWindow(), question, CloseQuestion::kYesNo) == CloseQuestion::kYes ? kMayClose : 0;
    return S_OK;
}

bool KestraneDocument::saveBeforeClose()
{
    // The program's File Save: Save As for a show without a file, and it tells the user when it fails.
    if (COMPtr<IApplicationUI> ui = QueryAs<IApplicationUI>(GetSiteItem()))
        return ui->SaveDocument(GetDocument()) == S_OK;
    // Reached only when the site offers no IApplicationUI; from here on the document saves by
    // itself and has to tell the user about a failure.
    const ORX::String path = GetPath();
    if (path.empty())
    {
        showNotice(ORX::String("The show has no file to be saved to, so it stays open."));
        return false;
    }
    if (SUCCEEDED(Save()))
        return true;
    showNotice(ORX::String("The show could not be saved to ") + path + ORX::String(", so it stays open."));
    return false;
}
