#pragma once

#include "latticor/CellData.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjuster.h"

// A grid cell bound to one adjuster: shows its text and turns a typed text into one undoable action.
class AdjusterCellData final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    AdjusterCellData(IExecutor *executor, IAdjuster *adjuster);

    ORX::String GetString() override;
    // A text the adjuster refuses or that changes nothing makes no action and leaves no undo step.
    void SetString(const ORX::String &text) override;

private:
    COMPtr<IAdjuster> mAdjuster;
    COMPtr<IExecutor> mExecutor;
};
