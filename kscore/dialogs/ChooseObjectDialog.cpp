/*
 * Fills a combo box with one entry per container item, so that an entry's index is also the item's
 * index, and on OK turns the selected index back into an object. The constructor stores the texts
 * and the container, SetupWindow puts them into the controls, and CmOk writes the result through a
 * reference to the caller's pointer, which must therefore outlive the dialog.
 */
#include "kscore/dialogs/ChooseObjectDialog.h"

#include "zaf/interfaces/INameableObject.h"

namespace {
// The combo box must stay without CBS_SORT, since CmOk uses an entry's index as the index into the
// container.
const DialogItem kChooseObjectItems[] = {
    {"static", ChooseObjectDialogId::Label, "Dummy Text:", 7, 9, 50, 8, SS_LEFT},
    {"combobox", ChooseObjectDialogId::Objects, "", 60, 7, 146, 100, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN},
    {"button", IDOK, "OK", 102, 38, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 156, 38, 50, 14, WS_TABSTOP},
};
const DialogResource kChooseObjectDialog{
    "Dialog", 0, 0, 213, 59, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kChooseObjectItems};
} // namespace

ChooseObjectDialog::ChooseObjectDialog(TWindow *parent, const ORX::String &caption, const ORX::String &label,
                                       IContainer *container, COMPtr<IUnknown> &chosen, TModule *module)
    : TDialog(parent, kChooseObjectDialog, module), mCaptionText(caption), mLabelText(label),
      mContainer(container), mChosen(chosen), mLabel(new TStatic(this, ChooseObjectDialogId::Label)),
      mObjects(new TComboBox(this, ChooseObjectDialogId::Objects))
{
}

void ChooseObjectDialog::SetupWindow()
{
    TDialog::SetupWindow();
    SetCaption(mCaptionText);
    mLabel->SetText(mLabelText);
    DWORD count = 0;
    if (mContainer)
        mContainer->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> named;
        const IAutoORXString *name = nullptr;
        if (SUCCEEDED(mContainer->GetItemAs(i, INameableObject::iid, named.putVoid())) && named)
            name = named->GetName();
        // An item without a name still gets an entry, an empty one: skipping item 1 of 3 would
        // make entry 1 stand for item 2 of the container.
        mObjects->AddString(name ? *name : ORX::String());
    }
    mObjects->SetSelIndex(-1);
}

void ChooseObjectDialog::CmOk()
{
    int selected = mObjects->GetSelIndex();
    // A typed name that is not the chosen entry's chooses nothing.
    if (selected >= 0 && mObjects->GetText() != mObjects->GetString(selected))
        selected = -1;
    TDialog::CmOk();
    if (!IsModalEnded() || GetModalResult() != IDOK)
        return;
    // Cleared first, so that OK with no selection gives null and not the object the caller passed
    // in. Cancel, or a close that was refused, has already returned above.
    mChosen.reset();
    if (selected >= 0 && mContainer)
        mContainer->GetItem(static_cast<DWORD>(selected), mChosen.put());
}

bool RunChooseObjectDialog(TWindow *parent, const ORX::String &caption, const ORX::String &label,
                           IContainer *container, COMPtr<IUnknown> &chosen, TModule *module)
{
    ChooseObjectDialog dialog(parent, caption, label, container, chosen, module);
    return dialog.Execute() == IDOK;
}
