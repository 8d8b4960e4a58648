#include "kscore/dialogs/DocumentProtectionPage.h"

#include <algorithm>
#include <iterator>

namespace {
namespace ProtectionId = DocumentProtectionPageId;

const DialogItem kProtectionItems[] = {
    {"button", ProtectionId::Unprotected, "&Allow unlimited modification of fixtures, cues and all settings.",
     7, 14, 331, 12, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", ProtectionId::FixturesLocked,
     "&Disallow adding, removing and re-ordering fixtures but allow cue modifications and level changes", 7,
     40, 331, 12, BS_AUTORADIOBUTTON},
    {"button", ProtectionId::ShowLocked,
     "All &modifications to any settings are disabled, however cues can be run and loaded.", 7, 66, 331, 12,
     BS_AUTORADIOBUTTON},
};
const DialogResource kProtectionPage{"Protection", 0, 0, 345, 114, WS_CHILD, 8, kProtectionItems};

// The buttons in the order of the levels they stand for.
constexpr int kLevelButtons[] = {ProtectionId::Unprotected, ProtectionId::FixturesLocked,
                                 ProtectionId::ShowLocked};
} // namespace

DocumentProtectionPage::DocumentProtectionPage(KSPropertySheet *sheet, DWORD *level, TModule *module)
    : KSPropertyPageBase(sheet, kProtectionPage, "Protection", module), mLevel(level)
{
}

void DocumentProtectionPage::SetupWindow()
{
    KSPropertyPageBase::SetupWindow();
    // A level above the last counts as the last, as the show's guards count it.
    const DWORD shown = std::min<DWORD>(*mLevel, std::size(kLevelButtons) - 1);
    for (DWORD level = 0; level < std::size(kLevelButtons); ++level)
        CheckDlgButton(kLevelButtons[level], level == shown ? BST_CHECKED : BST_UNCHECKED);
}

IAction *DocumentProtectionPage::MakeChangeAction()
{
    if (IsCreated())
        for (DWORD level = 0; level < std::size(kLevelButtons); ++level)
            if (IsDlgButtonChecked(kLevelButtons[level]) == BST_CHECKED)
                *mLevel = level;
    return nullptr;
}

DocumentProtectionPage *CreateDocumentProtectionPage(KSPropertySheet *sheet, DWORD *level, TModule *module)
{
    return new DocumentProtectionPage(sheet, level, module);
}
