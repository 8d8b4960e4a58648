/*
 * Edits a list of objects through a working container that the list control shows, while two
 * records keep what was added and what was removed. CmAdd and CmDelete touch only the working
 * container and these records; CmOk replays them on the show's container. Both containers refer to
 * the same objects, which is why an edit command can reach the show without OK. One flag gathers
 * the changes of both routes, and RunObjectsDialog answers it whichever button closed the dialog.
 */
#include "kscore/dialogs/ObjectsDialog.h"

#include "kscore/dialogs/ClassObjects.h"
#include "kscore/dialogs/NewObjectDialog.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/objects/Position.h"
#include "kscore/lib/naming/IObjectCommands.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>

namespace {
const DialogItem kObjectsItems[] = {
    {"listbox", ObjectsDialogId::List, "", 7, 7, 136, 150, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"button", ObjectsDialogId::Add, "&Add", 150, 7, 46, 14, WS_TABSTOP},
    {"button", ObjectsDialogId::Delete, "&Delete", 150, 25, 46, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 150, 126, 46, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 150, 143, 46, 14, WS_TABSTOP},
};
const DialogResource kObjectsDialog{
    "Dialog", 0, 0, 203, 164, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kObjectsItems};

// Whether two interface pointers are of one object (their IUnknown is the same).
bool SameObject(IUnknown *a, IUnknown *b)
{
    // Different interfaces of one object can have different addresses. COM keeps only the IUnknown
    // pointer the same, so both sides are queried for it before they are compared.
    COMPtr<IUnknown> first(a, IID_IUnknown);
    COMPtr<IUnknown> second(b, IID_IUnknown);
    return first.get() == second.get();
}

// The show's edit command of an object.
constexpr DWORD kEditCommand = 0;
} // namespace

// The double click arrives because the list has LBS_NOTIFY in its template; without that style a
// list box does not notify its parent of it.
DEFINE_RESPONSE_TABLE1(ObjectsDialog, TDialog)
EV_BN_CLICKED(ObjectsDialogId::Add, CmAdd), EV_BN_CLICKED(ObjectsDialogId::Delete, CmDelete),
    EV_LBN_DBLCLK(ObjectsDialogId::List, CmEdit), END_RESPONSE_TABLE;

ObjectsDialog::ObjectsDialog(TWindow *parent, IContainer *container, const ORX::String &caption,
                             DWORD adjusterId, const GUID &category, IUnknown *context, TModule *module)
    : TDialog(parent, kObjectsDialog, module), mContainer(container), mCaptionText(caption),
      mCategory(category), mContext(context)
{
    CreateContainer(mWorking.put());
    DWORD count = 0;
    if (mContainer && mWorking)
        mContainer->GetCount(&count);
    // An item that cannot be fetched is left out, so a place in the working container need not be
    // the same place in the show's. CmOk therefore removes by object and not by index.
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> item;
        if (SUCCEEDED(mContainer->GetItem(i, item.put())))
            mWorking->Append(item.get());
    }
    mList = new AdjusterItemList(this, ObjectsDialogId::List, adjusterId, mWorking.get());
}

void ObjectsDialog::SetupWindow()
{
    TDialog::SetupWindow();
    SetCaption(mCaptionText);
}

void ObjectsDialog::CmAdd()
{
    std::vector<COMPtr<IZAFClassObject>> classes;
    EnumClassObjects(mCategory, classes);
    COMPtr<IUnknown> made;
    // A single class leaves nothing to choose, so the chooser is skipped. With no class at all,
    // made stays null and the next test ends the command.
    if (classes.size() == 1)
        made = CreateObjectOf(classes.front().get(), mContext.get());
    else if (classes.size() > 1 &&
             RunNewObjectDialog(this, mCategory, mContext.get(), made, GetModule()) != IDOK)
        return;
    if (!made || !mWorking || FAILED(mWorking->Append(made.get())))
        return;
    mAdded.push_back(made);
    DWORD count = 0;
    mWorking->GetCount(&count);
    // The new object was appended last: with four objects now in the container, index 3 is
    // selected. CmEdit works on the selection, so this has to come first. The object stays in the
    // list even if its edit command is cancelled.
    mList->SetSelIndex(static_cast<int>(count) - 1);
    CmEdit();
}

void ObjectsDialog::CmDelete()
{
    const int selected = mList->GetSelIndex();
    COMPtr<IUnknown> item;
    if (selected < 0 || !mWorking || FAILED(mWorking->Detach(static_cast<DWORD>(selected), item.put())))
        return;
    // The record keeps a reference, so the object lives until OK can remove it from the show. An
    // object added in this same run then stands in both records.
    mRemoved.push_back(item);
}

void ObjectsDialog::CmEdit()
{
    const int selected = mList->GetSelIndex();
    COMPtr<IObjectCommands> commands;
    if (selected < 0 || !mWorking ||
        FAILED(mWorking->GetItemAs(static_cast<DWORD>(selected), IObjectCommands::iid, commands.putVoid())) ||
        !commands)
        return;
    // Starting from "not offered" means that a call which succeeds without setting the state still
    // runs nothing.
    DWORD state = IObjectCommands::kNotOffered;
    if (FAILED(commands->GetCommandState(kEditCommand, &state)) || state == IObjectCommands::kNotOffered ||
        state == IObjectCommands::kUnavailable)
        return;
    // A new object's command changes only what OK may add; an object of the show is changed at once.
    if (commands->ExecuteCommand(kEditCommand, GetHandle()) == S_OK &&
        std::none_of(mAdded.begin(), mAdded.end(), [&commands](const COMPtr<IUnknown> &added) {
            return SameObject(added.get(), commands.get());
        }))
        mChanged = true;
    // Sent whatever the command answered, as the object's text may have changed.
    mWorking->NotifyChanged(static_cast<DWORD>(selected), 0);
}

void ObjectsDialog::CmOk()
{
    TDialog::CmOk();
    if (!IsModalEnded() || GetModalResult() != IDOK || !mContainer)
        return;
    // Only S_OK counts as a change. An object both added and deleted in this run was never
    // appended to the show's container by this dialog, so there is normally nothing to remove for
    // it.
    for (const COMPtr<IUnknown> &item : mRemoved)
        if (mContainer->Remove(item.get()) == S_OK)
            mChanged = true;
    // Objects deleted again are skipped. After adding A and B and deleting A, the records hold A,
    // B and A, and only B is appended.
    for (const COMPtr<IUnknown> &item : mAdded)
        if (std::none_of(
                mRemoved.begin(), mRemoved.end(),
                [&item](const COMPtr<IUnknown> &removed) { return SameObject(removed.get(), item.get()); }) &&
            SUCCEEDED(mContainer->Append(item.get())))
            mChanged = true;
}

bool RunObjectsDialog(TWindow *parent, IContainer *container, const ORX::String &caption, DWORD adjusterId,
                      const GUID &category, IUnknown *context, TModule *module)
{
    ObjectsDialog dialog(parent, container, caption, adjusterId, category, context, module);
    dialog.Execute();
    return dialog.Changed();
}

void InstallPositionNamePrompt()
{
    // The prompt is called with a bare window handle while the text dialog takes a window object,
    // so the handle is translated; a null handle means no parent.
    SetPositionNamePrompt([](HWND parent, const ORX::String &caption, const ORX::String &prompt,
                             ORX::String &text, DWORD width) {
        return RunTextStringDialog(parent ? GetWindowPtr(parent) : nullptr, caption, prompt, text,
                                   static_cast<int>(width), nullptr, static_cast<int>(width));
    });
}
