#pragma once
// The undoable actions that containers make of their own changes: inserting an object, removing a
// position and reordering. Each keeps its container (and the objects it needs) alive while it lives.
// DoIt answers what the container answered, so a change the container refuses is not recorded.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IContainer.h"
#include "zafcore/containers/Index.h"

#include <vector>

class ContainerInsertItemAction final : public ActionBase
{
public:
    // Position -1 inserts at the end, fixed when first done so that Redo uses the same place.
    ContainerInsertItemAction(const ORX::String &name, IContainer *container, LONG position,
                              IUnknown *object);

private:
    bool DoIt() override;
    // Deletes the position again.
    void UndoIt() override;

    LONG mPosition;
    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mObject;
};

class ContainerRemoveItemAction final : public ActionBase
{
public:
    ContainerRemoveItemAction(const ORX::String &name, IContainer *container, DWORD position);

private:
    // Takes the object out of the position and keeps it.
    bool DoIt() override;
    // Puts the kept object back at the position.
    void UndoIt() override;

    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mRemoved;
    DWORD mPosition;
};

class OrganizeContainerAction final : public ActionBase
{
public:
    // The container's index shows its objects; the count objects (their identities) are the new order.
    OrganizeContainerAction(const ORX::String &name, IContainer *container, Index &index, DWORD count,
                            IUnknown *const *objects);

private:
    // Remembers the order the container shows, then shows the new one (one reset).
    bool DoIt() override;
    // Shows the remembered order again (one reset).
    void UndoIt() override;

    COMPtr<IContainer> mContainer;
    Index &mIndex;
    std::vector<COMPtr<IUnknown>> mNewOrder;
    std::vector<COMPtr<IUnknown>> mPreviousOrder;
};
