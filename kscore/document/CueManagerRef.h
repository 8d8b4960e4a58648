#pragma once
// The show document's hold on its cue manager: it makes the manager for the show, answers the counts and
// the first and last cue, the show's cues-locked setting, Unload, and makes the undoable edits of the cue
// list that the document runs through its undo history.

#include "kscore/document/CueManager.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"

#include <vector>

struct IKestraneDocument;

class CueManagerRef
{
public:
    // A new manager over the services; Impl() is null when the framework could not make its containers.
    CueManagerRef(IKestraneDocument *document, CueManagerServices services);
    ~CueManagerRef();
    CueManagerRef(const CueManagerRef &) = delete;
    CueManagerRef &operator=(const CueManagerRef &) = delete;

    CueManager *Impl() const { return mManager.get(); }
    ICueManager *Get() const { return mManager.get(); }
    IKestraneDocument *Document() const { return mDocument; }

    LONG GetCueCount();
    // Borrowed; null outside the list.
    ICue *GetCue(LONG index);
    ICue *GetFirstCue();
    ICue *GetLastCue();
    bool AreCuesLocked();
    void LockCues(bool locked);
    void Detach();
    // The show's Unload: drops the finished running cues.
    void Unload();

    // The undoable edits of the cue list, for the document to run.
    // Every cue renumbered 1, 2, 3 ...
    COMPtr<IAction> MakeRenumberAllCuesAction();
    COMPtr<IAction> MakeRenumberCuesAction(LONG first, LONG end, LONG start, LONG step);
    // A new cue of the class at the index, numbered between its neighbours (none made when no number fits).
    COMPtr<IAction> MakeNewCueAction(LONG index, ICueClass *cueClass);
    COMPtr<IAction> MakeInsertCueAtAction(LONG index, ICue *cue);
    // The cue where its number belongs, replacing a cue of the same number.
    COMPtr<IAction> MakeInsertCueByNumberAction(ICue *cue);
    // Positions in ascending order.
    COMPtr<IAction> MakeDeleteCuesAction(std::vector<DWORD> indices);
    COMPtr<IAction> MakeMoveCueAction(LONG index, LONG delta);

private:
    IKestraneDocument *mDocument;
    COMPtr<CueManager> mManager;
};
