#pragma once
// The show document's hold on its cue manager: it makes the manager for the show, answers the counts and
// the first and last cue, the show's cues-locked setting, Unload, and makes the undoable edits of the cue
// list that the document runs through its undo history.

#include "kscore/document/CueManager.h"
#include "platform/com/COMPtr.h"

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

private:
    IKestraneDocument *mDocument;
    COMPtr<CueManager> mManager;
};
