#include "kscore/dialogs/KeysPage.h"

#include "kscore/document/KestraneDocument.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TStatic.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/ZafIds.h"

namespace {
// Where the macro view goes, in dialog units.
constexpr TRect kActionsPlace{95, 18, 95 + 243, 18 + 150};
const DialogItem kKeysItems[] = {
    {"static", -1, "Keys:", 7, 7, 80, 8, SS_LEFT},
    {"listbox", KeysPageId::Keys, "", 7, 18, 80, 150, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"static", -1, "&Actions:", kActionsPlace.left, 7, 100, 8, SS_LEFT},
    {"static", KeysPageId::Actions, "", kActionsPlace.left, kActionsPlace.top, kActionsPlace.Width(),
     kActionsPlace.Height(), SS_LEFT},
};
const DialogResource kHotKeysDialog{"Keys", 0, 0, 345, 175, WS_CHILD, 8, kKeysItems};

COMPtr<IMacro> NewMacro()
{
    COMPtr<IMacro> macro;
    if (IObjectFactory *factory = GetObjectFactory())
        factory->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    return macro;
}

// A copy to edit, stored as the key's own until it is edited: the clone under the macro's name, or a new
// empty macro for a key without one (or whose macro cannot be copied, so that editing never reaches the
// key's own before the sheet applies).
COMPtr<IMacro> EditableCopyOf(IMacro *macro)
{
    COMPtr<IMacro> copy;
    if (!macro || FAILED(macro->Clone(copy.put())) || !copy)
        return NewMacro();
    ORX::String name;
    COMPtr<IModifyMacro> named = QueryAs<IModifyMacro>(copy.get());
    if (named && SUCCEEDED(macro->GetName(&name)))
        named->SetName(&name);
    return copy;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(KeysPage, KSPropertyPageBase)
    EV_LBN_SELCHANGE(KeysPageId::Keys, EvKeySelected),
END_RESPONSE_TABLE;
// clang-format on

KeysPage::KeysPage(KSPropertySheet *sheet, KestraneDocument &show, TModule *module)
    : KSPropertyPageBase(sheet, kHotKeysDialog, u"Keys", module), mShow(show),
      mKeys(new TListBox(this, KeysPageId::Keys))
{
    for (const HotKeyTable::Entry &entry : show.HotKeys().Entries())
        mEdited.push_back({entry.flags, entry.number, EditableCopyOf(entry.macro.get())});
}

KeysPage::~KeysPage() = default;

void KeysPage::SetupWindow()
{
    KSPropertyPageBase::SetupWindow();
    for (const HotKeyTable::Entry &entry : mEdited)
        mKeys->AddString(ShortcutKey(entry.flags, entry.number).GetText());
    COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(&mShow));
    mSite = CreateMacroViewSite(this, MapDialogRect(kActionsPlace), document.get(), nullptr);
}

void KeysPage::EvKeySelected()
{
    const int selected = mKeys->GetSelIndex();
    if (mSite && selected >= 0 && static_cast<std::size_t>(selected) < mEdited.size())
        mSite->SetObjectViewTarget(mEdited[static_cast<std::size_t>(selected)].macro.get());
}

IAction *KeysPage::MakeChangeAction()
{
    HotKeyTable &table = mShow.HotKeys();
    std::vector<HotKeyTable::Entry> before;
    std::vector<HotKeyTable::Entry> after;
    for (const HotKeyTable::Entry &edited : mEdited)
    {
        IMacro *present = table.MacroOf(edited.flags, edited.number);
        if (present ? SameMacro(present, edited.macro.get()) : !MacroHasMessages(edited.macro.get()))
            continue;
        // A key without a macro keeps none after undo: an empty one stands for it.
        before.push_back({edited.flags, edited.number, present ? COMPtr<IMacro>(present) : NewMacro()});
        after.push_back(edited);
    }
    return after.empty() ? nullptr : new SetHotKeysAction(table, std::move(before), std::move(after));
}

KeysPage *CreateKeysPage(KSPropertySheet *sheet, KestraneDocument &show, TModule *module)
{
    return new KeysPage(sheet, show, module);
}
