/*
 * Lets the user give a macro its menu path and shortcut key. The constructor loads the key, and
 * SetupWindow splits the stored path into the two text fields and fills in the counts. While the
 * user types, the change handlers only decide whether OK is enabled; CmOk makes the full check,
 * joins the path again and writes it to the macro with the key. Until then the macro is only read,
 * so leaving any other way keeps it as it was.
 */
#include "host/macros/windows/NewMacroDlg.h"

#include "host/controls/KeyControl.h"
#include "host/menus/Menu.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"

#include <string>

namespace {
// clang-format off
const DialogItem kNewMacroItems[] = {
    {"static", -1, "&Menu:", 7, 9, 40, 8, SS_LEFT},
    {"combobox", NewMacroDlgId::MenuName, "", 50, 7, 90, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN},
    {"static", -1, "Menu &Item:", 7, 27, 40, 8, SS_LEFT},
    {"edit", NewMacroDlgId::ItemText, "", 50, 25, 90, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "&Key:", 7, 45, 40, 8, SS_LEFT},
    {"edit", NewMacroDlgId::Key, "", 50, 43, 90, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Steps:", 7, 63, 40, 8, SS_LEFT},
    {"static", NewMacroDlgId::Steps, "", 50, 63, 40, 8, SS_LEFT},
    {"static", -1, "Size:", 7, 75, 40, 8, SS_LEFT},
    {"static", NewMacroDlgId::Size, "", 50, 75, 40, 8, SS_LEFT},
    {"button", IDOK, "OK", 150, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 150, 24, 50, 14, WS_TABSTOP},
    {"button", NewMacroDlgId::Discard, "&Discard", 150, 41, 50, 14, WS_TABSTOP},
};
// clang-format on
const DialogResource kNewMacroDialog{
    "New Macro", 0, 0, 207, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kNewMacroItems};

// Only the space character counts as blank.
bool visible(const ORX::String &text)
{
    for (char16_t c : text.u16())
        if (c != u' ')
            return true;
    return false;
}

// Cuts to the first 19 characters: a text of 20 loses its last one. The edit limits restrict
// typing only, so texts set by the program, and menu names picked from the list, can be longer and
// need this as well.
ORX::String cut(const ORX::String &text)
{
    return text.length() > static_cast<std::size_t>(NewMacroDlg::kTextLimit)
               ? text.Left(NewMacroDlg::kTextLimit)
               : text;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(NewMacroDlg, TDialog)
    EV_COMMAND(NewMacroDlgId::Discard, CmDiscard),
    EV_EN_CHANGE(NewMacroDlgId::ItemText, TextChanged),
    EV_CBN_EDITCHANGE(NewMacroDlgId::MenuName, TextChanged),
    EV_CBN_SELCHANGE(NewMacroDlgId::MenuName, MenuChosen),
END_RESPONSE_TABLE;
// clang-format on

NewMacroDlg::NewMacroDlg(TWindow *parent, IMacro *macro, const Menu *menuModel, TModule *module)
    : TDialog(parent, kNewMacroDialog, module), mMacro(macro), mMenuModel(menuModel),
      mMenu(new TComboBox(this, NewMacroDlgId::MenuName)), mItem(new TEdit(this, NewMacroDlgId::ItemText)),
      mKeyControl(new KeyControl(this, NewMacroDlgId::Key, &mKey)), mOk(new TButton(this, IDOK))
{
    if (mMacro)
    {
        // The key is loaded here, before the window is set up; the key control was given the
        // address of mKey, and CmOk reads the key back from that member.
        DWORD accelerator = 0;
        mMacro->GetAccelerator(&accelerator);
        mKey = ShortcutKey::FromAccelerator(accelerator);
    }
}

void NewMacroDlg::SetupWindow()
{
    TDialog::SetupWindow();
    SendDlgItemMessage(NewMacroDlgId::MenuName, CB_LIMITTEXT, kTextLimit);
    mItem->LimitText(kTextLimit);
    if (mMenuModel)
    {
        // Walks the top level only; items of other kinds are not offered as menus.
        for (MenuItem *item = mMenuModel->First(); item; item = item->NextItem())
        {
            const DWORD kind = item->Kind();
            if (kind == MenuItem::MenuKind || kind == MenuItem::EntryKind)
                mMenu->AddString(item->DisplayName());
        }
    }
    ORX::String path;
    DWORD steps = 0;
    DWORD size = 0;
    if (mMacro)
    {
        mMacro->GetMenuPath(&path);
        mMacro->GetMessageCount(&steps);
        mMacro->GetSavedSize(&size);
    }
    // Splits at the first bar: "File|New|Macro" gives "File" and "New|Macro". A path without a bar
    // goes whole into both fields.
    const std::size_t bar = path.Find(u'|');
    const ORX::String menu = bar == ORX::String::npos ? path : path.Left(bar);
    const ORX::String item = bar == ORX::String::npos ? path : path.Mid(bar + 1);
    SetDlgItemText(NewMacroDlgId::MenuName, cut(menu));
    SetDlgItemText(NewMacroDlgId::ItemText, cut(item));
    SetDlgItemText(NewMacroDlgId::Steps, ORX::String(std::to_string(steps)));
    SetDlgItemText(NewMacroDlgId::Size, ORX::String(std::to_string(size)));
    // Gives OK its first state from the texts just set, so an unnamed macro starts with OK
    // disabled.
    TextChanged();
}

ORX::String NewMacroDlg::menuText() const
{
    return GetDlgItemText(NewMacroDlgId::MenuName);
}

void NewMacroDlg::TextChanged()
{
    const bool ready = !menuText().empty() && !GetDlgItemText(NewMacroDlgId::ItemText).empty();
    mOk->EnableWindow(ready);
}

// When CBN_SELCHANGE arrives, the edit part of the combo box does not yet hold the chosen entry.
// The menu text is therefore not tested here; the choice itself supplies it, and only the item
// text decides.
void NewMacroDlg::MenuChosen()
{
    mOk->EnableWindow(!GetDlgItemText(NewMacroDlgId::ItemText).empty());
}

// Each caller returns right after this, before TDialog::CmOk, so the dialog stays open for a
// correction.
bool NewMacroDlg::refuse(const char *text, const char *caption)
{
    ::MessageBox(GetHandle(), ORX::String(text), ORX::String(caption), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void NewMacroDlg::CmOk()
{
    const ORX::String menu = cut(menuText());
    const ORX::String item = cut(GetDlgItemText(NewMacroDlgId::ItemText));
    if (menu.empty())
        return void(refuse("Require menu name for new macro.", "Invalid menu name"));
    if (item.empty())
        return void(refuse("Require menu name for new macro.", "Invalid menu entry"));
    // A text of spaces only is not empty, so it enables OK and passes the two checks above; it is
    // stopped here.
    if (!visible(menu))
        return void(refuse("Require visible menu name for new macro.", "Invalid menu name"));
    if (!visible(item))
        return void(refuse("Require visible menu entry name for new macro.", "Invalid menu entry name"));
    // When the macro does not offer IModifyMacro nothing is written, yet the dialog still ends
    // with IDOK.
    if (COMPtr<IModifyMacro> modify = QueryAs<IModifyMacro>(mMacro.get()))
    {
        // Joins with the same bar that SetupWindow splits at: "File" and "Open" become
        // "File|Open".
        ORX::String path = menu + "|" + item;
        modify->SetMenuPath(&path);
        modify->SetAccelerator(mKey.Accelerator());
    }
    TDialog::CmOk();
}

void NewMacroDlg::CmDiscard()
{
    EndDialog(kDiscard);
}
