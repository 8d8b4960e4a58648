#pragma once
// The "Keys" page of the show's Preferences: the show's hot keys in a list ("Keys:"), and under "&Actions:"
// a macro view (the host's view class "Macro View") that shows and edits the macro of the key selected in
// the list (nothing while none is). The page edits copies of the keys' macros; when the sheet applies, the
// keys whose copy differs from their macro take the copies as one "Modify hot keys" step of the show, which
// marks the show changed, is saved with it and lets the live show's keys be taken again. A visit that
// changed nothing is no step. Without the macro view class the place stays empty.

#include "kscore/document/HotKeyTable.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "zaf/client/windows/ClientSite.h"

#include <vector>

class KestraneDocument;
class TListBox;

namespace KeysPageId {
inline constexpr int Keys = 1116;
inline constexpr int Actions = 101;
} // namespace KeysPageId

class KeysPage final : public KSPropertyPageBase
{
public:
    KeysPage(KSPropertySheet *sheet, KestraneDocument &show, TModule *module = nullptr);
    ~KeysPage() override;

    // "Modify hot keys" when a copy differs from its key's macro; null otherwise.
    IAction *MakeChangeAction() override;

    // The keys and the copies the page edits, in the table's order.
    const std::vector<HotKeyTable::Entry> &Edited() const { return mEdited; }
    // The site of the macro view; null before the page is set up.
    WindowSite *Site() const { return mSite; }
    TListBox &Keys() { return *mKeys; }

    // The selected key's copy goes into the view.
    void EvKeySelected();

    DECLARE_RESPONSE_TABLE(KeysPage);

protected:
    void SetupWindow() override;

private:
    KestraneDocument &mShow;
    TListBox *mKeys;
    std::vector<HotKeyTable::Entry> mEdited;
    WindowSite *mSite = nullptr;
};

// A new page for the sheet, which owns it.
KeysPage *CreateKeysPage(KSPropertySheet *sheet, KestraneDocument &show, TModule *module = nullptr);
