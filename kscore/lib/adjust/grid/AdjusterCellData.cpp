#include "kscore/lib/adjust/grid/AdjusterCellData.h"

AdjusterCellData::AdjusterCellData(IExecutor *executor, IAdjuster *adjuster)
    : mAdjuster(adjuster), mExecutor(executor)
{
}

ORX::String AdjusterCellData::GetString()
{
    ORX::String text;
    if (mAdjuster)
        mAdjuster->GetText(&text);
    return text;
}

void AdjusterCellData::SetString(const ORX::String &text)
{
    if (!mAdjuster || !mExecutor)
        return;
    // Held while the executor runs it, so an action the executor does not keep still goes.
    COMPtr<IAction> action(mAdjuster->MakeSetTextAction(text, 0));
    if (action)
        mExecutor->Execute(action.get());
}
