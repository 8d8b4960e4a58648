/*
 * Opens a property sheet for one entry of the loaded submaster page and gathers its changes into
 * one undoable action. ShowSubMasterProperties finds the entry, then builds a sheet with a name
 * page and an effects page around a SubMasterPropertiesAction. The name edit works on the entry
 * through its adjuster, so the page remembers the opening name and turns the difference into a
 * rename action. After each do or undo the composite notifies the engine's listeners.
 */
#include "kscore/windows/SubMasterProperties.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/document/cues/pages/EffectsPropertiesPage.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/owl/ModalService.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IContainer.h"

#include <string>

namespace {
const DialogItem kSubMasterSceneItems[] = {
    {"static", -1, "&Name:", 7, 9, 48, 8, SS_RIGHT},
    {"edit", SubMasterScenePageId::Name, "", 55, 7, 80, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
// WS_CHILD because the property sheet hosts this page.
const DialogResource kSubMasterScenePage{"Submaster scene",   0, 0, 265, 181, WS_CHILD | WS_CAPTION, 8,
                                         kSubMasterSceneItems};
const ORX::String kSubMasterCaption("Kestrane");
// No Apply button, no help button.
constexpr DWORD kSubMasterSheetFlags = 0x2000080;

// The entry's name goes from one text to another.
class RenameEntryAction final : public ActionBase
{
public:
    RenameEntryAction(ICueInformation *cue, const ORX::String &before, const ORX::String &after)
        : ActionBase(ORX::String("Modify Submaster Scene Properties")), mCue(cue), mBefore(before),
          mAfter(after)
    {
    }

protected:
    bool DoIt() override
    {
        // The name was already read back from the cue when the page made this action, so the first
        // run sets the same text again; it matters for a redo.
        mCue->SetName(mAfter);
        return true;
    }
    void UndoIt() override { mCue->SetName(mBefore); }

private:
    // Private, so the action cannot live on the stack or be deleted directly; its reference count
    // ends it.
    ~RenameEntryAction() override = default;

    // Keeps the cue alive for as long as the action can still be undone or redone.
    COMPtr<ICueInformation> mCue;
    ORX::String mBefore;
    ORX::String mAfter;
};

// Asks a cue for its information object first and falls back to the entry's own interface. The
// result is null when neither gives one, which the caller has to test.
COMPtr<ICueInformation> EntryInformationOf(IUnknown *entry)
{
    COMPtr<ICueInformation> information;
    if (COMPtr<ICue> cue = QueryAs<ICue>(entry))
        cue->GetCueInformation(information.put());
    if (!information)
        information = QueryAs<ICueInformation>(entry);
    return information;
}
} // namespace

// Without a show or an engine mSubject stays null and Tell does nothing.
SubMasterPropertiesAction::SubMasterPropertiesAction(LONG page, DWORD index, IKestraneDocument *show)
    : CompositeAction(ORX::String("Modify Sub Master Cue Properties")),
      mSubject(show && show->GetLightingEngine() ? static_cast<ISubject *>(show->GetLightingEngine())
                                                 : nullptr),
      mPage(page), mIndex(index)
{
}

bool SubMasterPropertiesAction::DoIt()
{
    // The collected changes run before Tell, so listeners that read the entry find its new state.
    // They are told even when the composite reports failure.
    const bool done = CompositeAction::DoIt();
    Tell();
    return done;
}

void SubMasterPropertiesAction::UndoIt()
{
    // Same order as in DoIt: listeners hear of it once the old values are back.
    CompositeAction::UndoIt();
    Tell();
}

void SubMasterPropertiesAction::Tell()
{
    if (mSubject)
        mSubject->Notify(SubMasterChangedMsgId(), nullptr);
}

SubMasterScenePage::SubMasterScenePage(KSPropertySheet *sheet, ICueInformation *cue, TModule *module)
    : KSPropertyPageBase(sheet, kSubMasterScenePage, u"Scene", module),
      mName(new ADJEdit(this, SubMasterScenePageId::Name)), mCue(cue)
{
    if (mCue)
    {
        // Taken before the edit gets the adjuster, so it is the name from before any typing and
        // the one an undo restores.
        mCue->GetName(&mOpeningName);
        mName->SetAdjuster(mCue->GetNameAdjuster());
    }
}

// The edit lets its adjuster go before the cue does.
SubMasterScenePage::~SubMasterScenePage()
{
    mName->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

IAction *SubMasterScenePage::MakeChangeAction()
{
    if (!mCue)
        return nullptr;
    ORX::String now;
    // Typing has reached the cue through the adjuster, so the cue itself holds the final name.
    mCue->GetName(&now);
    return new RenameEntryAction(mCue.get(), mOpeningName, now);
}

void ShowSubMasterProperties(TWindow *parent, IKestraneDocument *show, LONG page, DWORD index)
{
    LightingEngine *engine = show ? show->GetLightingEngine() : nullptr;
    // The entry is looked up on the page loaded now; the page argument is just passed on to the
    // action.
    ISubMasterPage *loaded = engine ? engine->Face().GetCurrentSubmasterPage() : nullptr;
    const HWND owner = parent ? parent->GetHandle() : nullptr;
    if (!loaded)
    {
        MessageBox(owner, ORX::String("No submaster page is currently loaded"), kSubMasterCaption, MB_OK);
        return;
    }
    COMPtr<IContainer> entries;
    loaded->GetEntries(entries.put());
    // count stays 0 without a container, so the index test below also keeps a null entries from
    // being used.
    DWORD count = 0;
    if (entries)
        entries->GetCount(&count);
    COMPtr<ISceneCue> entry;
    if (index < count)
        entries->GetItemAs(index, ISceneCue::iid, entry.putVoid());
    COMPtr<ICueInformation> information = EntryInformationOf(entry.get());
    // Covers an index past the end, an item that is no scene cue and an entry without information.
    if (!entry || !information)
    {
        MessageBox(owner,
                   ORX::String("No submaster scene is recorded on ") +
                       ORX::String(std::to_string(index + 1ull)),
                   kSubMasterCaption, MB_OK);
        return;
    }
    COMPtr<SubMasterPropertiesAction> action(new SubMasterPropertiesAction(page, index, show));
    // Declared after the action, so the sheet is destroyed before this reference to the action is
    // let go.
    KSPropertySheet sheet(parent, ORX::String("Properties"), show, action.get(), 0, false,
                          kSubMasterSheetFlags);
    // Attaches itself to the sheet through its constructor, so no pointer is kept here.
    new SubMasterScenePage(&sheet, information.get());
    COMPtr<IScene> scene;
    entry->GetScene(scene.put());
    CreateEffectsPropertiesPage(&sheet, scene.get(), show);
    // Runs modally, while the entry, its information and the scene are still held by the locals
    // above.
    sheet.Execute();
}
