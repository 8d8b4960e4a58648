#pragma once
// The dialog that names a freshly recorded macro: the menu that gets its item (one of the main menu's
// top-level menus, or a new one typed in), the item's text and the shortcut key, with the macro's step
// count and stored size for information. OK writes the menu path and the key into the macro; "&Discard"
// ends the dialog with 3 and changes nothing.

#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IMacro.h"

class Menu;
class KeyControl;
class TButton;
class TComboBox;
class TEdit;

namespace NewMacroDlgId {
inline constexpr int MenuName = 603;
inline constexpr int ItemText = 604;
inline constexpr int Key = 605;
inline constexpr int Steps = 606;
inline constexpr int Size = 607;
inline constexpr int Discard = 609;
} // namespace NewMacroDlgId

class NewMacroDlg : public TDialog
{
public:
    static constexpr int kDiscard = 3;
    // Longest menu and item texts, in characters.
    static constexpr int kTextLimit = 19;

    // The menu model lists the menu box's entries; it is read during set-up only.
    NewMacroDlg(TWindow *parent, IMacro *macro, const Menu *menuModel, TModule *module = nullptr);

    void CmOk() override;

    DECLARE_RESPONSE_TABLE(NewMacroDlg);

protected:
    void SetupWindow() override;

private:
    void CmDiscard();
    void TextChanged();
    void MenuChosen();
    // The menu text of the edit, or of the chosen entry while a choice is being made.
    ORX::String menuText() const;
    bool refuse(const char *text, const char *caption);

    COMPtr<IMacro> mMacro;
    const Menu *mMenuModel;
    ShortcutKey mKey;
    TComboBox *mMenu;
    TEdit *mItem;
    KeyControl *mKeyControl;
    TButton *mOk;
};
