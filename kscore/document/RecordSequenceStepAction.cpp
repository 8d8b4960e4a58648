/*
 * Makes the adding of a recorded look to a sequence undoable by wrapping the sequence's own
 * add-step action. The first successful DoIt builds that inner action and keeps it, and from then
 * on DoIt and UndoIt only run it forwards and backwards.
 */
#include "kscore/document/RecordSequenceStepAction.h"

#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/Sequence.h"

RecordSequenceStepAction::RecordSequenceStepAction(EngineContainers &containers, DWORD sequence,
                                                   const ORX::String &name, ILightSource *look)
    : ActionBase("Record Sequence Step"), mContainers(containers), mLook(look), mName(name),
      mSequence(sequence)
{
    SetDiagnosticName("RecordSequenceStepAction");
}

RecordSequenceStepAction::~RecordSequenceStepAction() = default;

bool RecordSequenceStepAction::DoIt()
{
    if (!mAdd)
    {
        auto *sequence = dynamic_cast<Sequence *>(mContainers.GetSequence(mSequence));
        // mAdd stays null on this way out, so a later DoIt looks for the sequence again.
        if (!sequence || !mLook)
            return false;
        // The step gives no time of its own: set to the sequence's times, it follows them from now on.
        DWORD first = 0, up = 0, down = 0;
        sequence->GetTiming(&first, &up, &down);
        // The position -1 stands for the end of the sequence.
        mAdd = sequence->CreateAddStepAction(-1, mName, first, up, down, mLook.get());
        if (!mAdd)
            return false;
    }
    SHORT flags = 0;
    mAdd->Execute(&flags);
    return true;
}

void RecordSequenceStepAction::UndoIt()
{
    SHORT flags = 0;
    // Null when DoIt never succeeded, and then there is nothing to take back.
    if (mAdd)
        mAdd->Undo(&flags);
}
