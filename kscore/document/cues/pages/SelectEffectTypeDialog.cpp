/*
 * Offers effect kinds in a list box and hands the picked one back through a reference to the
 * caller's own pointer. The kinds come either from the caller or from the framework's class
 * enumeration, and they stay in mKinds for the dialog's life. A row is tied to its kind by index
 * alone.
 */
#include "kscore/document/cues/pages/SelectEffectTypeDialog.h"

#include "kscore/engine/EffectClass.h"
#include "kscore/engine/IEffectClass.h"
#include "platform/owl/TListBox.h"
#include "zaf/client/FrameworkServices.h"

#include <utility>

namespace {
// The list has no LBS_SORT style: CmOk uses the row index as an index into mKinds, so the rows
// must keep the order in which SetupWindow adds them.
const DialogItem kSelectEffectTypeItems[] = {
    {"button", IDOK, "OK", 137, 190, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 189, 190, 50, 14, WS_TABSTOP},
    {"listbox", SelectEffectTypeId::Kinds, "", 7, 7, 232, 178,
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS},
};
const DialogResource kSelectEffectTypeDialog{
    "Create Effect",       0, 0, 246, 211, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kSelectEffectTypeItems};
} // namespace

SelectEffectTypeDialog::SelectEffectTypeDialog(TWindow *parent, COMPtr<IEffectClass> &chosen, TModule *module)
    : SelectEffectTypeDialog(parent, chosen, RegisteredKinds(), module)
{
}

SelectEffectTypeDialog::SelectEffectTypeDialog(TWindow *parent, COMPtr<IEffectClass> &chosen,
                                               std::vector<COMPtr<IEffectClass>> kinds, TModule *module)
    : TDialog(parent, kSelectEffectTypeDialog, module), mChosen(chosen), mKinds(std::move(kinds)),
      mList(new TListBox(this, SelectEffectTypeId::Kinds))
{
    mChosen.reset();
}

std::vector<COMPtr<IEffectClass>> SelectEffectTypeDialog::RegisteredKinds()
{
    std::vector<COMPtr<IEffectClass>> kinds;
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IEnumClassObjects> classes;
    // No factory or no enumerator gives an empty list rather than an error.
    if (!factory || FAILED(factory->EnumClassObjects(&EffectClass::kCategory, classes.put())) || !classes)
        return kinds;
    for (;;)
    {
        COMPtr<IZAFClassObject> next;
        ULONG fetched = 0;
        // Asks for one object at a time; any answer but S_OK with one fetched ends the loop and
        // keeps the kinds gathered so far.
        if (classes->Next(1, next.put(), &fetched) != S_OK || fetched != 1)
            return kinds;
        // A class object without the IEffectClass face is passed over and gets no row.
        if (COMPtr<IEffectClass> kind = QueryAs<IEffectClass>(next.get()))
            kinds.push_back(std::move(kind));
    }
}

void SelectEffectTypeDialog::SetupWindow()
{
    TDialog::SetupWindow();
    for (const COMPtr<IEffectClass> &kind : mKinds)
    {
        ORX::String name;
        kind->GetName(&name);
        mList->AddString(name);
    }
    mList->SetSelIndex(0);
}

void SelectEffectTypeDialog::CmOk()
{
    // Read before the list goes with the window; an empty list has no selection.
    const int selected = mList->GetSelIndex();
    // The base may leave the dialog open, so the choice is written only once it has ended with
    // IDOK.
    TDialog::CmOk();
    if (!IsModalEnded() || GetModalResult() != IDOK)
        return;
    if (selected >= 0 && static_cast<std::size_t>(selected) < mKinds.size())
        mChosen = mKinds[static_cast<std::size_t>(selected)];
}
