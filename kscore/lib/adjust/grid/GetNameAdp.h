#pragma once

#include "latticor/CellData.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/INameableObject.h"

// A grid cell over the name of a container's item at one position: shows the name and renames the item
// through one undoable action.
class GetNameAdp final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    GetNameAdp(IExecutor *executor, IContainer *container, std::uint32_t index);

    // The empty text when the position holds no nameable item.
    ORX::String GetString() override;
    // The item's own name again makes no action: an editor that closes unchanged leaves no undo step.
    void SetString(const ORX::String &text) override;

private:
    COMPtr<INameableObject> item() const;

    COMPtr<IExecutor> mExecutor;
    COMPtr<IContainer> mContainer;
    std::uint32_t mIndex;
};
