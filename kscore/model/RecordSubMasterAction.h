#pragma once
// "Record Submaster": stores a scene cue in one entry of one submaster page. When that page is the one the
// live submasters play, the entry's submaster takes the new cue at once (and the old one back on undo).
// An index outside the pages or the entries makes the action change nothing.

#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/ISubmasterPageEdits.h"
#include "zaf/client/ActionBase.h"

class RecordSubMasterAction final : public ActionBase
{
public:
    RecordSubMasterAction(ISubmasterPageEdits *engine, LONG entryIndex, LONG pageIndex, ISceneCue *newCue);

protected:
    ~RecordSubMasterAction() override;
    // Keeps the entry's cue (none when it was empty) for the undo, then puts the new one in; true.
    bool DoIt() override;
    void UndoIt() override;

private:
    COMPtr<IContainer> entries() const;
    void store(ISceneCue *cue);

    ISubmasterPageEdits *mEngine;
    LONG mPageIndex;
    LONG mEntryIndex;
    COMPtr<ISceneCue> mNewCue;
    COMPtr<ISceneCue> mPreviousCue;
};
