/*
 * Runs the property sheet for a button and gathers its edits into one undoable action. Each page
 * contributes through MakeChangeAction: the first pairs snapshots of the button's adjuster state,
 * the second swaps in edited copies of the down and up macros. The name and type controls work on
 * the button's own adjusters, whereas the macro views work on copies made when the page is built.
 * The two entry points differ in the composite action they pass: the one for a page's button also
 * announces the change to the engine's observers, so that the button bar can repaint the cell.
 */
#include "kscore/windows/ButtonProperties.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/pages/SceneCuePropertiesPage.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IKSButton.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/adjust/AdjusterAction.h"
#include "kscore/lib/windows/AdjusterComboBox.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/windows/ClientSite.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/ZafIds.h"

namespace {
constexpr DWORD kButtonEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
const DialogItem kButtonPageItems[] = {
    {"static", -1, "&Button Name:", 7, 9, 48, 8, SS_RIGHT},
    {"edit", ButtonPageId::Label, "", 55, 7, 80, 13, kButtonEditStyle},
    {"combobox", ButtonPageId::Type, "", 55, 23, 80, 87, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"static", -1, "&Type:", 9, 25, 45, 8, SS_RIGHT},
};
const DialogResource kButtonPage{"Button", 0, 0, 265, 181, WS_CHILD | WS_CAPTION, 8, kButtonPageItems};

// Both places are in dialog units and serve twice: as the frames of the empty static items below
// and, through MapDialogRect, as the positions of the macro views. They are written as origin plus
// size, so the sizes must match those in the item table.
constexpr TRect kButtonDownPlace{7, 16, 7 + 249, 16 + 98};
constexpr TRect kButtonUpPlace{7, 131, 7 + 249, 131 + 112};
const DialogItem kActionsPageItems[] = {
    {"static", -1, "Down Actions:", 7, 7, 52, 8, SS_LEFT},
    {"static", ButtonPageId::DownActions, "", kButtonDownPlace.left, kButtonDownPlace.top, 249, 98, SS_LEFT},
    {"static", -1, "Up Actions:", 7, 122, 52, 8, SS_LEFT},
    {"static", ButtonPageId::UpActions, "", kButtonUpPlace.left, kButtonUpPlace.top, 249, 112, SS_LEFT},
};
const DialogResource kActionsPage{"Actions", 0, 0, 263, 250, WS_CHILD | WS_CAPTION, 8, kActionsPageItems};

// No Apply button, no help button.
constexpr DWORD kButtonSheetFlags = 0x2000080;
const ORX::String kButtonUndoText("Modify button properties");

// "Modify Button Actions": the button's macros go from one pair to another.
class ModifyButtonActions final : public ActionBase
{
public:
    // Each pair is passed up macro first, then down. All four share one type, so the compiler will
    // not notice a swapped pair.
    ModifyButtonActions(IKSButton *button, IMacro *oldUp, IMacro *oldDown, IMacro *newUp, IMacro *newDown)
        : ActionBase(ORX::String("Modify Button Actions")), mButton(button), mOldUp(oldUp), mOldDown(oldDown),
          mNewUp(newUp), mNewDown(newDown)
    {
    }

protected:
    bool DoIt() override
    {
        mButton->SetDownAction(mNewDown.get());
        mButton->SetUpAction(mNewUp.get());
        return true;
    }
    void UndoIt() override
    {
        // An old macro is null where the button had none, and undo hands that null back to the
        // button.
        mButton->SetDownAction(mOldDown.get());
        mButton->SetUpAction(mOldUp.get());
    }

private:
    // The private destructor keeps outside code from deleting the action or placing it on the
    // stack; its lifetime goes by its reference count.
    ~ModifyButtonActions() override = default;

    // These references keep the button and both pairs of macros alive as long as the action can
    // still be done or undone, even after the sheet and its pages are gone.
    COMPtr<IKSButton> mButton;
    COMPtr<IMacro> mOldUp;
    COMPtr<IMacro> mOldDown;
    COMPtr<IMacro> mNewUp;
    COMPtr<IMacro> mNewDown;
};

COMPtr<IMacro> NewButtonMacro()
{
    // The pointer itself carries the result: it stays null when there is no factory or the
    // creation fails.
    COMPtr<IMacro> macro;
    if (IObjectFactory *factory = GetObjectFactory())
        factory->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    return macro;
}

// A copy to edit: the macro's clone, or a new empty macro where the button has none (or it cannot be
// copied), so that editing never reaches the button's own macro before OK.
COMPtr<IMacro> EditableButtonMacroOf(IMacro *macro)
{
    COMPtr<IMacro> copy;
    if (macro && SUCCEEDED(macro->Clone(copy.put())) && copy)
        return copy;
    return NewButtonMacro();
}

// With linkedCue, a third page edits the scene cue the button is linked to, when it has one.
int RunButtonSheet(TWindow *parent, IKestraneDocument *show, IKSButton *button, CompositeAction *action,
                   bool linkedCue)
{
    KSPropertySheet sheet(parent, ORX::String("Properties"), show, action, 0, false, kButtonSheetFlags);
    // The pages are created with the sheet as their parent and are not deleted here; the order of
    // creation is the order in which they are added.
    new ButtonPropertiesPage(&sheet, button);
    new ButtonActionsPage(&sheet, button, show);
    COMPtr<IUnknown> linked;
    // The cue page needs all of this to hold: the caller asked for it, the button has a linked
    // object, and that object answers to ISceneCue.
    if (linkedCue && button && SUCCEEDED(button->GetLinkedObject(linked.put())) &&
        QueryAs<ISceneCue>(linked.get()))
        new SceneCuePropertiesPage(&sheet, linked.get(), show);
    return sheet.Execute();
}
} // namespace

// Without a show or an engine mSubject stays null, and the action then works without announcing
// anything. The place is stored as page, then index, as the button bar's listener reads it.
ButtonPropertiesAction::ButtonPropertiesAction(LONG page, DWORD index, IKestraneDocument *show)
    : CompositeAction(kButtonUndoText),
      mSubject(show && show->GetLightingEngine() ? static_cast<ISubject *>(show->GetLightingEngine())
                                                 : nullptr),
      mPlace{static_cast<DWORD>(page), index}
{
}

bool ButtonPropertiesAction::DoIt()
{
    // The changes are applied before Tell, so an observer that repaints at once reads the new
    // label and state. UndoIt keeps the same order for the restored values.
    const bool done = CompositeAction::DoIt();
    Tell();
    return done;
}

void ButtonPropertiesAction::UndoIt()
{
    CompositeAction::UndoIt();
    Tell();
}

void ButtonPropertiesAction::Tell()
{
    if (mSubject)
        mSubject->Notify(ButtonChangedMsgId(), mPlace);
}

ButtonPropertiesPage::ButtonPropertiesPage(KSPropertySheet *sheet, IKSButton *button, TModule *module)
    : KSPropertyPageBase(sheet, kButtonPage, u"Button", module),
      mLabel(new ADJEdit(this, ButtonPageId::Label)),
      mType(new AdjusterComboBox(this, ButtonPageId::Type, module)), mButton(button),
      mSite(QueryAs<IAdjusterSite>(button))
{
    if (mButton)
    {
        mLabel->SetAdjuster(mButton->GetLabelAdjuster());
        mType->SetAdjuster(mButton->GetTypeAdjuster());
    }
    // The opening state is saved while the page is being built, before the user can change
    // anything through the controls; it is the "before" half of the undo action.
    if (mSite)
        mSite->SaveState(mOpening.put());
}

// The controls let their adjusters go before the button does.
ButtonPropertiesPage::~ButtonPropertiesPage()
{
    mLabel->SetAdjuster(static_cast<Adjuster *>(nullptr));
    mType->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

IAction *ButtonPropertiesPage::MakeChangeAction()
{
    COMPtr<IAdjusterSiteState> now;
    // No action results when the button has no adjuster site or either snapshot is missing, since
    // a change needs both its states.
    if (!mSite || !mOpening || FAILED(mSite->SaveState(now.put())) || !now)
        return nullptr;
    return new AdjusterSiteAction(ORX::String("Modify Button Properties"), mSite.get(), mOpening.get(),
                                  now.get());
}

ButtonActionsPage::ButtonActionsPage(KSPropertySheet *sheet, IKSButton *button, IKestraneDocument *show,
                                     TModule *module)
    : KSPropertyPageBase(sheet, kActionsPage, u"Actions", module), mButton(button), mShow(show)
{
    if (mButton)
    {
        // The originals are kept untouched for undo, next to the copies made below for editing. A
        // button without a macro gets an empty one to edit.
        mButton->GetDownAction(mOldDown.put());
        mButton->GetUpAction(mOldUp.put());
    }
    mEditedDown = EditableButtonMacroOf(mOldDown.get());
    mEditedUp = EditableButtonMacroOf(mOldUp.get());
}

ButtonActionsPage::~ButtonActionsPage() = default;

void ButtonActionsPage::SetupWindow()
{
    // The base class sets the window up first, because MapDialogRect needs an existing dialog to
    // convert dialog units to pixels.
    KSPropertyPageBase::SetupWindow();
    // The two arrays run in parallel, down before up, so mSites[0] shows the down macro and
    // mSites[1] the up macro.
    const TRect places[] = {kButtonDownPlace, kButtonUpPlace};
    IMacro *shown[] = {mEditedDown.get(), mEditedUp.get()};
    COMPtr<IDocument> document = QueryAs<IDocument>(mShow.get());
    for (int which = 0; which < 2; ++which)
        mSites[which] = CreateMacroViewSite(this, MapDialogRect(places[which]), document.get(), shown[which]);
}

IAction *ButtonActionsPage::MakeChangeAction()
{
    if (!mButton)
        return nullptr;
    // The edited copies become the button's macros and the originals go along for undo. The copies
    // are not compared with the originals, so an action results whenever there is a button.
    return new ModifyButtonActions(mButton.get(), mOldUp.get(), mOldDown.get(), mEditedUp.get(),
                                   mEditedDown.get());
}

void ShowPageButtonProperties(IKestraneDocument *show, TWindow *parent, LONG page, DWORD index,
                              IKSButton *button)
{
    // This action type carries page and index, which lets the change, its undo and its redo each
    // refresh the right cell. The linked cue page is left out here.
    COMPtr<ButtonPropertiesAction> action(new ButtonPropertiesAction(page, index, show));
    RunButtonSheet(parent, show, button, action.get(), false);
}

HRESULT ShowButtonPropertiesSheet(TWindow *parent, IKestraneDocument *show, IKSButton *button)
{
    if (!button)
        return E_INVALIDARG;
    // A plain composite action is used because the caller gives no page or index to announce. The
    // sheet's own result is not passed on: S_OK says only that it was shown.
    COMPtr<CompositeAction> action(new CompositeAction(kButtonUndoText));
    RunButtonSheet(parent, show, button, action.get(), true);
    return S_OK;
}
