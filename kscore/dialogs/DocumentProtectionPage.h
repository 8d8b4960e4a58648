#pragma once
// The "Protection" page of the show's preferences: which of the three protection levels the show has.
// The page edits its caller's copy of the level; the caller hands it to the show when the sheet ends with
// OK, so Cancel leaves the show's level as it was. Choosing a level is no undo step.

#include "kscore/lib/windows/KSPropertySheet.h"

namespace DocumentProtectionPageId {
inline constexpr int Unprotected = 1033;
inline constexpr int FixturesLocked = 1034;
inline constexpr int ShowLocked = 1035;
} // namespace DocumentProtectionPageId

class DocumentProtectionPage : public KSPropertyPageBase
{
public:
    // level: the caller's copy, read when the page is set up and written when the sheet applies.
    DocumentProtectionPage(KSPropertySheet *sheet, DWORD *level, TModule *module = nullptr);

    // Writes the checked level into the caller's copy; no action.
    IAction *MakeChangeAction() override;

protected:
    void SetupWindow() override;

private:
    DWORD *mLevel;
};

// A new page for the sheet, which owns it.
DocumentProtectionPage *CreateDocumentProtectionPage(KSPropertySheet *sheet, DWORD *level,
                                                     TModule *module = nullptr);
