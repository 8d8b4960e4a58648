#pragma once
// The undoable actions that containers make of their own changes: inserting an object, removing a
// position and reordering. Each keeps its container (and the objects it needs) alive while it lives.
// DoIt answers what the container answered, so a change the container refuses is not recorded.
//
// The container may be changed directly between doing and undoing (a step deleted or moved at once, an
// object appended): an undo and a redo find their object, never a position, and put an object back among
// the neighbours it had. An object that has left the container by another road is left gone.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/ContainerPlace.h"
#include "zaf/interfaces/IContainer.h"
#include "zafcore/containers/Index.h"

#include <vector>

class ContainerInsertItemAction final : public ActionBase
{
public:
    // Position -1 inserts at the end.
    ContainerInsertItemAction(const ORX::String &name, IContainer *container, LONG position,
                              IUnknown *object);

private:
    // First the object at the position; a redo puts it back where it stood when it was undone, and does
    // nothing (false) when that undo found it gone.
    bool DoIt() override;
    // Takes the object out wherever it stands now; nothing when it is no longer in the container.
    void UndoIt() override;

    LONG mPosition;
    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mObject;
    bool mDoneOnce = false;
    // Whether the last undo took the object out, and where it stood then.
    bool mTakenOut = false;
    ContainerPlace mPlace;
};

class ContainerRemoveItemAction final : public ActionBase
{
public:
    ContainerRemoveItemAction(const ORX::String &name, IContainer *container, DWORD position);

private:
    // First takes the object at the position out and keeps it; a redo takes the same object out wherever
    // it stands, and does nothing (false) when it is no longer in the container.
    bool DoIt() override;
    // Puts the kept object back among the neighbours it had; nothing when the last do took nothing out.
    void UndoIt() override;

    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mRemoved;
    DWORD mPosition;
    bool mDoneOnce = false;
    bool mTakenOut = false;
    ContainerPlace mPlace;
};

class OrganizeContainerAction final : public ActionBase
{
public:
    // The container's index shows its objects; the count objects (their identities) are the new order.
    OrganizeContainerAction(const ORX::String &name, IContainer *container, Index &index, DWORD count,
                            IUnknown *const *objects);

private:
    // Remembers the order the container shows, then shows the new one (one reset). A redo after direct
    // changes orders the objects still shown as the new order has them; objects come since keep their
    // positions.
    bool DoIt() override;
    // Shows the remembered order again (one reset), in the same way for the objects still shown.
    void UndoIt() override;

    COMPtr<IContainer> mContainer;
    Index &mIndex;
    std::vector<COMPtr<IUnknown>> mNewOrder;
    std::vector<COMPtr<IUnknown>> mPreviousOrder;
    bool mDoneOnce = false;
};
