#pragma once
// "Set channel names": the listed channels take the new names, pair by pair until either list ends; a
// channel the map does not lay out is skipped. Naming a channel can rename its lights, so undo gives back
// both the channels' names and the names their lights had when the action was made. GUI thread.

#include "kscore/engine/Mimic.h"
#include "kscore/engine/PatchEdits.h"
#include "zaf/client/ActionBase.h"

#include <vector>

class SetChannelNamesAction final : public ActionBase
{
public:
    // Takes the present names, then tells the mimic's observers.
    SetChannelNamesAction(PatchEdits &edits, Mimic &mimic, const std::vector<DWORD> &channels,
                          const std::vector<ORX::String> &names);

protected:
    ~SetChannelNamesAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    PatchEdits &mEdits;
    Mimic &mMimic;
    std::vector<DWORD> mChannels;
    std::vector<ORX::String> mNames;
    // One per channel; the empty text for a channel the map does not lay out.
    std::vector<ORX::String> mOldNames;
    // The lights on the channels, in the engine's listing order.
    std::vector<ORX::String> mOldLightNames;
};
