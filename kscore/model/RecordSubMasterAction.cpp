/*
 * Swaps a cue into a submaster page entry and back again. DoIt saves the cue it finds and stores
 * the new one; UndoIt stores the saved one. Both look the page's list up afresh through entries,
 * and the engine is a plain pointer that must outlive the action.
 */
#include "kscore/model/RecordSubMasterAction.h"

RecordSubMasterAction::RecordSubMasterAction(ISubmasterPageEdits *engine, LONG entryIndex, LONG pageIndex,
                                             ISceneCue *newCue)
    : ActionBase("Record Submaster"), mEngine(engine), mPageIndex(pageIndex), mEntryIndex(entryIndex),
      mNewCue(newCue)
{
    SetDiagnosticName("RecordSubMasterAction");
}

RecordSubMasterAction::~RecordSubMasterAction() = default;

COMPtr<IContainer> RecordSubMasterAction::entries() const
{
    COMPtr<IContainer> list;
    IContainer *pages = mEngine->GetSubmasterPageContainer();
    COMPtr<ISubMasterPage> page;
    if (!pages || mPageIndex < 0 ||
        FAILED(pages->GetItemAs(static_cast<DWORD>(mPageIndex), ISubMasterPage::iid, page.putVoid())) ||
        !page)
        return list;
    page->GetEntries(list.put());
    return list;
}

void RecordSubMasterAction::store(ISceneCue *cue)
{
    COMPtr<IContainer> list = entries();
    // The sign test comes before the cast, which would turn -1 into 4294967295. Replace comes
    // before the reload, so the entry already holds the cue by then.
    if (!list || mEntryIndex < 0 || FAILED(list->Replace(static_cast<DWORD>(mEntryIndex), cue)))
        return;
    if (mEngine->GetCurrentSubmasterPageIndex() == mPageIndex)
        mEngine->ReloadSubmaster(static_cast<DWORD>(mEntryIndex));
}

bool RecordSubMasterAction::DoIt()
{
    // Without this, a redo on an entry that is now empty could keep the cue saved by the earlier
    // run.
    mPreviousCue.reset();
    if (COMPtr<IContainer> list = entries(); list && mEntryIndex >= 0)
        list->GetItemAs(static_cast<DWORD>(mEntryIndex), ISceneCue::iid, mPreviousCue.putVoid());
    store(mNewCue.get());
    return true;
}

void RecordSubMasterAction::UndoIt()
{
    // For an entry that was empty the saved cue is null, and null is what goes back in.
    store(mPreviousCue.get());
}
