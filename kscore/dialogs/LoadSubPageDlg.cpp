/*
 * Fills a combo box with the subpage names from the given container and, once the dialog has ended
 * with OK, copies the chosen entry's text through the caller's pointer. The result travels as
 * text, not as an index.
 */
#include "kscore/dialogs/LoadSubPageDlg.h"

#include "kscore/model/ISubMasterPage.h"

namespace {
const DialogItem kLoadSubPageItems[] = {
    {"static", -1, "&Load Subpage:", 7, 9, 50, 8, SS_LEFT},
    {"combobox", LoadSubPageDialogId::Pages, "", 60, 7, 118, 100,
     WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT},
    {"button", IDOK, "OK", 73, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 128, 40, 50, 14, WS_TABSTOP},
};
const DialogResource kLoadSubPageDialog{
    "Load Subpage", 0, 0, 185, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kLoadSubPageItems};
} // namespace

LoadSubPageDlg::LoadSubPageDlg(TWindow *parent, IContainer *pages, ORX::String *name, TModule *module)
    : TDialog(parent, kLoadSubPageDialog, module), mPages(pages), mName(name),
      mList(new TComboBox(this, LoadSubPageDialogId::Pages))
{
}

void LoadSubPageDlg::SetupWindow()
{
    TDialog::SetupWindow();
    mList->AddString("<None>");
    DWORD count = 0;
    // A page that cannot be fetched or named is left out. The gap does no harm: CBS_SORT reorders
    // the entries, so list positions never stand for container positions.
    if (mPages && mPages->GetCount(&count) == S_OK)
        for (DWORD n = 0; n < count; ++n)
        {
            COMPtr<ISubMasterPage> page;
            ORX::String name;
            if (mPages->GetItemAs(n, ISubMasterPage::iid, reinterpret_cast<void **>(page.put())) == S_OK &&
                page && page->GetName(&name) == S_OK)
                mList->AddString(name);
        }
    mList->SetSelIndex(-1);
}

void LoadSubPageDlg::CmOk()
{
    TDialog::CmOk();
    // The caller's name stays untouched unless the base class has ended the dialog with OK.
    if (GetModalResult() != IDOK)
        return;
    const int chosen = mList->GetSelIndex();
    ORX::String name = chosen >= 0 ? mList->GetString(chosen) : ORX::String();
    // Cut to the first kMaxName UTF-16 units: a name of 70 keeps 63.
    if (name.length() > kMaxName)
        name = ORX::String(name.u16().substr(0, kMaxName));
    *mName = name;
}

bool RunLoadSubPageDlg(TWindow *parent, IContainer *pages, ORX::String *name, TModule *module)
{
    LoadSubPageDlg dialog(parent, pages, name, module);
    return dialog.Execute() == IDOK;
}
