/*
 * Fronts one cue manager for the show document: questions about the list and its lock are
 * forwarded to the manager, and each edit is handed back as an action bound to that manager for
 * the document to run. A missing manager is tolerated throughout: the list then reads as empty and
 * unlocked, the commands do nothing and the edits come back null.
 */
#include "kscore/document/CueManagerRef.h"

#include "kscore/document/CueEditActions.h"

CueManagerRef::CueManagerRef(IKestraneDocument *document, CueManagerServices services)
    : mDocument(document), mManager(CueManager::Create(std::move(services)))
{
}

CueManagerRef::~CueManagerRef() = default;

LONG CueManagerRef::GetCueCount()
{
    COMPtr<IContainer> cues;
    DWORD count = 0;
    // The count stays 0 when there is no manager or it gives no list, which makes GetFirstCue and
    // GetLastCue return null without asking for an index.
    if (mManager && SUCCEEDED(mManager->GetCues(cues.put())) && cues)
        cues->GetCount(&count);
    return static_cast<LONG>(count);
}

ICue *CueManagerRef::GetCue(LONG index)
{
    return mManager ? mManager->GetCue(index) : nullptr;
}

ICue *CueManagerRef::GetFirstCue()
{
    return GetCueCount() > 0 ? GetCue(0) : nullptr;
}

ICue *CueManagerRef::GetLastCue()
{
    const LONG count = GetCueCount();
    return count > 0 ? GetCue(count - 1) : nullptr;
}

bool CueManagerRef::AreCuesLocked()
{
    SHORT locked = 0;
    if (mManager)
        mManager->GetCuesLocked(&locked);
    return locked != 0;
}

void CueManagerRef::LockCues(bool locked)
{
    // True is written as -1, the COM VARIANT_TRUE, while AreCuesLocked takes any non-zero value as
    // locked.
    if (mManager)
        mManager->SetCuesLocked(locked ? -1 : 0);
}

void CueManagerRef::Detach()
{
    if (mManager)
        mManager->Detach();
}

void CueManagerRef::Unload()
{
    if (mManager)
        mManager->PurgeFinishedCues();
}

COMPtr<IAction> CueManagerRef::MakeRenumberAllCuesAction()
{
    // Stored numbers count in hundredths, so start 100 and step 100 give 100, 200, 300 for cues 1,
    // 2, 3. The end is exclusive: the count itself is passed.
    return MakeRenumberCuesAction(0, GetCueCount(), 100, 100);
}

COMPtr<IAction> CueManagerRef::MakeRenumberCuesAction(LONG first, LONG end, LONG start, LONG step)
{
    if (!mManager)
        return {};
    return COMPtr<IAction>(new RenumberCuesAction(*mManager.get(), first, end, start, step));
}

COMPtr<IAction> CueManagerRef::MakeNewCueAction(LONG index, ICueClass *cueClass)
{
    if (!mManager)
        return {};
    return COMPtr<IAction>(InsertCueAction::NewCueAt(mDocument, *mManager.get(), index, cueClass).get());
}

COMPtr<IAction> CueManagerRef::MakeInsertCueAtAction(LONG index, ICue *cue)
{
    if (!mManager)
        return {};
    return COMPtr<IAction>(InsertCueAction::CueAt(*mManager.get(), index, cue).get());
}

COMPtr<IAction> CueManagerRef::MakeInsertCueByNumberAction(ICue *cue)
{
    if (!mManager)
        return {};
    return COMPtr<IAction>(InsertCueAction::CueByNumber(*mManager.get(), cue).get());
}

COMPtr<IAction> CueManagerRef::MakeDeleteCuesAction(std::vector<DWORD> indices)
{
    if (!mManager)
        return {};
    return COMPtr<IAction>(new DeleteCuesAction(*mManager.get(), std::move(indices)));
}

COMPtr<IAction> CueManagerRef::MakeMoveCueAction(LONG index, LONG delta)
{
    if (!mManager)
        return {};
    return COMPtr<IAction>(new MoveCueAction(*mManager.get(), index, delta));
}
