#pragma once
// The undoable edits of one of the engine's object containers: adding an object at the end and removing
// the object at a position. The creator names each action. Both act on the container alone and take no
// lock: they run on the GUI thread, and the objects they move are not read by the engine pass.
//
// A container call that fails (a validator refuses, the position is past the end) makes the action say it
// did nothing, so the undo history does not keep it, and its undo then leaves the container as it is.
//
// The container may be changed directly between doing and undoing: an undo and a redo find their object,
// never a position, and put an object back among the neighbours it had; an object that has left the
// container by another road is left gone.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/ContainerPlace.h"
#include "zaf/interfaces/IContainer.h"

class EngineContainerAddItemAction final : public ActionBase
{
public:
    // Keeps a reference on the container and on the item.
    EngineContainerAddItemAction(const ORX::String &name, IContainer *container, IUnknown *item);

protected:
    ~EngineContainerAddItemAction() override;
    // Appends the item; false when there is no container or item, or the container refuses it. A redo
    // puts the item back where it stood when it was undone, and does nothing (false) when the undo found
    // it gone.
    bool DoIt() override;
    // Takes the item out again wherever it stands now. Nothing when the add had failed or the item has
    // left the container since.
    void UndoIt() override;

private:
    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> mItem;
    bool mAdded = false;
    bool mDoneOnce = false;
    // Whether the last undo took the item out, and where it stood then.
    bool mTakenOut = false;
    ContainerPlace mPlace;
};

class EngineContainerRemoveItemAction final : public ActionBase
{
public:
    // The position names the object when first done: a redo removes that object again, wherever it
    // stands.
    EngineContainerRemoveItemAction(const ORX::String &name, IContainer *container, DWORD position);

    // The object taken out and kept for the undo; null before a do, after a failed do and after an undo.
    IUnknown *RemovedItem() const { return mTakenOut ? mRemoved.get() : nullptr; }

protected:
    ~EngineContainerRemoveItemAction() override;
    // Takes the object at the position out and keeps it alive; false, and the container unchanged, when
    // the position is past the end or empty, or the container refuses. A redo takes out the same object
    // wherever it stands, and does nothing (false) when it has left the container.
    bool DoIt() override;
    // Puts the kept object back among the neighbours it had and lets it go; nothing when no object is kept.
    void UndoIt() override;

private:
    COMPtr<IContainer> mContainer;
    // The object the first do took out, found again by a redo; out of the container while mTakenOut.
    COMPtr<IUnknown> mRemoved;
    bool mTakenOut = false;
    DWORD mPosition;
    ContainerPlace mPlace;
};
