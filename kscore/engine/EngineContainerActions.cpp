#include "kscore/engine/EngineContainerActions.h"

namespace {

// The object's identity, which is what a container keeps and compares.
COMPtr<IUnknown> KeptIdentity(IUnknown *object)
{
    COMPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, identity.putVoid());
    return identity;
}

} // namespace

// ---- Adding ----

EngineContainerAddItemAction::EngineContainerAddItemAction(const ORX::String &name, IContainer *container,
                                                           IUnknown *item)
    : ActionBase(name), mContainer(container), mItem(KeptIdentity(item))
{
    SetDiagnosticName("EngineContainerAddItemAction");
}

EngineContainerAddItemAction::~EngineContainerAddItemAction() = default;

bool EngineContainerAddItemAction::DoIt()
{
    if (!mContainer || !mItem)
        return false;
    if (mDoneOnce)
    {
        // A redo: only an item this action's undo took out comes back, and only once.
        if (!mTakenOut || PositionOfObject(mContainer.get(), mItem.get()) >= 0)
            return false;
        mTakenOut = false;
        mAdded = SUCCEEDED(mContainer->InsertAt(PositionFor(mContainer.get(), mPlace), mItem.get()));
        return mAdded;
    }
    mAdded = SUCCEEDED(mContainer->Append(mItem.get()));
    mDoneOnce = mAdded;
    return mAdded;
}

void EngineContainerAddItemAction::UndoIt()
{
    mTakenOut = false;
    if (!mAdded)
        return;
    mAdded = false;
    const LONG position = PositionOfObject(mContainer.get(), mItem.get());
    if (position < 0)
        return;
    COMPtr<IUnknown> taken;
    mTakenOut = DetachKeepingPlace(mContainer.get(), static_cast<DWORD>(position), mPlace, taken);
}

// ---- Removing ----

EngineContainerRemoveItemAction::EngineContainerRemoveItemAction(const ORX::String &name,
                                                                 IContainer *container, DWORD position)
    : ActionBase(name), mContainer(container), mPosition(position)
{
    SetDiagnosticName("EngineContainerRemoveItemAction");
}

EngineContainerRemoveItemAction::~EngineContainerRemoveItemAction() = default;

bool EngineContainerRemoveItemAction::DoIt()
{
    if (!mContainer || mTakenOut)
        return false;
    DWORD position = mPosition;
    if (mRemoved)
    {
        // A redo takes out the object the first do took, wherever it stands now.
        const LONG found = PositionOfObject(mContainer.get(), mRemoved.get());
        if (found < 0)
            return false;
        position = static_cast<DWORD>(found);
    }
    // An empty position holds nothing to remove or put back: it stays.
    COMPtr<IUnknown> there;
    if (FAILED(mContainer->GetItem(position, there.put())) || !there)
        return false;
    // One call takes out and hands over, so a refused removal leaves nothing kept.
    COMPtr<IUnknown> taken;
    if (!DetachKeepingPlace(mContainer.get(), position, mPlace, taken) || !taken)
        return false;
    if (!mRemoved)
        mRemoved = taken;
    mTakenOut = true;
    return true;
}

void EngineContainerRemoveItemAction::UndoIt()
{
    if (!mTakenOut)
        return;
    if (SUCCEEDED(mContainer->InsertAt(PositionFor(mContainer.get(), mPlace), mRemoved.get())))
        mTakenOut = false;
}
