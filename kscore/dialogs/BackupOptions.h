#pragma once
// The "Backup" page of the show's preferences: whether the show is backed up automatically, whether a
// history of backups is kept, and the two backup folders. The controls edit copies of the show's four
// settings; when the sheet applies, the values the user changed go to the show through its adjuster site
// as one undoable action, which the sheet commits to the show's undo history on OK. Cancel leaves the show
// as it was. The folders are not checked: any text, also an empty one, is kept.

#include "kscore/dialogs/BackupSettingsAction.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/lib/windows/KSPropertySheet.h"

class ADJEdit;
struct IKestraneDocument;

namespace BackupOptionsId {
inline constexpr int AutomaticBackups = 1203;
inline constexpr int KeepHistory = 1202;
inline constexpr int Location1 = 103;
inline constexpr int Location2 = 106;
inline constexpr int Browse1 = 102;
inline constexpr int Browse2 = 1118;
} // namespace BackupOptionsId

class BackupOptions : public KSPropertyPageBase
{
public:
    // Reads the show's settings now (a show without an adjuster site shows the defaults of a new show and
    // changes nothing).
    BackupOptions(KSPropertySheet *sheet, IKestraneDocument *document, TModule *module = nullptr);
    ~BackupOptions() override;

    // Sets the values the user changed on the show and describes it as one action; null when nothing
    // differs from what the show holds.
    IAction *MakeChangeAction() override;
    // The edits live in the page until the sheet applies them: nothing to gather or undo.
    bool QueryCancel() override { return TPropertyPage::QueryCancel(); }

private:
    // The values the controls hold, in the order of the settings' ids.
    BackupSettings edited();

    COMPtr<IAdjusterSite> mSite;
    ADJ::Bool mAutomaticBackups;
    ADJ::Bool mKeepHistory;
    ADJ::StringAdjuster mLocation1;
    ADJ::StringAdjuster mLocation2;
    ADJEdit *mLocation1Edit;
    ADJEdit *mLocation2Edit;
};

// A new page for the sheet, which owns it.
BackupOptions *CreateBackupOptionsPage(KSPropertySheet *sheet, IKestraneDocument *document,
                                       TModule *module = nullptr);
