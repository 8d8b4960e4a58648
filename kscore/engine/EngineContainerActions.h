#pragma once
// The undoable edits of one of the engine's object containers: adding an object at the end and removing
// the object at a position. The creator names each action. Both act on the container alone and take no
// lock: they run on the GUI thread, and the objects they move are not read by the engine pass.
//
// A container call that fails (a validator refuses, the position is past the end) makes the action say it
// did nothing, so the undo history does not keep it, and its undo then leaves the container as it is.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IContainer.h"

class EngineContainerAddItemAction final : public ActionBase
{
public:
    // Keeps a reference on the container and on the item.
    EngineContainerAddItemAction(const ORX::String &name, IContainer *container, IUnknown *item);

protected:
    ~EngineContainerAddItemAction() override;
    // Appends the item; false when there is no container or item, or the container refuses it.
    bool DoIt() override;
    // Takes the item out again: the last object of the container, as later edits have been undone first
    // (the item's own position should something else have come last). Nothing when the add had failed.
    void UndoIt() override;

private:
    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mItem;
    bool mAdded = false;
};

class EngineContainerRemoveItemAction final : public ActionBase
{
public:
    // The position is fixed now: a redo removes whatever stands there again.
    EngineContainerRemoveItemAction(const ORX::String &name, IContainer *container, DWORD position);

    // The object taken out and kept for the undo; null before a do, after a failed do and after an undo.
    IUnknown *RemovedItem() const { return mRemoved.get(); }

protected:
    ~EngineContainerRemoveItemAction() override;
    // Takes the object at the position out and keeps it alive; false, and the container unchanged, when
    // the position is past the end or empty, or the container refuses.
    bool DoIt() override;
    // Puts the kept object back at its position and lets it go; nothing when no object is kept.
    void UndoIt() override;

private:
    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mRemoved;
    DWORD mPosition;
};
