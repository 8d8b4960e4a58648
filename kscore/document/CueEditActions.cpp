/*
 * Edits the cue container that the manager hands out, and the numbers in the cues' information, so
 * that each edit can be taken back. Edits that shift positions note the playing cues first and
 * have the manager look them up afterwards, since it knows them by index. What Undo needs is
 * gathered in the constructor or in DoIt, so UndoIt expects the list as DoIt left it. Without a
 * list or a cue to work on, DoIt changes nothing and still returns true.
 */
#include "kscore/document/CueEditActions.h"

#include "kscore/document/IKestraneDocument.h"

namespace {
COMPtr<ICueInformation> InformationOf(ICue *cue)
{
    COMPtr<ICueInformation> information;
    if (!cue || FAILED(cue->GetCueInformation(information.put())))
        information.reset();
    return information;
}

LONG NumberOf(ICue *cue)
{
    COMPtr<ICueInformation> information = InformationOf(cue);
    return information ? information->GetNumber() : 0;
}

void SetNumberOf(ICue *cue, LONG number)
{
    if (COMPtr<ICueInformation> information = InformationOf(cue))
        information->SetNumber(number);
}

COMPtr<IContainer> CuesOf(CueManager &manager)
{
    COMPtr<IContainer> cues;
    if (FAILED(manager.GetCues(cues.put())))
        cues.reset();
    return cues;
}
} // namespace

// The old numbers are read here and not in DoIt, so a redo does not overwrite them. Their count
// also stands for the range: first 2 and end 5 store three numbers, for positions 2, 3 and 4.
RenumberCuesAction::RenumberCuesAction(CueManager &manager, LONG first, LONG end, LONG start, LONG step)
    : ActionBase("Renumber Cues"), mManager(&manager), mFirst(first), mStart(start), mStep(step)
{
    for (LONG i = first; i < end; ++i)
        mOldNumbers.push_back(NumberOf(manager.GetCue(i)));
}

bool RenumberCuesAction::DoIt()
{
    LONG number = mStart;
    for (std::size_t k = 0; k < mOldNumbers.size(); ++k, number += mStep)
        SetNumberOf(mManager->GetCue(mFirst + static_cast<LONG>(k)), number);
    announceRenumbered();
    return true;
}

void RenumberCuesAction::UndoIt()
{
    for (std::size_t k = 0; k < mOldNumbers.size(); ++k)
        SetNumberOf(mManager->GetCue(mFirst + static_cast<LONG>(k)), mOldNumbers[k]);
    announceRenumbered();
}

void RenumberCuesAction::announceRenumbered()
{
    // A cue's information keeps its number without telling anyone: the list's observers (the cue list
    // window among them) hear of each renumbered cue as a change of that item of the list.
    COMPtr<IContainer> cues = CuesOf(*mManager.get());
    if (!cues)
        return;
    for (std::size_t k = 0; k < mOldNumbers.size(); ++k)
        cues->NotifyChanged(static_cast<DWORD>(mFirst + static_cast<LONG>(k)), 0);
}

InsertCueAction::InsertCueAction(CueManager &manager, LONG index, ICue *cue, bool replace)
    : ActionBase("Insert Cue"), mManager(&manager), mIndex(index), mCue(cue), mReplace(replace)
{
}

// The number is asked for before the cue is made, so a position without a free number creates no
// cue. The caller gets an action either way and learns from Cue() whether it carries one.
COMPtr<InsertCueAction> InsertCueAction::NewCueAt(IKestraneDocument *document, CueManager &manager,
                                                  LONG index, ICueClass *cueClass)
{
    LONG number = 0;
    COMPtr<ICue> cue;
    if (manager.SuggestNumber(index, &number) && cueClass &&
        SUCCEEDED(cueClass->CreateCue(document, cue.put())) && cue)
        SetNumberOf(cue.get(), number);
    else
        cue.reset();
    return COMPtr<InsertCueAction>(new InsertCueAction(manager, index, cue.get(), false));
}

// The number is settled once, here, so a redo inserts the cue with the same one. If no good number
// is suggested, the cue keeps the one it came with.
COMPtr<InsertCueAction> InsertCueAction::CueAt(CueManager &manager, LONG index, ICue *cue)
{
    LONG number = 0;
    if (cue && !manager.NumberFitsAt(index, NumberOf(cue)) && manager.SuggestNumber(index, &number))
        SetNumberOf(cue, number);
    return COMPtr<InsertCueAction>(new InsertCueAction(manager, index, cue, false));
}

// Relies on ascending numbers. In 100, 200, 300 the number 200 gives index 1 and replaces that
// cue, while 250 gives index 2 and pushes 300 back.
COMPtr<InsertCueAction> InsertCueAction::CueByNumber(CueManager &manager, ICue *cue)
{
    const LONG number = NumberOf(cue);
    return COMPtr<InsertCueAction>(new InsertCueAction(manager, manager.FindInsertIndex(number), cue,
                                                       manager.FindCue(number) != nullptr));
}

bool InsertCueAction::DoIt()
{
    COMPtr<IContainer> cues = CuesOf(*mManager.get());
    if (!mCue || !cues)
        return true;
    const CueManager::PlayingCues playing = mManager->GetPlayingCues();
    // After the last cue: the place it takes is the one Undo empties again.
    if (mIndex == -1)
    {
        DWORD count = 0;
        cues->GetCount(&count);
        mIndex = static_cast<LONG>(count);
    }
    // The old cue leaves first, so the new one lands on exactly its index; mReplaced keeps it
    // alive for Undo.
    if (mReplace)
    {
        COMPtr<IUnknown> replaced;
        cues->Detach(static_cast<DWORD>(mIndex), replaced.put());
        mReplaced = QueryAs<ICue>(replaced.get());
    }
    cues->InsertAt(mIndex, mCue.get());
    mManager->FindPlayingCues(playing);
    return true;
}

void InsertCueAction::UndoIt()
{
    COMPtr<IContainer> cues = CuesOf(*mManager.get());
    if (!mCue || !cues)
        return;
    const CueManager::PlayingCues playing = mManager->GetPlayingCues();
    DWORD count = 0;
    cues->GetCount(&count);
    // The index is still -1 if DoIt never resolved it, and as a DWORD that would be a huge
    // position.
    if (mIndex != -1 && static_cast<DWORD>(mIndex) < count)
        cues->Delete(static_cast<DWORD>(mIndex));
    if (mReplaced)
        cues->InsertAt(mIndex, mReplaced.get());
    mManager->FindPlayingCues(playing);
}

DeleteCuesAction::DeleteCuesAction(CueManager &manager, std::vector<DWORD> indices)
    : ActionBase("Delete Cues"), mManager(&manager), mIndices(std::move(indices))
{
}

bool DeleteCuesAction::DoIt()
{
    COMPtr<IContainer> cues = CuesOf(*mManager.get());
    if (!cues)
        return true;
    // Filled afresh on a redo, and before anything is deleted: these references keep the cues
    // alive, and entry k belongs to mIndices[k].
    mDeleted.clear();
    for (DWORD index : mIndices)
        mDeleted.emplace_back(mManager->GetCue(static_cast<LONG>(index)));
    if (mIndices.empty())
        return true;
    const CueManager::PlayingCues playing = mManager->GetPlayingCues();
    // From the back, so positions still to come do not shift: deleting 1 first would turn 3 into
    // 2.
    for (auto index = mIndices.rbegin(); index != mIndices.rend(); ++index)
        cues->Delete(*index);
    mManager->FindPlayingCues(playing);
    return true;
}

void DeleteCuesAction::UndoIt()
{
    COMPtr<IContainer> cues = CuesOf(*mManager.get());
    if (!cues)
        return;
    const CueManager::PlayingCues playing = mManager->GetPlayingCues();
    // From the front: A B C D E without 1 and 3 is A C E; B at 1 gives A B C E, then D at 3
    // restores the order.
    for (std::size_t k = 0; k < mIndices.size() && k < mDeleted.size(); ++k)
        cues->InsertAt(static_cast<LONG>(mIndices[k]), mDeleted[k].get());
    mManager->FindPlayingCues(playing);
}

MoveCueAction::MoveCueAction(CueManager &manager, LONG index, LONG delta)
    : ActionBase("Move Cue"), mManager(&manager), mIndex(index), mDelta(delta)
{
}

// The target counts in the list without the moved cue: B taken from A B C D and put at 2 gives A C
// B D. Renumbering comes last because it reads the new neighbours.
void MoveCueAction::move(LONG from, LONG to)
{
    COMPtr<IContainer> cues = CuesOf(*mManager.get());
    COMPtr<IUnknown> cue;
    const CueManager::PlayingCues playing = mManager->GetPlayingCues();
    if (!cues || FAILED(cues->Detach(static_cast<DWORD>(from), cue.put())) || !cue)
        return;
    cues->InsertAt(to, cue.get());
    mManager->FindPlayingCues(playing);
    mManager->SetMode(to);
    mManager->RenumberCues(to);
}

bool MoveCueAction::DoIt()
{
    mNumber = NumberOf(mManager->GetCue(mIndex));
    move(mIndex, mIndex + mDelta);
    return true;
}

void MoveCueAction::UndoIt()
{
    // Moving back renumbers the cue as well, so its old number has to be written afterwards.
    move(mIndex + mDelta, mIndex);
    SetNumberOf(mManager->GetCue(mIndex), mNumber);
}
