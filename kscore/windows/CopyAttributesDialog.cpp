/*
 * The two lists are filled from the channel map when the window is set up, and OK turns the chosen
 * source row and the ticked type rows back into channel indexes and attribute types for one
 * CopyAttributes call on the show's channel mimic. mSources and mTypes run parallel to the lists,
 * so a row number is also an index into its vector.
 */
#include "kscore/windows/CopyAttributesDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/SceneData.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TButton.h"
#include "platform/owl/WindowPos.h"

#include <string>

namespace {
namespace Id = CopyAttributesDialogId;
// The listbox styles leave out LBS_SORT: rows must stay in the order they are added, or a row
// number would pick the wrong entry of mSources or mTypes.
const DialogItem kItems[] = {
    {"button", IDOK, "OK", 163, 169, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 215, 169, 50, 14, WS_TABSTOP},
    {"listbox", Id::Sources, "", 7, 20, 100, 142, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"listbox", Id::Types, "", 112, 20, 100, 142,
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    {"static", -1, "Copy From Fixture:", 7, 10, 68, 8, SS_LEFT},
    {"static", -1, "Attributes:", 113, 10, 36, 8, SS_LEFT},
    {"button", Id::SelectAll, "Select All", 215, 21, 50, 14, WS_TABSTOP},
    {"button", Id::UnselectAll, "Unselect All", 215, 37, 50, 14, WS_TABSTOP},
};
const DialogResource kDialog{
    "Copy Attributes", 0, 0, 272, 190, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kItems};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(CopyAttributesDialog, TDialog)
    EV_BN_CLICKED(CopyAttributesDialogId::SelectAll, CmSelectAll),
    EV_BN_CLICKED(CopyAttributesDialogId::UnselectAll, CmUnselectAll),
END_RESPONSE_TABLE;
// clang-format on

CopyAttributesDialog::CopyAttributesDialog(IKestraneDocument *show, TWindow *parent, DWORD target,
                                           TModule *module)
    : TDialog(parent, kDialog, module), mShow(show), mTarget(target),
      mSourceList(new TListBox(this, Id::Sources)), mTypeList(new TCheckList(this, Id::Types))
{
}

void CopyAttributesDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The dialog opens where the user right-clicked.
    const TPoint at = GetCursorPos();
    SetWindowPos(GetHandle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    // Without a show or a channel map both vectors stay empty, and CmOk then finds no source to
    // copy from.
    IChannelMap *map = mShow ? mShow->GetChannelMap() : nullptr;
    if (!map)
        return;
    // Only the channel map is asked: no value is read from the block.
    SceneDataPtr block(SceneData::Create(map));
    const AttributeValues values(nullptr, block.get());
    mSources = values.ChannelsLikeChannel(mTarget);
    // Indexes count from 0 and the list shows them from 1: index 0 is listed as "1".
    for (DWORD channel : mSources)
        mSourceList->AddString(ORX::String(std::to_string(channel + 1)));
    mTypes = values.GetAttributeTypes(mTarget);
    const std::vector<ORX::String> names = values.GetAttributeTypeNames(mTypes);
    for (const ORX::String &name : names)
        mTypeList->AddItem(name, true);
}

void CopyAttributesDialog::CmOk()
{
    // A negative index means that no source is selected; the dialog then closes without copying.
    const int chosen = mSourceList->GetSelIndex();
    IChannelMimic *mimic = mShow ? mShow->GetChannelMimic() : nullptr;
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < mSources.size() && mimic)
    {
        std::vector<DWORD> types;
        for (std::size_t i = 0; i < mTypes.size(); ++i)
            if (mTypeList->GetCheck(static_cast<int>(i)))
                types.push_back(mTypes[i]);
        // The types go over in list order. With none ticked the call is still made, with an empty
        // list.
        mimic->CopyAttributes(mSources[static_cast<std::size_t>(chosen)], {mTarget}, types);
    }
    TDialog::CmOk();
}

void CopyAttributesDialog::CmSelectAll()
{
    checkAll(true);
}

void CopyAttributesDialog::CmUnselectAll()
{
    checkAll(false);
}

void CopyAttributesDialog::checkAll(bool checked)
{
    // Changes the ticks only; CmOk reads them back when the dialog is accepted.
    for (int i = 0; i < mTypeList->GetCount(); ++i)
        mTypeList->SetCheck(i, checked);
    mTypeList->Invalidate();
}

void RunCopyAttributesDialog(DWORD target, TWindow *parent, IKestraneDocument *show, TModule *module)
{
    // The dialog keeps the show as a plain pointer, so the show must outlive Execute.
    CopyAttributesDialog dialog(show, parent, target, module);
    dialog.Execute();
}
