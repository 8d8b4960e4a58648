#pragma once
// "Record Sequence Step": a recorded look joins the end of one of the show's sequences as a new step with
// a name and no times of its own: it follows the sequence's times, also when they change later. The sequence
// is found by its place among the sequences of the engine's effects when the action is first done (a sequence
// made by the same recording is there by then); the sequence's own add-step action is kept from then on, so
// Redo adds the same step again. GUI thread.

#include "kscore/engine/ILightSource.h"
#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

class EngineContainers;

class RecordSequenceStepAction final : public ActionBase
{
public:
    // The containers are borrowed: they live as long as the show, whose undo history holds the action.
    RecordSequenceStepAction(EngineContainers &containers, DWORD sequence, const ORX::String &name,
                             ILightSource *look);

protected:
    ~RecordSequenceStepAction() override;
    // False when there is no such sequence.
    bool DoIt() override;
    void UndoIt() override;

private:
    COMPtr<IAction> mAdd;
    EngineContainers &mContainers;
    COMPtr<ILightSource> mLook;
    ORX::String mName;
    DWORD mSequence;
};
