#pragma once
// The undoable edits of a show's cue list, made by the show's cue-manager reference and run through the
// show's undo history: renumbering, inserting one cue, deleting cues and moving one cue. Cue numbers are
// hundredths (100 is cue 1). Each action holds the cues it carries for as long as it lives.
//
// An edit that moves cues, and its undo, finds the loaded and live cues again by what they are, not by
// where they stood: Go after a cue was inserted before the loaded one still starts the loaded one.

#include "kscore/document/CueManager.h"
#include "zaf/client/ActionBase.h"

#include <vector>

struct IKestraneDocument;

// "Renumber Cues": the cues first..end-1 take start, start + step, ...; Undo gives back their numbers.
class RenumberCuesAction final : public ActionBase
{
public:
    RenumberCuesAction(CueManager &manager, LONG first, LONG end, LONG start, LONG step);

private:
    bool DoIt() override;
    void UndoIt() override;
    void announceRenumbered();

    COMPtr<CueManager> mManager;
    LONG mFirst;
    LONG mStart;
    LONG mStep;
    std::vector<LONG> mOldNumbers;
};

// "Insert Cue": one cue into the list. Made for a new cue of a class at a position (none when no number
// fits there: the action then does nothing), for a given cue at a position (it keeps its number where it
// fits, else takes the suggested one when that is good), or for a given cue by its number (a cue of the
// same number is replaced, and Undo puts it back). Index -1 puts the cue after the last one.
class InsertCueAction final : public ActionBase
{
public:
    static COMPtr<InsertCueAction> NewCueAt(IKestraneDocument *document, CueManager &manager, LONG index,
                                            ICueClass *cueClass);
    static COMPtr<InsertCueAction> CueAt(CueManager &manager, LONG index, ICue *cue);
    static COMPtr<InsertCueAction> CueByNumber(CueManager &manager, ICue *cue);

    // The cue the action inserts; null when none could be made.
    ICue *Cue() const { return mCue.get(); }

private:
    InsertCueAction(CueManager &manager, LONG index, ICue *cue, bool replace);

    bool DoIt() override;
    void UndoIt() override;

    COMPtr<CueManager> mManager;
    LONG mIndex;
    COMPtr<ICue> mCue;
    COMPtr<ICue> mReplaced;
    bool mReplace;
};

// "Delete Cues": the cues at the ascending positions; the loaded cue stays loaded where it survives.
class DeleteCuesAction final : public ActionBase
{
public:
    DeleteCuesAction(CueManager &manager, std::vector<DWORD> indices);

private:
    bool DoIt() override;
    void UndoIt() override;

    COMPtr<CueManager> mManager;
    std::vector<DWORD> mIndices;
    std::vector<COMPtr<ICue>> mDeleted;
};

// "Move Cue": the cue moves by delta and takes a number between its new neighbours; Undo moves it back
// and gives it back the number it had.
class MoveCueAction final : public ActionBase
{
public:
    MoveCueAction(CueManager &manager, LONG index, LONG delta);

private:
    bool DoIt() override;
    void UndoIt() override;
    void move(LONG from, LONG to);

    COMPtr<CueManager> mManager;
    LONG mIndex;
    LONG mDelta;
    LONG mNumber = 0;
};
